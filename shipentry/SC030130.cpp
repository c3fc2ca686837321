#include "SC030130.h"

#include "GridControl.h"
#include "MsgBox.h"
#include "SC030130Rules.h"
#include "SC030310.h"
#include "SC030310Rules.h"
#include "ShipGauge.h"
#include "SjisText.h"
#include "bDAO.h"
#include "bDate.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "bRecords.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bScreen.h"
#include "bStartup.h"
#include "bValue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <optional>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QLineEdit* box) { return box->text().toStdString(); }

void SetLabelColors(QLabel* label, bool bold, unsigned foreBgr, std::optional<unsigned> plateBgr = std::nullopt)
{
    label->setFont(DetailFormFont(label->font().pointSizeF(), bold));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, VbColor(foreBgr));
    if (plateBgr)
        p.setColor(QPalette::Window, VbColor(*plateBgr));
    label->setPalette(p);
}

constexpr unsigned kYellow = 0x00FFFF;     // &H0200FFFF
constexpr unsigned kOrange = 0x0080FF;     // &H020080FF
constexpr unsigned kDarkGrey = 0x404040;   // &H02404040
constexpr unsigned kWhite = 0xFFFFFF;

} // namespace

SC030130::SC030130(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SC030130"));
    BuildDetailForm(this, QStringLiteral("出荷入力"));
    // This screen has no slip number.
    lblShpNo->hide();
    txtShpNo->hide();

    cmdRegist = new QPushButton(QStringLiteral("更新"), this);
    cmdRegist->setObjectName(QStringLiteral("cmdRegist"));
    cmdRegist->setGeometry(DetailFormRect("cmdRegist"));
    cmdRegist->setAutoDefault(false);
    cmdRegist->setDefault(false);
    for (QPushButton* button : {cmdRegist, cmdExit})
        button->setFont(DetailBoxFont());
    for (QLineEdit* box : {txtF014, txtF082})
        box->setFont(DetailFormFont());
    designLabels();

    // The tab order the Enter key follows; the two EDI code boxes come last.
    QWidget* order[] = {txtCustCD,     txtCustName,   txtAccHinCD,  txtAccHinName, txtAccTan,     txtCurrCD1,
                        txtUnit,       txtReadTime,   txtMfactNo,   txtCustSecCD,  txtCustSecName, txtKobaiTanto,
                        txtOdrNo,      txtPayKeyNo,   txtPayNo,     txtLimDate,    txtAnsLimDate, txtShpDate,
                        txtArvExpDate, txtPayDstCD,   txtPayDstName, txtAccVal,    txtIndVal,     txtShpVal,
                        txtZanVal,     txtShpKin,     txtCurrCD,    TabStrip1,     txtBarCD,      txtBiko,
                        txtKanBiko,    cmdRegist,     cmdExit,      txtF082,       txtF014};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Byte limits of the boxes; the remark limits are those of tab 1 and
    // follow the tab.
    const std::pair<QLineEdit*, int> limits[] = {
        {txtAccHinCD, 30}, {txtAccHinName, 60}, {txtUnit, 3},        {txtReadTime, 2},   {txtCustSecCD, 8},
        {txtCustSecName, 40}, {txtKobaiTanto, 14}, {txtPayKeyNo, 23}, {txtPayNo, 8},     {txtPayDstName, 40},
        {txtShpVal, 15},    {txtBarCD, 23},     {txtBiko, 50},       {txtKanBiko, 100},
    };
    for (const auto& [box, bytes] : limits)
        SetTextBoxMaxLength(box, bytes);

    for (QLineEdit* box : findChildren<QLineEdit*>())
        installKeyHandling(box);
    connectChangeRules();
    focusRules_ = new BoxFocusRules(
        this, [this](QLineEdit* box) { boxEntered(box); },
        [this](QLineEdit* box, QWidget* next) { boxLeft(box, next); });
    for (QLineEdit* box : {txtShpDate, txtArvExpDate, txtAccTan, txtShpVal, txtBarCD, txtBiko, txtKanBiko})
        focusRules_->Watch(box);

    // Enter walks the form; on a button it presses the button.
    InstallKeyPreview(this, KeyPreview{nullptr, [](std::int16_t& key) {
                                           if (key != 13)
                                               return;
                                           QWidget* focused = QApplication::focusWidget();
                                           key = 0;
                                           if (auto* button = qobject_cast<QAbstractButton*>(focused))
                                               button->click();
                                           else
                                               MoveNextControl();
                                       }});

    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1Click(); });
    connect(cmdRegist, &QPushButton::clicked, this, [this] { cmdRegistClick(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExitClick(); });

    // The load.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    CenterForm(this);
    InitInputFields();
    DispShipmentDetail();
    QGuiApplication::restoreOverrideCursor();
}

void SC030130::designLabels()
{
    SetLabelColors(lblPayKeyNO, true, kYellow);
    SetLabelColors(lblShpVal, true, kYellow);
    SetLabelColors(lblShpDate, true, kOrange);
    SetLabelColors(lblArvExpDate, true, kOrange);
    // The two due dates are never edited here: white on a dark grey plate.
    SetLabelColors(lblLimDate, false, kWhite, kDarkGrey);
    SetLabelColors(lblAnsLimDate, false, kWhite, kDarkGrey);
}

void SC030130::installKeyHandling(QLineEdit* box)
{
    InstallKeyPress(box, [this](QLineEdit* b, std::int16_t& k) {
        if (k == 127) {
            k = 0;
            return;
        }
        if (b == txtKanBiko && PasteKanjiRemark(b, k))
            return;
        // What the form lets through first: the code boxes take single-byte
        // characters only, every other box is held to its byte limit.
        if (b == txtCustSecCD || b == txtPayDstCD || b == txtPayNo || b == txtPayKeyNo)
            SingleByteKeyPress(k, "");
        else
            LimitKeyPress(b, k, TextBoxMaxLength(b), "");
        if (k == 0)
            return;
        if (b == txtKanBiko)
            KanBikoKeyPress(k);
        else if (b == txtShpDate)
            ShpDateKeyPress(b, k);
        else if (b == txtArvExpDate)
            ArvExpDateKeyPress(b, k);
        else if (b == txtAnsLimDate)
            DateKeyPress(b, DateModeYYMMDD, k, "");
        else if (b == txtShpVal)
            ShpValKeyPress(b, k);
        else if (b == txtAccTan)
            NumberKeyPress(b, k, "");
    });
}

void SC030130::connectChangeRules()
{
    for (QLineEdit* box : {txtCustSecCD, txtPayKeyNo, txtPayNo})
        OnBoxChange(box, [](QLineEdit* b) { SingleByteChange(b, TextBoxMaxLength(b), ""); });
    for (QLineEdit* box : {txtCustSecName, txtUnit})
        OnBoxChange(box, [](QLineEdit* b) { LimitChange(b, TextBoxMaxLength(b), ""); });
    OnBoxChange(txtBarCD, BarCDChange);
    OnBoxChange(txtBiko, BikoChange);
    OnBoxChange(txtKanBiko, KanBikoChange);
    // A long product name gets a smaller font.
    OnBoxChange(txtAccHinName, [](QLineEdit* b) { SetPointSize(b, SjisByteLen(S(b)) > 50 ? 11 : 12); });
}

bool SC030130::editable() const { return DtlAccNo == -1; }

double SC030130::boxNumber(const QLineEdit* box) const
{
    double value = 0;
    ParseNumberText(FormatPlainNumber(S(box)), value);
    return value;
}

std::string SC030130::GetKinFormat() const { return ::GetKinFormat(S(txtCurrCD1)); }

std::string SC030130::GetTanFormat() const { return ::GetTanFormat(S(txtCurrCD1)); }

std::string SC030130::CalcArvExpDate(const std::string& shipDate, const std::string& custCD,
                                     const std::string& payDstCD) const
{
    return EntryArrivalDate(shipDate, custCD, payDstCD);
}

double SC030130::RoundByFrcKBN(double amount) const
{
    return ::RoundByFrcKBN(amount, S(txtCustCD), GetKinFormat());
}

// ---- load and display -------------------------------------------------------------

void SC030130::InitInputFields()
{
    ClearTextBoxes(this);
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setReadOnly(true);
    lblMstPayDstName->setText(QString());
    DetailUpdated = VbFalse;

    if (GetOrderTankaSaiyoKBN(LineAccNo) == 0) {
        SetFieldLocked(txtAccTan, false);
        SetLabelColors(lblAccTan, true, kYellow);
    } else {
        SetLabelColors(lblAccTan, false, kWhite);
    }
    for (QLineEdit* box : {txtCustSecCD, txtCustSecName, txtPayNo})
        SetFieldLocked(box, false);
    // The delivery key is the user's only for an order of the item-added
    // method.
    if (DBLookup("OdrType", "QVAC0010", "AccNo = " + DecimalText(LineAccNo)) == "1")
        SetFieldLocked(txtPayKeyNo, false);
    for (QLineEdit* box : {txtShpDate, txtArvExpDate, txtShpVal, txtBarCD, txtBiko, txtKanBiko})
        SetFieldLocked(box, false);
    cmdRegist->setEnabled(true);
}

void SC030130::DispShipmentDetail()
{
    pnlDate->setText(Q(TodayString()));
    LineCondition = EntryLineCondition(LineAccNo, LineShpSubNo, LineAccSubNo);

    const EntryDetailRows rows = ReadEntryDetailRows(LineAccNo, LineAccSubNo, LineShpSubNo);
    if (!rows.lineFound) {
        cmdRegist->setEnabled(false);
        ShowMsg(13);
        return;
    }
    LineRead = {rows.line.ShpVal};
    const EntryDetailTexts t =
        EntryDetailTextsOf(rows, {LinePayKeyNo, LineShpDate, LineArvExpDate, LineIndVal, LineShpVal});

    txtCustCD->setText(Q(t.custCD));
    txtCustName->setText(Q(t.custName));
    SetTextBoxMaxLength(txtCustSecName, 40);
    SetTextBoxMaxLength(txtKobaiTanto, 14);
    SetTextBoxMaxLength(txtPayDstName, 40);
    txtAccHinCD->setText(Q(t.accHinCD));
    txtAccHinCD->setToolTip(Q(t.accHinCDTip));
    txtAccHinName->setText(Q(t.accHinName));
    txtAccHinName->setToolTip(Q(t.accHinNameTip));
    txtCurrCD1->setText(Q(t.currCD1));
    if (t.accTanLocked)
        SetFieldLocked(txtAccTan, *t.accTanLocked);
    lblAccTan->setText(Q(t.accTanCaption));
    txtAccTan->setText(Q(t.accTan));
    txtUnit->setText(Q(t.unit));
    txtReadTime->setText(Q(t.readTime));
    txtMfactNo->setText(Q(t.mfactNo));
    txtF082->setText(Q(t.f082));
    txtF014->setText(Q(t.f014));
    txtCustSecCD->setText(Q(t.custSecCD));
    txtCustSecName->setText(Q(t.custSecName));
    txtKobaiTanto->setText(Q(t.kobaiTanto));
    txtOdrNo->setText(Q(t.odrNo));
    txtPayNo->setText(Q(t.payNo));
    txtPayKeyNo->setText(Q(t.payKeyNo));
    txtPayDstCD->setText(Q(t.payDstCD));
    txtPayDstName->setText(Q(t.payDstName));
    SetPointSize(txtPayDstName, t.payDstNamePointSize);
    lblMstPayDstName->setText(Q(t.mstPayDstCaption));
    SetPointSize(lblMstPayDstName, t.mstPayDstPointSize);
    RemarkTexts = t.remarkTexts;
    txtLimDate->setText(Q(t.limDate));
    txtAnsLimDate->setText(Q(t.ansLimDate));
    txtShpDate->setText(Q(t.shpDate));
    txtArvExpDate->setText(Q(t.arvExpDate));
    txtAccVal->setText(Q(t.accVal));
    txtIndVal->setText(Q(t.indVal));
    txtZanVal->setText(Q(t.zanVal));
    txtShpVal->setText(Q(t.shpVal));
    txtCurrCD->setText(Q(t.currCD));
    txtShpKin->setText(Q(t.shpKin));
    ggeShpSts->SetPercent(t.gaugePercent);
    txtBiko->setText(Q(RemarkTexts[4]));
    txtKanBiko->setText(Q(RemarkTexts[7]));
    txtBarCD->setText(Q(RemarkTexts[1]));
    RemarkTab = 1;

    if (!rows.productFound) {
        DtlAccNo = 0;
        ShowMsg(0, "商品が登録されてません");
    }
    if (!editable()) {
        for (QLineEdit* box : findChildren<QLineEdit*>())
            SetFieldLocked(box, true);
        cmdRegist->hide();
    }
}

void SC030130::TabStrip1Click()
{
    RemarkTexts[RemarkTab] = RTrimAsciiBlanks(S(txtBarCD));
    RemarkTexts[RemarkTab + 3] = RTrimAsciiBlanks(S(txtBiko));
    RemarkTexts[RemarkTab + 6] = RTrimAsciiBlanks(S(txtKanBiko));

    const int tab = TabStrip1->currentIndex() + 1;
    if (tab < 1 || tab > 3)
        return;
    ShowBarcodeRow(Picture1, tab != 3);
    switch (tab) {
    case 1:
        SetTextBoxMaxLength(txtBiko, 50);
        SetTextBoxMaxLength(txtKanBiko, 100);
        SetFieldLocked(txtBarCD, false);
        SetFieldLocked(txtBiko, false);
        SetFieldLocked(txtKanBiko, false);
        break;
    case 2:
        // The supplier remarks are the user's only where the line itself is
        // their source.
        SetTextBoxMaxLength(txtBiko, 50);
        SetTextBoxMaxLength(txtKanBiko, 50);
        SetFieldLocked(txtBarCD, false);
        SetFieldLocked(txtBiko, CompanyInfo.AccBikoKBN % 10 != 5);
        SetFieldLocked(txtKanBiko, CompanyInfo.AccBikoKBN / 10 != 5);
        break;
    default:
        SetTextBoxMaxLength(txtBiko, 30);
        SetTextBoxMaxLength(txtKanBiko, 60);
        SetFieldLocked(txtBarCD, true);
        SetFieldLocked(txtBiko, false);
        SetFieldLocked(txtKanBiko, false);
        break;
    }
    // The limits are set first, so a text too long for the new tab is cut.
    txtBarCD->setText(Q(RemarkTexts[tab]));
    txtBiko->setText(Q(RemarkTexts[tab + 3]));
    txtKanBiko->setText(Q(RemarkTexts[tab + 6]));
    RemarkTab = tab;
    if (!editable()) {
        SetFieldLocked(txtBarCD, true);
        SetFieldLocked(txtBiko, true);
        SetFieldLocked(txtKanBiko, true);
    }
}

// ---- field rules ------------------------------------------------------------------

void SC030130::boxEntered(QLineEdit* box)
{
    if (box == txtShpDate)
        ShpDateGotFocus();
    else if (box == txtArvExpDate)
        ArvExpDateGotFocus();
    else if (box == txtAccTan || box == txtShpVal)
        NumberBoxGotFocus(box);
}

void SC030130::boxLeft(QLineEdit* box, QWidget* next)
{
    if (box == txtShpDate)
        ShpDateLostFocus(next);
    else if (box == txtArvExpDate)
        ArvExpDateLostFocus(next);
    else if (box == txtAccTan)
        AccTanLostFocus(next);
    else if (box == txtShpVal)
        ShpValLostFocus(next);
    else
        RemarkLostFocus(box);
}

void SC030130::focusBack(QLineEdit* box) { focusRules_->FocusBack(box); }

void SC030130::ShpDateGotFocus()
{
    if (txtShpDate->isReadOnly())
        return;
    DateGotFocus(txtShpDate, DateModeYYMMDD);
    ShpDateOnEntry = AddCentury(S(txtShpDate));
}

void SC030130::ArvExpDateGotFocus()
{
    if (!txtArvExpDate->isReadOnly())
        DateGotFocus(txtArvExpDate, DateModeYYMMDD);
}

void SC030130::NumberBoxGotFocus(QLineEdit* box)
{
    if (!box->isReadOnly())
        NumberGotFocus(box);
}

void SC030130::ShpDateLostFocus(QWidget* newFocus)
{
    if (txtShpDate->isReadOnly() || newFocus == cmdExit || IsBlankSpaces(S(txtShpDate)))
        return;
    if (!IsDate8(DateBoxValue(S(txtShpDate)))) {
        focusBack(txtShpDate);
        ShowMsg(8);
        return;
    }
    DateLostFocus(txtShpDate, DateModeYYMMDD);
    // An unchanged ship date keeps an arrival date typed by hand.
    if (IsBlankSpaces(S(txtArvExpDate)) || DateBoxValue(S(txtShpDate)) != ShpDateOnEntry)
        txtArvExpDate->setText(Q(CalcArvExpDate(RTrimAsciiBlanks(S(txtShpDate)), RTrimAsciiBlanks(S(txtCustCD)),
                                                RTrimAsciiBlanks(S(txtPayDstCD)))));
}

void SC030130::ArvExpDateLostFocus(QWidget* newFocus)
{
    if (txtArvExpDate->isReadOnly() || newFocus == cmdExit)
        return;
    if (IsBlankSpaces(S(txtArvExpDate))) {
        focusBack(txtArvExpDate);
        ShowMsg(10);
        return;
    }
    const std::string arrival = DateBoxValue(S(txtArvExpDate));
    if (!IsDate8(arrival)) {
        focusBack(txtArvExpDate);
        ShowMsg(8);
        return;
    }
    DateLostFocus(txtArvExpDate, DateModeYYMMDD);
    double ship = 0, arrive = 0;
    if (!IsBlankSpaces(S(txtShpDate)))
        ParseNumberText(DateBoxValue(S(txtShpDate)), ship);
    ParseNumberText(arrival, arrive);
    if (ship > arrive)
        txtShpDate->setText(txtArvExpDate->text());

    if (!SwitchesPriceOnArrival(RTrimAsciiBlanks(S(txtCustCD))))
        return;
    RecordsetPtr product = OpenOrderProduct(LineAccNo);
    if (product && !RsEOF(product)) {
        const std::optional<double> price = PriceOnArrival(product->Field("AccTan"), product->Field("SwichTan"),
                                                           product->Field("SwichDay"), arrival);
        if (price) {
            txtAccTan->setText(Q(DecimalText(*price)));
            // Not rounded by the customer's kind: leaving the quantity or the
            // price rounds it.
            txtShpKin->setText(Q(FormatBySpec(*price * boxNumber(txtShpVal), "12.3", 1, true)));
            txtAccTan->setText(Q(FormatBySpec(*price, "11.5", 1, true)));
        }
    }
    RsClose(product);
}

void SC030130::AccTanLostFocus(QWidget* newFocus)
{
    if (txtAccTan->isReadOnly() || newFocus == cmdExit || IsBlankSpaces(S(txtAccTan)))
        return;
    if (!IsNumberForSpec(S(txtAccTan), GetTanFormat())) {
        focusBack(txtAccTan);
        ShowMsg(9);
        return;
    }
    const std::string amount = FormatPlainNumber(RoundByFrcKBN(boxNumber(txtAccTan) * boxNumber(txtShpVal)));
    txtShpKin->setText(Q(amount));
    txtShpKin->setText(Q(FormatBySpec(amount, "12.3", 1, true)));
    txtAccTan->setText(Q(FormatBySpec(FormatPlainNumber(S(txtAccTan)), "11.5", 1, true)));
}

void SC030130::ShpValLostFocus(QWidget* newFocus)
{
    if (txtShpVal->isReadOnly() || newFocus == cmdExit || IsBlankSpaces(S(txtShpVal)))
        return;
    if (!IsNumberForSpec(S(txtShpVal), "9.3")) {
        focusBack(txtShpVal);
        NumberGotFocus(txtShpVal);
        ShowMsg(9);
        return;
    }
    const std::string amount = FormatPlainNumber(RoundByFrcKBN(boxNumber(txtAccTan) * boxNumber(txtShpVal)));
    txtShpKin->setText(Q(amount));
    if (!IsNumberForSpec(amount, GetKinFormat())) {
        focusBack(txtShpVal);
        ShowMsg(9);
        return;
    }
    txtShpKin->setText(Q(FormatBySpec(amount, "12.3", 1, true)));
    txtShpVal->setText(Q(FormatBySpec(FormatPlainNumber(S(txtShpVal)), "9.3", 1, true)));
}

void SC030130::RemarkLostFocus(QLineEdit* box)
{
    if (box == txtBarCD) {
        RemarkTexts[RemarkTab] = RTrimAsciiBlanks(S(box));
    } else if (box == txtBiko) {
        RemarkTexts[RemarkTab + 3] = RTrimAsciiBlanks(S(box));
    } else if (box == txtKanBiko) {
        box->setText(Q(KanjiRemarkText(S(box))));
        RemarkTexts[RemarkTab + 6] = RTrimAsciiBlanks(S(box));
    }
}

// ---- 更新 ----------------------------------------------------------------------------

EntryInput SC030130::input() const
{
    EntryInput in;
    in.accHinCD = S(txtAccHinCD);
    in.payKeyNo = S(txtPayKeyNo);
    in.payNo = S(txtPayNo);
    in.custSecCD = S(txtCustSecCD);
    in.custSecName = S(txtCustSecName);
    in.shpVal = S(txtShpVal);
    in.accTan = S(txtAccTan);
    in.shpDate = S(txtShpDate);
    in.arvExpDate = S(txtArvExpDate);
    in.limDate = S(txtLimDate);
    in.indVal = S(txtIndVal);
    in.zanVal = S(txtZanVal);
    in.currCD1 = S(txtCurrCD1);
    in.currCD = S(txtCurrCD);
    in.payKeyEditable = !txtPayKeyNo->isReadOnly();
    in.accTanEditable = !txtAccTan->isReadOnly();
    in.remarkTexts = RemarkTexts;
    return in;
}

bool SC030130::CheckInput()
{
    return CheckEntryInput(input(), [this](EntryBox box) {
        QLineEdit* target = nullptr;
        switch (box) {
        case EntryBox::AccHinCD: target = txtAccHinCD; break;
        case EntryBox::PayKeyNo: target = txtPayKeyNo; break;
        case EntryBox::ShpVal: target = txtShpVal; break;
        case EntryBox::ShpDate: target = txtShpDate; break;
        case EntryBox::ArvExpDate: target = txtArvExpDate; break;
        case EntryBox::AccTan: target = txtAccTan; break;
        }
        // The box is entered as if the user went there.
        target->setFocus(Qt::OtherFocusReason);
    });
}

void SC030130::DisableRegist() { cmdRegist->setEnabled(false); }

bool SC030130::RegistShipment()
{
    if (!CheckInput())
        return false;
    const EntryInput in = input();
    const EntryStamps stamps = TakeEntryStamps();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::string changedLine;
    const bool committed =
        CommitEntryUpdate(in, {LineAccNo, LineAccSubNo, LineShpSubNo}, LineRead, LineShpVal, stamps, changedLine);
    QGuiApplication::restoreOverrideCursor();
    if (!committed) {
        DisableRegist();
        ShowMsg(15, changedLine);
        return false;
    }
    // Only a committed update reaches the list.
    HandBackToList(EntryHandBackOf(in));
    return true;
}

void SC030130::cmdRegistClick()
{
    if (!editable() || !cmdRegist->isEnabled())
        return;
    // A remark box that still has the focus has not been stored yet.
    if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        if (focused == txtBarCD || focused == txtBiko || focused == txtKanBiko)
            RemarkLostFocus(focused);
    if (!RegistShipment())
        return;
    ShowMsg(14);
    done(QDialog::Accepted);
}

void SC030130::cmdExitClick() { DetailExitClick(this); }

void SC030130::reject()
{
    // Esc presses 戻 る.
    cmdExitClick();
}

QImage SC030130::Snapshot() { return grab().toImage(); }

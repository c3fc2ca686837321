#include "SC030310.h"

#include "GridControl.h"
#include "MsgBox.h"
#include "SC030310Rules.h"
#include "ShipGauge.h"
#include "SjisText.h"
#include "bCustRule.h"
#include "bDAO.h"
#include "bDate.h"
#include "bEditedLines.h"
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
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <cmath>
#include <memory>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QLineEdit* box) { return box->text().toStdString(); }

} // namespace

// ---- shared handlers ------------------------------------------------------------

void DetailExitClick(QDialog* screen)
{
    if (screen)
        screen->done(QDialog::Rejected);
}

void BarCDChange(QLineEdit* box) { SingleByteChange(box, TextBoxMaxLength(box), ""); }

void BikoChange(QLineEdit* box)
{
    SingleByteChange(box, TextBoxMaxLength(box), "");
    SetPointSize(box, SjisByteLen(S(box)) > 30 ? 10.5 : 12);
}

void KanBikoChange(QLineEdit* box)
{
    LimitChange(box, TextBoxMaxLength(box), "");
    SetPointSize(box, SjisByteLen(S(box)) > 50 ? 11 : 12);
}

void KanBikoKeyPress(std::int16_t& keyCode)
{
    if (keyCode == 13 || keyCode == 9 || keyCode == 10)
        keyCode = 0;
}

void ShpDateKeyPress(QLineEdit* box, std::int16_t& keyCode) { DateKeyPress(box, DateModeYYMMDD, keyCode, ""); }

void ArvExpDateKeyPress(QLineEdit* box, std::int16_t& keyCode)
{
    DateKeyPress(box, DateModeYYMMDD, keyCode, "");
}

void ShpValKeyPress(QLineEdit* box, std::int16_t& keyCode) { NumberKeyPress(box, keyCode, ""); }

// ---- the screen -------------------------------------------------------------------

SC030310::SC030310(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SC030310"));
    BuildDetailForm(this, QStringLiteral("出荷入力"));

    cmdRegist = new QPushButton(QStringLiteral("更新"), this);
    cmdRegist->setObjectName(QStringLiteral("cmdRegist"));
    cmdRegist->setGeometry(DetailFormRect("cmdRegist"));
    cmdRegist->setAutoDefault(false);
    cmdRegist->setDefault(false);
    setTabOrder(txtKanBiko, cmdRegist);
    setTabOrder(cmdRegist, cmdExit);

    // Byte limits the change filters hold the boxes to; the remark limits
    // are those of tab 1 and follow the tab.
    SetTextBoxMaxLength(txtBarCD, 23);
    SetTextBoxMaxLength(txtBiko, 50);
    SetTextBoxMaxLength(txtKanBiko, 100);
    SetTextBoxMaxLength(txtPayDstCD, 8);
    SetTextBoxMaxLength(txtPayDstName, 40);
    SetTextBoxMaxLength(txtPayNo, 8);
    SetTextBoxMaxLength(txtShpVal, 15);

    for (QLineEdit* box : findChildren<QLineEdit*>())
        installKeyHandling(box);
    connectChangeRules();
    focusRules_ = new BoxFocusRules(
        this, [this](QLineEdit* box) { boxEntered(box); },
        [this](QLineEdit* box, QWidget* next) { boxLeft(box, next); });
    for (QLineEdit* box : {txtShpDate, txtArvExpDate, txtShpVal, txtAccTan, txtBarCD, txtBiko, txtKanBiko})
        focusRules_->Watch(box);

    // Enter walks the form; key 127 never reaches a box.
    InstallKeyPreview(this, KeyPreview{nullptr, [this](std::int16_t& key) {
                                           if (key != 13)
                                               return;
                                           QWidget* focused = QApplication::focusWidget();
                                           if (auto* button = qobject_cast<QAbstractButton*>(focused)) {
                                               key = 0;
                                               button->click();
                                               return;
                                           }
                                           MoveNextControl();
                                           key = 0;
                                       }});

    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1Click(); });
    connect(cmdRegist, &QPushButton::clicked, this, [this] { cmdRegistClick(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExitClick(); });

    // The load.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    CenterForm(this);
    InitEditMode();
    DispShipmentDetail();
    QGuiApplication::restoreOverrideCursor();
}

void SC030310::highlight(QLabel* label, unsigned bgr)
{
    label->setFont(DetailFormFont(label->font().pointSizeF(), true));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, VbColor(bgr));
    label->setPalette(p);
}

void SC030310::installKeyHandling(QLineEdit* box)
{
    InstallKeyPress(box, [this](QLineEdit* b, std::int16_t& k) {
        if (k == 127) {
            k = 0;
            return;
        }
        if (b == txtKanBiko && PasteKanjiRemark(b, k))
            return;
        // What the screen lets through first: single-byte characters only,
        // except in the kanji remark box, which is held to its byte limit.
        if (b == txtKanBiko)
            LimitKeyPress(b, k, TextBoxMaxLength(b), "");
        else
            SingleByteKeyPress(k, "");
        if (k == 0)
            return;
        if (b == txtKanBiko)
            KanBikoKeyPress(k);
        else if (b == txtShpDate)
            ShpDateKeyPress(b, k);
        else if (b == txtArvExpDate)
            ArvExpDateKeyPress(b, k);
        else if (b == txtShpVal) {
            ShpValKeyPress(b, k);
            if (k != 0)
                LimitKeyPress(b, k, TextBoxMaxLength(b), "");
        } else if (b == txtAccTan)
            NumberKeyPress(b, k, "");
        else if (b == txtPayNo)
            LimitKeyPress(b, k, TextBoxMaxLength(b), "");
    });
}

void SC030310::connectChangeRules()
{
    OnBoxChange(txtAccHinName, [](QLineEdit* b) { SetPointSize(b, SjisByteLen(S(b)) > 50 ? 11 : 12); });
    OnBoxChange(txtBarCD, BarCDChange);
    OnBoxChange(txtBiko, BikoChange);
    OnBoxChange(txtKanBiko, KanBikoChange);
    OnBoxChange(txtPayDstCD, [this](QLineEdit* b) {
        SingleByteChange(b, TextBoxMaxLength(b), "");
        SetPointSize(txtPayDstName, SjisByteLen(S(txtPayDstName)) > 30 ? 9 : 12);
    });
    OnBoxChange(txtPayDstName, [](QLineEdit* b) { LimitChange(b, TextBoxMaxLength(b), ""); });
}

double SC030310::boxNumber(const QLineEdit* box) const
{
    return Variant(FormatPlainNumber(S(box))).toDouble();
}

std::string SC030310::GetKinFormat() const { return ::GetKinFormat(S(txtCurrCD1)); }

std::string SC030310::GetTanFormat() const { return ::GetTanFormat(S(txtCurrCD1)); }

double SC030310::RoundByFrcKBN(double amount) const
{
    return ::RoundByFrcKBN(amount, S(txtCustCD), GetKinFormat());
}

// ---- modes and display ---------------------------------------------------------

void SC030310::InitEditMode()
{
    ClearTextBoxes(this);
    lblMstPayDstName->setText(QString());
    if (EntryMode != EntryModeEdit) {
        cmdRegist->hide();
        return;
    }
    SetFieldLocked(txtPayNo, false);
    SetFieldLocked(txtShpVal, false);
    SetFieldLocked(txtShpDate, false);
    if (GetOrderTankaSaiyoKBN(LineAccNo) == 0) {
        SetFieldLocked(txtAccTan, false);
        highlight(lblAccTan, 0x80FFFF);
    }
    SetFieldLocked(txtArvExpDate, false);
    cmdRegist->setEnabled(true);
    cmdRegist->show();
    highlight(lblPayKeyNO, 0x80FFFF);
    highlight(lblShpVal, 0x80FFFF);
    highlight(lblShpDate, 0x0080FF);
    highlight(lblArvExpDate, 0x0080FF);
    SetFieldLocked(txtBarCD, false);
    SetFieldLocked(txtBiko, false);
    SetFieldLocked(txtKanBiko, false);
}

void SC030310::DispShipmentDetail()
{
    pnlDate->setText(Q(TodayString()));

    const ShipmentDetailRows d = ReadShipmentDetail(LineAccNo, LineShpSubNo, LineAccSubNo);
    if (!d.lineFound) {
        ShowMsg(13);
        cmdRegist->setEnabled(false);
        return;
    }
    const ShipmentRec& line = d.line;

    txtCustCD->setText(Q(line.CustCD));
    txtCustName->setText(Q(GetCustName(line.CustCD)));
    if (d.productFound) {
        txtAccHinCD->setText(Q(d.prodAccHinCD));
        txtAccHinCD->setToolTip(Q(d.prodHinCD));
        txtAccHinName->setText(Q(IsBlankSpaces(d.prodKanAccHinName) ? d.prodAccHinName : d.prodKanAccHinName));
        txtAccHinName->setToolTip(Q(d.prodHinName));
    } else {
        txtAccHinCD->setText(Q(d.orderHinCD));
        txtAccHinCD->setToolTip(Q(d.orderHinCD));
        txtAccHinName->setText(Q(d.orderHinName));
        txtAccHinName->setToolTip(Q(d.orderHinName));
    }
    txtCurrCD1->setText(line.CurrCD.empty() ? QStringLiteral("円") : Q(line.CurrCD));
    lblAccTan->setText(QStringLiteral("単価"));
    txtF014->setText(Q(d.orderTanKBN + " " + TanKindText(d.orderTanKBN)));
    txtF082->setText(Q(d.ediF082 + " " + PayMethodKindText(d.ediF082)));
    txtUnit->setText(Q(line.Unit));
    if (d.productFound)
        txtReadTime->setText(Q(FormatBySpec(d.prodReadTime, "2.0", 0, true)));
    txtMfactNo->setText(Q(line.MFactNo));
    txtCustSecCD->setText(Q(line.CustSecCD));
    txtCustSecName->setText(Q(IsBlankSpaces(d.ediF279) ? line.CustSecName : d.ediF279));
    txtKobaiTanto->setText(Q(IsBlankSpaces(d.ediKanKobaiTanto) ? d.ediKobaiTanto : d.ediKanKobaiTanto));
    txtOdrNo->setText(Q(line.OdrNo));
    txtPayNo->setText(Q(line.PayNo));
    txtPayKeyNo->setText(Q(line.PayKeyNo));
    txtPayDstCD->setText(Q(IsBlankSpaces(line.PayDstCD) ? d.orderPayDstCD : line.PayDstCD));
    txtPayDstName->setText(
        Q(ShownAreaName(line.KanDstAreaName, d.ediKanDstAreaName, line.DstAreaName, d.ediDstAreaName)));
    txtLimDate->setText(Q(DateShowForm(line.LimDate)));
    if (line.AnsLimUmu == 3)
        txtAnsLimDate->setText(Q(DateShowForm(line.AnsLimDate)));
    txtAccVal->setText(Q(FormatBySpec(line.AccVal, "9.3", 1, true)));
    txtIndVal->setText(Q(FormatBySpec(line.IndVal, "9.3", 1, true)));
    if (d.orderFound)
        txtZanVal->setText(Q(FormatBySpec(d.orderZanVal < 0 ? 0.0 : d.orderZanVal, "9.3", 1, true)));
    txtCurrCD->setText(txtCurrCD1->text());
    txtShpDate->setText(Q(DateShowForm(line.ShpDate)));
    txtArvExpDate->setText(Q(DateShowForm(line.ArvExpDate)));
    SetPointSize(txtPayDstName, SjisByteLen(S(txtPayDstName)) > 30 ? 9 : 12);

    // The destination's master name, by the order's codes.
    std::string master;
    if (d.orderFound) {
        master = GetKanPayDstName(d.orderCustCD, d.orderPayDstCD);
        if (IsBlankSpaces(master))
            master = GetPayDstName(d.orderCustCD, d.orderPayDstCD);
    }
    double captionPt = 12;
    lblMstPayDstName->setText(Q(MstPayDstCaption(master, captionPt)));
    SetPointSize(lblMstPayDstName, captionPt);

    txtShpNo->setText(Q(DecimalText(line.ShpNo)));

    if (!d.productFound) {
        EntryMode = EntryModeView;
        ShowMsg(0, "商品が登録されてません");
    }

    // The values that change mode takes from the pending edit.
    const bool yen = IsBlankSpaces(line.CurrCD);
    const ShipmentRec* source = &line;
    int entry = 0;
    if (EntryMode == EntryModeEdit)
        entry = FindEditedLine(DtlAccNo, DtlShpSubNo, DtlAccSubNo);
    // Without an entry (the list always makes one first) the line's own
    // values are shown rather than nothing.
    if (entry > 0)
        source = &EditedLine(entry);
    const double price = yen ? source->Tan : source->GaiTan;
    const double quantity = source->ShpVal;
    double amount = 0;
    if (entry > 0)
        amount = RoundToSpec(price * quantity, std::to_string(GetCustFrcKBN(line.CustCD)), GetKinFormat());
    else
        amount = yen ? line.ShpKin : line.GaiKin;
    RemarkSlots[1] = source->OdrBarCD;
    RemarkSlots[2] = source->AccBarCD;
    RemarkSlots[3] = "";
    RemarkSlots[4] = source->OdrBiko;
    RemarkSlots[5] = source->AccBiko;
    RemarkSlots[6] = source->Biko;
    RemarkSlots[7] = ToWideText(source->KanOdrBiko);
    RemarkSlots[8] = ToWideText(source->KanAccBiko);
    RemarkSlots[9] = ToWideText(source->KanBiko);

    txtBarCD->setText(Q(RemarkSlots[1]));
    txtBiko->setText(Q(RemarkSlots[4]));
    txtKanBiko->setText(Q(RemarkSlots[7]));
    CurrentRemarkTab = 1;
    ggeShpSts->SetPercent(ShippedPercent(d.orderShpVal, d.orderZanVal));
    txtPayNo->setText(Q(source->PayNo));
    txtShpDate->setText(Q(DateShowForm(source->ShpDate)));
    txtArvExpDate->setText(Q(DateShowForm(source->ArvExpDate)));
    txtAccTan->setText(Q(FormatBySpec(price, "11.5", 1, true)));
    txtShpVal->setText(Q(FormatBySpec(quantity, "9.3", 1, true)));
    txtShpKin->setText(Q(FormatBySpec(amount, "12.3", 1, true)));
}

void SC030310::TabStrip1Click()
{
    const int t = CurrentRemarkTab;
    RemarkSlots[t] = RTrimAsciiBlanks(S(txtBarCD));
    RemarkSlots[t + 3] = RTrimAsciiBlanks(S(txtBiko));
    RemarkSlots[t + 6] = RTrimAsciiBlanks(S(txtKanBiko));

    const int s = TabStrip1->currentIndex() + 1;
    if (s < 1 || s > 3)
        return;
    ShowBarcodeRow(Picture1, s != 3);
    const bool change = EntryMode == EntryModeEdit;
    switch (s) {
    case 1:
        SetTextBoxMaxLength(txtBiko, 50);
        SetTextBoxMaxLength(txtKanBiko, 100);
        SetFieldLocked(txtBarCD, !change);
        SetFieldLocked(txtBiko, !change);
        SetFieldLocked(txtKanBiko, !change);
        break;
    case 2:
        SetTextBoxMaxLength(txtBiko, 50);
        SetTextBoxMaxLength(txtKanBiko, 50);
        SetFieldLocked(txtBarCD, true);
        SetFieldLocked(txtBiko, true);
        SetFieldLocked(txtKanBiko, true);
        if (change) {
            SetFieldLocked(txtBarCD, false);
            if (CompanyInfo.AccBikoKBN % 10 == 5)
                SetFieldLocked(txtBiko, false);
            if (CompanyInfo.AccBikoKBN / 10 == 5)
                SetFieldLocked(txtKanBiko, false);
        }
        break;
    default:
        SetTextBoxMaxLength(txtBiko, 30);
        SetTextBoxMaxLength(txtKanBiko, 60);
        if (change) {
            SetFieldLocked(txtBarCD, true);
            SetFieldLocked(txtBiko, false);
            SetFieldLocked(txtKanBiko, false);
        }
        break;
    }
    txtBarCD->setText(Q(RemarkSlots[s]));
    txtBiko->setText(Q(RemarkSlots[s + 3]));
    txtKanBiko->setText(Q(RemarkSlots[s + 6]));
    CurrentRemarkTab = s;
}

// ---- field rules ------------------------------------------------------------------

void SC030310::boxLeft(QLineEdit* box, QWidget* next)
{
    if (box == txtShpDate)
        ShpDateLostFocus(next);
    else if (box == txtArvExpDate)
        ArvExpDateLostFocus(next);
    else if (box == txtShpVal)
        ShpValLostFocus(next);
    else if (box == txtAccTan)
        AccTanLostFocus(next);
    else
        StoreRemarkBox(box);
}

void SC030310::boxEntered(QLineEdit* box)
{
    if (box == txtShpDate)
        ShpDateGotFocus();
    else if (box == txtArvExpDate)
        ArvExpDateGotFocus();
    else if ((box == txtShpVal || box == txtAccTan) && !box->isReadOnly())
        NumberGotFocus(box);
}

void SC030310::focusBack(QLineEdit* box) { focusRules_->FocusBack(box); }

void SC030310::ShpDateGotFocus()
{
    if (txtShpDate->isReadOnly())
        return;
    DateGotFocus(txtShpDate, DateModeYYMMDD);
    ShpDateOnFocus = AddCentury(S(txtShpDate));
}

void SC030310::ArvExpDateGotFocus()
{
    if (!txtArvExpDate->isReadOnly())
        DateGotFocus(txtArvExpDate, DateModeYYMMDD);
}

void SC030310::StoreRemarkBox(QLineEdit* box)
{
    const int t = CurrentRemarkTab;
    if (box == txtBarCD) {
        RemarkSlots[t] = RTrimAsciiBlanks(S(box));
    } else if (box == txtBiko) {
        RemarkSlots[t + 3] = RTrimAsciiBlanks(S(box));
    } else if (box == txtKanBiko) {
        box->setText(Q(KanjiRemarkText(S(box))));
        RemarkSlots[t + 6] = RTrimAsciiBlanks(S(box));
    }
}

void SC030310::ShpDateLostFocus(QWidget* newFocus)
{
    if (txtShpDate->isReadOnly() || newFocus == cmdExit || IsBlankSpaces(S(txtShpDate)))
        return;
    // The box holds its six digits while edited; its slashed form (when
    // the focus came without the edit form) reads the same.
    if (!IsDate8(DateBoxValue(S(txtShpDate)))) {
        focusBack(txtShpDate);
        ShowMsg(8);
        return;
    }
    txtShpDate->setText(Q(DateAddSlash(S(txtShpDate), DateModeYYMMDD)));
    const std::string shipDate = DateDelSlash(S(txtShpDate), DateModeYYYYMMDD);
    if (IsBlankSpaces(S(txtArvExpDate)) || shipDate != ShpDateOnFocus)
        txtArvExpDate->setText(Q(CalcArvExpDate(RTrimAsciiBlanks(S(txtShpDate)), RTrimAsciiBlanks(S(txtCustCD)),
                                                RTrimAsciiBlanks(S(txtPayDstCD)))));
}

void SC030310::ArvExpDateLostFocus(QWidget* newFocus)
{
    if (txtArvExpDate->isReadOnly() || newFocus == cmdExit)
        return;
    if (IsBlankSpaces(S(txtArvExpDate))) {
        focusBack(txtArvExpDate);
        ShowMsg(10);
        return;
    }
    if (!IsDate8(DateBoxValue(S(txtArvExpDate)))) {
        focusBack(txtArvExpDate);
        ShowMsg(8);
        return;
    }
    DateLostFocus(txtArvExpDate, DateModeYYMMDD);
    const double ship = Variant(DateBoxValue(S(txtShpDate))).toDouble();
    const std::string arrival = DateBoxValue(S(txtArvExpDate));
    if (ship > Variant(arrival).toDouble())
        txtShpDate->setText(txtArvExpDate->text());

    if (DBLookup("TankaSaiyoKBN", "QVMT0040", "CustCD = '" + SqlQuote(S(txtCustCD)) + "'") != "1")
        return;
    RecordsetPtr product = OpenOrderProduct(LineAccNo);
    if (product && !RsEOF(product)) {
        const double price = MasterPriceForArrival(product->Field("AccTan"), product->Field("SwichTan"),
                                                   product->Field("SwichDay"), arrival);
        txtAccTan->setText(Q(FormatBySpec(price, "11.5", 1, true)));
        // Not rounded by the customer's kind: leaving the quantity or the
        // price box rounds it.
        txtShpKin->setText(Q(FormatBySpec(price * boxNumber(txtShpVal), "12.3", 1, true)));
    }
    RsClose(product);
}

void SC030310::ShpValLostFocus(QWidget* newFocus)
{
    if (txtShpVal->isReadOnly() || newFocus == cmdExit || IsBlankSpaces(S(txtShpVal)))
        return;
    if (IsNumberForSpec(S(txtShpVal), "9.3")) {
        const std::string amount = FormatPlainNumber(RoundByFrcKBN(boxNumber(txtShpVal) * boxNumber(txtAccTan)));
        txtShpKin->setText(Q(amount));
        if (IsNumberForSpec(amount, GetKinFormat())) {
            txtShpKin->setText(Q(FormatBySpec(amount, "12.3", 1, true)));
            txtShpVal->setText(Q(FormatBySpec(S(txtShpVal), "9.3", 1, true)));
            return;
        }
    }
    focusBack(txtShpVal);
    ShowMsg(9);
}

void SC030310::AccTanLostFocus(QWidget* newFocus)
{
    if (txtAccTan->isReadOnly() || newFocus == cmdExit || IsBlankSpaces(S(txtAccTan)))
        return;
    if (!IsNumberForSpec(S(txtAccTan), GetTanFormat())) {
        focusBack(txtAccTan);
        ShowMsg(9);
        return;
    }
    const std::string amount = FormatPlainNumber(RoundByFrcKBN(boxNumber(txtShpVal) * boxNumber(txtAccTan)));
    txtShpKin->setText(Q(FormatBySpec(amount, "12.3", 1, true)));
    txtAccTan->setText(Q(FormatBySpec(FormatPlainNumber(S(txtAccTan)), "11.5", 1, true)));
}

// ---- buttons ------------------------------------------------------------------------

void SC030310::cmdRegistClick()
{
    if (EntryMode != EntryModeEdit)
        return;
    // A remark box that still has the focus has not been stored yet.
    if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        if (focused == txtBarCD || focused == txtBiko || focused == txtKanBiko)
            StoreRemarkBox(focused);

    const double quantity = boxNumber(txtShpVal);
    if (quantity == 0) {
        ShowMsg(10);
        focusBack(txtShpVal);
        return;
    }
    // A click on 更新 still arrives after the leave rule of the box has
    // refused its text, so the digit limits are checked here once more:
    // a quantity or price beyond them must not become the pending edit.
    if (!IsNumberForSpec(S(txtShpVal), "9.3")) {
        ShowMsg(9);
        focusBack(txtShpVal);
        return;
    }
    if (!txtAccTan->isReadOnly() && !IsNumberForSpec(S(txtAccTan), GetTanFormat())) {
        ShowMsg(9);
        focusBack(txtAccTan);
        return;
    }
    const double price = boxNumber(txtAccTan);
    if (!txtAccTan->isReadOnly() && price == 0) {
        focusBack(txtAccTan);
        const MsgAnswer answer = MsgBox("0 " + S(txtCurrCD1) + "の単価が設定されています。よろしいですか?",
                                        MsgButtons::YesNo, MsgIcon::None, "確認");
        if (answer == MsgAnswer::No)
            return;
    }
    const std::string shipDate = DateBoxValue(S(txtShpDate));
    if (!IsDate8(shipDate)) {
        ShowMsg(10);
        focusBack(txtShpDate);
        return;
    }
    const std::string arrival = DateBoxValue(S(txtArvExpDate));
    if (!IsDate8(arrival)) {
        ShowMsg(10);
        focusBack(txtArvExpDate);
        return;
    }

    LineShpVal = quantity;
    LineShpDate = shipDate;
    LineArvExpDate = arrival;

    if (DetailListGrid) {
        DetailListGrid->SetRow(DetailListGrid->ActiveRow());
        DetailListGrid->SetCol(7);
        DetailListGrid->SetText(Q(shipDate));
        DetailListGrid->SetCol(8);
        DetailListGrid->SetText(Q(arrival));
        DetailListGrid->SetCol(9);
        DetailListGrid->SetText(Q(DecimalText(quantity)));
    }

    const auto shpSubNo = static_cast<std::int16_t>(std::nearbyint(LineShpSubNo));
    const auto accSubNo = static_cast<std::int16_t>(std::nearbyint(LineAccSubNo));
    ShipmentRec& e = EditedLine(FindOrAppendEditedLine(LineAccNo, shpSubNo, accSubNo));
    e.AccNo = LineAccNo;
    e.ShpSubNo = shpSubNo;
    e.AccSubNo = accSubNo;
    e.ShpVal = quantity;
    e.ShpDate = shipDate;
    e.ArvExpDate = arrival;
    if (IsYenCurrencyText(S(txtCurrCD))) {
        e.Tan = price;
        e.ShpKin = boxNumber(txtShpKin);
    } else {
        e.GaiTan = price;
        e.GaiKin = boxNumber(txtShpKin);
    }
    // The confirm run stores these texts: a control character that came
    // into a box with a stored value goes as a blank.
    const auto slot = [this](int i) { return BlankControlBytes(RemarkSlots[i]); };
    e.PayKeyNo = TrimAsciiBlanks(BlankControlBytes(S(txtPayKeyNo)));
    e.PayNo = TrimAsciiBlanks(BlankControlBytes(S(txtPayNo)));
    e.OdrBarCD = slot(1);
    e.OdrBiko = slot(4);
    e.KanOdrBiko = slot(7);
    e.AccBarCD = slot(2);
    if (CompanyInfo.AccBikoKBN % 10 == 5)
        e.AccBiko = slot(5);
    if (CompanyInfo.AccBikoKBN / 10 == 5)
        e.KanAccBiko = slot(8);
    e.Biko = slot(6);
    e.KanBiko = slot(9);

    ShowMsg(14);
    done(QDialog::Accepted);
}

void SC030310::cmdExitClick() { DetailExitClick(this); }

void SC030310::reject()
{
    // Esc presses 戻る.
    cmdExitClick();
}

QImage SC030310::Snapshot() { return grab().toImage(); }

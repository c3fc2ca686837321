/*
 * Builds, loads and saves the detail screen of one shipment line. The constructor sets the field
 * rules, tab order and byte limits, then has LoadDetailScreen run InitInputFields and then
 * DispShipmentDetail: the first makes every box read-only and unlocks the editable ones, and the
 * second fills the boxes from the line read by its keys. A save runs cmdRegistClick, then
 * RegistShipment, then CheckInput and CommitEntryUpdate, and then HandBackToList. State is shared
 * with the list through the Line variables, DtlAccNo and DetailUpdated; DispShipmentDetail can set
 * DtlAccNo to 0, which turns the screen read-only.
 */
#include "SC030130.h"

#include "GridControl.h"
#include "MsgBox.h"
#include "SC030130Rules.h"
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

    DetailRuleChoices choices;
    // The rules read a number as whatever ParseNumberText leaves in value, which starts at 0.
    choices.number = [](const std::string& text) {
        double value = 0;
        ParseNumberText(text, value);
        return value;
    };
    choices.arrivalDate = EntryArrivalDate;
    // Gives no price for a customer that SwitchesPriceOnArrival rejects; otherwise it gives the
    // order product's price at the arrival date. The customer code has its trailing blanks trimmed
    // before the check.
    choices.priceOnArrival = [](const std::string& custCD, const std::string& arrival) -> std::optional<double> {
        if (!SwitchesPriceOnArrival(RTrimAsciiBlanks(custCD)))
            return std::nullopt;
        return OrderProductPrice(LineAccNo, arrival, PriceOnArrival);
    };
    choices.refusedQuantityInEditForm = true;
    choices.quantityShownAsNumber = true;
    // The code boxes take single-byte characters only, every other box is
    // held to its byte limit.
    choices.singleByteKeys = [this](const QLineEdit* box) {
        return box == txtCustSecCD || box == txtPayDstCD || box == txtPayNo || box == txtPayKeyNo;
    };
    // Only the answer due date box gets its own key handling, as YYMMDD date keys; keys in any
    // other box pass through unchanged.
    choices.ownKeys = [this](QLineEdit* box, std::int16_t& key) {
        if (box == txtAnsLimDate)
            DateKeyPress(box, DateModeYYMMDD, key, "");
    };
    BuildEditRules(std::move(choices));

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
    // Each box is chained to the one before it, so the 35 entries make 34 links, running from
    // txtCustCD to txtF014.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Byte limits of the boxes (the remark boxes' are the form's).
    const std::pair<QLineEdit*, int> limits[] = {
        {txtAccHinCD, 30},    {txtAccHinName, 60},  {txtUnit, 3},         {txtReadTime, 2},  {txtCustSecCD, 8},
        {txtCustSecName, 40}, {txtKobaiTanto, 14}, {txtPayKeyNo, 23},    {txtPayNo, 8},     {txtPayDstName, 40},
        {txtShpVal, 15},
    };
    // These limits must be set before the change handlers below run, because those handlers read
    // each box's limit back through TextBoxMaxLength.
    for (const auto& [box, bytes] : limits)
        SetTextBoxMaxLength(box, bytes);
    // On every change, the three code boxes are cut back to single-byte text within their limit,
    // while the name and unit boxes are held only to their byte limit.
    for (QLineEdit* box : {txtCustSecCD, txtPayKeyNo, txtPayNo})
        OnBoxChange(box, [](QLineEdit* b) { SingleByteChange(b, TextBoxMaxLength(b), ""); });
    for (QLineEdit* box : {txtCustSecName, txtUnit})
        OnBoxChange(box, [](QLineEdit* b) { LimitChange(b, TextBoxMaxLength(b), ""); });

    ConnectTabsAndExit([this] { TabStrip1Click(); }, [this] { cmdExitClick(); });
    connect(cmdRegist, &QPushButton::clicked, this, [this] { cmdRegistClick(); });
    // The order matters: InitInputFields must clear and lock the boxes before DispShipmentDetail
    // fills them and unlocks or locks them again.
    LoadDetailScreen([this] { InitInputFields(); }, [this] { DispShipmentDetail(); });
}

void SC030130::designLabels()
{
    SetLabelLook(lblPayKeyNO, true, kYellow);
    SetLabelLook(lblShpVal, true, kYellow);
    SetLabelLook(lblShpDate, true, kOrange);
    SetLabelLook(lblArvExpDate, true, kOrange);
    // The two due dates are never edited here: white on a dark grey plate.
    SetLabelLook(lblLimDate, false, kWhite, kDarkGrey);
    SetLabelLook(lblAnsLimDate, false, kWhite, kDarkGrey);
}

// The screen is editable only while DtlAccNo is -1. Any other value handed over, or the 0 set for
// a missing product, makes it read-only.
bool SC030130::editable() const { return DtlAccNo == -1; }

// ---- load and display -------------------------------------------------------------

void SC030130::InitInputFields()
{
    ClearTextBoxes(this);
    // Every box starts read-only, and only the boxes unlocked below become editable.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setReadOnly(true);
    lblMstPayDstName->setText(QString());
    // DetailUpdated is reset here, so the list sees a change only after a committed update sets it
    // again.
    DetailUpdated = VbFalse;

    // The price box is unlocked only when GetOrderTankaSaiyoKBN returns 0, and its yellow label
    // then marks it as an entry field.
    if (GetOrderTankaSaiyoKBN(LineAccNo) == 0) {
        SetFieldLocked(txtAccTan, false);
        SetLabelLook(lblAccTan, true, kYellow);
    } else {
        SetLabelLook(lblAccTan, false, kWhite);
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
    // The selection condition is built from the keys before the line is read.
    LineCondition = EntryLineCondition(LineAccNo, LineShpSubNo, LineAccSubNo);

    const EntryDetailRows rows = ReadEntryDetailRows(LineAccNo, LineAccSubNo, LineShpSubNo);
    // When no line is found, the boxes stay empty and read-only from InitInputFields, and 更新 is
    // disabled.
    if (!rows.lineFound) {
        cmdRegist->setEnabled(false);
        ShowMsg(13);
        return;
    }
    // The ship quantity as read is kept here, and RegistShipment passes it to CommitEntryUpdate as
    // the state it expects.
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
    // The lock left by InitInputFields changes only when accTanLocked holds a value.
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
    ShowFirstRemarkTab();

    // Setting DtlAccNo to 0 makes editable() false for the check just below, so every box is
    // locked and 更新 is hidden.
    if (!rows.productFound) {
        DtlAccNo = 0;
        ShowMsg(0, "商品が登録されてません");
    }
    if (!editable()) {
        // This also locks the boxes that InitInputFields unlocked.
        for (QLineEdit* box : findChildren<QLineEdit*>())
            SetFieldLocked(box, true);
        cmdRegist->hide();
    }
}

void SC030130::TabStrip1Click()
{
    // For a read-only line, the remark boxes stay locked on every tab.
    SwitchRemarkTab(editable() ? RemarkTabLocks::Editable : RemarkTabLocks::ReadOnly);
}

// ---- 更新 ----------------------------------------------------------------------------

EntryInput SC030130::input() const
{
    // The boxes are read exactly as typed. The two editable flags come from each box's read-only
    // state, so the checks know which boxes the user could change.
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
    // CheckEntryInput calls this function with the box that failed, and the focus moves to that
    // box.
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
    // The input is read again after the check passed, and that is the input that gets committed
    // and handed back.
    const EntryInput in = input();
    const EntryStamps stamps = TakeEntryStamps();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::string changedLine;
    const bool committed =
        CommitEntryUpdate(in, {LineAccNo, LineAccSubNo, LineShpSubNo}, LineRead, LineShpVal, stamps, changedLine);
    QGuiApplication::restoreOverrideCursor();
    if (!committed) {
        // After a failed commit, 更新 stays disabled until the screen is closed. changedLine says
        // how the line stands now, for message 15.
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
    // A click is ignored on a read-only line or once a failed update has disabled 更新.
    if (!editable() || !cmdRegist->isEnabled())
        return;
    // A remark box that still has the focus has not been stored yet.
    StoreFocusedRemarkBox(QApplication::focusWidget());
    if (!RegistShipment())
        return;
    // Message 14 is shown before the dialog closes as Accepted, which ends the exec() call that
    // opened it.
    ShowMsg(14);
    done(QDialog::Accepted);
}

void SC030130::cmdExitClick() { DetailExitClick(this); }

void SC030130::reject()
{
    // Esc presses 戻 る.
    cmdExitClick();
}


/*
 * Builds and runs the detail screen of one shipment line. The constructor lays out the shared
 * detail form, installs the field rules and byte limits, wires the tabs, 戻る and 更新, and loads the
 * screen through InitEditMode and then DispShipmentDetail. InitEditMode unlocks boxes only in
 * change mode. DispShipmentDetail fills the boxes from one ReadShipmentDetail call and, in change
 * mode, overlays the line's pending edit. cmdRegistClick checks the quantity, price and both
 * dates, then writes them into the list row and the Line* hand-over values, stores the whole edit
 * as the pending edit and closes with Accepted.
 */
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

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <cmath>
#include <optional>

namespace {

// fromStdString reads the bytes as UTF-8, so every std::string shown on this screen must already
// be UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
// The box's current text, read back as UTF-8; the box pointer must be set.
std::string S(const QLineEdit* box) { return box->text().toStdString(); }

} // namespace

SC030310::SC030310(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SC030310"));
    BuildDetailForm(this, QStringLiteral("出荷入力"));

    // Callbacks the shared edit rules call for numbers, arrival dates and prices; they are moved
    // into BuildEditRules, so each one must be set before that call.
    DetailRuleChoices choices;
    choices.number = [](const std::string& text) { return Variant(text).toDouble(); };
    choices.arrivalDate = ::CalcArvExpDate;
    // A price for a new arrival date exists only when the customer's TankaSaiyoKBN in QVMT0040 is
    // "1"; otherwise the caller gets no value. The customer code goes through SqlQuote before it
    // is put into the condition.
    choices.priceOnArrival = [](const std::string& custCD, const std::string& arrival) -> std::optional<double> {
        if (DBLookup("TankaSaiyoKBN", "QVMT0040", "CustCD = '" + SqlQuote(custCD) + "'") != "1")
            return std::nullopt;
        // The order is taken from LineAccNo, the accepted number handed over by the list, not from
        // any box on the screen.
        return OrderProductPrice(LineAccNo, arrival,
                                 [](const Variant& accTan, const Variant& swichTan, const Variant& swichDay,
                                    const std::string& day) -> std::optional<double> {
                                     return MasterPriceForArrival(accTan, swichTan, swichDay, day);
                                 });
    };
    // Single-byte characters only, except in the kanji remark box, which is
    // held to its byte limit; the quantity and the delivery number are held
    // to theirs too.
    choices.singleByteKeys = [this](const QLineEdit* box) { return box != txtKanBiko; };
    // Only the quantity and the delivery number get this key filter, capped at the byte limit
    // their box has when the key arrives.
    choices.ownKeys = [this](QLineEdit* box, std::int16_t& key) {
        if (box == txtShpVal || box == txtPayNo)
            LimitKeyPress(box, key, TextBoxMaxLength(box), "");
    };
    BuildEditRules(std::move(choices));

    // Byte limits the change filters hold the boxes to.
    SetTextBoxMaxLength(txtPayDstCD, 8);
    SetTextBoxMaxLength(txtPayDstName, 40);
    SetTextBoxMaxLength(txtPayNo, 8);
    SetTextBoxMaxLength(txtShpVal, 15);
    OnBoxChange(txtPayDstCD, [this](QLineEdit* b) {
        SingleByteChange(b, TextBoxMaxLength(b), "");
        // The name box turns to 9 points past 30 Shift-JIS bytes and stays at 12 otherwise; for
        // example, 16 full-width characters are 32 bytes, so 9 points.
        SetPointSize(txtPayDstName, SjisByteLen(S(txtPayDstName)) > 30 ? 9 : 12);
    });
    OnBoxChange(txtPayDstName, [](QLineEdit* b) { LimitChange(b, TextBoxMaxLength(b), ""); });

    ConnectTabsAndExit([this] { TabStrip1Click(); }, [this] { cmdExitClick(); });
    connect(cmdRegist, &QPushButton::clicked, this, [this] { cmdRegistClick(); });
    // InitEditMode clears every box, so it must run before DispShipmentDetail; the other order
    // would leave the screen empty.
    LoadDetailScreen([this] { InitEditMode(); }, [this] { DispShipmentDetail(); });
}

// ---- modes and display ---------------------------------------------------------

void SC030310::InitEditMode()
{
    // Outside change mode the screen returns right after clearing, with 更新 hidden and the boxes
    // locked as the form built them.
    ClearTextBoxes(this);
    lblMstPayDstName->setText(QString());
    if (EntryMode != EntryModeEdit) {
        cmdRegist->hide();
        return;
    }
    SetFieldLocked(txtPayNo, false);
    SetFieldLocked(txtShpVal, false);
    SetFieldLocked(txtShpDate, false);
    // The price box opens only when the order's TankaSaiyoKBN is 0; for any other value it stays
    // locked.
    if (GetOrderTankaSaiyoKBN(LineAccNo) == 0) {
        SetFieldLocked(txtAccTan, false);
        SetLabelLook(lblAccTan, true, 0x80FFFF);
    }
    SetFieldLocked(txtArvExpDate, false);
    cmdRegist->setEnabled(true);
    cmdRegist->show();
    // The labels of the boxes opened here get the marked look. The key-number and quantity labels
    // share one colour value, and the two date labels share another.
    SetLabelLook(lblPayKeyNO, true, 0x80FFFF);
    SetLabelLook(lblShpVal, true, 0x80FFFF);
    SetLabelLook(lblShpDate, true, 0x0080FF);
    SetLabelLook(lblArvExpDate, true, 0x0080FF);
    SetFieldLocked(txtBarCD, false);
    SetFieldLocked(txtBiko, false);
    SetFieldLocked(txtKanBiko, false);
}

void SC030310::DispShipmentDetail()
{
    pnlDate->setText(Q(TodayString()));

    // One read brings the line together with its order, product and EDI values. A missing line
    // shows message 13, disables 更新 and shows nothing else.
    const ShipmentDetailRows d = ReadShipmentDetail(LineAccNo, LineShpSubNo, LineAccSubNo);
    if (!d.lineFound) {
        ShowMsg(13);
        cmdRegist->setEnabled(false);
        return;
    }
    const ShipmentRec& line = d.line;

    txtCustCD->setText(Q(line.CustCD));
    txtCustName->setText(Q(GetCustName(line.CustCD)));
    // A found product supplies the codes, with the kanji name unless it is blank. Without one, the
    // order's own code and name stand in for both the text and the tooltip.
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
    // Without a product the read-time box keeps the empty text InitEditMode left in it.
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
    // The answer limit date is shown only when AnsLimUmu is 3.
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
    // The master name is looked up with the order's customer and destination codes, kanji form
    // first and the plain form if that is blank. Without an order it stays empty.
    if (d.orderFound) {
        master = GetKanPayDstName(d.orderCustCD, d.orderPayDstCD);
        if (IsBlankSpaces(master))
            master = GetPayDstName(d.orderCustCD, d.orderPayDstCD);
    }
    // The caption starts at 12 points and is passed with the name to MstPayDstCaption; the label
    // is then sized by captionPt.
    double captionPt = 12;
    lblMstPayDstName->setText(Q(MstPayDstCaption(master, captionPt)));
    SetPointSize(lblMstPayDstName, captionPt);

    txtShpNo->setText(Q(DecimalText(line.ShpNo)));

    // Without a product the screen drops to view mode. The overlay below then takes no pending
    // edit, and cmdRegistClick returns at once.
    if (!d.productFound) {
        EntryMode = EntryModeView;
        ShowMsg(0, "商品が登録されてません");
    }

    // The values that change mode takes from the pending edit.
    const bool yen = IsBlankSpaces(line.CurrCD);
    const ShipmentRec* source = &line;
    int entry = 0;
    // Pending edits are looked up with the Dtl* keys, and only in change mode; 0 means none was
    // found.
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
    // Slots 1 to 9 feed the remark tabs, and slot 3 is always empty. Slots 7 to 9 hold the kanji
    // remarks after ToWideText.
    RemarkSlots[1] = source->OdrBarCD;
    RemarkSlots[2] = source->AccBarCD;
    RemarkSlots[3] = "";
    RemarkSlots[4] = source->OdrBiko;
    RemarkSlots[5] = source->AccBiko;
    RemarkSlots[6] = source->Biko;
    RemarkSlots[7] = ToWideText(source->KanOdrBiko);
    RemarkSlots[8] = ToWideText(source->KanAccBiko);
    RemarkSlots[9] = ToWideText(source->KanBiko);

    ShowFirstRemarkTab();
    ggeShpSts->SetPercent(ShippedPercent(d.orderShpVal, d.orderZanVal));
    // These overwrite the boxes filled from the line above; without a pending edit the source is
    // that same line, so the values do not change.
    txtPayNo->setText(Q(source->PayNo));
    txtShpDate->setText(Q(DateShowForm(source->ShpDate)));
    txtArvExpDate->setText(Q(DateShowForm(source->ArvExpDate)));
    txtAccTan->setText(Q(FormatBySpec(price, "11.5", 1, true)));
    txtShpVal->setText(Q(FormatBySpec(quantity, "9.3", 1, true)));
    txtShpKin->setText(Q(FormatBySpec(amount, "12.3", 1, true)));
}

void SC030310::TabStrip1Click()
{
    // The locks follow the mode at the moment of the click, so a screen dropped to view mode
    // switches tabs with view locks.
    SwitchRemarkTab(EntryMode == EntryModeEdit ? RemarkTabLocks::Editable : RemarkTabLocks::ViewMode);
}

// ---- buttons ------------------------------------------------------------------------

void SC030310::cmdRegistClick()
{
    // In view mode 更新 does nothing at all.
    if (EntryMode != EntryModeEdit)
        return;
    // A remark box that still has the focus has not been stored yet.
    StoreFocusedRemarkBox(QApplication::focusWidget());

    const double quantity = BoxNumber(txtShpVal);
    // A zero quantity is refused with message 10 before any other check, and focus goes back to
    // the quantity box.
    if (quantity == 0) {
        ShowMsg(10);
        FocusBack(txtShpVal);
        return;
    }
    // The leave rule of a box speaks only when the box is left, so the
    // digit limits are checked here once more: a quantity or price beyond
    // them must not become the pending edit, however 更新 is reached.
    if (!IsNumberForSpec(S(txtShpVal), "9.3")) {
        ShowMsg(9);
        FocusBack(txtShpVal);
        return;
    }
    // The price is checked against the price format only while its box is editable; a locked price
    // is the one shown.
    if (!txtAccTan->isReadOnly() && !IsNumberForSpec(S(txtAccTan), GetTanFormat())) {
        ShowMsg(9);
        FocusBack(txtAccTan);
        return;
    }
    const double price = BoxNumber(txtAccTan);
    // Focus moves to the price before the question, so answering No leaves the user on that box;
    // Yes carries on with a zero price.
    if (!txtAccTan->isReadOnly() && price == 0) {
        FocusBack(txtAccTan);
        const MsgAnswer answer = MsgBox("0 " + S(txtCurrCD1) + "の単価が設定されています。よろしいですか?",
                                        MsgButtons::YesNo, MsgIcon::None, "確認");
        if (answer == MsgAnswer::No)
            return;
    }
    const std::string shipDate = DateBoxValue(S(txtShpDate));
    // Each date must pass IsDate8 after DateBoxValue. If either fails, message 10 is shown and
    // nothing has been written yet.
    if (!IsDate8(shipDate)) {
        ShowMsg(10);
        FocusBack(txtShpDate);
        return;
    }
    const std::string arrival = DateBoxValue(S(txtArvExpDate));
    if (!IsDate8(arrival)) {
        ShowMsg(10);
        FocusBack(txtArvExpDate);
        return;
    }

    // The hand-over values are set only once every check has passed, so a refused 更新 leaves the
    // list and the pending edit as they were.
    LineShpVal = quantity;
    LineShpDate = shipDate;
    LineArvExpDate = arrival;

    // The list's active row at this moment takes the ship date, arrival date and quantity in
    // columns 7, 8 and 9.
    if (DetailListGrid) {
        DetailListGrid->SetRow(DetailListGrid->ActiveRow());
        DetailListGrid->SetCol(7);
        DetailListGrid->SetText(Q(shipDate));
        DetailListGrid->SetCol(8);
        DetailListGrid->SetText(Q(arrival));
        DetailListGrid->SetCol(9);
        DetailListGrid->SetText(Q(DecimalText(quantity)));
    }

    // Sub numbers are handed over as doubles; nearbyint rounds them before the int16 cast, so
    // 2.0000001 becomes 2.
    const auto shpSubNo = static_cast<std::int16_t>(std::nearbyint(LineShpSubNo));
    const auto accSubNo = static_cast<std::int16_t>(std::nearbyint(LineAccSubNo));
    // An existing edit with the same three keys is reused, otherwise a new one is appended. The
    // keys are written in either case.
    ShipmentRec& e = EditedLine(FindOrAppendEditedLine(LineAccNo, shpSubNo, accSubNo));
    e.AccNo = LineAccNo;
    e.ShpSubNo = shpSubNo;
    e.AccSubNo = accSubNo;
    e.ShpVal = quantity;
    e.ShpDate = shipDate;
    e.ArvExpDate = arrival;
    // Only the pair of the shown currency is written; the other currency's price and amount keep
    // whatever the edit already held.
    if (IsYenCurrencyText(S(txtCurrCD))) {
        e.Tan = price;
        e.ShpKin = BoxNumber(txtShpKin);
    } else {
        e.GaiTan = price;
        e.GaiKin = BoxNumber(txtShpKin);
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
    // The ones digit of AccBikoKBN allows the plain remark and the tens digit the kanji one. For
    // example, 55 stores both, 50 only the kanji remark and 5 only the plain one.
    if (CompanyInfo.AccBikoKBN % 10 == 5)
        e.AccBiko = slot(5);
    if (CompanyInfo.AccBikoKBN / 10 == 5)
        e.KanAccBiko = slot(8);
    e.Biko = slot(6);
    e.KanBiko = slot(9);

    // Message 14 comes before the close, and Accepted tells exec() that an edit was stored.
    ShowMsg(14);
    done(QDialog::Accepted);
}

void SC030310::cmdExitClick() { DetailExitClick(this); }

void SC030310::reject()
{
    // Esc presses 戻る.
    cmdExitClick();
}


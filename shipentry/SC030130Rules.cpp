/*
 * Reads, shows, checks and writes back one unshipped shipment line for the entry detail screen.
 * ReadEntryDetailRows gathers the line, its order, the order's three EDI rows, the product and the
 * customer into one EntryDetailRows. EntryDetailTextsOf turns those rows and the list's handed
 * values into every shown text. On 更新, CheckEntryInput checks the boxes and TakeEntryStamps fixes
 * the stamps. CommitEntryUpdate then writes the line, its attached rows and the section name in
 * one transaction. EntryHandBackOf and HandBackToList copy the saved values into the shared Line
 * variables and set DetailUpdated.
 */
#include "SC030130Rules.h"

#include "MsgBox.h"
#include "SC030310Rules.h"
#include "SjisText.h"
#include "bCustRule.h"
#include "bDAO.h"
#include "bDate.h"
#include "bDbRow.h"
#include "bLineGuard.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bRunState.h"
#include "bSC030111.h"
#include "bStartup.h"
#include "bValue.h"

namespace {

// A box's text as it is stored: a control character that came into the box
// with a stored value is written back as a blank.
std::string Stored(const std::string& boxText) { return SqlText(BlankControlBytes(boxText)); }

std::string Text(const OneRow& row, const char* column) { return row.Field(column).toString(); }
// Same as Text but with trailing ASCII blanks removed; used for the EDI and code columns compared
// or shown as they stand.
std::string Trimmed(const OneRow& row, const char* column) { return RTrimAsciiBlanks(Text(row, column)); }

// Keys in the order AccNo, AccSubNo, ShpSubNo with no DpoFlg term; EntryLineCondition below takes
// its arguments in a different order and adds DpoFlg, so the two are not interchangeable.
std::string LineKeyCondition(double accNo, double accSubNo, double shpSubNo)
{
    return "AccNo = " + DecimalText(accNo) + " And AccSubNo = " + DecimalText(accSubNo) +
           " And ShpSubNo = " + DecimalText(shpSubNo);
}

// The number a box holds: thousands separators dropped, a text that is no
// number read as its leading number (0 for none).
double BoxNumber(const std::string& text)
{
    double value = 0;
    // The parse result is not checked: value starts at 0, so a text with no leading number yields
    // 0.
    ParseNumberText(FormatPlainNumber(text), value);
    return value;
}

// Every quantity box goes through this one format, so shown quantities match the "9.3" spec
// CheckEntryInput applies to the quantity.
std::string Quantity(double value) { return FormatBySpec(value, "9.3", 1, true); }

// The remark of one RemarkSource digit; `kanji` picks the order's kanji
// remark (QVEI0012) over the kana one (QVAC0010) for digit 4, and the line's
// kanji remark for digit 5.
std::string RemarkOfSource(int digit, const ShipmentRec& line, bool kanji)
{
    // Digits 2 to 5 pick a table; any other digit, 0 and 1 included, falls to the default and
    // gives the line's AccHinCD.
    switch (digit) {
    case 2:
        return DBLookup("HinBiko", "QVMT0020",
                        "AccHinCD = " + SqlText(line.AccHinCD) + " And CurrCD = " + SqlText(line.CurrCD));
    case 3:
        return DBLookup("CustBiko", "QVMT0040", "CustCD = " + SqlText(line.CustCD));
    case 4:
        return kanji ? DBLookup("KanAccBiko", "QVEI0012", "AccNo = " + DecimalText(line.AccNo))
                     : DBLookup("AccBiko", "QVAC0010", "AccNo = " + DecimalText(line.AccNo));
    case 5:
        return DBLookup(kanji ? "KanAccBiko" : "AccBiko", "QVSP0010",
                        LineKeyCondition(line.AccNo, line.AccSubNo, line.ShpSubNo));
    default:
        return line.AccHinCD;
    }
}

} // namespace

// ---- the line and what is shown of it ----------------------------------------

std::string EntryLineCondition(double accNo, double shpSubNo, double accSubNo)
{
    // Ends with a semicolon and carries DpoFlg, so it is used as a whole condition after " Where "
    // (UpdateCustSecName, UpdateFieldIfExists), never joined with more terms.
    return "AccNo = " + DecimalText(accNo) + " And ShpSubNo = " + DecimalText(shpSubNo) +
           " And AccSubNo = " + DecimalText(accSubNo) + " And DpoFlg = 0;";
}

void ReadShipmentFields(ShipmentRec& rec, const Recordset& row)
{
    // Columns the row lacks are skipped, so their members keep whatever the record held before.
    for (const auto& field : ShipmentRecFields())
        if (row.HasField(field.name))
            SetFieldValue(rec, field, row.Field(field.name));
}

EntryDetailRows ReadEntryDetailRows(double accNo, double accSubNo, double shpSubNo)
{
    EntryDetailRows d;
    // Initialised first so that a line not found still hands back a defined blank record with
    // every found flag false.
    InitShipmentRec(d.line);
    const OneRow line = ReadOneRow("Select * From QVSP0010 Where " + LineKeyCondition(accNo, accSubNo, shpSubNo) +
                                   " And DpoFlg = 0");
    if (!line.found())
        return d;
    d.lineFound = true;
    ReadShipmentFields(d.line, *line.row);

    // Only the order and the EDI rows are limited to live rows; the product and customer queries
    // below carry no DpoFlg term.
    const std::string live = " And DpoFlg = 0";
    const std::string byOrder = " Where AccNo = " + DecimalText(accNo);
    const OneRow order = ReadOneRow("Select * From QVAC0010" + byOrder + live);
    if (order.found()) {
        d.orderFound = true;
        d.orderCustCD = Text(order, "CustCD");
        d.orderHinCD = Text(order, "HinCD");
        d.orderHinName = Text(order, "HinName");
        d.orderCurrCD = Text(order, "CurrCD");
        d.orderTanKBN = Trimmed(order, "TanKBN");
        d.orderPayDstCD = Text(order, "PayDstCD");
        d.orderShpVal = order.Field("ShpVal").toDouble();
        d.orderZanVal = order.Field("ZanVal").toDouble();
    }

    // Each EDI row is read on its own; a missing one only leaves its flag false and its strings
    // empty, and reading goes on.
    const OneRow header = ReadOneRow("Select KobaiTanto, DstAreaName From QVEI0010" + byOrder + live);
    if (header.found()) {
        d.ediHeaderFound = true;
        d.kobaiTanto = Trimmed(header, "KobaiTanto");
        d.dstAreaName = Trimmed(header, "DstAreaName");
    }
    const OneRow items = ReadOneRow("Select F082 From QVEI0011" + byOrder + live);
    if (items.found()) {
        d.ediItemsFound = true;
        d.f082 = Trimmed(items, "F082");
    }
    const OneRow kanji = ReadOneRow("Select F279, KanKobaiTanto, KanDstAreaName From QVEI0012" + byOrder + live);
    if (kanji.found()) {
        d.ediKanjiFound = true;
        d.f279 = Trimmed(kanji, "F279");
        d.kanKobaiTanto = Trimmed(kanji, "KanKobaiTanto");
        d.kanDstAreaName = Trimmed(kanji, "KanDstAreaName");
    }

    // The product and customer are keyed by the order's codes, so without an order neither is
    // read.
    if (!d.orderFound)
        return d;
    const OneRow product = ReadOneRow("Select * From QVMT0020 Where CustCD = " + SqlText(d.orderCustCD) +
                                      " And HinCD = " + SqlText(d.orderHinCD) + " And HinName = " +
                                      SqlText(d.orderHinName) + " And CurrCD = " + SqlText(d.orderCurrCD));
    if (product.found()) {
        d.productFound = true;
        d.prodKanAccHinName = Text(product, "KanAccHinName");
        d.prodAccHinName = Text(product, "AccHinName");
        d.prodHinCD = Text(product, "HinCD");
        d.prodHinName = Text(product, "HinName");
        // Kept as a Variant so the shown read time is formatted from the stored value as it is.
        d.prodReadTime = product.Field("ReadTime");
    }
    const OneRow customer =
        ReadOneRow("Select TankaSaiyoKBN, FrcKBN From QVMT0040 Where CustCD = " + SqlText(d.orderCustCD));
    if (customer.found()) {
        d.customerFound = true;
        d.custTankaSaiyoKBN = customer.Field("TankaSaiyoKBN");
        d.custFrcKBN = Text(customer, "FrcKBN");
    }
    return d;
}

std::string EntryDefaultKanaRemark(const ShipmentRec& line)
{
    // Units digit for kana, tens for kanji: with AccBikoKBN 43, the kana remark is the customer's
    // CustBiko (3) and the kanji remark the QVEI0012 KanAccBiko (4).
    const std::string remark = RemarkOfSource(CompanyInfo.AccBikoKBN % 10, line, false);
    // The kana remark travels in single-byte EDI fields.
    return HasDoubleByte(remark) ? std::string() : remark;
}

std::string EntryDefaultKanjiRemark(const ShipmentRec& line)
{
    return RemarkOfSource(CompanyInfo.AccBikoKBN / 10, line, true);
}

EntryDetailTexts EntryDetailTextsOf(const EntryDetailRows& d, const EntryHandedValues& handed)
{
    EntryDetailTexts t;
    const ShipmentRec& line = d.line;

    t.custCD = line.CustCD;
    t.custName = GetCustName(line.CustCD);
    if (d.productFound) {
        t.accHinCD = line.AccHinCD;
        t.accHinCDTip = d.prodHinCD;
        // The kanji product name wins unless it is all blanks; the tip always shows the product's
        // HinName.
        t.accHinName = IsBlankSpaces(d.prodKanAccHinName) ? d.prodAccHinName : d.prodKanAccHinName;
        t.accHinNameTip = d.prodHinName;
        t.readTime = FormatBySpec(d.prodReadTime, "2.0", 0, true);
    } else {
        // Without a product row, the order's code and name serve both as the text and as its tip,
        // and the read time shows "0".
        t.accHinCD = t.accHinCDTip = d.orderHinCD;
        t.accHinName = t.accHinNameTip = d.orderHinName;
        t.readTime = "0";
    }
    // A blank currency code is shown as 円; this same text later picks the amount's format and
    // fills the amount's currency box.
    t.currCD1 = IsBlankSpaces(line.CurrCD) ? "円" : line.CurrCD;
    if (d.customerFound)
        t.accTanLocked = VariantInt16(d.custTankaSaiyoKBN).value_or(0) != 0;
    // Order TanKBN "3" marks the price as not yet fixed in its caption.
    t.accTanCaption = d.orderFound && d.orderTanKBN == "3" ? "単価(未定)" : "単価";
    // The price comes from GetUnitPrice for the line's three keys, not from the product row read
    // above.
    t.accTan = FormatBySpec(GetUnitPrice(line.AccNo, line.AccSubNo, line.ShpSubNo), "11.5", 1, true);
    t.unit = line.Unit;
    t.mfactNo = line.MFactNo;
    if (d.ediItemsFound)
        t.f082 = d.f082 + " " + PayMethodKindText(d.f082);
    if (d.orderFound)
        t.f014 = d.orderTanKBN + " " + TanKindText(d.orderTanKBN);
    t.custSecCD = line.CustSecCD;
    t.custSecName = IsBlankSpaces(d.f279) ? line.CustSecName : d.f279;
    t.kobaiTanto = IsBlankSpaces(d.kanKobaiTanto) ? d.kobaiTanto : d.kanKobaiTanto;
    t.odrNo = line.OdrNo;
    t.payNo = line.PayNo;
    t.payKeyNo = handed.payKeyNo;
    t.payDstCD = IsBlankSpaces(line.PayDstCD) ? d.orderPayDstCD : line.PayDstCD;
    t.payDstName = ShownAreaName(line.KanDstAreaName, d.kanDstAreaName, line.DstAreaName, d.dstAreaName);
    // A destination name of more than 30 Shift-JIS bytes drops to a 9-point font so it fits.
    t.payDstNamePointSize = SjisByteLen(t.payDstName) > 30 ? 9 : 12;

    // The master name comes from the order's destination, not the box's.
    if (d.orderFound) {
        std::string master = GetKanPayDstName(d.orderCustCD, d.orderPayDstCD);
        if (IsBlankSpaces(master))
            master = GetPayDstName(d.orderCustCD, d.orderPayDstCD);
        t.mstPayDstCaption = MstPayDstCaption(master, t.mstPayDstPointSize);
    }

    // Per remarkTexts' layout: tab 1 holds OdrBarCD, OdrBiko and KanOdrBiko; tab 2 holds AccBarCD
    // and the two default remarks (not the stored AccBiko/KanAccBiko); tab 3 has no bar code, then
    // Biko and KanBiko.
    t.remarkTexts[4] = RTrimAsciiBlanks(line.OdrBiko);
    t.remarkTexts[7] = ToWideText(RTrimAsciiBlanks(line.KanOdrBiko));
    t.remarkTexts[1] = RTrimAsciiBlanks(line.OdrBarCD);
    t.remarkTexts[5] = RTrimAsciiBlanks(EntryDefaultKanaRemark(line));
    t.remarkTexts[8] = ToWideText(RTrimAsciiBlanks(EntryDefaultKanjiRemark(line)));
    t.remarkTexts[2] = RTrimAsciiBlanks(line.AccBarCD);
    t.remarkTexts[3] = "";
    t.remarkTexts[6] = RTrimAsciiBlanks(line.Biko);
    t.remarkTexts[9] = ToWideText(RTrimAsciiBlanks(line.KanBiko));

    t.limDate = DateShowForm(line.LimDate);
    // The answer-limit date is shown only for AnsLimUmu 3; otherwise its text stays empty.
    if (line.AnsLimUmu == 3)
        t.ansLimDate = DateShowForm(line.AnsLimDate);
    t.shpDate = DateShowForm(handed.shpDate);
    t.arvExpDate = DateShowForm(handed.arvExpDate);
    t.accVal = Quantity(line.AccVal);
    t.indVal = Quantity(handed.indVal);
    if (d.orderFound)
        t.zanVal = Quantity(d.orderZanVal < 0 ? 0.0 : d.orderZanVal);
    t.shpVal = Quantity(handed.shpVal);
    t.currCD = t.currCD1;
    // The amount follows the price as shown (five decimals at most) and the
    // list's quantity, rounded by the customer's kind.
    if (d.customerFound)
        t.shpKin = FormatBySpec(RoundToSpec(BoxNumber(t.accTan) * handed.shpVal, d.custFrcKBN, GetKinFormat(t.currCD1)),
                                "12.3", 1, true);
    if (d.orderFound)
        t.gaugePercent = ShippedPercent(d.orderShpVal, d.orderZanVal);
    return t;
}

// ---- field rules ------------------------------------------------------------------

std::string EntryArrivalDate(const std::string& shipDateText, const std::string& custCD,
                             const std::string& payDstCD)
{
    std::string digits;
    // Slashes are dropped and only the last six digits kept, so "yyyy/mm/dd" and "yy/mm/dd" both
    // become yymmdd.
    for (char c : shipDateText)
        if (c != '/')
            digits += c;
    if (digits.size() > 6)
        digits = digits.substr(digits.size() - 6);
    const std::string ymd = AddCentury(digits);
    // Fewer than six digits or no calendar date: the text comes back slashed with no lead days
    // added.
    if (digits.size() != 6 || !IsDate8(ymd))
        return DateAddSlash(digits, DateModeYYMMDD);
    return DateShowForm(AddDeliveryDays(ymd, custCD, payDstCD));
}

bool SwitchesPriceOnArrival(const std::string& custCD)
{
    // Compared as text; a customer not found or any other value means no switch.
    return DBLookup("TankaSaiyoKBN", "QVMT0040", "CustCD = " + SqlText(custCD)) == "1";
}

std::optional<double> PriceOnArrival(const Variant& accTan, const Variant& swichTan, const Variant& swichDay,
                                     const std::string& arrival)
{
    const std::string day = swichDay.isNull() ? std::string() : swichDay.toString();
    // A Null switch price counts as 0, so the price stays AccTan.
    const double switchPrice = swichTan.isNull() ? 0 : swichTan.toDouble();
    // Asks the one master-price rule whether the switch applies on that day.
    const bool switched = switchPrice != 0 && MasterUnitPrice(0, 1, day, arrival) == 1;
    const Variant& chosen = switched ? swichTan : accTan;
    if (chosen.isNull())
        return std::nullopt;
    return chosen.toDouble();
}

// ---- 更新 --------------------------------------------------------------------------

bool CheckEntryInput(const EntryInput& in, const std::function<void(EntryBox)>& focusTo)
{
    // Focus moves before the message box so the box opens over the failing field; the lambda
    // always yields false.
    auto refuse = [&focusTo](EntryBox box, int message, const std::string& extra = {}) {
        if (focusTo)
            focusTo(box);
        ShowMsg(message, extra);
        return false;
    };
    if (IsBlankSpaces(in.accHinCD))
        return refuse(EntryBox::AccHinCD, 10);
    if (IsBlankSpaces(in.payKeyNo))
        return refuse(EntryBox::PayKeyNo, 10);
    // A '+' suffix is refused only when the key box may be edited.
    if (in.payKeyEditable && in.payKeyNo.find('+') != std::string::npos)
        return refuse(EntryBox::PayKeyNo, 0, "枝番は設定できません");
    // A non-numeric text reads as its leading number: "abc" gives 0 and is refused.
    if (IsBlankSpaces(in.shpVal) || BoxNumber(in.shpVal) <= 0)
        return refuse(EntryBox::ShpVal, 10);
    if (IsBlankSpaces(in.shpDate))
        return refuse(EntryBox::ShpDate, 10);
    const std::string ship = DateBoxValue(in.shpDate);
    if (!IsDate8(ship))
        return refuse(EntryBox::ShpDate, 8);
    if (IsBlankSpaces(in.arvExpDate))
        return refuse(EntryBox::ArvExpDate, 10);
    const std::string arrival = DateBoxValue(in.arvExpDate);
    if (!IsDate8(arrival))
        return refuse(EntryBox::ArvExpDate, 8);
    // Both dates are eight-digit YYYYMMDD strings, so string order equals date order; an arrival
    // before the ship date fails on the arrival box.
    if (ship > arrival)
        return refuse(EntryBox::ArvExpDate, 8);
    // Answering Yes lets the remaining checks run; the price is not changed.
    if (in.accTanEditable && BoxNumber(in.accTan) <= 0) {
        if (focusTo)
            focusTo(EntryBox::AccTan);
        if (MsgBox("0 " + in.currCD1 + "の単価が設定されています。よろしいですか?", MsgButtons::YesNo, MsgIcon::None,
                   "確認", 1) != MsgAnswer::Yes)
            return false;
    }
    if (!IsNumberForSpec(FormatPlainNumber(in.shpVal), "9.3"))
        return refuse(EntryBox::ShpVal, 9);
    // A click on 更新 still arrives after the price box's leave rule has
    // refused its text, so its digit limits are checked here once more.
    if (in.accTanEditable && !IsNumberForSpec(FormatPlainNumber(in.accTan), GetTanFormat(in.currCD1)))
        return refuse(EntryBox::AccTan, 9);
    // Any customer's product of that code will do; a failed query (its box
    // shown) counts as none.
    if (!DBExists("Select AccHinCD From QVMT0020 Where AccHinCD = " + SqlText(in.accHinCD))) {
        ShowMsg(7);
        return false;
    }
    return true;
}

EntryStamps TakeEntryStamps()
{
    // The one stamp rule of the programs' writes.
    TakeStamps();
    // The stamps are copied once here so the update and any later step carry the same program,
    // date and time.
    return {StampPGName, StampDate, StampTime};
}

std::string EntryLineUpdateSql(const EntryInput& in, const EntryLineKey& key, const EntryLineRead& read,
                               const EntryStamps& stamps)
{
    // The currency decides which price column gets the box's price; the other is written as 0
    // (yen: Tan = price, GaiTan = 0).
    const bool yen = IsYenCurrencyText(in.currCD);
    const std::string price = DecimalText(BoxNumber(in.accTan));
    // Index to column: 1 OdrBarCD, 2 AccBarCD, 4 OdrBiko, 5 AccBiko, 6 Biko, 7 KanOdrBiko, 8
    // KanAccBiko, 9 KanBiko; 3 is not written.
    const auto& r = in.remarkTexts;
    return "Update QVSP0010 Set CustSecCD = " + Stored(in.custSecCD) + ", PayNo = " + Stored(in.payNo) +
           ", PayKeyNo = " + Stored(in.payKeyNo) + ", Tan = " + (yen ? price : "0") +
           ", ShpVal = " + DecimalText(BoxNumber(in.shpVal)) + ", ShpDate = " + SqlText(DateBoxValue(in.shpDate)) +
           ", ArvExpDate = " + SqlText(DateBoxValue(in.arvExpDate)) + ", Biko = " + Stored(r[6]) +
           ", OdrBiko = " + Stored(r[4]) + ", OdrBarCD = " + Stored(r[1]) + ", AccBiko = " + Stored(r[5]) +
           ", AccBarCD = " + Stored(r[2]) + ", KanOdrBiko = " + Stored(r[7]) + ", KanAccBiko = " + Stored(r[8]) +
           ", KanBiko = " + Stored(r[9]) + ", GaiTan = " + (yen ? "0" : price) +
           ", UpdPGName = " + SqlText(stamps.pgName) + ", UpdDate = " + SqlText(stamps.date) +
           ", UpdTime = " + SqlText(stamps.time) +
           ExpectedLineWhere(key.accNo, key.accSubNo, key.shpSubNo, kShpStsNotShipped, read.shpVal);
}

bool UpdateFieldIfExists(const std::string& field, const std::string& table, const std::string& value,
                         const std::string& condition)
{
    const std::string where = " Where " + condition;
    // Existence is checked first so a missing row counts as success; DBLastFailed tells a failed
    // query apart from an empty result.
    const bool exists = DBExists("Select " + field + " From " + table + where);
    if (DBLastFailed())
        return false;
    if (!exists)
        return true;
    return DBExecute("Update " + table + " Set " + field + " = " + SqlText(value) + where);
}

bool UpdateCustSecName(const std::string& boxText, const std::string& lineCondition, double accNo)
{
    // Control bytes are blanked before the single-byte test, so the test sees the text that will
    // be stored.
    const std::string name = BlankControlBytes(boxText);
    const std::string order = "AccNo = " + DecimalText(accNo);
    // A single-byte name goes into the line and clears F279; any other name goes into F279 only,
    // and CustSecName is left as stored.
    if (IsSingleByte(name))
        return UpdateFieldIfExists("CustSecName", "QVSP0010", name, lineCondition) &&
               UpdateFieldIfExists("F279", "QVEI0012", "", order);
    return UpdateFieldIfExists("F279", "QVEI0012", name, order);
}

bool CommitEntryUpdate(const EntryInput& in, const EntryLineKey& key, const EntryLineRead& read,
                       double handedShpVal, const EntryStamps& stamps, std::string& changedLine)
{
    changedLine.clear();
    // When the begin fails, every step is skipped and, with no transaction open, nothing is rolled
    // back.
    bool ok = DBBeginTrans();
    // The transaction holds the write lock from its begin: a line found as
    // read here stays so until the commit.
    if (ok) {
        // Exactly one row must change; zero rows means the line no longer matches what was read,
        // and its note is built for the caller.
        switch (DBExecuteExpect(EntryLineUpdateSql(in, key, read, stamps), 1)) {
        case DBRowsResult::Done:
            break;
        case DBRowsResult::Stale:
            changedLine = ChangedLineNote(key.accNo, key.accSubNo, key.shpSubNo, kShpStsNotShipped, read.shpVal);
            ok = false;
            break;
        case DBRowsResult::Failed:
            ok = false;
            break;
        }
    }
    // The attached rows belong to the quantity they were made for.
    if (ok && BoxNumber(in.shpVal) != handedShpVal)
        ok = DBExecute("Delete From QVSP0012 Where " + LineKeyCondition(key.accNo, key.accSubNo, key.shpSubNo));
    if (ok)
        ok = UpdateCustSecName(in.custSecName, EntryLineCondition(key.accNo, key.shpSubNo, key.accSubNo), key.accNo);
    // A failure the database layer recorded during the transaction also blocks the commit, even
    // when each step returned true.
    if (ok && !DBTransactionFailed() && DBCommitTrans())
        return true;
    // Rolls back only while a transaction is still open, as after a failed step or commit.
    if (DBInTransaction())
        DBRollback();
    return false;
}

EntryHandBack EntryHandBackOf(const EntryInput& in)
{
    EntryHandBack b;
    b.accHinCD = in.accHinCD;
    // The date boxes go back as YYYYMMDD and the quantity boxes as numbers, with separators
    // dropped by BoxNumber.
    b.limDate = DateBoxValue(in.limDate);
    b.indVal = BoxNumber(in.indVal);
    b.zanVal = BoxNumber(in.zanVal);
    b.shpDate = DateBoxValue(in.shpDate);
    b.arvExpDate = DateBoxValue(in.arvExpDate);
    b.shpVal = BoxNumber(in.shpVal);
    // The list writes the key into the line again when it registers it.
    b.payKeyNo = BlankControlBytes(in.payKeyNo);
    return b;
}

void HandBackToList(const EntryHandBack& back)
{
    // These shared Line variables are what the list reads back for the handed row; DetailUpdated
    // marks that they changed.
    LineAccHinCD = back.accHinCD;
    LineLimDate = back.limDate;
    LineIndVal = back.indVal;
    LineZanVal = back.zanVal;
    LineShpDate = back.shpDate;
    LineArvExpDate = back.arvExpDate;
    LineShpVal = back.shpVal;
    LinePayKeyNo = back.payKeyNo;
    DetailUpdated = VbTrue;
}

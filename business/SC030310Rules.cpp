/*
 * Helpers behind the shipment detail screen. The first group is pure conversions: number specs
 * chosen by currency, dates moved between the stored eight digits and the slashed screen form, the
 * shipped ratio, captions sized by Shift-JIS bytes, and full-width remark text. The second group
 * builds SQL text and reads single rows through ReadOneRow. ReadShipmentDetail chains those reads:
 * the line first, then its order, then the product keyed by the order's four values, then the EDI
 * join. Found flags record how far the chain got.
 */
#include "SC030310Rules.h"

#include "SjisText.h"
#include "bDAO.h"
#include "bDbRow.h"
#include "bDate.h"
#include "bEIAJDEF.h"
#include "bLookup.h"
#include "bRecords.h"
#include "bValue.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

// NaN becomes 0, and results beyond 32767 or below -32768 are clamped, so the later cast to
// std::int16_t always gets a value inside its range.
double Int16Round(double v)
{
    // Half to even, held within the 16-bit range.
    const double r = std::nearbyint(v);
    if (std::isnan(r))
        return 0;
    if (r > 32767)
        return 32767;
    if (r < -32768)
        return -32768;
    return r;
}

std::string FieldText(const OneRow& row, const char* column) { return row.Field(column).toString(); }

} // namespace

// Also true for the empty string, since find_first_not_of then finds nothing. Only the space
// character counts; a tab is not blank here.
bool IsBlankSpaces(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

bool IsYenCurrencyText(const std::string& currText)
{
    // Trimmed first, so "円" with blanks around it still counts as yen.
    const std::string t = TrimAsciiBlanks(currText);
    return t.empty() || t == "円";
}

std::string GetKinFormat(const std::string& currText) { return IsYenCurrencyText(currText) ? "10.0" : "12.3"; }

std::string GetTanFormat(const std::string& currText) { return IsYenCurrencyText(currText) ? "9.3" : "11.5"; }

std::string DateShowForm(const std::string& stored)
{
    // A stored date of eight digits, as reports print one a line: the same
    // text without going through the character-counting steps.
    if (stored.size() == 8 && std::all_of(stored.begin(), stored.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {stored[2], stored[3], '/', stored[4], stored[5], '/', stored[6], stored[7]};
    // Any text that is not eight digits, empty included, goes through DropCentury and then
    // DateAddSlash in the YY/MM/DD mode.
    return DateAddSlash(DropCentury(stored), DateModeYYMMDD);
}

std::string DateBoxValue(const std::string& boxText)
{
    // The reverse of DateShowForm: the slashes are removed in the YY/MM/DD mode, then the century
    // is put back.
    return AddCentury(DateDelSlash(boxText, DateModeYYMMDD));
}

std::int16_t ShippedPerMille(double shpVal, double zanVal)
{
    // The sum is tested for exactly 0, so shipped 5 against remaining -5 gives 0 instead of
    // dividing by zero.
    const double sum = shpVal + zanVal;
    if (sum == 0)
        return 0;
    // Example: shipped 1 and remaining 2 give 1/3 * 1000 = 333.33, which rounds to 333.
    return static_cast<std::int16_t>(Int16Round(shpVal / sum * 1000));
}

int ShippedPercent(double shpVal, double zanVal)
{
    // This rounds the already rounded per mille a second time. 333 gives 33.3, so 33; 125 gives
    // 12.5, which goes to the even 12.
    return static_cast<int>(std::nearbyint(ShippedPerMille(shpVal, zanVal) / 10.0));
}

std::string MstPayDstCaption(const std::string& name, double& pointSize)
{
    // The limit counts Shift-JIS bytes, not characters, so 16 double-byte characters (32 bytes)
    // already take the small font and get no padding.
    if (SjisByteLen(name) > 30) {
        pointSize = 9;
        return "（" + name + "）";
    }
    pointSize = 12;
    // Padded by bytes, so a name of double-byte characters lines up with
    // one of single-byte ones.
    const std::string bytes = (ToSjis(name) + std::string(30, ' ')).substr(0, 30);
    return "（" + FromSjis(bytes) + "）";
}

std::string ToWideText(const std::string& text)
{
    // An empty text returns empty, so the marker is never the whole input.
    if (text.empty())
        return {};
    // ToWideField pads to the field's width with full-width spaces; a marker
    // after the text tells where the text's own characters end.
    const std::string marker = "A";                    // becomes "Ａ"
    const std::string wideMarker = "\xEF\xBC\xA1";     // "Ａ"
    // The width asked for is two per character plus two for the marker. For "ab" the field is 6
    // wide for the text "abA".
    const std::string wide = ToWideField(text + marker, 2 * (Utf8CharCount(text) + 1));
    const auto at = wide.rfind(wideMarker);
    // rfind finds the last marker, which is the one appended to the text. If no marker is found,
    // the whole padded field comes back.
    return at == std::string::npos ? wide : wide.substr(0, at);
}

std::string KanjiRemarkText(const std::string& text)
{
    return ToWideText(BlankControlBytes(text));
}

std::string ShownAreaName(const std::string& lineKan, const std::string& ediKan, const std::string& lineKana,
                          const std::string& ediKana)
{
    // The line's kanji name wins when it has any non-space, otherwise the EDI one. The kana names,
    // again line before EDI, are used only when that choice is also blank.
    const std::string kan = IsBlankSpaces(lineKan) ? ediKan : lineKan;
    if (!IsBlankSpaces(kan))
        return kan;
    return IsBlankSpaces(lineKana) ? ediKana : lineKana;
}

// ---- database -----------------------------------------------------------------

std::int16_t GetOrderTankaSaiyoKBN(double accNo)
{
    return GetCustTankaSaiyoKBN(DBLookup("CustCD", "QVAC0010", "AccNo = " + DecimalText(accNo)));
}

std::string CalcArvExpDate(const std::string& shipDate, const std::string& custCD, const std::string& payDstCD)
{
    // The ship date must form a valid eight-digit date. Otherwise it only goes through the
    // YY/MM/DD slash steps and gets no lead days.
    const std::string ymd = DateDelSlash(shipDate, DateModeYYYYMMDD);
    if (!IsDate8(ymd))
        return DateAddSlash(DateDelSlash(shipDate, DateModeYYMMDD), DateModeYYMMDD);
    // AddPayNeedDays takes and returns the eight-digit form, which DateShowForm turns back into
    // YY/MM/DD.
    return DateShowForm(AddPayNeedDays(ymd, custCD, payDstCD));
}

double RoundByFrcKBN(double amount, const std::string& custCD, const std::string& kinFormat)
{
    // Only the customer row with DpoFlg = 0 is read. The code is right-trimmed and passed through
    // SqlText before it joins the query.
    const OneRow customer = ReadOneRow("Select FrcKBN From QVMT0040 Where CustCD = " +
                                       SqlText(RTrimAsciiBlanks(custCD)) + " And DpoFlg = 0");
    // A missing customer gives 0, not the unrounded amount.
    return customer.row ? RoundToSpec(amount, FieldText(customer, "FrcKBN"), kinFormat) : 0;
}

double MasterPriceForArrival(const Variant& accTan, const Variant& swichTan, const Variant& swichDay,
                             const std::string& arrival)
{
    // A Null SwichDay never compares later, so it falls through to AccTan
    // by the second test.
    if (!swichDay.isNull() && swichDay.toString() > arrival)
        return accTan.toDouble();
    // Example: with SwichDay set and not later than the arrival, a SwichTan of 120 gives 120; a
    // SwichTan of 0 falls back to AccTan.
    if (swichTan.toDouble() != 0 && !swichDay.isNull())
        return swichTan.toDouble();
    return accTan.toDouble();
}

ShipmentDetailRows ReadShipmentDetail(double accNo, double shpSubNo, double accSubNo)
{
    ShipmentDetailRows d;
    // The line record is initialised first, so d.line holds those initial values when no row is
    // found.
    InitShipmentRec(d.line);
    const OneRow line = ReadOneRow("Select * From QVSP0010 Where AccNo = " + DecimalText(accNo) +
                                   " And ShpSubNo = " + DecimalText(shpSubNo) +
                                   " And AccSubNo = " + DecimalText(accSubNo) + " And DpoFlg = 0");
    // Without the line nothing more is read: orderFound and productFound stay false and the EDI
    // strings stay empty.
    if (!line.row)
        return d;
    d.lineFound = true;
    // Every field that ShipmentRecFields lists is copied from the column of the same name.
    for (const auto& field : ShipmentRecFields())
        SetFieldValue(d.line, field, line.Field(field.name));

    // The order is read without the DpoFlg condition that the line query has.
    const OneRow order = ReadOneRow("Select * From QVAC0010 Where AccNo = " + DecimalText(accNo));
    if (order.row) {
        d.orderFound = true;
        d.orderCustCD = FieldText(order, "CustCD");
        d.orderHinCD = FieldText(order, "HinCD");
        d.orderHinName = FieldText(order, "HinName");
        d.orderCurrCD = FieldText(order, "CurrCD");
        d.orderPayDstCD = FieldText(order, "PayDstCD");
        d.orderTanKBN = FieldText(order, "TanKBN");
        d.orderShpVal = order.Field("ShpVal").toDouble();
        d.orderZanVal = order.Field("ZanVal").toDouble();

        // The product is looked up by the order's CustCD, HinCD, HinName and CurrCD exactly as
        // read, untrimmed.
        const OneRow product = ReadOneRow(
            "Select * From QVMT0020 Where CustCD = " + SqlText(d.orderCustCD) + " And HinCD = " +
            SqlText(d.orderHinCD) + " And HinName = " + SqlText(d.orderHinName) + " And CurrCD = " +
            SqlText(d.orderCurrCD));
        if (product.row) {
            d.productFound = true;
            d.prodAccHinCD = FieldText(product, "AccHinCD");
            d.prodHinCD = FieldText(product, "HinCD");
            d.prodHinName = FieldText(product, "HinName");
            d.prodAccHinName = FieldText(product, "AccHinName");
            d.prodKanAccHinName = FieldText(product, "KanAccHinName");
            d.prodReadTime = product.Field("ReadTime");
        }
    }

    // An inner join of the order with all three EDI tables, so a row comes back only when each of
    // them has one for this AccNo.
    const OneRow edi = ReadOneRow(
        "Select E0.KobaiTanto, E0.DstAreaName, E1.F082, E2.KanDstAreaName, E2.KanKobaiTanto, E2.F279 "
        "From QVAC0010 A, QVEI0010 E0, QVEI0011 E1, QVEI0012 E2 Where A.AccNo = " + DecimalText(accNo) +
        " And E0.AccNo = A.AccNo And E1.AccNo = A.AccNo And E2.AccNo = A.AccNo");
    if (edi.row) {
        // Each member pointer is paired with its column, and each value is right-trimmed as it is
        // stored.
        for (auto [member, column] : {std::pair{&d.ediKobaiTanto, "KobaiTanto"}, {&d.ediDstAreaName, "DstAreaName"},
                                      {&d.ediF082, "F082"}, {&d.ediKanDstAreaName, "KanDstAreaName"},
                                      {&d.ediKanKobaiTanto, "KanKobaiTanto"}, {&d.ediF279, "F279"}})
            *member = RTrimAsciiBlanks(FieldText(edi, column));
    }
    return d;
}

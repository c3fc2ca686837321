// Rules of the shipment detail screen that need no widget: number specs by
// currency, the shipped percentage, the destination caption, the remark
// conversions, the arrival date by lead days, the customer's rounding and
// price adoption, and the look-ups the screen shows.
//
// The entry program's detail screen uses the same rules.
#pragma once

#include "bRecords.h"
#include "Variant.h"

#include <cstdint>
#include <optional>
#include <string>

// Empty once half-width spaces are trimmed.
bool IsBlankSpaces(const std::string& text);

// A currency box text means yen when, trimmed, it is empty or "円".
bool IsYenCurrencyText(const std::string& currText);
// Amount spec: "10.0" in yen, else "12.3".
std::string GetKinFormat(const std::string& currText);
// Unit-price spec: "9.3" in yen, else "11.5".
std::string GetTanFormat(const std::string& currText);

// Stored "YYYYMMDD" as the screen shows it, "YY/MM/DD"; empty stays empty.
std::string DateShowForm(const std::string& stored);
// A date box's text ("YY/MM/DD" or its six digits) as "YYYYMMDD".
std::string DateBoxValue(const std::string& boxText);

// Per-mille share of the shipped quantity in shipped plus remaining, a half
// to the even whole number, held within the 16-bit range; 0 when the sum
// is 0.
std::int16_t ShippedPerMille(double shpVal, double zanVal);
// The gauge's whole percentage: the per mille / 10, a half to the even.
// Below 0 or above 100 when the order is over-shipped or returned.
int ShippedPercent(double shpVal, double zanVal);

// Caption of the destination master name under the destination box: the
// name in full-width parentheses, padded with spaces to 30 Shift-JIS bytes
// (pointSize 12), or unpadded when longer than 30 bytes (pointSize 9).
std::string MstPayDstCaption(const std::string& name, double& pointSize);

// Every half-width character in its full-width form (a space becomes the
// full-width space, a backslash the full-width yen sign, half-width kana
// with a voiced mark one full-width kana); characters without a full-width
// form stay as they are.
std::string ToWideText(const std::string& text);
// A kanji remark as its box keeps it: its control characters (line breaks,
// tabs...) turned into spaces (BlankControlBytes), then the whole text
// full-width.
std::string KanjiRemarkText(const std::string& text);

// The delivery area name shown for a line: the kanji name of the line, else
// of the order's EDI items; when both are blank the kana name, likewise.
std::string ShownAreaName(const std::string& lineKan, const std::string& ediKan,
                          const std::string& lineKana, const std::string& ediKana);

// ---- database ---------------------------------------------------------------

// TankaSaiyoKBN of the order's customer (order and customer whatever their
// flags); 0 when either is missing or the value is blank.
std::int16_t GetOrderTankaSaiyoKBN(double accNo);

// The arrival date ("YY/MM/DD") of a ship date ("YY/MM/DD") for the live
// customer's live delivery destination: the date plus its lead days
// (AddPayNeedDays, bLookup.h); the ship date itself when there is no such
// destination or the date is invalid.
std::string CalcArvExpDate(const std::string& shipDate, const std::string& custCD,
                           const std::string& payDstCD);

// The amount rounded by the live customer's rounding kind to `kinFormat`;
// 0 when the customer is missing.
double RoundByFrcKBN(double amount, const std::string& custCD, const std::string& kinFormat);

// The price the product master gives for an arrival date ("YYYYMMDD"),
// for a customer taking the master price: SwichTan from SwichDay on when
// SwichTan is not 0 and SwichDay is set, else AccTan.
double MasterPriceForArrival(const Variant& accTan, const Variant& swichTan,
                             const Variant& swichDay, const std::string& arrival);

// ---- what the detail screen reads -------------------------------------------

// The rows of one shipment line as the detail screen shows them.
struct ShipmentDetailRows {
    bool lineFound = false;
    ShipmentRec line;              // the live QVSP0010 row
    bool orderFound = false;       // QVAC0010, whatever its flag
    std::string orderCustCD, orderHinCD, orderHinName, orderCurrCD, orderPayDstCD, orderTanKBN;
    double orderShpVal = 0, orderZanVal = 0;
    bool productFound = false;     // QVMT0020 of the order, whatever its flag
    std::string prodAccHinCD, prodHinCD, prodHinName, prodAccHinName, prodKanAccHinName;
    Variant prodReadTime;
    // EDI items of the order (all "" unless the order has all three EDI rows),
    // right-trimmed.
    std::string ediKobaiTanto, ediDstAreaName, ediF082, ediKanDstAreaName, ediKanKobaiTanto, ediF279;
};

// Reads the line (AccNo, ShpSubNo, AccSubNo), its order, the order's
// product and EDI items. lineFound false when the line is not there or its
// query failed (after the database layer's box).
ShipmentDetailRows ReadShipmentDetail(double accNo, double shpSubNo, double accSubNo);

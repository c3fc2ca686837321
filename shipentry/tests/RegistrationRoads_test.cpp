// One registration run per case, effect by effect: every column of the
// order, the order line, the registered line, the new line (remainder or
// saved copy), the slip counter and the sales row against values worked out
// by hand.
//
// The base: company slip counter 500, remark digits 55 (the line's own);
// customer C1 (VAN100, kind 0, own prices, rounding "2", sales at
// shipment, no EDI output); product H1 at 100; order 1001 ODR-1 of the
// basic method, 10 pieces, due 2024-11-10, one order line of 10 and its one
// unshipped line of 10 (key K1, slip kind 2, shipping 2024-11-05, arriving
// 2024-11-06, 100 a piece, 1000). Each case changes what it needs first.
// A selected row whose quantity differs from the loaded one is saved first
// (counted as changed), then registered.
#include "EntryDb.h"

#include <map>
#include <string>
#include <vector>

namespace {

using Changes = std::map<std::string, std::string>;

// One row of the run: the line (0: a copy of the first row not yet saved)
// and what the user did with it.
struct RowSpec {
    int shpSubNo = 1;
    bool selected = true;
    // A double so cases can give decimal quantities such as 0.2 in DecimalQuantitiesAddUpExactly;
    // for a copy it is the copy's own quantity, handed to CopyOf unchanged.
    double qty = -1;            // -1: as loaded
    // Dates are "YYYYMMDD" text, as in the edited-row cases; only EntryRowOf receives them, so a
    // copy spec's dates are never used.
    const char* shpDate = "";   // "": as loaded
    // In the edited-row cases this date picks the price with TankaSaiyoKBN 1 and switch day
    // 20241108: arriving 20241108 gives 7 × 120 = 840, arriving 20241107 gives 7 × 100 = 700, and
    // without TankaSaiyoKBN the stored 90 gives 630.
    const char* arvDate = "";
};

// One hand-worked run: every expectation is a map of column to expected text, compared against the
// row as read before the run, and an empty map means the row must come out equal to that snapshot.
struct RoadCase {
    const char* name;
    // Run by Populate with ExecuteNative after the base order is added, so they can update rows
    // that already exist or add more lines to order 1001.
    std::vector<const char*> setup;   // statements before the run
    // Built in this order; each row's grid number is its position, starting at 1.
    std::vector<RowSpec> rows;
    Changes order;                    // empty: the order is untouched
    // Order line of order 1001 in QVAC0020; empty means the whole row must be unchanged.
    Changes orderLine;
    Changes line;                     // line 1001/1/1
    int newLine = 0;                  // ShpSubNo of the line the run adds, 0 none
    Changes newLineChanges;           // against line 1 as the run left it
    // Counted over every QVSP0010 row with AccNo 1001, deleted ones included: 1, 2, 5 and 6 give 4
    // in the numbering case.
    int lines = 0;                    // QVSP0010 rows of the order afterwards
    // Company counter QVMT0010.ShpDenNo after the run, as text: the base 500 becomes 501 when one
    // slip is taken, 99999999 wraps to 1, and the kind 9 cases end at 1234 and 123456 from a
    // counter one lower.
    const char* slip = "500";
    // Worked amounts, e.g. with Tan 10.5 and 3 pieces 31.5 becomes 31 under FrcKBN '0' and 32
    // under '1' and '2', while the remainder's 73.5 becomes 73 or 74; in USD, 1.23456 × 3 =
    // 3.70368 is kept as 3.704.
    Changes sales;                    // sales row of line 1 (SeqNo 1); empty: none
    // All three go into the expected message through Summary; registered 0 also means no sales row
    // may exist for the order.
    int added = 0, changed = 0, registered = 1;
};

// Lets googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

// What every full shipment of the 10 pieces does.
const Changes kOrderAll = {{"ShpVal", "10"}, {"ZanVal", "0"}, {"ShpSts", "3"}};
// After all 10 are shipped only the order line's ShpVal moves.
const Changes kLineAll = {{"ShpVal", "10"}};
// At 100 a piece: 10 × 100 = 1000, tax 100 on it, total 1100; ShpDate is the line's loaded
// shipping date 2024-11-05, replaced through With where a case moves that date.
const Changes kSales10 = {{"UriVal", "10"}, {"UriKin", "1000"}, {"UriTax", "100"}, {"UriTotalKin", "1100"},
                          {"Tan", "100"}, {"ShpDate", "20241105"}};

// base is taken by value, so shared maps such as kSales10 are never changed; keys in more replace
// those in base and new keys are added, e.g. With(kSales10, {{"ShpDate", "20241104"}}) keeps the
// amounts and swaps only the date.
Changes With(Changes base, const Changes& more)
{
    for (const auto& [k, v] : more)
        base[k] = v;
    return base;
}

Changes Shipped(const Changes& more = {})
{
    return With({{"ShpSts", "3"}, {"ShpNo", "501"}, {"BunoKBN", "1"}, {"BunoCount", "1"}}, more);
}

// A new line made from line 1 (not shipped, no slip, answer = quantity).
Changes NewLine(int shpSubNo, const Changes& more)
{
    // Unshipped status 1 and slip 0 with answer flags reset; callers add ShpVal, ShpKin and AnsVal
    // and, for remainders, DenKBN 0, and SelectedCopyIsSavedThenRegistered overrides status and
    // slip because that copy is registered as well.
    return With({{"ShpSubNo", std::to_string(shpSubNo)}, {"ShpSts", "1"}, {"ShpNo", "0"}, {"BunoCount", "0"},
                 {"PayKeySubNo", "0"}, {"IndVal", "0"}, {"AnsMark", "1"}, {"AnsLimDate", ""}, {"AnsLimUmu", "1"}},
                more);
}

const std::string k56(56, ' ');

const RoadCase kCases[] = {
    {.name = "WholeRemainderShipped",
     .setup = {"UPDATE QVSP0010 SET AnsVal = 5, AnsLimDate = '20241101', AccBiko = 'OWN', KanAccBiko = '自社'"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"AnsVal", "0"}, {"AnsLimDate", ""}}),
     .lines = 1,
     .slip = "501",
     .sales = kSales10},
    {.name = "LastOfASplitDelivery",
     .setup = {"INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, ShpSts, BunoCount) "
               "VALUES (1001, 2, 1, 'C1', 'ODR-1', 3, 1)",
               "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, ShpSts, BunoCount) "
               "VALUES (1001, 3, 1, 'C1', 'ODR-1', 3, 2)"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"BunoKBN", "3"}, {"BunoCount", "3"}}),
     .lines = 3,
     .slip = "501",
     .sales = kSales10},
    {.name = "PartWithRemainderLine",
     .rows = {{.qty = 4}},
     .order = {{"ShpVal", "4"}, {"ZanVal", "6"}, {"ShpSts", "2"}},
     .orderLine = {{"ShpVal", "4"}},
     .line = Shipped({{"ShpVal", "4"}, {"ShpKin", "400"}, {"BunoKBN", "2"}}),
     .newLine = 2,
     .newLineChanges = NewLine(2, {{"ShpVal", "6"}, {"ShpKin", "600"}, {"AnsVal", "6"}, {"DenKBN", "0"}}),
     .lines = 2,
     .slip = "501",
     .sales = {{"UriVal", "4"}, {"UriKin", "400"}, {"UriTax", "40"}, {"UriTotalKin", "440"}},
     .added = 1,
     .changed = 1},
    {.name = "OpenLineOfTheOrderLineMeansNoRemainder",
     .setup = {"INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, ShpSts, DenKBN) "
               "VALUES (1001, 2, 1, 'C1', 'ODR-1', 1, 2)"},
     .rows = {{.qty = 4}},
     .order = {{"ShpVal", "4"}, {"ZanVal", "6"}, {"ShpSts", "2"}},
     .orderLine = {{"ShpVal", "4"}},
     .line = Shipped({{"ShpVal", "4"}, {"ShpKin", "400"}, {"BunoKBN", "2"}}),
     .lines = 2,
     .slip = "501",
     .sales = {{"UriVal", "4"}, {"UriKin", "400"}},
     .changed = 1},
    // The next row is a copy of the same order line: no remainder, the
    // copy itself becomes the line (saved after the registration, from the
    // registered line, with the key and values of its row).
    {.name = "CopyOnTheNextRowIsSavedInsteadOfARemainder",
     .setup = {"UPDATE QVAC0010 SET OdrType = 1"},
     .rows = {{.qty = 4}, {.shpSubNo = 0, .selected = false, .qty = 6}},
     .order = {{"ShpVal", "4"}, {"ZanVal", "6"}, {"ShpSts", "2"}},
     .orderLine = {{"ShpVal", "4"}},
     .line = Shipped({{"ShpVal", "4"}, {"ShpKin", "400"}, {"BunoKBN", "2"}, {"PayKeyNo", "K1+001"},
                      {"PayKeySubNo", "1"}}),
     .newLine = 2,
     .newLineChanges = NewLine(2, {{"ShpVal", "6"}, {"ShpKin", "600"}, {"AnsVal", "6"}, {"PayKeyNo", "K1"}}),
     .lines = 2,
     .slip = "501",
     .sales = {{"UriVal", "4"}, {"UriKin", "400"}, {"PayKeyNo", "K1+001"}},
     .added = 1,
     .changed = 1},
    {.name = "MoreThanTheRemainderWithinTheAllowance",
     .setup = {"UPDATE QVMT0040 SET RSV3 = '                                                        120'"},
     .rows = {{.qty = 12}},
     .order = {{"ShpVal", "12"}, {"ZanVal", "-2"}, {"ShpSts", "3"}},
     .orderLine = {{"ShpVal", "12"}},
     .line = Shipped({{"ShpVal", "12"}, {"ShpKin", "1200"}}),
     .lines = 1,
     .slip = "501",
     .sales = {{"UriVal", "12"}, {"UriKin", "1200"}, {"UriTax", "120"}, {"UriTotalKin", "1320"}},
     .changed = 1},
    {.name = "DecimalQuantitiesAddUpExactly",
     .setup = {"UPDATE QVAC0010 SET ShpVal = 0.1, ZanVal = 9.9", "UPDATE QVAC0020 SET ShpVal = 0.1"},
     .rows = {{.qty = 0.2}},
     .order = {{"ShpVal", "0.3"}, {"ZanVal", "9.7"}, {"ShpSts", "2"}},
     .orderLine = {{"ShpVal", "0.3"}},
     .line = Shipped({{"ShpVal", "0.2"}, {"ShpKin", "20"}, {"BunoKBN", "2"}}),
     .newLine = 2,
     .newLineChanges = NewLine(2, {{"ShpVal", "9.7"}, {"ShpKin", "970"}, {"AnsVal", "9.7"}, {"DenKBN", "0"}}),
     .lines = 2,
     .slip = "501",
     .sales = {{"UriVal", "0.2"}, {"UriKin", "20"}, {"UriTax", "2"}, {"UriTotalKin", "22"}},
     .added = 1,
     .changed = 1},
    {.name = "ItemAddedKeyNumberedAfterItsSiblings",
     .setup = {"UPDATE QVAC0010 SET OdrType = 1",
               "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, PayKeyNo, PayKeySubNo, ShpSts) "
               "VALUES (1001, 2, 1, 'C1', 'ODR-1', 'K1+001', 1, 3)",
               "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, PayKeyNo, PayKeySubNo, ShpSts) "
               "VALUES (1001, 3, 1, 'C1', 'ODR-1', 'K1+002', 2, 3)"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"PayKeyNo", "K1+003"}, {"PayKeySubNo", "3"}}),
     .lines = 3,
     .slip = "501",
     .sales = kSales10},
    // The key match is by prefix: K12+007 counts for K1, of any status or flag.
    {.name = "ItemAddedKeyCountsALongerKeyWithTheSamePrefix",
     .setup = {"UPDATE QVAC0010 SET OdrType = 1",
               "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, PayKeyNo, PayKeySubNo, ShpSts, "
               "DpoFlg) VALUES (1001, 2, 1, 'C1', 'ODR-1', 'K12+007', 7, 1, 1)"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"PayKeyNo", "K1+008"}, {"PayKeySubNo", "8"}}),
     .lines = 2,
     .slip = "501",
     .sales = kSales10},
    {.name = "ItemAddedKeyOfAKind9CustomerTakesTheSlip",
     .setup = {"UPDATE QVAC0010 SET OdrType = 1", "UPDATE QVMT0040 SET CustKBN = 9",
               "UPDATE QVMT0010 SET ShpDenNo = 1233"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"ShpNo", "1234"}, {"PayKeyNo", "K1+01234"}, {"PayKeySubNo", "0"}}),
     .lines = 1,
     .slip = "1234",
     .sales = kSales10},
    {.name = "ItemAddedKeyOfAKind9CustomerWithASixDigitSlip",
     .setup = {"UPDATE QVAC0010 SET OdrType = 1", "UPDATE QVMT0040 SET CustKBN = 9",
               "UPDATE QVMT0010 SET ShpDenNo = 123455"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"ShpNo", "123456"}, {"PayKeyNo", "K1+123456"}, {"PayKeySubNo", "0"}}),
     .lines = 1,
     .slip = "123456",
     .sales = kSales10},
    {.name = "BasicMethodKeyLosesItsSuffixAndKeepsItsSubNumber",
     .setup = {"UPDATE QVSP0010 SET PayKeyNo = 'K1+005', PayKeySubNo = 5"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"PayKeyNo", "K1"}}),
     .lines = 1,
     .slip = "501",
     .sales = kSales10},
    {.name = "KeyWhoseOnlyPlusStandsFirstStaysWhole",
     .setup = {"UPDATE QVSP0010 SET PayKeyNo = '+5'"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped(),
     .lines = 1,
     .slip = "501",
     .sales = With(kSales10, {{"PayKeyNo", "+5"}})},
    {.name = "SlipCounterWrapsToOne",
     .setup = {"UPDATE QVMT0010 SET ShpDenNo = 99999999"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"ShpNo", "1"}}),
     .lines = 1,
     .slip = "1",
     .sales = kSales10},
    {.name = "MasterPriceTheDayBeforeTheSwitch",
     .setup = {"UPDATE QVMT0040 SET TankaSaiyoKBN = 1",
               "UPDATE QVMT0020 SET SwichDay = '20241106', SwichTan = 120",
               "UPDATE QVSP0010 SET ArvExpDate = '20241105'"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped(),
     .lines = 1,
     .slip = "501",
     .sales = kSales10},
    {.name = "MasterPriceFromTheSwitchDay",
     .setup = {"UPDATE QVMT0040 SET TankaSaiyoKBN = 1",
               "UPDATE QVMT0020 SET SwichDay = '20241106', SwichTan = 120"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"Tan", "120"}, {"ShpKin", "1200"}}),
     .lines = 1,
     .slip = "501",
     .sales = {{"UriVal", "10"}, {"UriKin", "1200"}, {"UriTax", "120"}, {"Tan", "120"}}},
    {.name = "MasterPriceWithoutASwitchPrice",
     .setup = {"UPDATE QVMT0040 SET TankaSaiyoKBN = 1", "UPDATE QVMT0020 SET SwichDay = '20241106', AccTan = 95",
               "UPDATE QVSP0010 SET Tan = 70"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"Tan", "95"}, {"ShpKin", "950"}}),
     .lines = 1,
     .slip = "501",
     .sales = {{"UriKin", "950"}, {"Tan", "95"}}},
    {.name = "YenAmountTruncated",
     .setup = {"UPDATE QVSP0010 SET Tan = 10.5", "UPDATE QVMT0040 SET FrcKBN = '0'"},
     .rows = {{.qty = 3}},
     .order = {{"ShpVal", "3"}, {"ZanVal", "7"}, {"ShpSts", "2"}},
     .orderLine = {{"ShpVal", "3"}},
     .line = Shipped({{"ShpVal", "3"}, {"ShpKin", "31"}, {"BunoKBN", "2"}}),
     .newLine = 2,
     .newLineChanges = NewLine(2, {{"ShpVal", "7"}, {"ShpKin", "73"}, {"AnsVal", "7"}, {"DenKBN", "0"}}),
     .lines = 2,
     .slip = "501",
     .sales = {{"UriVal", "3"}, {"UriKin", "31"}, {"UriTax", "3"}, {"UriTotalKin", "34"}, {"Tan", "10.5"}},
     .added = 1,
     .changed = 1},
    {.name = "YenAmountRoundedUp",
     .setup = {"UPDATE QVSP0010 SET Tan = 10.5", "UPDATE QVMT0040 SET FrcKBN = '1'"},
     .rows = {{.qty = 3}},
     .order = {{"ShpVal", "3"}, {"ZanVal", "7"}, {"ShpSts", "2"}},
     .orderLine = {{"ShpVal", "3"}},
     .line = Shipped({{"ShpVal", "3"}, {"ShpKin", "32"}, {"BunoKBN", "2"}}),
     .newLine = 2,
     .newLineChanges = NewLine(2, {{"ShpVal", "7"}, {"ShpKin", "74"}, {"AnsVal", "7"}, {"DenKBN", "0"}}),
     .lines = 2,
     .slip = "501",
     .sales = {{"UriVal", "3"}, {"UriKin", "32"}, {"UriTax", "3"}, {"UriTotalKin", "35"}},
     .added = 1,
     .changed = 1},
    {.name = "YenAmountRoundedHalfUp",
     .setup = {"UPDATE QVSP0010 SET Tan = 10.5", "UPDATE QVMT0040 SET FrcKBN = '2'"},
     .rows = {{.qty = 3}},
     .order = {{"ShpVal", "3"}, {"ZanVal", "7"}, {"ShpSts", "2"}},
     .orderLine = {{"ShpVal", "3"}},
     .line = Shipped({{"ShpVal", "3"}, {"ShpKin", "32"}, {"BunoKBN", "2"}}),
     .newLine = 2,
     .newLineChanges = NewLine(2, {{"ShpVal", "7"}, {"ShpKin", "74"}, {"AnsVal", "7"}, {"DenKBN", "0"}}),
     .lines = 2,
     .slip = "501",
     .sales = {{"UriVal", "3"}, {"UriKin", "32"}},
     .added = 1,
     .changed = 1},
    {.name = "ForeignAmountToThreeDecimals",
     .setup = {"UPDATE QVAC0010 SET CurrCD = 'USD'", "UPDATE QVMT0020 SET CurrCD = 'USD'",
               "UPDATE QVSP0010 SET CurrCD = 'USD', Tan = 0, ShpKin = 0, GaiTan = 1.23456, GaiKin = 12.346"},
     .rows = {{.qty = 3}},
     .order = {{"ShpVal", "3"}, {"ZanVal", "7"}, {"ShpSts", "2"}},
     .orderLine = {{"ShpVal", "3"}},
     .line = Shipped({{"ShpVal", "3"}, {"GaiKin", "3.704"}, {"BunoKBN", "2"}}),
     .newLine = 2,
     .newLineChanges = NewLine(2, {{"ShpVal", "7"}, {"GaiKin", "8.642"}, {"AnsVal", "7"}, {"DenKBN", "0"}}),
     .lines = 2,
     .slip = "501",
     .sales = {{"UriVal", "3"}, {"UriKin", "0"}, {"GaiTan", "1.23456"}, {"GaiUriKin", "3.704"}},
     .added = 1,
     .changed = 1},
    {.name = "AnsweredDueDateKeepsItsAnswer",
     .setup = {"UPDATE QVSP0010 SET AnsLimUmu = 3, AnsVal = 5, AnsLimDate = '20241101'"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped(),
     .lines = 1,
     .slip = "501",
     .sales = kSales10},
    // Kana remark from the product's HinBiko, kanji remark from the
    // customer's CustBiko in full width, cut to 25 characters.
    {.name = "RemarksFromProductAndCustomer",
     .setup = {"UPDATE QVMT0010 SET AccBikoKBN = 32", "UPDATE QVMT0020 SET HinBiko = 'HIN BIKO'",
               "UPDATE QVMT0040 SET CustBiko = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ1234'"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"AccBiko", "HIN BIKO"},
                      {"KanAccBiko", "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹ"}}),
     .lines = 1,
     .slip = "501",
     .sales = kSales10},
    // Digit 1 is the order's product code, not the line's own.
    {.name = "RemarksFromProductCodeAndOrder",
     .setup = {"UPDATE QVMT0010 SET AccBikoKBN = 41", "UPDATE QVSP0010 SET AccHinCD = 'LINE-HIN'",
               "UPDATE QVEI0012 SET KanAccBiko = '漢字備考'"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"AccBiko", "ACC-1"}, {"KanAccBiko", "漢字備考"}}),
     .lines = 1,
     .slip = "501",
     .sales = kSales10},
    {.name = "KanaRemarkWithDoubleByteTextIsWrittenEmpty",
     .setup = {"UPDATE QVMT0010 SET AccBikoKBN = 3", "UPDATE QVMT0040 SET CustBiko = '得意先備考'",
               "UPDATE QVSP0010 SET AccBiko = 'OWN', KanAccBiko = '自社'"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"AccBiko", ""}}),
     .lines = 1,
     .slip = "501",
     .sales = kSales10},
    {.name = "VanRuleEarlyArrivalOfSlipKind15",
     .setup = {"UPDATE QVMT0040 SET VANCD = '103235XY'",
               "UPDATE QVSP0010 SET DenKBN = 15, Biko = 'OLD', OdrBarCD = 'OB', ShpDate = '20241104', "
               "ArvExpDate = '20241105'"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"Biko", "  1"}, {"OdrBarCD", "10"}}),
     .lines = 1,
     .slip = "501",
     .sales = With(kSales10, {{"ShpDate", "20241104"}})},
    {.name = "VanRuleArrivalOnTheDueDateOfSlipKind2",
     .setup = {"UPDATE QVMT0040 SET VANCD = '103235XY'",
               "UPDATE QVSP0010 SET Biko = 'OLD', OdrBarCD = 'OB', ShpDate = '20241110', ArvExpDate = '20241110'"},
     .rows = {{}},
     .order = kOrderAll,
     .orderLine = kLineAll,
     .line = Shipped({{"Biko", ""}, {"OdrBarCD", "00"}}),
     .lines = 1,
     .slip = "501",
     .sales = With(kSales10, {{"ShpDate", "20241110"}})},
    {.name = "KanjiSlipCustomerGetsPrintFlag4",
     .setup = {"UPDATE QVMT0040 SET NohinPrintKBN = '0'"},
     .rows = {{.qty = 4}},
     .order = {{"ShpVal", "4"}, {"ZanVal", "6"}, {"ShpSts", "2"}},
     .orderLine = {{"ShpVal", "4"}},
     .line = Shipped({{"ShpVal", "4"}, {"ShpKin", "400"}, {"BunoKBN", "2"}, {"PrintFlg", "4"}}),
     .newLine = 2,
     .newLineChanges = NewLine(2, {{"ShpVal", "6"}, {"ShpKin", "600"}, {"AnsVal", "6"}, {"DenKBN", "0"}}),
     .lines = 2,
     .slip = "501",
     .sales = {{"UriVal", "4"}},
     .added = 1,
     .changed = 1},
    // Numbered after the largest ShpSubNo of the order, deleted lines and
    // other order lines included.
    {.name = "RemainderNumberedAfterEveryLineOfTheOrder",
     .setup = {"INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, ShpSts) "
               "VALUES (1001, 2, 1, 'C1', 'ODR-1', 3)",
               "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, ShpSts, DpoFlg) "
               "VALUES (1001, 5, 2, 'C1', 'ODR-1', 1, 1)"},
     .rows = {{.qty = 4}},
     .order = {{"ShpVal", "4"}, {"ZanVal", "6"}, {"ShpSts", "2"}},
     .orderLine = {{"ShpVal", "4"}},
     .line = Shipped({{"ShpVal", "4"}, {"ShpKin", "400"}, {"BunoKBN", "2"}}),
     .newLine = 6,
     .newLineChanges = NewLine(6, {{"ShpVal", "6"}, {"ShpKin", "600"}, {"AnsVal", "6"}, {"DenKBN", "0"}}),
     .lines = 4,
     .slip = "501",
     .sales = {{"UriVal", "4"}},
     .added = 1,
     .changed = 1},
    // An edited row that is not selected: written back, not registered;
    // the stored unit price stays.
    {.name = "EditedRowSavedAtItsOwnPrice",
     .setup = {"UPDATE QVSP0010 SET Tan = 90"},
     .rows = {{.selected = false, .qty = 7, .shpDate = "20241107", .arvDate = "20241108"}},
     .line = {{"ShpVal", "7"}, {"ShpDate", "20241107"}, {"ArvExpDate", "20241108"}, {"ShpKin", "630"}},
     .lines = 1,
     .changed = 1,
     .registered = 0},
    {.name = "EditedRowSavedAtTheMasterPriceOfItsArrivalDate",
     .setup = {"UPDATE QVSP0010 SET Tan = 90", "UPDATE QVMT0040 SET TankaSaiyoKBN = 1, NohinPrintKBN = '0'",
               "UPDATE QVMT0020 SET SwichDay = '20241108', SwichTan = 120"},
     .rows = {{.selected = false, .qty = 7, .shpDate = "20241107", .arvDate = "20241108"}},
     .line = {{"ShpVal", "7"}, {"ShpDate", "20241107"}, {"ArvExpDate", "20241108"}, {"ShpKin", "840"},
              {"PrintFlg", "4"}},
     .lines = 1,
     .changed = 1,
     .registered = 0},
    {.name = "EditedRowBeforeTheSwitchDay",
     .setup = {"UPDATE QVSP0010 SET Tan = 90", "UPDATE QVMT0040 SET TankaSaiyoKBN = 1",
               "UPDATE QVMT0020 SET SwichDay = '20241108', SwichTan = 120"},
     .rows = {{.selected = false, .qty = 7, .shpDate = "20241106", .arvDate = "20241107"}},
     .line = {{"ShpVal", "7"}, {"ShpDate", "20241106"}, {"ArvExpDate", "20241107"}, {"ShpKin", "700"}},
     .lines = 1,
     .changed = 1,
     .registered = 0},
    // A copy saved without registering: the source's own price (it is still
    // to ship), the amount by the customer's rounding (100.47 x 3).
    {.name = "CopySavedWithAmountRoundedUp",
     .setup = {"UPDATE QVAC0010 SET OdrType = 1", "UPDATE QVSP0010 SET Tan = 100.47",
               "UPDATE QVMT0040 SET FrcKBN = '1'"},
     .rows = {{.selected = false}, {.shpSubNo = 0, .selected = false, .qty = 3}},
     .line = {},
     .newLine = 2,
     .newLineChanges = NewLine(2, {{"ShpVal", "3"}, {"ShpKin", "302"}, {"AnsVal", "3"}}),
     .lines = 2,
     .added = 1,
     .registered = 0},
    {.name = "CopySavedWithAmountRoundedHalfUp",
     .setup = {"UPDATE QVAC0010 SET OdrType = 1", "UPDATE QVSP0010 SET Tan = 100.47"},
     .rows = {{.selected = false}, {.shpSubNo = 0, .selected = false, .qty = 3}},
     .line = {},
     .newLine = 2,
     .newLineChanges = NewLine(2, {{"ShpVal", "3"}, {"ShpKin", "301"}, {"AnsVal", "3"}}),
     .lines = 2,
     .added = 1,
     .registered = 0},
    // A copy that is also selected: saved (added), then registered in a
    // second transaction as the line it became.
    {.name = "SelectedCopyIsSavedThenRegistered",
     .setup = {"UPDATE QVAC0010 SET OdrType = 1"},
     .rows = {{.selected = false, .qty = 6}, {.shpSubNo = 0, .selected = true, .qty = 4}},
     .order = {{"ShpVal", "4"}, {"ZanVal", "6"}, {"ShpSts", "2"}},
     .orderLine = {{"ShpVal", "4"}},
     .line = {{"ShpVal", "6"}, {"ShpKin", "600"}},
     .newLine = 2,
     .newLineChanges = NewLine(2, {{"ShpVal", "4"}, {"ShpKin", "400"}, {"ShpSts", "3"}, {"ShpNo", "501"},
                                   {"BunoKBN", "2"}, {"BunoCount", "1"}, {"AnsVal", "0"},
                                   {"PayKeyNo", "K1+001"}, {"PayKeySubNo", "1"}}),
     .lines = 2,
     .slip = "501",
     .added = 1,
     .changed = 1},
};

// Each case gets its own database: the base order from Populate, then that case's setup
// statements, before the test body runs.
class RegistrationRoad : public EntryDb, public ::testing::WithParamInterface<RoadCase> {
protected:
    // The order of the steps matters: the company, customer and product must exist before the
    // order that refers to them, and setup comes last so its UPDATE statements find rows.
    void Populate(DbConnection& db) override
    {
        AddCompanyAndC1(db);
        // ACC-1 reappears as the kana remark in RemarksFromProductCodeAndOrder, and 100 is the
        // price behind every amount in kSales10.
        const DemoProduct p = ProductOf("C1", "H1", "PART", "ACC-1", 100);
        Add(db, p);
        // One order line of 10 with one unshipped line of 10 under key K1, the key the item-added
        // cases extend to K1+001 and beyond.
        DemoOrderLine l = OrderLineOf(10, {ShipmentOf(10, "K1")});
        l.payNo = "PN1";
        DemoOrder o = OrderOf(p, 1001, 0, "ODR-1", {l});
        o.accDate = "20241101";
        Add(db, o);
        // An ASSERT failure returns only from Populate; the streamed statement names which setup
        // line failed.
        for (const char* sql : GetParam().setup)
            ASSERT_TRUE(db.ExecuteNative(sql)) << sql;
    }
};

// Snapshots the three rows, builds the grid rows, runs one registration, then checks the outcome,
// the message and each row as a change against its snapshot.
TEST_P(RegistrationRoad, EveryColumnAsWorkedOut)
{
    const RoadCase& c = GetParam();
    // Every table is read by AccNo, so each query sees only order 1001's rows.
    const std::string w = " WHERE AccNo = 1001";
    // Taken before the run because every expectation is a change against these rows.
    const auto order = RowMap("SELECT * FROM QVAC0010" + w);
    const auto orderLine = RowMap("SELECT * FROM QVAC0020" + w);
    const auto line = RowMap("SELECT * FROM QVSP0010" + w + " AND ShpSubNo = 1");

    std::vector<entry::EntryRow> rows;
    for (const RowSpec& s : c.rows) {
        // Grid rows are numbered 1, 2, … by position, matching the order of c.rows.
        const int gridRow = static_cast<int>(rows.size()) + 1;
        // A copy takes its line from the first row built, with its own grid number, quantity and
        // selection.
        entry::EntryRow r = s.shpSubNo == 0
                                ? CopyOf(rows.front(), gridRow, s.qty, s.selected)
                                : EntryRowOf(gridRow, 1001, 1, s.shpSubNo, s.selected, s.qty, s.shpDate, s.arvDate);
        rows.push_back(r);
    }
    // The loop at the end reads written and values from these same rows after this call.
    const entry::RegistrationOutcome out = entry::RegisterShipments(rows, EntrySetup());

    EXPECT_TRUE(out.result);
    EXPECT_FALSE(out.stopped);
    EXPECT_TRUE(out.reload);
    // Exactly one message box per run; its text comes from Summary with zero for both EDI file
    // counts, since the base customer writes no EDI output.
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, Summary(false, c.added, c.changed, c.registered, 0, 0));
    EXPECT_EQ(MsgBoxService::shown()[0].title, "情報");

    const auto orderAfter = RowMap("SELECT * FROM QVAC0010" + w);
    const auto orderLineAfter = RowMap("SELECT * FROM QVAC0020" + w);
    const auto lineAfter = RowMap("SELECT * FROM QVSP0010" + w + " AND ShpSubNo = 1");
    // An empty expectation demands the whole row unchanged, so an unexpected write to the order
    // also fails.
    if (c.order.empty())
        EXPECT_EQ(orderAfter, order);
    else
        ExpectRowChange(order, orderAfter, c.order, "order");
    // Same rule for the order line.
    if (c.orderLine.empty())
        EXPECT_EQ(orderLineAfter, orderLine);
    else
        ExpectRowChange(orderLine, orderLineAfter, c.orderLine, "order line");
    if (c.line.empty())
        EXPECT_EQ(lineAfter, line);
    else
        ExpectRowChange(line, lineAfter, c.line, "line 1");
    if (c.newLine != 0)
        ExpectRowChange(lineAfter,
                        RowMap("SELECT * FROM QVSP0010" + w + " AND ShpSubNo = " + std::to_string(c.newLine)),
                        c.newLineChanges, "new line");
    // Catches extra or missing lines that the per-row checks would not see.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010" + w), std::to_string(c.lines));
    // Read without a WHERE, so the base must hold only one company row.
    EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), c.slip);

    // The sales row of the registered line: line 1, or the saved copy.
    if (c.registered == 0) {
        // A run that registers nothing must write no sales row.
        EXPECT_EQ(Value("SELECT COUNT(*) FROM QVUA0010" + w), "0");
    } else {
        const int salesLine = c.rows.front().selected ? 1 : c.newLine;
        // Exactly one sales row for the order, whichever line it belongs to.
        EXPECT_EQ(Value("SELECT COUNT(*) FROM QVUA0010" + w), "1");
        const auto sales = RowMap("SELECT * FROM QVUA0010" + w + " AND ShpSubNo = " + std::to_string(salesLine));
        // SeqNo and UpdPGName are the same in every case, so they are checked here rather than
        // listed in each sales map.
        EXPECT_EQ(sales.at("SeqNo"), "1");
        EXPECT_EQ(sales.at("UpdPGName"), "QV030102");
        // Only the listed columns are checked; other sales columns may hold anything.
        for (const auto& [col, value] : c.sales)
            EXPECT_EQ(sales.at(col), value) << "sales " << col;
    }

    // Rows the run saved carry the line's number and their saved values.
    for (const entry::EntryRow& r : rows) {
        // Rows the run did not write are skipped; they have no saved state to check.
        if (!r.written)
            continue;
        // After saving, the row must read as neither new nor changed, or a second run would write
        // it again.
        EXPECT_FALSE(entry::IsGridRowNew(r.values));
        EXPECT_FALSE(entry::IsGridRowChanged(r.values));
        EXPECT_EQ(r.values.Text(ColShpSubNo), DecimalText(r.values.Number(ColSrcShpSubNo)));
    }
}

// Test names come from the case names, so each must be unique and made of letters, digits and
// underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Cases, RegistrationRoad, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoadCase>& i) { return std::string(i.param.name); });

} // namespace

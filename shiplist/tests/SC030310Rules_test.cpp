// Rules of the detail screen that need no widget, and the pending edits.
#include "ShipDetailDb.h"

#include "SC030310Rules.h"
#include "SjisText.h"
#include "bEditedLines.h"

#include <gtest/gtest.h>

namespace {

// The edited lines are shared state outside the test, so the test clears them at both ends;
// FindEditedLine gives 0 for an absent key, and real positions start at 1.
TEST(EditedLines, OneEntryPerKeyKeptInPlaceUntilCleared)
{
    ClearEditedLines();
    EXPECT_EQ(EditedLineCount(), 0);
    EXPECT_EQ(FindEditedLine(10, 1, 1), 0);

    const int a = FindOrAppendEditedLine(10, 1, 1);
    EditedLine(a).ShpVal = 5;
    EditedLine(a).PayNo = "P1";
    // The second argument becomes the entry's ShpSubNo and the third its AccSubNo, as the checks
    // on entry b further down show.
    const int b = FindOrAppendEditedLine(10, 2, 1);
    const int c = FindOrAppendEditedLine(11, 1, 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    // The sub-numbers are two keys, not one: (1, 2) is not (2, 1).
    EXPECT_EQ(FindEditedLine(10, 1, 2), 0);

    // Opening the same line again finds the first entry with its values.
    EXPECT_EQ(FindOrAppendEditedLine(10, 1, 1), 1);
    // The count stays 3 because finding a key that is already there appends nothing.
    EXPECT_EQ(EditedLineCount(), 3);
    EXPECT_EQ(EditedLine(1).ShpVal, 5);
    EXPECT_EQ(EditedLine(1).PayNo, "P1");

    // A new entry is blank apart from its key.
    const ShipmentRec& fresh = EditedLine(b);
    EXPECT_EQ(fresh.AccNo, 10);
    EXPECT_EQ(fresh.ShpSubNo, 2);
    EXPECT_EQ(fresh.AccSubNo, 1);
    EXPECT_EQ(fresh.AnsLimUmu, 0);
    EXPECT_EQ(fresh.ShpVal, 0);
    EXPECT_EQ(fresh.PayNo, "");

    // A position past the last entry throws std::out_of_range instead of giving a blank entry.
    EXPECT_THROW(EditedLine(4), std::out_of_range);
    ClearEditedLines();
    EXPECT_EQ(EditedLineCount(), 0);
    EXPECT_EQ(FindEditedLine(10, 1, 1), 0);
}

TEST(ShipDetailRules, GaugeRoundsPerMilleThenPercentHalfToEven)
{
    // Each case gives the shipped and remaining quantities and the expected share of shipped in
    // their sum, first in tenths of a percent, then in percent.
    struct Case { double shp, zan; int perMille, percent; };
    // Worked: 2 and 1 give 2/3 = 666.67‰, so 667, and 66.7% gives 67; 1 and 7 give 125‰, and 12.5%
    // rounds half to even to 12; 3 and 5 give 375‰, and 37.5% goes to 38.
    const Case cases[] = {
        {1, 7, 125, 12},     // 12.5 -> 12
        {2, 1, 667, 67},     // 666.67 -> 667 -> 66.7 -> 67
        {110, -10, 1100, 110},
        {0, 0, 0, 0},
        {3, 5, 375, 38},     // 37.5 -> 38
        {1, 1, 500, 50},
        {-2, 10, -250, -25},
        {5, -5, 0, 0},       // shipped plus remaining is 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShippedPerMille(c.shp, c.zan), c.perMille) << c.shp << "/" << c.zan;
        EXPECT_EQ(ShippedPercent(c.shp, c.zan), c.percent) << c.shp << "/" << c.zan;
    }
    // A sum just off 0 leaves the 16-bit range: held at its end, no failure.
    EXPECT_EQ(ShippedPerMille(1, -0.9999), 32767);
    EXPECT_EQ(ShippedPercent(1, -0.9999), 3277);
    EXPECT_EQ(ShippedPerMille(-1, 1.0001), -32768);
}

// The name is padded with spaces to 30 bytes inside full-width parentheses, and pt is set to 12. A
// 31-byte name is neither padded nor cut, and pt drops to 9.
TEST(ShipDetailRules, DestinationCaptionPadsToThirtyBytes)
{
    double pt = 0;
    EXPECT_EQ(MstPayDstCaption("ABC", pt), "（ABC" + std::string(27, ' ') + "）");
    EXPECT_EQ(pt, 12);
    EXPECT_EQ(MstPayDstCaption("", pt), "（" + std::string(30, ' ') + "）");
    const std::string fifteenKanji = "一二三四五六七八九十一二三四五";   // 30 bytes
    EXPECT_EQ(MstPayDstCaption(fifteenKanji, pt), "（" + fifteenKanji + "）");
    EXPECT_EQ(pt, 12);
    const std::string thirtyOne = fifteenKanji + "A";
    EXPECT_EQ(MstPayDstCaption(thirtyOne, pt), "（" + thirtyOne + "）");
    EXPECT_EQ(pt, 9);
    // Half-width kana count one byte each.
    EXPECT_EQ(MstPayDstCaption("ｱｲｳ", pt), "（ｱｲｳ" + std::string(27, ' ') + "）");
}

// Each control byte becomes one full-width space, so CR LF gives two. Half-width kana with a
// voiced mark, such as ｶﾞ, join into one full-width character.
TEST(ShipDetailRules, KanjiRemarkBecomesOneFullWidthLine)
{
    EXPECT_EQ(KanjiRemarkText("ab\r\ncd"), "ａｂ　　ｃｄ");
    EXPECT_EQ(KanjiRemarkText("A\tB"), "Ａ　Ｂ");
    EXPECT_EQ(KanjiRemarkText("ｶﾞｽ 1"), "ガス　１");
    EXPECT_EQ(KanjiRemarkText("備考"), "備考");
    EXPECT_EQ(KanjiRemarkText(""), "");
    // Trailing spaces are the caller's to trim: they become full-width too.
    EXPECT_EQ(ToWideText("x "), "ｘ　");
    // Every other control character too.
    EXPECT_EQ(KanjiRemarkText(std::string("P\x01\x1b\x7f\x00" "9", 6)), "Ｐ　　　　９");
}

// A currency text that is empty, blank or only 円 around spaces takes 10.0 and 9.3. Any other text,
// even 円 followed by USD, takes 12.3 and 11.5.
TEST(ShipDetailRules, SpecsFollowTheCurrencyText)
{
    struct Case { const char* curr; const char* kin; const char* tan; };
    const Case cases[] = {
        {"", "10.0", "9.3"}, {"円", "10.0", "9.3"}, {" 円 ", "10.0", "9.3"}, {"   ", "10.0", "9.3"},
        {"USD", "12.3", "11.5"}, {"円 USD", "12.3", "11.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetKinFormat(c.curr), c.kin) << c.curr;
        EXPECT_EQ(GetTanFormat(c.curr), c.tan) << c.curr;
    }
}

// Both the slashed and the bare six-digit forms are accepted; the year 24 reads as 2024 and 99 as
// 1999.
TEST(ShipDetailRules, DatesAndDays)
{
    EXPECT_EQ(DateShowForm("20240131"), "24/01/31");
    EXPECT_EQ(DateShowForm(""), "");
    EXPECT_EQ(DateBoxValue("24/01/31"), "20240131");
    EXPECT_EQ(DateBoxValue("240131"), "20240131");
    EXPECT_EQ(DateBoxValue("99/12/31"), "19991231");
}

// The second price applies from the switch day on, that day included; a zero second price or a
// Null day keeps the first.
TEST(ShipDetailRules, MasterPriceSwitchesOnItsDay)
{
    const Variant day("20240201");
    EXPECT_EQ(MasterPriceForArrival(100.0, 110.0, day, "20240131"), 100);
    EXPECT_EQ(MasterPriceForArrival(100.0, 110.0, day, "20240201"), 110);
    EXPECT_EQ(MasterPriceForArrival(100.0, 0.0, day, "20240301"), 100);
    EXPECT_EQ(MasterPriceForArrival(100.0, 110.0, Variant(), "20240301"), 100);
}

// The first of the four names that is not blank is shown; all blank gives an empty name.
TEST(ShipDetailRules, AreaNameFallsBackKanjiThenKana)
{
    EXPECT_EQ(ShownAreaName("線漢", "EDI漢", "ｾﾝ", "ｲｰﾃﾞｨｰ"), "線漢");
    EXPECT_EQ(ShownAreaName("  ", "EDI漢", "ｾﾝ", "ｲｰﾃﾞｨｰ"), "EDI漢");
    EXPECT_EQ(ShownAreaName("", " ", "ｾﾝ", "ｲｰﾃﾞｨｰ"), "ｾﾝ");
    EXPECT_EQ(ShownAreaName("", "", " ", "ｲｰﾃﾞｨｰ"), "ｲｰﾃﾞｨｰ");
    EXPECT_EQ(ShownAreaName("", "", "", ""), "");
}

class ShipDetailLookups : public ShipDetailDb {};

// C100/D1 adds two days (24/01/31 to 24/02/02), and C200/D9 adds three, passing 29 February in
// 2024. A missing or deleted destination or customer returns the ship date unchanged and shows no
// message.
TEST_F(ShipDetailLookups, ArrivalDateAddsTheLiveDestinationsLeadDays)
{
    struct Case { const char* ship; const char* cust; const char* dst; const char* arrival; };
    const Case cases[] = {
        {"24/01/31", "C100", "D1", "24/02/02"},
        {"24/02/27", "C200", "D9", "24/03/01"},   // leap year
        {"25/02/27", "C200", "D9", "25/03/02"},
        {"24/01/31", "C100", "D7", "24/01/31"},   // no such destination
        {"24/01/31", "C100", "DX", "24/01/31"},   // deleted destination
        {"24/01/31", "C300", "D1", "24/01/31"},   // deleted customer
        {"24/01/31", "C999", "D1", "24/01/31"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcArvExpDate(c.ship, c.cust, c.dst), c.arrival) << c.ship << " " << c.cust << c.dst;
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// Rounding uses the decimals of the spec: 12.3 keeps three, so 1.2345 becomes 1.235 under C100's
// half up and 1.234 under C200's truncation. An unknown or deleted customer gives 0; trailing
// blanks in the code are ignored.
TEST_F(ShipDetailLookups, RoundingByTheLiveCustomersKind)
{
    struct Case { double amount; const char* cust; const char* spec; double result; };
    const Case cases[] = {
        {37.5, "C100", "10.0", 38},        // FrcKBN "2": half up
        {37.4, "C100", "10.0", 37},
        {37.9, "C200", "10.0", 37},        // "0": truncate
        {1.2345, "C100", "12.3", 1.235},
        {1.2345, "C200", "12.3", 1.234},
        {37.5, "C300", "10.0", 0},         // deleted customer
        {37.5, "C999", "10.0", 0},
        {37.5, "C100  ", "10.0", 38},      // trailing blanks of the box
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundByFrcKBN(c.amount, c.cust, c.spec), c.result) << c.amount << " " << c.cust;
}

// Order 1005 does not exist and gives 0 without any message.
TEST_F(ShipDetailLookups, OrderPriceAdoptionKindOfTheOrdersCustomer)
{
    EXPECT_EQ(GetOrderTankaSaiyoKBN(1001), 0);
    EXPECT_EQ(GetOrderTankaSaiyoKBN(1003), 1);
    EXPECT_EQ(GetOrderTankaSaiyoKBN(1006), 1);   // the flag is not tested
    EXPECT_EQ(GetOrderTankaSaiyoKBN(1005), 0);   // no order
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// One call reads the line, its order, its product and its EDI items, each with its own found flag.
TEST_F(ShipDetailLookups, ReadsLineOrderProductAndEdiItems)
{
    ShipmentDetailRows d = ReadShipmentDetail(1001, 1, 1);
    ASSERT_TRUE(d.lineFound);
    EXPECT_EQ(d.line.PayKeyNo, "K-1001");
    EXPECT_EQ(d.line.AnsLimUmu, 3);
    EXPECT_TRUE(d.orderFound);
    EXPECT_EQ(d.orderZanVal, 7);
    EXPECT_TRUE(d.productFound);
    EXPECT_EQ(d.prodKanAccHinName, "商品一号");
    EXPECT_EQ(d.ediF082, "2");
    EXPECT_EQ(d.ediKanKobaiTanto, "購買太郎");

    // The kanji EDI row is missing, so every EDI item comes back blank, including the ones that
    // are not kanji.
    d = ReadShipmentDetail(1002, 1, 1);   // kanji EDI row missing: no EDI item at all
    ASSERT_TRUE(d.lineFound);
    EXPECT_TRUE(d.productFound);
    EXPECT_EQ(d.ediF082, "");
    EXPECT_EQ(d.ediKobaiTanto, "");

    // The line of 1005 is found even though its order and product are not.
    d = ReadShipmentDetail(1005, 1, 1);
    ASSERT_TRUE(d.lineFound);
    EXPECT_FALSE(d.orderFound);
    EXPECT_FALSE(d.productFound);

    // A deleted line counts as not found, just like a shipment sub-number that does not exist.
    EXPECT_FALSE(ReadShipmentDetail(1001, 2, 1).lineFound);   // deleted line
    EXPECT_FALSE(ReadShipmentDetail(1001, 1, 2).lineFound);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

} // namespace

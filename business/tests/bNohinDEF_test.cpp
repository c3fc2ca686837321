/*
 * Tests the fixed 2000-byte delivery record and the helpers that fill it. A record is reset with
 * InitNohinData, its members are set directly or through NohinCustName, NohinRemarkMembers,
 * PackageCountFor, ToWideField, OrderDateField and ApplyNohinCurrencyRule, and then PackNohinData
 * writes it into a byte buffer. The test compares that buffer with an ExpectedImage built field by
 * field at byte offsets. Further tests check the byte-wise remark extract and the item map that
 * ties item numbers to source tables and columns.
 */
#include "ExpectedImage.h"
#include "SjisText.h"
#include "bEIAJDEF.h"
#include "bEiajItemMap.h"
#include "bNohinDEF.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace sj;

namespace {

// Builds n full-width spaces, the padding that wide members use, so a 50-byte wide field with
// nothing in it is wideSpaces(25).
std::string wideSpaces(int n) { return repeat("　", n); }

// Lists only the numeric fields of an initialised record, which pack as zero digits. Tests that
// expect a mostly empty record start from this image and overwrite the few fields they set.
ExpectedImage blankNohinImage()
{
    ExpectedImage e(2000);
    // The widths here are byte counts. For example, offset 124 with width 12 is the quantity field
    // that a later test fills as 000000010000.
    e.field(0, 10, "0000000000");
    e.field(124, 12, "000000000000");
    e.field(226, 6, "000000");
    e.field(232, 12, "000000000000");
    e.field(244, 12, "000000000000");
    e.field(256, 3, "000");
    e.field(259, 12, "000000000000");
    e.field(271, 6, "000000");
    e.field(277, 6, "000000");
    e.field(447, 13, "0000000000000");
    e.field(460, 10, "0000000000");
    e.field(738, 16, "0000000000000000");
    e.field(754, 15, "000000000000000");
    e.field(769, 15, "000000000000000");
    e.field(784, 15, "000000000000000");
    return e;
}

} // namespace

TEST(NohinDataRecord, FreshRecordPacksAsZerosAndSpaces)
{
    NohinDataRecord r;
    // These leftover values show that InitNohinData resets members that were already set, not just
    // members that were never set.
    r.CustName = "left over";
    r.ShpVal = 3;
    InitNohinData(r);
    EXPECT_EQ(r.CustName.str(), std::string(30, ' '));
    std::string buffer;
    PackNohinData(r, buffer);
    EXPECT_TRUE(SameImage(blankNohinImage().bytes(), buffer));
}

TEST(NohinDataRecord, FixedLengthMembersCutAndPadByCharacters)
{
    NohinDataRecord r;
    // Unit holds three characters, so the extra letters are dropped when the member is assigned,
    // not when it is packed.
    r.Unit = "PIECES";
    EXPECT_EQ(r.Unit.str(), "PIE");
    // KensaKBN is padded to three characters, not three bytes, so one double-byte character is
    // followed by two spaces.
    r.KensaKBN = "出";
    EXPECT_EQ(r.KensaKBN.str(), "出  ");
    // An empty order date becomes six spaces, not six zeros, and it packs as spaces at offset 826.
    r.OdrDate = OrderDateField("");
    EXPECT_EQ(r.OdrDate.str(), "      ");
}

TEST(NohinDataRecord, ControlBytesOfTheMembersPackAsBlanks)
{
    NohinDataRecord r;
    InitNohinData(r);
    // Each control byte in the text is packed as one space, so the tab and escape bytes take the
    // same positions as blanks.
    r.OdrNo = "P\x01\x1b\t9";       // member 7: offset 98, 23 bytes
    // The literal is split so that the hex escape stops after 7f; otherwise the following 1 would
    // be read as part of the escape.
    r.PayKeyNo = "K\x7f" "1\r\n";   // member 22: offset 283, 23 bytes
    r.OdrBiko = "注文\x1f";          // member 25: offset 349, 50 bytes
    std::string buffer;
    PackNohinData(r, buffer);
    ExpectedImage e = blankNohinImage();
    e.text(98, 23, "P   9");
    e.text(283, 23, "K 1");
    // The trailing 0x1f packs as a blank, which cannot be told apart from the padding that follows
    // it.
    e.text(349, 50, "\x92\x8D\x95\xB6");
    EXPECT_TRUE(SameImage(e.bytes(), buffer));
}

TEST(NohinDataRecord, YenRecordInTheKanaFormPacksFieldByField)
{
    // Uses the global record and, further down, the global buffer, so InitNohinData has to clear
    // whatever an earlier test left in them.
    NohinDataRecord& r = NohinData;
    InitNohinData(r);
    r.ShpNo = 123;
    r.InfoKindCode = "999G";
    r.ReceiverCode = "VAN0001";
    r.CustName = NohinCustName(0, "ﾃｽﾄ", "出荷商事");
    r.CoCD = "CO001";
    r.CoName = "A" + repeat("出荷", 10);       // 21 characters, 41 bytes into 30
    r.OdrNo = "ODR-1";
    r.Unit = "PCS";
    r.AccVal = 10;
    r.KobaiTanto = "TANAKA";
    r.HinName = repeat("部品", 10);            // 20 kanji: the first 15 fit
    r.AccHinCD = "ACC-1";
    r.HinCD = "HIN-1";
    r.KensaKBN = "K1";
    r.LimDate = "20240320";
    r.IndVal = 12.5;
    r.ShpVal = 10;
    // 10 at 3 per package gives 3.33, rounded up to 4 packages. The per-package count stays 3 and
    // packs as 000000003000.
    const auto [packages, inzu] = PackageCountFor(10, 3);
    r.PackageCount = packages;
    r.Inzu = inzu;
    r.ArvExpDate = "20240318";
    r.PayKeyNo = "PK1";
    r.DstAreaName = "AREA";
    r.OdrBarCD = "OBAR";
    r.OdrBiko = "ｱ" + repeat("備考", 30);     // kept to 50 characters, cut at byte 50
    r.AccBarCD = "ABAR";
    // Form 0 with no configured extract: the kana remark is the line's own remark, and the kanji
    // remark is left blank.
    const auto [remark, kanRemark] = NohinRemarkMembers(0, false, "", "ｼｲﾚ", "漢字備考");
    r.SupplierRemark = remark;
    r.KanSupplierRemark = kanRemark;
    r.Tan = 123.4;
    r.AccKin = 370;
    r.PricePrintKBN = "1";
    // ToWideField pads to the byte width given with wide spaces: 14 bytes holds 7 wide characters,
    // so one character is followed by 6 spaces.
    r.KanKobaiTanto = ToWideField("様", 14);
    r.KanHinName = ToWideField("部品", 60);
    r.KanDstAreaName = ToWideField("", 40);
    r.KanOdrBiko = ToWideField("", 100);
    r.CurrCD = "";
    r.GaiTan = 1.5;
    r.GaiKin = 2.5;
    r.GaiTax = 0.25;
    r.GaiTotalKin = 2.75;
    // An empty currency counts as yen, so the four foreign amounts set just above are cleared and
    // pack as zeros at offsets 738 to 799.
    ApplyNohinCurrencyRule(r, "");
    r.CustSecCD = "SEC1";
    r.MFactNo = "MF1";
    r.OdrDate = OrderDateField("");
    r.SuppliesKBN = "S";
    r.F019 = "F019";
    r.SpecUmu = "1";
    r.FreeUse = "FREE";
    r.Biko = "ORDER BIKO";
    r.F183 = "F183";
    r.CustSecName = "SECN";
    r.F261 = ToWideField("", 40);
    r.KanBiko = ToWideField("", 60);
    r.F278 = ToWideField("出", 240);
    r.F279 = ToWideField("", 40);
    r.F173 = "F173";
    r.PayDstCD = "PD1";
    r.ConsKBN = "2";
    r.TaxKBN = "1";

    ExpectedImage e(2000);
    // ShpNo packs as 10 digits with no decimals, so 123 becomes 0000000123.
    e.field(0, 10, "0000000123");
    e.field(10, 4, "999G");
    e.text(14, 12, "VAN0001");
    e.text(26, 30, "\xC3\xBD\xC4");                    // ﾃｽﾄ
    e.text(56, 12, "CO001");
    // A plus seven pairs fill 29 bytes, and the image keeps one more byte. The member is therefore
    // cut at byte 30 even though that byte falls inside a character.
    e.field(68, 30, "A" + repeat(kShutsu + kKa, 7) + "\x8F");
    e.text(98, 23, "ODR-1");
    e.field(121, 3, "PCS");
    // Quantities carry three implied decimals: 10 becomes 10000, zero-filled to 12 digits. IndVal
    // 12.5 becomes 000000012500 in the same way.
    e.field(124, 12, "000000010000");
    e.text(136, 7, "TANAKA");
    e.field(143, 30, repeat(kBu + kHin, 7) + kBu);
    e.text(173, 25, "ACC-1");
    e.text(198, 25, "HIN-1");
    e.text(223, 3, "K1");
    e.field(226, 6, "240320");
    e.field(232, 12, "000000012500");
    e.field(244, 12, "000000010000");
    // The 4 packages from PackageCountFor fill three digits.
    e.field(256, 3, "004");
    e.field(259, 12, "000000003000");
    e.field(271, 6, "000000");                          // blank ship date
    e.field(277, 6, "240318");
    e.text(283, 23, "PK1");
    e.text(306, 20, "AREA");
    e.text(326, 23, "OBAR");
    e.field(349, 50, "\xB1" + repeat(kBi + kKou, 12) + "\x94");
    e.text(399, 23, "ABAR");
    e.text(422, 25, "\xBC\xB2\xDA");                    // ｼｲﾚ
    // Tan is 13 digits with three decimals (123.4 becomes 123400), while AccKin at 460 has no
    // decimals (370 becomes 0000000370).
    e.field(447, 13, "0000000123400");
    e.field(460, 10, "0000000370");
    e.field(470, 1, "1");
    e.field(471, 14, kSama + repeat(kWideSpace, 6));
    e.field(485, 60, kBu + kHin + repeat(kWideSpace, 28));
    e.field(545, 40, repeat(kWideSpace, 20));
    e.field(585, 100, repeat(kWideSpace, 50));
    e.field(685, 50, repeat(kWideSpace, 25));           // kana form: no kanji remark
    e.text(735, 3, "");
    e.field(738, 16, "0000000000000000");
    e.field(754, 15, "000000000000000");
    e.field(769, 15, "000000000000000");
    e.field(784, 15, "000000000000000");
    e.text(799, 8, "SEC1");
    e.text(807, 19, "MF1");
    e.text(826, 6, "");                                 // blank order date: spaces
    e.field(832, 1, "S");
    e.text(833, 20, "F019");
    e.field(853, 1, "1");
    e.text(854, 100, "FREE");
    e.text(954, 30, "ORDER BIKO");
    e.text(984, 120, "F183");
    e.text(1104, 20, "SECN");
    e.field(1124, 40, repeat(kWideSpace, 20));
    e.field(1164, 60, repeat(kWideSpace, 30));
    // F278 holds 120 wide characters: one character followed by 119 wide spaces.
    e.field(1224, 240, kShutsu + repeat(kWideSpace, 119));
    e.field(1464, 40, repeat(kWideSpace, 20));
    e.text(1504, 30, "F173");
    e.text(1534, 8, "PD1");
    e.field(1542, 1, "2");
    e.field(1543, 1, "1");
    // The last 456 bytes, from 1544 to the end of the 2000-byte record, stay blank.
    e.text(1544, 456, "");

    PackNohinData(r, NohinDataBuffer);
    EXPECT_TRUE(SameImage(e.bytes(), NohinDataBuffer));
}

TEST(NohinDataRecord, ForeignRecordInTheKanjiFormPacksFieldByField)
{
    NohinDataRecord r;
    InitNohinData(r);
    r.ShpNo = 98765;
    r.InfoKindCode = "999G";
    // Form 1 takes the kanji customer name. The kana name is used only in form 0, as the table
    // test below shows.
    r.CustName = NohinCustName(1, "ｶﾌﾞ", "株式会社出荷商事");
    r.ShpVal = 0.035;
    // 0.035 / 0.005 gives exactly 7 packages. The decimal quotient is not pushed up to 8 by binary
    // rounding.
    const auto [packages, inzu] = PackageCountFor(0.035, 0.005);
    r.PackageCount = packages;
    r.Inzu = inzu;
    r.ShpDate = "20240401";
    // Bytes 2 to 10 of "ABC出荷備考テスト": byte 10 is the first half of 考.
    const std::string extract = RemarkExtractBytes("ABC出荷備考テスト", 2, 9);
    // With a configured extract in form 1, the extract itself is the kana remark and its wide form
    // is the kanji remark. The line remarks are ignored.
    const auto [remark, kanRemark] = NohinRemarkMembers(1, true, extract, "LINE", "行備考");
    r.SupplierRemark = remark;
    r.KanSupplierRemark = kanRemark;
    r.Tan = 100;
    r.AccKin = 500;
    r.CurrCD = "USD";
    r.GaiTan = 1.23456;
    r.GaiKin = 1234.567;
    r.GaiTax = 61.728;
    r.GaiTotalKin = 1296.295;
    // A foreign currency keeps the foreign amounts and clears Tan and AccKin, so offsets 447 and
    // 460 stay at the zeros of the blank image.
    ApplyNohinCurrencyRule(r, "USD");
    r.OdrDate = OrderDateField("20240301");

    const std::string kabushikiShukkaShoji =
        "\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0" + kShutsu + kKa + "\x8F\xA4\x8E\x96";
    ExpectedImage e = blankNohinImage();
    e.field(0, 10, "0000098765");
    e.field(10, 4, "999G");
    e.text(26, 30, kabushikiShukkaShoji);
    e.field(244, 12, "000000000035");
    e.field(256, 3, "007");
    e.field(259, 12, "000000000005");
    e.field(271, 6, "240401");
    // Bytes 2 to 10 end on half of a character, and that half packs as a space.
    e.text(422, 25, "BC" + kShutsu + kKa + kBi + " ");
    // B and C become wide letters, and the field is filled with wide spaces to 25 wide characters
    // (50 bytes).
    e.field(685, 50, kWideB + kWideC + kShutsu + kKa + kBi + repeat(kWideSpace, 20));
    e.text(735, 3, "USD");
    // The foreign unit price carries five decimals: 1.23456 becomes 123456 in 16 digits. The
    // foreign amount, tax and total carry three decimals in 15 digits.
    e.field(738, 16, "0000000000123456");
    e.field(754, 15, "000000001234567");
    e.field(769, 15, "000000000061728");
    e.field(784, 15, "000000001296295");
    e.field(826, 6, "240301");

    std::string buffer;
    PackNohinData(r, buffer);
    EXPECT_TRUE(SameImage(e.bytes(), buffer));
}

TEST(PackageCountFor, RoundsTheDecimalQuotientUp)
{
    struct Case { double shpVal; double inzu; double packages; double inzuField; };
    // The columns are the shipped quantity, the per-package count, and the expected package count
    // and per-package field. Per-package 0 gives one package that holds the whole quantity (7 at 0
    // gives 1 package of 7), and quantity 0 gives 0 packages.
    const Case cases[] = {
        {10, 3, 4, 3}, {9, 3, 3, 3}, {1, 100, 1, 100}, {7, 0, 1, 7},
        {0.035, 0.005, 7, 0.005}, {0.036, 0.005, 8, 0.005}, {0.3, 0.1, 3, 0.1},
        {12.5, 2.5, 5, 2.5}, {0, 3, 0, 3}, {-10, 3, -2, 3},
    };
    for (const auto& c : cases) {
        const auto [packages, inzu] = PackageCountFor(c.shpVal, c.inzu);
        EXPECT_EQ(packages, c.packages) << c.shpVal << " at " << c.inzu;
        EXPECT_EQ(inzu, c.inzuField) << c.shpVal << " at " << c.inzu;
    }
}

TEST(RemarkExtractBytes, CutsShiftJisBytesWithoutHalfCharacters)
{
    struct Case { const char* value; int start; int length; const char* extract; };
    // Start is a 1-based byte position and length is a byte count. Half of a double-byte character
    // at either end becomes a space, and a start past the end gives an empty string.
    const Case cases[] = {
        {"ABCDEFG", 3, 2, "CD"},
        {"ABCDEFG", 6, 10, "FG"},           // fewer when the value ends earlier
        {"ABC", 5, 2, ""},                   // starts after the end
        {"ABC出荷", 4, 4, "出荷"},
        {"ABC出荷", 5, 3, " 荷"},            // starts on the second byte of 出
        {"ABC出荷", 2, 3, "BC "},            // ends on the first byte of 出
        {"ｱｲｳ", 2, 1, "ｲ"},
        {"ABC", 1, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemarkExtractBytes(c.value, c.start, c.length), c.extract)
            << c.value << " " << c.start << "," << c.length;
    // In these cases a zero in any one of the three arguments makes the extract count as not
    // configured.
    EXPECT_TRUE(RemarkExtractConfigured(279, 1, 10));
    EXPECT_FALSE(RemarkExtractConfigured(279, 1, 0));
    EXPECT_FALSE(RemarkExtractConfigured(0, 1, 10));
    EXPECT_FALSE(RemarkExtractConfigured(279, 0, 10));
}

TEST(NohinRemarkMembers, ByFormAndExtract)
{
    const std::string blank50 = wideSpaces(25);
    const std::string single25(25, 'X');
    const std::string single26(26, 'X');
    struct Case { int form; bool configured; std::string extract; std::string remark; std::string kanRemark; };
    // In form 0, an extract is used only if it is at most 25 single-byte characters; a longer one
    // or one with a double-byte character gives an empty remark. In forms 1 and 2, the extract is
    // cut to 25 bytes and mirrored in wide characters.
    const Case cases[] = {
        {0, true, single25, single25, blank50},
        {0, true, single26, "", blank50},
        {0, true, "AB出", "", blank50},
        {0, false, "", "LINE", blank50},                       // kanji remark not used in the kana form
        {1, true, single26, single25, repeat("Ｘ", 25)},
        {1, true, "AB出", "AB出", "ＡＢ出" + wideSpaces(22)},
        {1, false, "", "LINE", "行備考" + wideSpaces(22)},
        {2, false, "", "LINE", "行備考" + wideSpaces(22)},
    };
    for (const auto& c : cases) {
        const auto [remark, kanRemark] = NohinRemarkMembers(c.form, c.configured, c.extract, "LINE", "行備考");
        EXPECT_EQ(remark, c.remark) << c.form << " " << c.extract;
        EXPECT_EQ(kanRemark, c.kanRemark) << c.form << " " << c.extract;
    }
    EXPECT_EQ(NohinCustName(0, "ｶﾅ", "漢字"), "ｶﾅ");
    // Form 3, like form 1, takes the kanji name.
    EXPECT_EQ(NohinCustName(3, "ｶﾅ", "漢字"), "漢字");
}

TEST(NohinCurrencyRule, TheOrdersCurrencyDecides)
{
    NohinDataRecord r;
    // Sets every price member to a nonzero value, so the test shows which ones the rule clears.
    auto fill = [&r] {
        r.Tan = 1; r.AccKin = 2; r.GaiTan = 3; r.GaiKin = 4; r.GaiTax = 5; r.GaiTotalKin = 6;
    };
    fill();
    // A full-width space followed by a space is blank, so it counts as yen: the foreign members
    // are cleared and the yen ones kept.
    ApplyNohinCurrencyRule(r, "　 ");
    EXPECT_EQ(r.Tan, 1); EXPECT_EQ(r.AccKin, 2);
    EXPECT_EQ(r.GaiTan, 0); EXPECT_EQ(r.GaiKin, 0); EXPECT_EQ(r.GaiTax, 0); EXPECT_EQ(r.GaiTotalKin, 0);
    fill();
    ApplyNohinCurrencyRule(r, "EUR");
    EXPECT_EQ(r.Tan, 0); EXPECT_EQ(r.AccKin, 0);
    EXPECT_EQ(r.GaiTan, 3); EXPECT_EQ(r.GaiKin, 4); EXPECT_EQ(r.GaiTax, 5); EXPECT_EQ(r.GaiTotalKin, 6);
}

TEST(EiajItemMap, ItemsToTablesAndColumns)
{
    const auto& map = EiajItemMap();
    // Exactly 108 entries, and the set below shows that no item number appears twice.
    EXPECT_EQ(map.size(), 108u);
    std::set<int> numbers;
    for (const auto& c : map)
        numbers.insert(c.itemNo);
    EXPECT_EQ(numbers.size(), 108u) << "an item number is mapped twice";
    std::map<std::string, int> perTable;
    for (const auto& c : map)
        ++perTable[EiajSourceTable(c.source)];
    // The counts add up to 108, so every entry belongs to one of these eight tables.
    const std::map<std::string, int> expected = {
        {"QVSP0010", 20}, {"QVAC0010", 16}, {"QVAC0020", 4}, {"QVEI0010", 10},
        {"QVEI0011", 31}, {"QVEI0012", 14}, {"QVEI0013", 12}, {"QVMT0040", 1},
    };
    EXPECT_EQ(perTable, expected);

    struct Case { int itemNo; const char* table; const char* column; };
    const Case cases[] = {
        {53, "QVSP0010", "ShpNo"}, {13, "QVSP0010", "Tan"}, {279, "QVEI0012", "F279"},
        {154, "QVEI0010", "PayDstAtena"}, {271, "QVEI0010", "PayDstAtena"},
        {270, "QVEI0011", "PayDstAtena"}, {4, "QVMT0040", "VANCD"}, {31, "QVAC0020", "LimDate"},
        {11, "QVAC0010", "OdrDate"}, {190, "QVEI0011", "F190"}, {273, "QVEI0013", "KanRsvMaker"},
        {301, "QVEI0012", "F301"}, {5, "QVEI0012", "VdrCD"},
    };
    for (const auto& c : cases) {
        const auto found = FindEiajItem(c.itemNo);
        ASSERT_TRUE(found) << c.itemNo;
        EXPECT_STREQ(EiajSourceTable(found->source), c.table) << c.itemNo;
        EXPECT_STREQ(found->column, c.column) << c.itemNo;
    }
    // Numbers outside the map, including zero, negative numbers and the largest 16-bit value, give
    // an empty result.
    for (int unmapped : {0, 1, 33, 170, 302, -1, 32767})
        EXPECT_FALSE(FindEiajItem(unmapped)) << unmapped;
}

/*
 * Builds order lines into delivery records and checks them against images written out field by
 * field. BuildNohinData reads the BuilderDb rows into NohinData, and PackNohinData lays them out
 * in NohinDataBuffer. SameImage then compares that buffer with an ExpectedImage of 2000 bytes,
 * whose fields are set at fixed offsets. yenNohinImage is the base image for order 1001. The
 * remark tests change only the customer's extract settings, rebuild, and overwrite just the three
 * fields those settings move. The last tests cover builds that return false, with or without a
 * database box, and single values read through GetEiajItemValue.
 */
#include "BuilderDb.h"
#include "ExpectedImage.h"
#include "bEiajItemMap.h"
#include "bNohinDEF.h"

#include <gtest/gtest.h>

using namespace sj;

namespace {

// The field is 1 + 3 × 8 + 4 + 1 = 30 bytes, which is exactly the width of the item-name field at
// 143. Its last byte is a lone single byte.
const std::string kHinNameField = "A" + repeat(kBu + kHin + kShutsu + kKa, 3) + kBu + kHin + "\x8F";
const std::string kLineKanaRemark = "\xBC\xAD\xAF\xB6 BIKO";   // ｼｭｯｶ BIKO
const std::string kCustKana = "\xC4\xB3\xB7\xAE\xB3";          // ﾄｳｷｮｳ
// This is 4 + 9 × 4 = 40 bytes, the width of the field at 1464.
const std::string kF279Wide = kWideA + kWideB + repeat(kShutsu + kKa, 9);
const std::string kCoName = kTou + kKyou + kShutsu + kKa;    // 東京出荷
const std::string kCustNameYen = kTou + kKyou + kBu + kHin;  // 東京部品

// The padding uses width / 2 − charCount full-width spaces. For example, 2 characters in 40 bytes
// get 18 spaces: 4 + 36 = 40 bytes. width must be even, and each character in sjisChars must take
// two bytes.
std::string wideField(const std::string& sjisChars, int charCount, int width)
{
    return sjisChars + repeat(kWideSpace, width / 2 - charCount);
}

std::string zeros(int n) { return std::string(static_cast<std::size_t>(n), '0'); }

// Order 1001's line for a customer of the kana form without a remark extract.
ExpectedImage yenNohinImage()
{
    // text is used for blank-padded fields; the empty text at 826 in the foreign test is commented
    // as spaces. field is used where every byte of the value is given. The quantity fields carry
    // three implied decimals, so "000000012000" is 12.
    ExpectedImage e(2000);
    e.field(0, 10, "0000000123");
    e.field(10, 4, "999G");
    e.text(14, 12, "VAN-C001");
    e.text(26, 30, kCustKana);
    e.text(56, 12, "CO0001");
    e.text(68, 30, kCoName);
    e.text(98, 23, "ODR-0001");
    e.field(121, 3, "PCS");
    e.field(124, 12, "000000012000");
    e.text(136, 7, "TANAKA");
    e.field(143, 30, kHinNameField);
    e.text(173, 25, "PRD-ACC-01");
    e.text(198, 25, "HIN-001");
    e.text(223, 3, "K1");
    e.field(226, 6, "240320");
    e.field(232, 12, "000000012000");   // the order line's instructed quantity
    e.field(244, 12, "000000010000");
    // 10 ÷ 3 is 3.33, and the package count rounds it up to 4.
    e.field(256, 3, "004");             // 10 at 3 a package
    e.field(259, 12, "000000003000");
    e.field(271, 6, "240315");
    e.field(277, 6, "240316");
    e.text(283, 23, "PK-0001");
    e.text(306, 20, "AREA-EI10");
    e.text(326, 23, "OBAR-01");
    e.text(349, 50, "ODRBIKO-12345678901234567890");
    e.text(399, 23, "ABAR-01");
    e.text(422, 25, kLineKanaRemark);
    // 125.5 with three implied decimals in 13 digits; GetEiajItemValue reads the same unit price
    // as "125.5" from item 13.
    e.field(447, 13, "0000000125500");
    e.field(460, 10, "0000001506");
    e.field(470, 1, "1");
    e.field(471, 14, wideField(kWideA + kWideB + kYen + kWide1, 4, 14));
    e.field(485, 60, wideField(kBu + kHin + kWideSmallA + kWideSmallB, 4, 60));
    e.field(545, 40, wideField(kShutsu + kKa, 2, 40));
    e.field(585, 100, wideField(kBu + kHin, 2, 100));
    e.field(685, 50, wideField("", 0, 50));
    e.text(735, 3, "");
    e.field(738, 16, zeros(16));
    e.field(754, 15, zeros(15));
    e.field(769, 15, zeros(15));
    e.field(784, 15, zeros(15));
    e.text(799, 8, "SEC-A");
    e.text(807, 19, "MF-ORDER");
    e.field(826, 6, "240229");
    e.field(832, 1, "Y");
    e.text(833, 20, "F019-ORDER");
    e.field(853, 1, "1");
    e.text(854, 100, "FREE USE TEXT");
    e.text(954, 30, kShutsu + kKa + kBi + kKou);
    e.text(984, 120, "F183-TEXT");
    e.text(1104, 20, "ORDER SEC NAME");
    e.field(1124, 40, wideField(kBu + kHin, 2, 40));
    e.field(1164, 60, wideField(kBi + kKou, 2, 60));
    e.field(1224, 240, repeat(kBu + kHin, 60));
    e.field(1464, 40, kF279Wide);
    e.text(1504, 30, "F173-TEXT");
    e.text(1534, 8, "");                // the line's own, blank
    e.field(1542, 1, "1");
    e.field(1543, 1, "2");
    // The fields end at 1544, and the 456 blanks fill the record to 2000 bytes.
    e.text(1544, 456, "");
    return e;
}

} // namespace

// buildAndPack packs only after BuildNohinData succeeds, so NohinDataBuffer is only compared after
// a good build. setExtract sets all four of the customer's form and remark-extract columns at
// once.
class NohinDataBuild : public BuilderDb {
protected:
    static bool buildAndPack(double accNo, double shpSubNo, double accSubNo)
    {
        if (!BuildNohinData(accNo, shpSubNo, accSubNo))
            return false;
        PackNohinData(NohinData, NohinDataBuffer);
        return true;
    }
    static void setExtract(const std::string& custCD, int form, int item, int start, int length)
    {
        Exec("UPDATE QVMT0040 SET FormKanjiPrintKBN = " + std::to_string(form) +
             ", FormVRemark = " + std::to_string(item) + ", FormVRStart = " + std::to_string(start) +
             ", FormVRLen = " + std::to_string(length) + " WHERE CustCD = '" + custCD + "'");
    }
};

TEST_F(NohinDataBuild, YenLineInTheKanaFormPacksToTheHandWrittenImage)
{
    ASSERT_TRUE(buildAndPack(1001, 2, 1));
    EXPECT_TRUE(SameImage(yenNohinImage().bytes(), NohinDataBuffer));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(NohinDataBuild, ForeignLineInTheKanjiFormWithAnExtractPacksToTheHandWrittenImage)
{
    ASSERT_TRUE(buildAndPack(2002, 1, 3));

    // The extract is bytes 3 to 54 of QVEI0012.F279 ("AB" and 14 x 出荷):
    // 13 x 出荷. Member 27 keeps its first 25 characters, so the 25-byte
    // field ends with the lead byte of the 13th kanji.
    ExpectedImage e(2000);
    e.field(0, 10, "0004567890");
    e.field(10, 4, "999G");
    e.text(14, 12, "VAN-C002");
    e.text(26, 30, kBu + kHin + kTou + kKyou);   // the kanji name in the kanji form
    e.text(56, 12, "CO0001");
    e.text(68, 30, kCoName);
    e.text(98, 23, "PO-F-77");
    e.text(121, 3, "KG");
    e.field(124, 12, "000000100000");
    e.text(136, 7, "SMITH");
    e.text(143, 30, "WIDGET");
    e.text(173, 25, "PRD-F");
    e.text(198, 25, "HIN-F");
    e.text(223, 3, "");
    e.field(226, 6, "241231");
    e.field(232, 12, "000000100000");
    e.field(244, 12, "000000000035");
    // 0.035 ÷ 0.005 is exactly 7 packages, with no rounding needed.
    e.field(256, 3, "007");                      // 0.035 at 0.005 a package
    e.field(259, 12, "000000000005");
    e.field(271, 6, "000000");                   // blank ship date
    e.field(277, 6, "250105");
    e.text(283, 23, "PK-F");
    e.text(306, 20, "LINE AREA");
    e.field(422, 25, repeat(kShutsu + kKa, 6) + "\x8F");
    e.field(447, 13, zeros(13));                 // yen values dropped
    e.field(460, 10, zeros(10));
    e.field(470, 1, "0");
    e.field(471, 14, wideField("", 0, 14));
    e.field(485, 60, wideField("", 0, 60));
    e.field(545, 40, wideField(kBu + kHin, 2, 40));
    e.field(585, 100, wideField("", 0, 100));
    // The 13 pairs of the stored text are 52 bytes. Cut to 50, they leave 12 pairs and the first
    // kanji of the 13th.
    e.field(685, 50, repeat(kShutsu + kKa, 12) + kShutsu);
    e.text(735, 3, "USD");
    e.field(738, 16, "0000000001234567");
    e.field(754, 15, "000000001234500");
    e.field(769, 15, "000000000123450");
    e.field(784, 15, "000000001357950");
    e.text(799, 8, "SEC-F");
    e.text(807, 19, "MF-F");
    e.text(826, 6, "");                          // blank order date: spaces
    e.field(832, 1, "N");
    e.text(1104, 20, "FOREIGN SEC");
    e.field(1124, 40, wideField("", 0, 40));
    e.field(1164, 60, wideField("", 0, 60));
    e.field(1224, 240, wideField("", 0, 240));
    e.field(1464, 40, kF279Wide);
    e.text(1534, 8, "PD-LINE");
    e.field(1542, 1, "0");
    e.field(1543, 1, "1");
    EXPECT_TRUE(SameImage(e.bytes(), NohinDataBuffer));
}

// In the kana form an extract is expected only when it is single-byte and at most 25 bytes. Item
// 279 and a length of 26 give "", and a length of 0 keeps the line's own remark. The kanji and 2
// forms put the kanji name in field 4. With an extract of start 3, they cut field 27 as in the
// foreign test and keep the line's kanji remark in field 35. With a slip number or unit price
// extract, field 35 holds that value in full-width form. An unmapped item empties both.
TEST_F(NohinDataBuild, RemarkMembersFollowTheFormAndTheExtract)
{
    const std::string lineKanjiWide = repeat(kShutsu + kKa, 12) + kShutsu;
    struct Case {
        const char* name;
        int form, item, start, length;
        std::string custName;  // field 4
        std::string remark;    // field 27
        std::string wide;      // field 35 (50 bytes)
    };
    const Case cases[] = {
        {"kana, none", 0, 0, 0, 0, kCustKana, kLineKanaRemark, wideField("", 0, 50)},
        {"kana, order number", 0, 7, 1, 8, kCustKana, "ODR-0001", wideField("", 0, 50)},
        {"kana, 25 single-byte", 0, 162, 1, 25, kCustKana, "ODRBIKO-12345678901234567", wideField("", 0, 50)},
        {"kana, 26 single-byte", 0, 162, 1, 26, kCustKana, "", wideField("", 0, 50)},
        {"kana, double-byte", 0, 279, 1, 4, kCustKana, "", wideField("", 0, 50)},
        {"kana, item without length", 0, 7, 1, 0, kCustKana, kLineKanaRemark, wideField("", 0, 50)},
        {"kanji, none", 1, 0, 0, 0, kCustNameYen, kLineKanaRemark, lineKanjiWide},
        {"kanji, start 0", 1, 279, 0, 52, kCustNameYen, kLineKanaRemark, lineKanjiWide},
        {"kanji, kanji extract", 1, 279, 3, 52, kCustNameYen, repeat(kShutsu + kKa, 6) + "\x8F",
         lineKanjiWide},
        {"kanji, slip number", 1, 53, 1, 3, kCustNameYen, "123", wideField(WideAsciiSjis("123"), 3, 50)},
        {"form 2, unit price", 2, 13, 1, 10, kCustNameYen, "125.5", wideField(WideAsciiSjis("125.5"), 5, 50)},
        {"kanji, unmapped item", 1, 33, 1, 10, kCustNameYen, "", wideField("", 0, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets all four extract columns, so no setting from an earlier case carries
        // into the next build.
        setExtract("C001", c.form, c.item, c.start, c.length);
        ASSERT_TRUE(buildAndPack(1001, 2, 1));
        ExpectedImage e = yenNohinImage();
        e.text(26, 30, c.custName);
        e.text(422, 25, c.remark);
        e.field(685, 50, c.wide);
        EXPECT_TRUE(SameImage(e.bytes(), NohinDataBuffer));
    }
}

// Each change makes the order, the order line or the line missing or deleted. The build is then
// expected to return false and show no message box.
TEST_F(NohinDataBuild, MissingOrderOrderLineOrLineGivesFalseWithoutABox)
{
    const char* const changes[] = {
        "UPDATE QVAC0010 SET DpoFlg = 1 WHERE AccNo = 1001",
        "DELETE FROM QVAC0020 WHERE AccNo = 1001",
        "UPDATE QVAC0020 SET DpoFlg = 1 WHERE AccNo = 1001",
        "DELETE FROM QVSP0010 WHERE AccNo = 1001",
    };
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        StartOverWith(change);
        EXPECT_FALSE(BuildNohinData(1001, 2, 1));
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

// Deleting every row of a table the record reads is a failure, not a skipped line. The build
// returns false and shows exactly one database box naming that table.
TEST_F(NohinDataBuild, MissingRowTheRecordNeedsFailsWithOneDatabaseBox)
{
    const char* const tables[] = {"QVMT0020", "QVMT0040", "QVEI0010", "QVEI0011", "QVEI0012", "QVEI0013"};
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        StartOverWith(std::string("UPDATE ") + table + " SET DpoFlg = 1");
        EXPECT_FALSE(BuildNohinData(1001, 2, 1));
        expectOneDatabaseBoxNaming(table);
    }
}

class EiajItemValue : public BuilderDb {};

// The arguments after the item are the order, the order line and the line, as the missing-row
// cases below show. Unmapped items (0, 1, 33, 302, −1) give "". Mapped ones give the stored text,
// not the form the record prints.
TEST_F(EiajItemValue, ReadsTheMappedColumnOfTheLinesRows)
{
    struct Case {
        int item;
        std::string value;
    };
    const Case cases[] = {
        {0, ""},
        {1, ""},
        {33, ""},
        {302, ""},
        {-1, ""},
        {53, "123"},                        // slip number as plain digits
        {13, "125.5"},                      // unit price as its decimal text
        {36, "10"},
        {279, "AB" + repeat("出荷", 14)},  // stored text, not its full-width form
        {4, "VAN-C001"},                    // the line's customer
        {5, " VDR12"},
        {11, "20240229"},
        {32, "12"},
        {34, "PN-AC20"},
        {154, "MR. ATENA"},
        {271, "MR. ATENA"},
        {270, ""},                          // Null
        {17, "Y"},
        {183, "F183-TEXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(GetEiajItemValue(static_cast<std::int16_t>(c.item), 1001, 1, 2), c.value);
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// Rows are read whatever their DpoFlg. A missing order, order line or line gives "" with no box,
// unlike BuildNohinData, which fails for the same rows.
TEST_F(EiajItemValue, ReadsRowsWhateverTheirFlagAndGivesEmptyForMissingRows)
{
    Exec("UPDATE QVAC0010 SET DpoFlg = 1 WHERE AccNo = 1001");
    Exec("UPDATE QVSP0010 SET DpoFlg = 1 WHERE AccNo = 1001");
    EXPECT_EQ(GetEiajItemValue(11, 1001, 1, 2), "20240229");
    EXPECT_EQ(GetEiajItemValue(4, 1001, 1, 2), "VAN-C001");

    EXPECT_EQ(GetEiajItemValue(53, 1001, 1, 9), "");   // no such line
    EXPECT_EQ(GetEiajItemValue(4, 1001, 1, 9), "");
    EXPECT_EQ(GetEiajItemValue(32, 1001, 5, 2), "");   // no such order line
    EXPECT_EQ(GetEiajItemValue(22, 9999, 1, 1), "");   // no such order
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

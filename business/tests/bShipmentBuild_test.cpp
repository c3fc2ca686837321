/*
 * Tests BuildShipmentInfo, which reads an order line and its related rows from the seeded builder
 * database into the global ShipmentInfo record, and PackShipmentInfo, which writes that record
 * into a 1438-byte buffer. The packed bytes are compared with hand-written images for a yen line
 * and a foreign, changed line. Further tests check how the company's remark setting and the global
 * processing kind choose the remark sources, the fallback for the vendor code, and the difference
 * between rows that make the build return false quietly and rows whose absence shows one database
 * box.
 */
#include "BuilderDb.h"
#include "ExpectedImage.h"
#include "bEIAJDEF.h"
#include "bShipment.h"

#include <gtest/gtest.h>

using namespace sj;

namespace {

// A plus three groups of four characters plus two more characters fill 29 bytes, and the 30th byte
// is the only part of the next character that fits.
const std::string kHinNameField = "A" + repeat(kBu + kHin + kShutsu + kKa, 3) + kBu + kHin + "\x8F";
const std::string kLineKanaRemark = "\xBC\xAD\xAF\xB6 BIKO";        // ｼｭｯｶ BIKO
const std::string kProductRemark = "\xCB\xDD\xCB\xDE\xBA";          // ﾋﾝﾋﾞｺ
const std::string kProductRemarkWide = "\x83\x71\x83\x93\x83\x72\x83\x52"; // ヒンビコ
const std::string kLineKanjiRemarkWide = repeat(kShutsu + kKa, 12) + kShutsu;
const std::string kF279Wide = kWideA + kWideB + repeat(kShutsu + kKa, 9);

// The character count is passed in because it cannot be read off the byte length. For example,
// wideField(kBi + kKou, 2, 60) gives 2 characters and 28 wide spaces, 60 bytes in all.
std::string wideField(const std::string& sjisChars, int charCount, int width)
{
    return sjisChars + repeat(kWideSpace, width / 2 - charCount);
}

// Order 1001's line, registered, with the company's remark setting 25:
// kana remark from the line, kanji remark from the product.
ExpectedImage yenShipmentImage()
{
    ExpectedImage e(1438);
    // The sequence number packs as 5 digits: 7 becomes 00007, and 123456 in the foreign test keeps
    // only its last five digits, 23456.
    e.field(0, 5, "00007");
    e.text(5, 4, "0704");
    // The header date is the day the test runs, so the expected image takes it from TodayYYMMDD
    // instead of a fixed value.
    e.field(9, 6, TodayYYMMDD());
    e.text(15, 12, "VAN-C001");
    e.text(27, 12, " VDR12");
    e.text(39, 8, "SEC-L");
    e.text(47, 23, "ODR-0001");
    e.text(70, 19, "MF-LINE");
    // This byte is the processing kind; the remark test below overwrites it with the kind of each
    // case.
    e.field(89, 1, "1");
    e.field(90, 1, "A");
    e.field(91, 3, "PCS");
    // 125.5 packs with three decimals in 13 digits, while the amount at offset 243 has none: 1255
    // becomes 0000001255.
    e.field(94, 13, "0000000125500");
    e.field(107, 12, "000000012000");
    e.text(119, 7, "TANAKA");
    e.text(126, 3, "01");
    e.field(129, 30, kHinNameField);
    e.text(159, 25, "PRD-ACC-01");
    e.text(184, 25, "HIN-001");
    e.text(209, 8, "PD-ORD");
    e.field(217, 6, "240320");
    e.text(223, 8, "PN01");
    e.field(231, 12, "000000010000");
    e.field(243, 10, "0000001255");
    e.field(253, 6, "240315");
    e.field(259, 6, "240316");
    e.field(265, 1, "1");
    e.field(266, 3, "000");
    e.field(269, 10, "0000000123");
    e.text(279, 7, "");
    e.field(286, 30, "\xB1" + repeat(kBi + kKou, 7) + "\x94");
    e.text(316, 8, "100-0001");
    e.text(324, 100, "");
    e.text(424, 100, "MR. ATENA");
    e.text(524, 23, "PK-0001");
    e.text(547, 20, "AREA-EI10");
    e.text(567, 23, "ABAR-01");
    e.text(590, 25, kLineKanaRemark);
    e.field(615, 1, "S");
    e.text(616, 3, "JP");
    e.text(744, 20, "LINE SEC NAME");
    // Each wide field is padded with wide spaces up to half its byte width, for example 4
    // characters and 3 spaces in 14 bytes.
    e.field(764, 14, wideField(kWideA + kWideB + kYen + kWide1, 4, 14));
    e.field(778, 60, wideField(kBu + kHin + kWideSmallA + kWideSmallB, 4, 60));
    e.field(838, 60, wideField(kBi + kKou, 2, 60));
    e.field(898, 100, wideField(kTou + kKyou + kTo, 3, 100));
    e.field(998, 100, wideField("", 0, 100));
    e.field(1098, 40, wideField(kShutsu + kKa, 2, 40));
    e.field(1138, 50, wideField(kProductRemarkWide, 4, 50));
    e.field(1188, 40, kF279Wide);
    e.text(1228, 3, "");
    e.field(1231, 16, "0000000000000000");
    e.field(1247, 15, "000000000000000");
    e.text(1262, 15, "F302-VAL");
    e.text(1277, 12, "F303");
    e.text(1289, 12, "");
    e.text(1301, 12, "F305");
    e.field(1313, 6, "240401");
    e.field(1319, 6, "ABCDEF");
    e.text(1325, 11, "F308");
    // X plus 29 double-byte characters fill 59 bytes, and the 60th byte is the part of the next
    // character that fits.
    e.field(1336, 60, "X" + repeat(kShutsu, 29) + "\x8F");
    e.text(1396, 40, "F310");
    e.field(1436, 2, "ZZ");
    return e;
}

} // namespace

class ShipmentInfoBuild : public BuilderDb {
protected:
    void SetUp() override
    {
        BuilderDb::SetUp();
        // ShpInfProcKind is global, so it is set back to 1 before and after each test.
        ShpInfProcKind = 1;
    }
    void TearDown() override
    {
        ShpInfProcKind = 1;
        BuilderDb::TearDown();
    }
    // Builds and packs; false when either fails.
    static bool buildAndPack(double accNo, std::int16_t shpSubNo, std::int16_t accSubNo, double seqNo)
    {
        // If the build fails, packing is skipped, so a buffer left over from an earlier call is
        // not repacked.
        return BuildShipmentInfo(accNo, shpSubNo, accSubNo, seqNo) &&
               PackShipmentInfo(ShipmentInfo, ShipmentInfoBuffer);
    }
};

TEST_F(ShipmentInfoBuild, YenLinePacksToTheHandWrittenImage)
{
    ASSERT_TRUE(buildAndPack(1001, 2, 1, 7));
    EXPECT_TRUE(SameImage(yenShipmentImage().bytes(), ShipmentInfoBuffer));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ShipmentInfoBuild, ForeignChangedLinePacksToTheHandWrittenImage)
{
    ShpInfProcKind = 2;
    ASSERT_TRUE(buildAndPack(2002, 1, 3, 123456));

    ExpectedImage e(1438);
    // Processing kind 2 is used for the changed line, and the byte at offset 89 reflects it.
    e.field(0, 5, "23456");
    e.text(5, 4, "0704");
    e.field(9, 6, TodayYYMMDD());
    e.text(15, 12, "VAN-C002");
    e.text(27, 12, "VEN-RSV3");   // characters 60 to 71 of RSV3, trimmed
    e.text(39, 8, "SEC-F");
    e.text(47, 23, "PO-F-77");
    e.text(70, 19, "MF-F");
    e.field(89, 1, "2");
    e.field(90, 1, "B");
    e.text(91, 3, "KG");
    e.field(94, 13, "0000000000000");    // yen price dropped
    e.field(107, 12, "000000100000");
    e.text(119, 7, "SMITH");
    e.text(129, 30, "WIDGET");
    e.text(159, 25, "PRD-F");
    e.text(184, 25, "HIN-F");
    e.text(209, 8, "PD-LINE");
    e.field(217, 6, "241231");
    e.field(231, 12, "000000000035");
    e.field(243, 10, "0000000000");      // yen amount dropped
    e.field(253, 6, "000000");           // blank ship date
    e.field(259, 6, "250105");
    e.field(265, 1, "2");
    e.field(266, 3, "003");
    e.field(269, 10, "0004567890");
    e.text(324, 100, "1 MAIN ST");
    e.text(524, 23, "PK-F");
    e.text(547, 20, "LINE AREA");
    e.text(590, 25, "F-KANA");
    e.text(616, 3, "US");
    e.text(744, 20, "F SEC");
    e.field(764, 14, wideField("", 0, 14));
    e.field(778, 60, wideField("", 0, 60));
    e.field(838, 60, wideField("", 0, 60));
    e.field(898, 100, wideField("", 0, 100));
    e.field(998, 100, wideField(kTou + kKyou + kTo, 3, 100));
    e.field(1098, 40, wideField(kBu + kHin, 2, 40));
    e.field(1138, 50, wideField("", 0, 50));
    e.field(1188, 40, kF279Wide);
    e.text(1228, 3, "USD");
    e.field(1231, 16, "0000000001234567");
    e.field(1247, 15, "000000000000432");
    EXPECT_TRUE(SameImage(e.bytes(), ShipmentInfoBuffer));
}

TEST_F(ShipmentInfoBuild, RemarkSourcesFollowTheCompanySettingAndTheProcessingKind)
{
    const std::string lineCodeWide = wideField(WideAsciiSjis("ACC-LINE-01"), 11, 50);
    struct Case {
        int accBikoKBN;
        std::int16_t procKind;
        std::string kana;    // field 37 bytes
        std::string kanji;   // field 48 bytes (50)
    };
    // AccBikoKBN values outside the listed set, such as 96 or -3, give the same result as 0: the
    // line's code in both fields. Swapping the digits of 25 to get 52 swaps which source feeds the
    // kana field and which feeds the kanji field. With kind 3, both 22 and 44 give the line's
    // remarks, as 55 does.
    const Case cases[] = {
        {0, 1, "ACC-LINE-01", lineCodeWide},
        {11, 1, "PRD-ACC-01", lineCodeWide},
        {22, 1, kProductRemark, wideField(kProductRemarkWide, 4, 50)},
        {33, 1, "", WideAsciiSjis("C") + repeat(kBi + kKou, 12)},
        {44, 1, "ORDER-KANA", wideField(kTou + kKyou + kTo, 3, 50)},
        {55, 1, kLineKanaRemark, kLineKanjiRemarkWide},
        {25, 1, kLineKanaRemark, wideField(kProductRemarkWide, 4, 50)},
        {52, 2, kProductRemark, kLineKanjiRemarkWide},
        {96, 1, "ACC-LINE-01", lineCodeWide},
        {-3, 1, "ACC-LINE-01", lineCodeWide},
        {22, 3, kLineKanaRemark, kLineKanjiRemarkWide},
        {44, 3, kLineKanaRemark, kLineKanjiRemarkWide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("AccBikoKBN " + std::to_string(c.accBikoKBN) + ", kind " + std::to_string(c.procKind));
        // CompanyInfo is global, and each case overwrites its remark setting before building
        // again.
        CompanyInfo.AccBikoKBN = static_cast<std::int16_t>(c.accBikoKBN);
        ShpInfProcKind = c.procKind;
        ASSERT_TRUE(buildAndPack(1001, 2, 1, 7));
        ExpectedImage e = yenShipmentImage();
        // Only the processing kind and the two remark fields differ from the default image.
        e.field(89, 1, std::to_string(c.procKind));
        e.text(590, 25, c.kana);
        e.field(1138, 50, c.kanji);
        EXPECT_TRUE(SameImage(e.bytes(), ShipmentInfoBuffer));
    }
}

TEST_F(ShipmentInfoBuild, VendorCodeFallsBackToTheCompanyCode)
{
    Exec("UPDATE QVEI0012 SET VdrCD = '   ' WHERE AccNo = 1001");
    // RSV3 holds 59 x characters, so characters 60 to 71 are the 12 spaces and the final X lies
    // beyond them. With VdrCD blank as well, the company code is used.
    Exec("UPDATE QVMT0040 SET RSV3 = '" + std::string(59, 'x') + "            X' WHERE CustCD = 'C001'");
    ASSERT_TRUE(buildAndPack(1001, 2, 1, 7));
    ExpectedImage e = yenShipmentImage();
    e.text(27, 12, "CO0001");
    EXPECT_TRUE(SameImage(e.bytes(), ShipmentInfoBuffer));
}

TEST_F(ShipmentInfoBuild, MissingOrderOrLineGivesFalseWithoutABox)
{
    // A row marked with DpoFlg 1 counts as missing, just like a deleted one, for both the order
    // and the line.
    const char* const changes[] = {
        "UPDATE QVAC0010 SET DpoFlg = 1 WHERE AccNo = 1001",
        "DELETE FROM QVAC0010 WHERE AccNo = 1001",
        "UPDATE QVSP0010 SET DpoFlg = 1 WHERE AccNo = 1001",
        "DELETE FROM QVSP0010 WHERE AccNo = 1001",
    };
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        StartOverWith(change);
        EXPECT_FALSE(BuildShipmentInfo(1001, 2, 1, 7));
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
    // Another line of the same order is not this line.
    MsgBoxService::clear();
    EXPECT_FALSE(BuildShipmentInfo(1001, 3, 1, 7));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ShipmentInfoBuild, MissingRowTheRecordNeedsFailsWithOneDatabaseBox)
{
    struct Case {
        const char* table;
        const char* change;
    };
    // Each of these rows is needed to fill the record, so losing one fails the build with exactly
    // one database box that names the table. For QVMT0020, changing HinName is enough to make the
    // lookup miss.
    const Case cases[] = {
        {"QVEI0010", "DELETE FROM QVEI0010 WHERE AccNo = 1001"},
        {"QVEI0012", "UPDATE QVEI0012 SET DpoFlg = 1 WHERE AccNo = 1001"},
        {"QVMT0020", "UPDATE QVMT0020 SET HinName = 'OTHER' WHERE CustCD = 'C001'"},
        {"QVMT0040", "DELETE FROM QVMT0040 WHERE CustCD = 'C001'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        StartOverWith(c.change);
        EXPECT_FALSE(BuildShipmentInfo(1001, 2, 1, 7));
        expectOneDatabaseBoxNaming(c.table);
    }
}

TEST_F(ShipmentInfoBuild, ClosedDatabaseFailsWithTheLayersBox)
{
    // With the database closed, the failure comes from the database layer, so the box shows the
    // layer's title instead of a table name.
    DBClose();
    MsgBoxService::clear();
    EXPECT_FALSE(BuildShipmentInfo(1001, 2, 1, 7));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
}

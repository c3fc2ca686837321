/*
 * Checks the fixed-width shipment-information image. InitShipmentInfo resets a record,
 * ApplyShipmentCurrencyRule settles its currency fields, and PackShipmentInfo writes each member
 * into a 1438-byte Shift-JIS buffer at fixed offsets. Expected images are built field by field
 * with ExpectedImage and compared whole with SameImage, so one misplaced byte fails the test. The
 * later tests check the field helpers on their own: FixedBytes and SetFixedBytes for padding,
 * cutting and blanking control bytes, ToWideField for full-width fields, and EdiDateField for
 * six-digit dates.
 */
#include "ExpectedImage.h"
#include "SjisText.h"
#include "bEIAJDEF.h"
#include "bShipment.h"
#include "bUniCode.h"

#include <gtest/gtest.h>

using namespace sj;

namespace {

// The full-width space in UTF-8, as the wide record members hold it before packing.
const std::string kWideSpaceUtf8 = "　";

std::string wideSpaces(int n) { return repeat(kWideSpaceUtf8, n); }

// The fields every packed shipment-information image shares when the
// member is blank or zero, so a test only puts what it set.
ExpectedImage blankShipmentImage()
{
    // Lists only the zero-filled numeric and date fields by offset and width. A test adds its own
    // fields on top, and the first test below checks that a freshly initialised record packs to
    // exactly this image.
    ExpectedImage e(1438);
    e.field(0, 5, "00000");
    e.field(9, 6, "000000");
    e.field(94, 13, "0000000000000");
    e.field(107, 12, "000000000000");
    e.field(217, 6, "000000");
    e.field(231, 12, "000000000000");
    e.field(243, 10, "0000000000");
    e.field(253, 6, "000000");
    e.field(259, 6, "000000");
    e.field(266, 3, "000");
    e.field(1231, 16, "0000000000000000");
    e.field(1247, 15, "000000000000000");
    return e;
}

} // namespace

TEST(ShipmentInfoRecord, FreshRecordPacksAsZerosAndSpaces)
{
    ShipmentInfoRecord r;
    // A member set before InitShipmentInfo must not survive it. The five-byte buffer must also
    // come back at the full image length, so the pack grows it.
    r.HinName = "left over";
    InitShipmentInfo(r);
    // Init leaves the foreign amount as the text "0", not empty. The non-numeric test below shows
    // that an empty GaiKin with a currency fails the pack.
    EXPECT_EQ(r.GaiKin, "0");
    std::string buffer = "short";
    EXPECT_TRUE(PackShipmentInfo(r, buffer));
    EXPECT_TRUE(SameImage(blankShipmentImage().bytes(), buffer));
}

TEST(ShipmentInfoRecord, YenRecordPacksFieldByField)
{
    ShipmentInfoRecord r;
    InitShipmentInfo(r);
    r.DataSeqNo = 123;
    r.InfoKindCode = "0704";
    r.CreateDate = "20240315";
    r.ReceiverCode = "VAN0001";
    r.VendorCode = "V12345";
    r.CustSecCD = "SEC01";
    r.OdrNo = "ODR-2024-0001";
    r.MFactNo = "MF001";
    r.ProcKind = "1";
    r.CockKBN = "A";
    r.Unit = "PCS";
    // Tan and AccVal pack with three implied decimals: 123.4 becomes 0000000123400 in 13 bytes,
    // and 10 becomes 000000010000 in 12.
    r.Tan = 123.4;
    r.AccVal = 10;
    r.KobaiTanto = "TANAKA1";                    // exactly the width
    r.Hansu = "01";
    r.HinName = "A" + repeat("出荷", 7) + "出"; // 31 bytes into 30
    r.AccHinCD = "ACC-HIN-001";
    r.HinCD = "HIN001";
    r.PayDstCD = "PD01";
    r.LimDate = "20240320";
    r.PayNo = "PN000001";
    r.ShpVal = -5;                               // no sign in the field
    // ShpKin has no decimals, so 370 fills its 10 bytes as 0000000370. ShpVal uses three decimals,
    // so -5 packs as 000000005000.
    r.ShpKin = 370;
    r.ShpDate = "";
    r.ArvExpDate = "20240318";
    r.BunoKBN = "2";
    r.BunoCount = 3;
    // ShpNoField gives the number as the ten-digit text packed at offset 269, here 0000000123.
    r.ShpNo = ShpNoField(123);
    r.Biko = "ｱ" + repeat("備考", 8);           // 33 bytes into 30
    r.PayDstPostCD = "123-4567";
    r.PayDstAddress = "TOKYO CHIYODA 1-1";
    r.PayKeyNo = "PK0001";
    r.DstAreaName = "AREA1";
    r.AccBarCD = "BAR123";
    r.SupplierRemark = "ｼｲﾚｻｷ BIKO";
    r.StratKBN = "S";
    r.CountryCD = "JP";
    r.SpareItems = {"", "X1", "", "", "Z5"};
    r.CustSecName = "SECNAME";
    r.KanKobaiTanto = "東様" + wideSpaces(5);
    r.KanHinName = "部品ａｂ" + wideSpaces(26);
    r.KanBiko = ToWideField("AB\\1", 60);
    r.KanPayDstAddress = wideSpaces(50);
    r.KanPayDstAtena = "東京都" + wideSpaces(47);
    r.KanDstAreaName = "出荷" + wideSpaces(18);
    r.KanSupplierRemark = "備考" + wideSpaces(23);
    r.F279 = wideSpaces(20);
    r.CurrCD = "";
    r.GaiTan = 9.5;   // a yen line keeps no foreign values
    r.GaiKin = "12.5";
    r.F302 = "F302VAL";
    r.F303 = "F303";
    r.F305 = "F305";
    r.F306 = "240401";
    r.F307 = "ABCDEF";
    r.F308 = "F308";
    r.F309 = repeat("出", 30);                  // exactly 60 bytes
    r.F310 = "F310";
    r.F311 = "ZZZ";
    // With an empty CurrCD the rule sets GaiKin back to "0", which the check after the pack
    // expects, and both foreign fields pack as zeros.
    ApplyShipmentCurrencyRule(r);

    ExpectedImage e(1438);
    e.field(0, 5, "00123");
    e.text(5, 4, "0704");
    e.field(9, 6, "240315");
    e.text(15, 12, "VAN0001");
    e.text(27, 12, "V12345");
    e.text(39, 8, "SEC01");
    e.text(47, 23, "ODR-2024-0001");
    e.text(70, 19, "MF001");
    e.field(89, 1, "1");
    e.field(90, 1, "A");
    e.field(91, 3, "PCS");
    e.field(94, 13, "0000000123400");
    e.field(107, 12, "000000010000");
    e.field(119, 7, "TANAKA1");
    e.text(126, 3, "01");
    e.field(129, 30, "A" + repeat(kShutsu + kKa, 7) + "\x8F"); // lead byte alone at the end
    e.text(159, 25, "ACC-HIN-001");
    e.text(184, 25, "HIN001");
    e.text(209, 8, "PD01");
    e.field(217, 6, "240320");
    e.field(223, 8, "PN000001");
    e.field(231, 12, "000000005000");
    e.field(243, 10, "0000000370");
    e.field(253, 6, "000000");
    e.field(259, 6, "240318");
    e.field(265, 1, "2");
    e.field(266, 3, "003");
    e.field(269, 10, "0000000123");
    e.text(279, 7, "");
    e.field(286, 30, "\xB1" + repeat(kBi + kKou, 7) + "\x94");
    e.field(316, 8, "123-4567");
    e.text(324, 100, "TOKYO CHIYODA 1-1");
    e.text(424, 100, "");
    e.text(524, 23, "PK0001");
    e.text(547, 20, "AREA1");
    e.text(567, 23, "BAR123");
    e.text(590, 25, "\xBC\xB2\xDA\xBB\xB7 BIKO");
    e.field(615, 1, "S");
    e.text(616, 3, "JP");
    e.text(619, 25, "");
    e.text(644, 25, "X1");
    e.text(669, 25, "");
    e.text(694, 25, "");
    e.text(719, 25, "Z5");
    e.text(744, 20, "SECNAME");
    e.field(764, 14, kTou + kSama + repeat(kWideSpace, 5));
    e.field(778, 60, kBu + kHin + kWideSmallA + kWideSmallB + repeat(kWideSpace, 26));
    e.field(838, 60, kWideA + kWideB + kYen + kWide1 + repeat(kWideSpace, 26));
    e.field(898, 100, repeat(kWideSpace, 50));
    e.field(998, 100, kTou + kKyou + kTo + repeat(kWideSpace, 47));
    e.field(1098, 40, kShutsu + kKa + repeat(kWideSpace, 18));
    e.field(1138, 50, kBi + kKou + repeat(kWideSpace, 23));
    e.field(1188, 40, repeat(kWideSpace, 20));
    e.text(1228, 3, "");
    e.field(1231, 16, "0000000000000000");
    e.field(1247, 15, "000000000000000");
    e.text(1262, 15, "F302VAL");
    e.text(1277, 12, "F303");
    e.text(1289, 12, "");
    e.text(1301, 12, "F305");
    e.field(1313, 6, "240401");
    e.field(1319, 6, "ABCDEF");
    e.text(1325, 11, "F308");
    e.field(1336, 60, repeat(kShutsu, 30));
    e.text(1396, 40, "F310");
    e.field(1436, 2, "ZZ");

    const ShipmentInfoRecord before = r;
    // ShipmentInfoBuffer is shared with the next test. That does no harm, because a successful
    // pack writes all 1438 bytes and the comparison covers the whole image.
    ASSERT_TRUE(PackShipmentInfo(r, ShipmentInfoBuffer));
    EXPECT_TRUE(SameImage(e.bytes(), ShipmentInfoBuffer));
    EXPECT_EQ(r.HinName, before.HinName); // packing leaves the record alone
    EXPECT_EQ(r.GaiKin, "0");
}

TEST(ShipmentInfoRecord, ForeignCurrencyCancellationPacksFieldByField)
{
    // Works on the global ShipmentInfo record through a reference, so InitShipmentInfo must first
    // clear whatever an earlier test left in it.
    ShipmentInfoRecord& r = ShipmentInfo;
    InitShipmentInfo(r);
    r.DataSeqNo = 123456;                        // five digits kept
    r.InfoKindCode = "0704";
    r.CreateDate = "19991231";
    r.ProcKind = "3";
    // Tan and ShpKin are set, yet their fields stay zero in the expected image, while GaiTan and
    // GaiKin fill offsets 1231 and 1247. In this foreign-currency cancellation the yen price and
    // amount are not packed.
    r.Tan = 100;
    // With three implied decimals this is 1234567890500, thirteen digits for a twelve-byte field,
    // so the leading 1 is dropped.
    r.AccVal = 1234567890.5;
    r.HinName = repeat("部品", 10);              // 20 kanji: the first 15 fit
    // 0.035 with three implied decimals packs as 000000000035.
    r.ShpVal = 0.035;
    r.ShpKin = 500;
    r.ShpDate = "20240401";
    r.BunoKBN = "1";
    // With BunoKBN "1" the count field still packs as 000 although 4 is passed, whereas the yen
    // test's "2" with 3 packs as 003.
    r.BunoCount = BunoCountFor(r.BunoKBN, 4);
    r.ShpNo = ShpNoField(4567890123.0);
    // The text mixes kanji with half-width kana, so it is not single-byte: SupplierRemark ends
    // empty and packs as blanks.
    r.SupplierRemark = SingleByteOrEmpty("ｶﾅ備考");
    // AddressMembers splits by content. Text with kanji goes only to the wide member, widened and
    // padded to 100 bytes. Plain "MR.X" stays in the single-byte member, and its wide member is
    // all full-width spaces.
    const auto [address, kanAddress] = AddressMembers("東京都ABC", 100);
    r.PayDstAddress = address;
    r.KanPayDstAddress = kanAddress;
    const auto [atena, kanAtena] = AddressMembers("MR.X", 100);
    r.PayDstAtena = atena;
    r.KanPayDstAtena = kanAtena;
    r.KanSupplierRemark = ToWideField("ab", 50);
    r.CurrCD = "USD";
    // GaiTan packs with five implied decimals (1.23456 becomes 0000000000123456) and GaiKin with
    // three (1234.567 becomes 000000001234567).
    r.GaiTan = 1.23456;
    r.GaiKin = "1234.567";
    ApplyShipmentCurrencyRule(r);

    ExpectedImage e = blankShipmentImage();
    e.field(0, 5, "23456");
    e.text(5, 4, "0704");
    e.field(9, 6, "991231");
    e.field(89, 1, "3");
    e.field(94, 13, "0000000000000");
    e.field(107, 12, "234567890500"); // digits beyond nine are lost in front
    e.field(129, 30, repeat(kBu + kHin, 7) + kBu);
    e.field(231, 12, "000000000035");
    e.field(243, 10, "0000000000");
    e.field(253, 6, "240401");
    e.field(265, 1, "1");
    e.field(266, 3, "000");
    e.field(269, 10, "4567890123");
    e.text(324, 100, "");
    e.text(424, 100, "MR.X");
    e.text(590, 25, "");
    e.field(898, 100, kTou + kKyou + kTo + kWideA + kWideB + kWideC + repeat(kWideSpace, 44));
    e.field(998, 100, repeat(kWideSpace, 50));
    e.field(1138, 50, kWideSmallA + kWideSmallB + repeat(kWideSpace, 23));
    e.text(1228, 3, "USD");
    e.field(1231, 16, "0000000000123456");
    e.field(1247, 15, "000000001234567");

    ASSERT_TRUE(PackShipmentInfo(r, ShipmentInfoBuffer));
    EXPECT_TRUE(SameImage(e.bytes(), ShipmentInfoBuffer));
}

TEST(ShipmentInfoRecord, NonNumericForeignAmountFailsThePack)
{
    ShipmentInfoRecord r;
    r.CurrCD = "USD";
    // Empty text, letters, exponent form and N/A all fail. The buffer is still written to full
    // length, with the foreign amount zero-filled.
    for (const char* bad : {"", "12a", "1e3", "N/A"}) {
        r.GaiKin = bad;
        std::string buffer;
        EXPECT_FALSE(PackShipmentInfo(r, buffer)) << bad;
        EXPECT_EQ(buffer.size(), kShipmentInfoLength);
        EXPECT_EQ(buffer.substr(1247, 15), "000000000000000") << bad;
    }
    // Blanks around the number and a thousands comma are accepted: 1,234.5 packs as
    // 000000001234500 with three decimals.
    r.GaiKin = " 1,234.5 ";
    std::string buffer;
    EXPECT_TRUE(PackShipmentInfo(r, buffer));
    EXPECT_EQ(buffer.substr(1247, 15), "000000001234500");
}

TEST(SetFixedBytes, PadsWithSpacesAndCutsAtTheLastByte)
{
    struct Case { const char* text; std::size_t width; std::string bytes; };
    const Case cases[] = {
        {"ABC", 5, "ABC  "},
        {"ABCDE", 5, "ABCDE"},                       // exactly the width: no space
        {"ABCDEF", 5, "ABCDE"},
        {"", 3, "   "},
        {"出荷", 4, kShutsu + kKa},
        {"出荷", 3, kShutsu + "\x89"},               // lead byte alone
        {"ｱ出", 2, "\xB1\x8F"},
        {"A\\B", 3, "A\\B"},                          // a text field keeps the backslash
        {"😀", 3, "\x81\x48 "},                       // no Shift-JIS form: full-width "？"
        {"X😀", 2, "X\x81"},
    };
    // FixedBytes converts to Shift-JIS, then pads with spaces or cuts at exactly width bytes, even
    // through the middle of a two-byte character.
    for (const auto& c : cases)
        EXPECT_EQ(FixedBytes(c.text, c.width), c.bytes) << c.text << " in " << c.width;
}

// A control byte has no place in a fixed-width record: whatever a stored
// text holds, the field gets a blank in its place and keeps its width.
TEST(SetFixedBytes, WritesABlankForEveryControlByte)
{
    struct Case { std::string text; std::size_t width; std::string bytes; };
    const Case cases[] = {
        {"P\x01\x1b\t9", 6, "P   9 "},
        {"\r\nX", 3, "  X"},
        {"A\x7f" "B", 3, "A B"},
        {std::string("\0Z", 2), 2, " Z"},
        {"\x1f" "~", 2, " ~"},
        {"出\x1f荷", 5, kShutsu + " " + kKa},
        {"ソ\x7f", 3, "\x83\x5C "},   // a trail byte below 0x7F stays
        {"ポ\x08", 3, "\x83\x7C "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedBytes(c.text, c.width), c.bytes) << c.text << " in " << c.width;
    // Covers each single-byte value: those below 0x20, and 0x7F, become a blank, and the rest stay
    // as they are.
    for (int b = 0; b < 0x80; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(FixedBytes(one, 1), b < 0x20 || b == 0x7F ? " " : one) << b;
    }
}

TEST(ShipmentInfoRecord, ControlBytesOfTheMembersPackAsBlanks)
{
    ShipmentInfoRecord r;
    InitShipmentInfo(r);
    r.PayNo = "P\x01\x1b\t9";                  // field 21: offset 223, 8 bytes
    r.Biko = "\r\n備考\x7f";                    // field 30: offset 286, 30 bytes
    r.OdrNo = std::string("ODR\0-1", 6);        // field 7: offset 47, 23 bytes
    r.KanBiko = "Ａ\tＢ" + wideSpaces(27) + " ";   // field 44: offset 838, 60 bytes
    std::string buffer;
    ASSERT_TRUE(PackShipmentInfo(r, buffer));
    ExpectedImage e = blankShipmentImage();
    e.text(223, 8, "P   9");
    // The CR and LF become two blanks ahead of the two kanji, and the trailing 0x7F becomes a
    // third blank after them.
    e.text(286, 30, "  \x94\xF5\x8D\x6C ");
    e.text(47, 23, "ODR -1");
    e.text(838, 60, "\x82\x60 \x82\x61" + repeat(kWideSpace, 27) + " ");
    EXPECT_TRUE(SameImage(e.bytes(), buffer));
}

TEST(SetFixedBytes, WritesOnlyItsFieldOfTheBuffer)
{
    std::string buffer = "##########";
    // Writes 3 bytes at offset 2: the first two-byte character fits whole, the second is cut to
    // its lead byte, and the bytes around the field are untouched.
    SetFixedBytes("出荷", buffer, 2, 3);
    EXPECT_EQ(buffer, "##" + kShutsu + "\x89" + "#####");
    SetFixedBytes("", buffer, 7, 3);
    EXPECT_EQ(buffer.substr(5), "##   ");
    // A field at offset 8 with width 3 runs past the 10-byte buffer, so SetFixedBytes throws
    // std::out_of_range.
    EXPECT_THROW(SetFixedBytes("A", buffer, 8, 3), std::out_of_range);
}

TEST(ToWideField, ExactlyHalfTheWidthInFullWidthCharacters)
{
    struct Case { std::string text; int width; std::string wide; };
    const std::string forty = repeat("出荷", 20);
    const Case cases[] = {
        {"AB\\1", 14, "ＡＢ￥１" + wideSpaces(3)},
        {"", 50, wideSpaces(25)},
        {forty, 60, repeat("出荷", 15)},
        {"a b~", 8, "ａ　ｂ～"},
        {"ｶﾞﾊﾟｳﾞｱ", 14, "ガパヴア" + wideSpaces(3)},   // voiced marks join their kana
        {"ｱﾞﾞ", 6, "ア゛゛"},                          // a mark that joins nothing stays
        {"ｯﾞ", 4, "ッ゛"},
        {"¥‾", 4, "￥￣"},                              // the single-byte yen sign and overline
        {"漢字ABC", 6, "漢字Ａ"},
        {"A\tB", 6, "Ａ　Ｂ"},                          // a control character keeps its place
        {"＼", 2, "＼"},                                // already full width: unchanged
    };
    for (const auto& c : cases) {
        // The second check holds for every case: the packed result is exactly c.width bytes, with
        // each full-width character taking two.
        const std::string got = ToWideField(c.text, c.width);
        EXPECT_EQ(got, c.wide) << c.text;
        EXPECT_EQ(ToSjis(got).size(), static_cast<std::size_t>(c.width)) << c.text;
    }
    // ReplaceBackslashWithYen turns each backslash, including a doubled one, into the full-width
    // yen sign, as the first ToWideField case shows inside a field.
    EXPECT_EQ(ReplaceBackslashWithYen("\\a\\\\b"), "￥a￥￥b");
}

TEST(EdiDateField, DropsTheCenturyAndZeroFillsABlankDate)
{
    struct Case { const char* date; const char* field; };
    // Blank dates and a one-character date zero-fill. Otherwise the last six characters are kept,
    // so the seven-character 2024031 gives 024031.
    const Case cases[] = {
        {"20240315", "240315"}, {"19991231", "991231"}, {"", "000000"},
        {"        ", "000000"}, {"2", "000000"}, {"2024031", "024031"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EdiDateField(c.date), c.field) << "'" << c.date << "'";
}

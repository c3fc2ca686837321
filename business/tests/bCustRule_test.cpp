/*
 * Checks the customer-rule helpers by their outputs: the pay-key suffix that AppendPayKeySuffix
 * adds and StripPayKeySuffix removes, the fixed parts that Rsv3Part cuts out of an RSV3 string,
 * and the code-to-text look-ups for payment terms, unit-price kinds and shipment kinds. Each test
 * walks a table of inputs and expected results, so a new case is one more row. The append and
 * strip tests are paired: a key built by one must come back unchanged through the other, for both
 * suffix forms.
 */
#include "bCustRule.h"

#include <gtest/gtest.h>

TEST(PayKeySuffix, AppendByCustomerKind)
{
    // One row per input. The key and sub number go in by reference and are compared after the
    // call, while shpNo and kind only choose which suffix is built.
    struct Case {
        const char* key;
        std::int16_t subNo;
        double shpNo;
        std::int16_t kind;
        const char* expectedKey;
        std::int16_t expectedSubNo;
    };
    // Worked cases: for kind 9 the trailing blank of "A12 " goes, and slip number 123 is
    // zero-filled to +00123. For kind 0, sub number 1234 keeps its last three digits, 234, and the
    // sub number itself stays 1234.
    const Case cases[] = {
        // kind 9: the slip number, at least five digits; sub number reset
        {"A12 ", 4, 123, 9, "A12+00123", 0},
        {"A12", 4, 12345678, 9, "A12+12345678", 0},
        {"A12", 0, 99999, 9, "A12+99999", 0},
        // other kinds: the sub number, three digits, last three kept
        {"A12", 7, 55, 0, "A12+007", 7},
        {"A12", 1234, 55, 0, "A12+234", 1234},
        {"A12  ", 0, 55, 1, "A12+000", 0},
        {"A12", 7, 55, 8, "A12+007", 7},
        {"", 12, 0, 2, "+012", 12},
    };
    for (const auto& c : cases) {
        // Copies, because AppendPayKeySuffix rewrites both the key and the sub number in place.
        std::string key = c.key;
        std::int16_t sub = c.subNo;
        EXPECT_TRUE(AppendPayKeySuffix(key, sub, c.shpNo, c.kind));
        EXPECT_EQ(key, c.expectedKey) << c.key << " kind " << c.kind;
        EXPECT_EQ(sub, c.expectedSubNo) << c.key << " kind " << c.kind;
    }
}

TEST(PayKeySuffix, StripCutsAtTheFirstPlusAfterTheFirstCharacter)
{
    // With the other arguments fixed, the key alone decides the result. A plus at the very first
    // position, as in "+007", does not start a suffix, and "A+1+2" is cut at its first plus.
    const std::pair<const char*, const char*> cases[] = {
        {"A12+007", "A12"}, {"+007", "+007"}, {"A12", "A12"}, {"A+1+2", "A"},
        {"A12+00123", "A12"}, {"", ""}, {"A+", "A"},
    };
    for (const auto& [in, out] : cases) {
        std::string key = in;
        EXPECT_TRUE(StripPayKeySuffix(key, 7, 123, 9));
        EXPECT_EQ(key, out) << in;
    }
}

TEST(PayKeySuffix, StripUndoesAppend)
{
    // Both suffix forms must round-trip. The sub number passed to Strip is the one Append left,
    // which kind 9 resets to 0.
    for (std::int16_t kind : {std::int16_t(0), std::int16_t(9)}) {
        std::string key = "K-100";
        std::int16_t sub = 3;
        AppendPayKeySuffix(key, sub, 4567, kind);
        StripPayKeySuffix(key, sub, 4567, kind);
        EXPECT_EQ(key, "K-100");
    }
}

TEST(CustomerSettings, PartsOfRsv3)
{
    // 71 characters: parts 1..8, then the vendor-code override 60..71.
    const std::string rsv3 = "P1" "PART2xxx" "PART3xxx" "PART4xxx" "PART5xxx" "PART6xxx"
                             "PART7xxxxxxxxx" "120" "VENDOR000001";
    // Guards the literal itself: if a part's width in it changed, the slices checked below would
    // sit at the wrong offsets.
    ASSERT_EQ(rsv3.size(), 71u);
    // Parts are fixed character slices: part 1 is two wide, parts 2 to 6 eight each, part 7
    // fourteen and part 8 three. So part 8 starts at character 57 (2 + 5 × 8 + 14 = 56 before it).
    EXPECT_EQ(Rsv3Part(true, rsv3, 1), "P1");
    EXPECT_EQ(Rsv3Part(true, rsv3, 2), "PART2xxx");
    EXPECT_EQ(Rsv3Part(true, rsv3, 7), "PART7xxxxxxxxx");
    EXPECT_EQ(Rsv3Part(true, rsv3, 8), "120");
    // 58 characters: characters 57 and 58 only
    EXPECT_EQ(Rsv3Part(true, rsv3.substr(0, 58), 8), "12");
    // ends before the part begins
    EXPECT_EQ(Rsv3Part(true, rsv3.substr(0, 56), 8), "");
    EXPECT_EQ(Rsv3Part(true, "AB", 2), "");
    // no RSV3 or no customer: blanks of the part's length
    EXPECT_EQ(Rsv3Part(true, "", 8), "   ");
    EXPECT_EQ(Rsv3Part(false, rsv3, 8), "   ");
    // Without a customer or RSV3, the blanks have the part's own width: 14 for part 7 and 3 for
    // part 8.
    EXPECT_EQ(Rsv3Part(false, "", 7), std::string(14, ' '));
    // part numbers outside 1..8
    EXPECT_EQ(Rsv3Part(true, rsv3, 0), "");
    EXPECT_EQ(Rsv3Part(false, "", 9), "");
    // counted in characters, not bytes
    EXPECT_EQ(Rsv3Part(true, "設定" + std::string(54, ' ') + "１５０", 8), "１５０");
}

TEST(CodeTexts, PaymentTermsAndUnitPriceKinds)
{
    // PayMethodKindText matches its code exactly, while TanKindText below drops trailing blanks
    // first. So "1 " gives no text here but a text there.
    EXPECT_EQ(PayMethodKindText("1"), "基本契約通り");
    EXPECT_EQ(PayMethodKindText("2"), "別途協議による");
    EXPECT_EQ(PayMethodKindText("3"), "現行の『支払方法等について』による");
    EXPECT_EQ(PayMethodKindText("4"), "その他交付書面による");
    EXPECT_EQ(PayMethodKindText("5"), "");
    EXPECT_EQ(PayMethodKindText(""), "");
    // compared exactly: a trailing blank is another code
    EXPECT_EQ(PayMethodKindText("1 "), "");
    EXPECT_EQ(PayMethodKindText(" 1"), "");

    const char* tanTexts[] = {"確定", "変更", "未定", "別途算定方法",
                              "未定(試作品等)", "未定(修理委託)", "未定(仕様未定)"};
    // Codes "1" to "7" map in order onto the table above; i + 1 turns the index into the code.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(TanKindText(std::to_string(i + 1)), tanTexts[i]);
    // trailing blanks removed, leading ones not
    EXPECT_EQ(TanKindText("1 "), "確定");
    EXPECT_EQ(TanKindText(" 1"), "");
    EXPECT_EQ(TanKindText("0"), "");
    EXPECT_EQ(TanKindText("8"), "");
    EXPECT_EQ(TanKindText("11"), "");
    EXPECT_EQ(TanKindText(""), "");

    // GetShpKBNName takes a number, not a string. Only 1 to 4 and 9 have names; 0, 5 and -1 give
    // empty text.
    const std::pair<std::int16_t, const char*> shpKinds[] = {
        {1, "売上"}, {2, "取消"}, {3, "返品"}, {4, "不良品"}, {9, "その他"}, {0, ""}, {5, ""}, {-1, ""}};
    for (const auto& [kind, text] : shpKinds)
        EXPECT_EQ(GetShpKBNName(kind), text) << kind;
}

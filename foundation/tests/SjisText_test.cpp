/*
 * Checks the Shift-JIS (CP932) text helpers: byte lengths, conversion in both directions, slicing
 * UTF-8 by characters, and blanking control bytes. Each test passes literal inputs straight to one
 * free function and compares the result with a written expectation, so the cases read as a table
 * of the rules.
 */
#include "SjisText.h"

#include <gtest/gtest.h>

TEST(SjisText, ByteLengthCountsHalfWidthAsOneAndOthersAsTwo)
{
    struct Case { const char* text; int bytes; };
    const Case cases[] = {
        {"", 0}, {"ABC", 3}, {"ｱｲｳ", 3}, {"出荷", 4}, {"A出ｱ", 4},
        {"＄", 2}, {"¥‾", 2}, {"😀", 2} /* no CP932 form: replaced by a two-byte "？" */,
    };
    for (const auto& c : cases)
        EXPECT_EQ(SjisByteLen(c.text), c.bytes) << c.text;
}

TEST(SjisText, RoundTripsAndReplacesUnmappable)
{
    EXPECT_EQ(ToSjis("出荷ｱA"), std::string("\x8F\x6F\x89\xD7\xB1" "A"));
    EXPECT_EQ(FromSjis(ToSjis("出荷ｱA")), "出荷ｱA");
    EXPECT_EQ(ToSjis("a😀b"), std::string("a\x81\x48" "b"));
    // A double-byte character cut after its lead byte decodes to U+FFFD.
    EXPECT_EQ(FromSjis(std::string("A\x8F")), "A\xEF\xBF\xBD");
}

TEST(SjisText, CharacterSlicing)
{
    EXPECT_EQ(Utf8CharCount("出荷ABC"), 5);
    EXPECT_EQ(Utf8Left("出荷ABC", 3), "出荷A");
    EXPECT_EQ(Utf8Mid("出荷ABC", 2, 2), "荷A");
    EXPECT_EQ(Utf8Mid("出荷ABC", 4), "BC");
    // A start past the end of the text gives an empty string; it does not fail.
    EXPECT_EQ(Utf8Mid("AB", 5, 2), "");
}

TEST(SjisText, ControlBytesBecomeBlanksAndEveryOtherByteStays)
{
    // Every one of the 256 single byte values is tried, so the rule is exact: only bytes below
    // 0x20 and 0x7F become a space.
    for (int b = 0; b < 0x100; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(BlankControlBytes(one), b < 0x20 || b == 0x7F ? " " : one) << b;
    }
    struct Case { std::string text; std::string blanked; };
    const Case cases[] = {
        {"P\x01\x1b\t9", "P   9"},
        {std::string("a\0b\r\n", 5), "a b  "},
        {"出荷\x7fｱ", "出荷 ｱ"},                                   // UTF-8
        {"\x83\x5C\x1f\x83\x7C\x95\x5C", "\x83\x5C \x83\x7C\x95\x5C"},   // Shift-JIS ソ, ポ, 表
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlankControlBytes(c.text), c.blanked);
}

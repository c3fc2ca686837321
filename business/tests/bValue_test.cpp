/*
 * Tests the numeric text helpers: decimal text of fifteen significant digits, parsing, rounding by
 * a kind code, cutting to a spec such as "9.3" (integer digits, point, decimals), and formatting
 * with separators, blanks or zero padding. Most results go through the decimal form first, so
 * binary error such as 1.005 * 1000 lying just under 1005 moves nothing. NumberArg lets a case
 * give a double, a text or a database Variant.
 */
#include "bValue.h"

#include <gtest/gtest.h>

// 0.1 + 0.2 is not 0.3 in binary, but fifteen significant digits round the error away; -0.0 prints
// without its sign.
TEST(DecimalText, FifteenSignificantDigitsWithoutExponent)
{
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {0.0, "0"}, {-0.0, "0"}, {0.1 + 0.2, "0.3"}, {1.005 * 1000, "1005"},
        {0.035 / 0.005, "7"}, {-12.5, "-12.5"}, {0.00001, "0.00001"},
        {123456789012345.0, "123456789012345"}, {1e15, "1000000000000000"},
        {1.0 / 3, "0.333333333333333"}, {1234.5, "1234.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalText(c.value), c.text) << c.value;
}

TEST(ParseNumberText, AcceptsPlainNumbersWithSeparatorsOnly)
{
    struct Case { const char* text; bool ok; double value; };
    // A comma is accepted only after a digit, so ",5" fails, and an exponent is refused.
    const Case cases[] = {
        {"12.5", true, 12.5}, {" -1,234.50 ", true, -1234.5}, {".5", true, 0.5},
        {"+3", true, 3}, {"7.", true, 7}, {"", false, 0}, {"abc", false, 0},
        {"1e3", false, 0}, {"1.2.3", false, 0}, {"12a", false, 0}, {",5", false, 0},
    };
    for (const auto& c : cases) {
        // v starts at -99 so that a failed parse can be seen to leave the output untouched.
        double v = -99;
        EXPECT_EQ(ParseNumberText(c.text, v), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        else
            EXPECT_EQ(v, -99) << c.text;
    }
}

// Kind "0" cuts toward zero (2.9 to 2, -2.5 to -2), "1" rounds away from zero (2.1 to 3, -2.1 to
// -3), and "2" rounds half away from zero (0.5 to 1, -2.5 to -3). Any other kind, " 1" with its
// blank included, rounds to nearest, 2.5 to 3 and 2.1 to 2.
TEST(RoundByKind, KindsActOnTheMagnitudeOfTheDecimalForm)
{
    struct Case { double value; const char* kind; double result; };
    const Case cases[] = {
        {0, "0", 0}, {0, "1", 0}, {0, "2", 0},
        {-2.5, "2", -3}, {-2.5, "0", -2}, {-2.1, "1", -3}, {-2.4, "2", -2},
        {2.5, "3", 3}, {2.5, " 1", 3}, {2.1, " 1", 2}, {2.1, "", 2}, {2.1, "1", 3},
        {2.0, "1", 2}, {2.9, "0", 2}, {0.4, "2", 0}, {0.5, "2", 1},
        // Just below a whole number only through binary error.
        {1.005 * 1000, "0", 1005}, {1.005 * 1000, "1", 1005}, {1.005 * 1000, "2", 1005},
        {-1.005 * 1000, "1", -1005}, {0.035 / 0.005, "1", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundByKind(c.value, c.kind), c.result) << c.value << " kind '" << c.kind << "'";
}

// 123.4 x 3 at 5 % tax: the amount by the customer's kind, then the tax of
// that amount by the tax kind.
TEST(RoundByKind, AmountAndTaxOfThreeAt123point4)
{
    struct Case { const char* amountKind; double amount; const char* taxKind; double tax; };
    const Case cases[] = {
        {"0", 370, "0", 18}, {"0", 370, "1", 19}, {"0", 370, "2", 19},
        {"1", 371, "0", 18}, {"1", 371, "1", 19}, {"1", 371, "2", 19},
        {"2", 370, "0", 18}, {"2", 370, "1", 19}, {"2", 370, "2", 19},
    };
    // 123.4 * 3 is 370.2, so kind 1 gives 371 and the others give 370. The tax is then 18.5 or
    // 18.55, cut to 18 by kind 0 and raised to 19 by kinds 1 and 2.
    for (const auto& c : cases) {
        const double amount = RoundByKind(123.4 * 3, c.amountKind);
        EXPECT_EQ(amount, c.amount) << c.amountKind;
        EXPECT_EQ(RoundByKind(amount * (5.0 / 100), c.taxKind), c.tax)
            << c.amountKind << "/" << c.taxKind;
    }
    EXPECT_EQ(RoundToSpec(1.23456 * 10, "2", "12.3"), 12.346);
}

TEST(RoundToSpec, RoundsScalesAndCutsLeadingDigits)
{
    struct Case { NumberArg value; const char* kind; const char* spec; double result; };
    const Case cases[] = {
        {12.3456, "2", "12.3", 12.346}, {12.3456, "0", "12.3", 12.345},
        {12.3451, "1", "12.3", 12.346}, {-12.3456, "0", "9.3", -12.345},
        {12345.6, "2", "3.2", 345.6},
        {-999.99, "0", "3.2", 999.99}, // the minus sign is the character cut off
        {"12.3456", "2", "12.3", 12.346}, {1.005, "2", "10.2", 1.01},
        {0.1 + 0.2, "0", "9.3", 0.3}, {2.675, "2", "9.2", 2.68},
        {12.3456, "2", "123", 12.3456}, {12.3456, "2", ".3", 12.3456},
        {0.1 + 0.2, "2", "9.", 0.3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToSpec(c.value, c.kind, c.spec), c.result) << c.kind << " " << c.spec;
}

// A text is read up to the first character that cannot continue a number, so "12.5abc" gives 12.5,
// and "abc" or an empty text gives 0.
TEST(FormatPlainNumber, DropsSeparatorsAndTrailingZeros)
{
    struct Case { NumberArg value; const char* text; };
    const Case cases[] = {
        {"1,234.50", "1234.5"}, {"12.00", "12"}, {".5", "0.5"}, {"abc", "0"},
        {"", "0"}, {"12.5abc", "12.5"}, {" -3.25 ", "-3.25"}, {"-0.0", "0"},
        {0.1 + 0.2, "0.3"}, {1234.0, "1234"}, {-0.5, "-0.5"}, {1.005 * 1000, "1005"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPlainNumber(c.value), c.text);
}

// Values are rounded half away from zero to a whole number before grouping, and a zero result
// never carries a minus sign; a Null Variant counts as 0.
TEST(FormatThousands, WholeNumberGroupedByThousands)
{
    struct Case { NumberArg value; const char* text; };
    const Case cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"},
        {1234.5, "1,235"}, {1234.49, "1,234"}, {2.5, "3"}, {-2.5, "-3"},
        {-1234567.4, "-1,234,567"}, {-0.4, "0"}, {0.1 + 0.2, "0"}, {1.005 * 1000, "1,005"},
        {999999.5, "1,000,000"}, {123456789012.0, "123,456,789,012"},
        {"12,345.6", "12,346"}, {" 42 ", "42"}, {"abc", "0"}, {"", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatThousands(c.value), c.text) << c.text;
    EXPECT_EQ(FormatThousands(Variant(int64_t(2500))), "2,500");
    EXPECT_EQ(FormatThousands(Variant()), "0");   // Null
}

// Under "9.3" the integer field fits nine digits with their two separators. Form 0 right-aligns
// 1,234.5 in 15 characters, with blanks for the two unused decimal places; form 1 drops the
// leading blanks. Extra decimals are cut, a text keeps its own digits, and a malformed spec gives
// the bare digits.
TEST(FormatBySpec, LeftAndFixedForms)
{
    struct Case { NumberArg value; const char* spec; int form; bool sep; const char* text; };
    const Case cases[] = {
        {1234.5, "9.3", 1, true, "1,234.5  "},
        {1234.5, "9.3", 0, true, "      1,234.5  "},
        {12, "9.3", 1, true, "12    "},
        {12, "9.3", 0, true, "         12"},
        {-0.5, "9.3", 1, true, "-0.5  "},
        {-0.5, "9.3", 0, false, "       -0.5  "},
        {5, "2.0", 0, true, " 5"},
        {1234567890, "10.0", 0, true, "1,234,567,890"},
        {1234567890, "10.0", 0, false, "1234567890"},
        {12.34567, "9.3", 1, false, "12.345"},      // cut, not rounded
        {"12.50", "9.3", 1, false, "12.50 "},       // a text keeps its digits
        {"1,234", "9.3", 1, true, "1,234    "},
        {123456, "3.0", 0, false, "456"},          // too long: leading digits lost
        {-1234.5, "9.3", 1, true, "-1,234.5  "},
        {1.005 * 1000, "9.3", 1, false, "1005    "},
        {42, "9", 1, true, "42"}, {42, ".3", 1, true, "42"}, {42, "9.", 1, true, "42"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatBySpec(c.value, c.spec, c.form, c.sep), c.text)
            << c.spec << " form " << c.form;
}

// Sign and point are dropped. The integer part is zero-padded or cut on the left to the first
// number, and the decimals are padded with zeros or cut to the second, so 12.5 under "9.3" is
// 000000012 then 500. With no point in the spec, the digits come back as they are.
TEST(ZeroPadBySpec, EdiNumericFields)
{
    struct Case { NumberArg value; const char* spec; const char* text; };
    const Case cases[] = {
        {12.5, "9.3", "000000012500"}, {1234, "5.0", "01234"}, {123456, "5.0", "23456"},
        {-12.5, "9.3", "000000012500"}, {0, "12.3", "000000000000000"},
        {"0", "12.3", "000000000000000"}, {"1234.5678", "12.3", "000000001234567"},
        {"1,234.5", "12.3", "000000001234500"}, {1.23456, "11.5", "0000000000123456"},
        {1.005 * 1000, "10.3", "0000001005000"}, {0.035 / 0.005, "3.0", "007"},
        {-5, "9.3", "000000005000"}, {99.9999, "10.0", "0000000099"},
        {"abc", "5.0", "00000"}, {7, "5", "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZeroPadBySpec(c.value, c.spec), c.text) << c.spec;
}

// Blank text passes. Otherwise only digits and commas are allowed, with no sign and at most the
// spec's integer digits, and after a point one digit up to the decimal count, with a digit before
// the point. A spec lacking either number rejects everything.
TEST(IsNumberForSpec, DigitsAndAtMostOnePointWithinTheSpec)
{
    struct Case { const char* text; const char* spec; bool ok; };
    const Case cases[] = {
        {"", "9.3", true}, {"   ", "9.3", true}, {"1,234.5", "9.3", true},
        {"123456789.123", "9.3", true}, {" 12 ", "9.3", true},
        {"-1", "9.3", false}, {"+1", "9.3", false}, {"1234567890", "9.3", false},
        {"1.2345", "9.3", false}, {"1.", "9.3", false}, {".5", "9.3", false},
        {"1a", "9.3", false}, {"1.2.3", "9.3", false}, {"12,a", "9.3", false},
        {"1", "93", false}, {"1", ".3", false}, {"1", "9.", false},
        {"12", "2.0", true}, {"123", "2.0", false}, {"1.5", "2.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumberForSpec(c.text, c.spec), c.ok) << "'" << c.text << "' " << c.spec;
}

TEST(NumberArg, DatabaseValuesKeepTheirKind)
{
    // A stored text keeps the digits as written; a stored number is read
    // through its decimal form; Null counts as 0.
    EXPECT_EQ(FormatBySpec(Variant("12.50"), "9.3", 1, false), "12.50 ");
    // A stored number loses the trailing zero that the stored text "12.50" keeps.
    EXPECT_EQ(FormatBySpec(Variant(12.5), "9.3", 1, false), "12.5  ");
    EXPECT_EQ(ZeroPadBySpec(Variant(1.005 * 1000), "10.3"), "0000001005000");
    EXPECT_EQ(ZeroPadBySpec(Variant(42), "5.0"), "00042");
    EXPECT_EQ(ZeroPadBySpec(Variant(), "3.0"), "000");
    EXPECT_EQ(FormatPlainNumber(Variant("1,000.10")), "1000.1");
}

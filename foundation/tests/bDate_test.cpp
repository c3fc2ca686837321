/*
 * Checks the date text helpers and LeadingNumber against tables of inputs and expected outputs.
 * DateAddSlash and DateDelSlash are driven by a mode number that picks the layout. AddCentury,
 * DropCentury, IsDate8, AddDaysYmd and GetCloseYM work on eight-character dates in yyyymmdd form,
 * and LeadingNumber reads the number at the front of a text.
 */
#include "LeadingNumber.h"
#include "bDate.h"

#include <gtest/gtest.h>

TEST(Dates, AddSlashByModeAndLength)
{
    struct Case { const char* text; int mode; const char* expected; };
    // Mode 0 takes yymm, mode 1 yymmdd, mode 2 yyyymm and mode 3 yyyymmdd, and modes 2 and 3 drop
    // the century. A text one character short gets a 0 before its last character, so 24011 in mode
    // 1 becomes 24/01/01. Any other length, and any unknown mode, is returned unchanged.
    const Case cases[] = {
        {"2405", 0, "24/05"},      {"245", 0, "24/05"},       {"24055", 0, "24055"},
        {"240531", 1, "24/05/31"}, {"24011", 1, "24/01/01"},  {"20240531", 1, "20240531"},
        {"202405", 2, "24/05"},    {"20245", 2, "24/05"},     {"2405", 2, "2405"},
        {"20240531", 3, "24/05/31"}, {"2024053", 3, "24/05/03"}, {"240531", 3, "240531"},
        {"", 0, ""}, {"", 1, ""}, {"", 2, ""}, {"", 3, ""},
        {"240531", 4, "240531"},   {"240531", -1, "240531"},
        {"ab/cd", 1, "ab//c/0d"} /* characters are not checked to be digits */,
        {"２４０５", 0, "２４/０５"} /* counted in characters, not bytes */,
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateAddSlash(c.text, c.mode), c.expected) << c.text << " mode " << c.mode;
}

TEST(Dates, DelSlashByMode)
{
    struct Case { const char* text; int mode; const char* expected; };
    // In mode 2 a two-digit year of 51 or more gets 19, and 50 or less gets 20. Text that does not
    // read as digits gives empty, and a text without the slash comes back as it is.
    const Case cases[] = {
        {"24/05", 0, "2405"},        {"2405", 0, "2405"},
        {"24/05/31", 1, "240531"},   {"20240531", 1, "240531"},  {"24-05-3x", 1, "24053"},
        {"2405/31", 1, "2405/31"},
        {"24/05", 2, "202405"},      {"99/12", 2, "199912"},      {"51/01", 2, "195101"},
        {"50/01", 2, "205001"},      {"ab/cd", 2, ""},            {"2405", 2, "2405"},
        {"24/05/31", 3, "20240531"}, {"24/5/31", 3, "24/5/31"},   {"99/12/31", 3, "19991231"},
        {"24/05/31", 7, "24/05/31"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateDelSlash(c.text, c.mode), c.expected) << c.text << " mode " << c.mode;
}

TEST(Dates, CenturyAndDigits)
{
    struct Case { const char* text; const char* expected; };
    // Spaces around the text are trimmed first. Texts shorter than two characters give empty, and
    // the first two characters decide the century: 51 and up give 19, anything else, letters
    // included, gives 20.
    const Case addCentury[] = {
        {"1", ""}, {"", ""}, {"   ", ""}, {" 99", "1999"}, {"51", "1951"}, {"50", "2050"},
        {"00", "2000"}, {"240531", "20240531"}, {" 990101 ", "19990101"}, {"ab", "20ab"},
    };
    for (const auto& c : addCentury)
        EXPECT_EQ(AddCentury(c.text), c.expected) << "[" << c.text << "]";

    // The first two characters are dropped as they stand, a leading space included, so " 2024"
    // gives 024. The three short cases come back empty.
    const Case dropCentury[] = {
        {"20240531", "240531"}, {"2", ""}, {" 2 ", ""}, {"", ""}, {"202405", "2405"}, {" 2024", "024"},
    };
    for (const auto& c : dropCentury)
        EXPECT_EQ(DropCentury(c.text), c.expected) << "[" << c.text << "]";

    const Case digits6[] = {
        {"24/05/31", "240531"}, {"07:08:09", "070809"}, {"24/5/31", "24/5/31"}, {"", ""},
    };
    for (const auto& c : digits6)
        EXPECT_EQ(DateDigits6(c.text), c.expected) << c.text;
}

TEST(Dates, IsDate8)
{
    struct Case { const char* text; bool valid; };
    // Valid dates run from 19000101 through 30001231 and need exactly eight digits. The leap rule
    // follows the Gregorian calendar: 1900 has no 29 February and 2000 does.
    const Case cases[] = {
        {"20240229", true},  {"20230229", false}, {"19000229", false}, {"20000229", true},
        {"30001231", true},  {"30010101", false}, {"18991231", false}, {"19000101", true},
        {"2024-1-1", false}, {"20240431", false}, {"20240430", true},  {"20241131", false},
        {"20240131", true},  {"20240132", false}, {"20241301", false}, {"20240001", false},
        {"20240100", false}, {"2024053", false},  {"202405310", false}, {"", false},
        {"abcdefgh", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDate8(c.text), c.valid) << c.text;
}

TEST(Dates, AddDaysYmd)
{
    EXPECT_EQ(AddDaysYmd("20240227", 3), "20240301");
    EXPECT_EQ(AddDaysYmd("20250227", 3), "20250302");
    EXPECT_EQ(AddDaysYmd("20241231", 1), "20250101");
    // An invalid start date gives empty text instead of rolling over.
    EXPECT_EQ(AddDaysYmd("20240230", 1), "");
}

TEST(Dates, CloseMonth)
{
    struct Case { const char* date; int closeDay; const char* expected; };
    // A day after the closing day belongs to the next month, so 20 December with closing day 20
    // still gives 202412, while 25 December gives 202501. A closing day of 0, or 31 and above,
    // keeps every date in its own month.
    const Case cases[] = {
        {"20240520", 20, "202405"}, {"20240521", 20, "202406"}, {"20241225", 20, "202501"},
        {"20241231", 25, "202501"}, {"20240930", 25, "202410"}, {"20240531", 0, "202405"},
        {"20241231", 0, "202412"},  {"20240531", 31, "202405"}, {"20241231", 99, "202412"},
        {"20240101", 1, "202401"},  {"20240102", 1, "202402"},
        // No rule for dates that do not read as numbers: their own six characters.
        {"202405ab", 20, "202405"}, {"2024", 20, "2024"}, {"abcd1231", 5, "abcd12"},
        {"2024xx25", 20, "2024xx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCloseYM(c.date, c.closeDay), c.expected) << c.date << " / " << c.closeDay;
}

TEST(LeadingNumber, ReadsLikeATypedNumber)
{
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"12abc", 12},  {" 12abc", 12}, {"1 2 3", 123}, {"1,000", 1},  {"", 0},
        {"abc", 0},     {"-12", -12},   {"- 1 2", -12}, {"+7", 7},     {".5", 0.5},
        {"1.2.3", 1.2}, {"1e3", 1000},  {"1D2", 100},   {"1e", 1},     {"2e+x", 2},
        {"-.5e1x", -5}, {"+", 0},       {".", 0},       {"\t\n42", 42}, {"0x1A", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << "[" << c.text << "]";

    bool ok = true;
    // An overflowing value gives 0 and sets ok to false; the one-argument form has no way to
    // report this.
    EXPECT_EQ(LeadingNumber("1e999", &ok), 0.0);
    EXPECT_FALSE(ok);
}

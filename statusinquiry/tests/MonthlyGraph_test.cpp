// The month rules, monthly sums and scale shared by the graph screen and
// the printed graph.
#include "BusinessDbFixture.h"
#include "bDate.h"
#include "bMonthlyGraph.h"
#include "bPlovan.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

std::tm Day(int y, int m, int d)
{
    // The struct starts zeroed; tm_year counts years from 1900 and tm_mon is zero-based, so
    // Day(2009, 8, 15) holds 109 and 7.
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 10;
    return t;
}

// Each window is half-open, with From included and To excluded. Dates are fixed-width yyyymmdd
// strings, so comparing them as strings follows date order.
bool InWindow(const std::string& date, const MonthWindow& w) { return date >= w.From && date < w.To; }

}  // namespace

TEST(MonthRules, AddMonthsYM)
{
    struct Case { const char* ym; int n; const char* want; };
    // The cases cross year boundaries in both directions: 200801 minus 13 months gives 200612, and
    // 200812 plus 25 gives 201101.
    const Case cases[] = {
        {"200804", 11, "200903"}, {"200901", -1, "200812"}, {"200812", 1, "200901"},
        {"200804", 0, "200804"},  {"200804", -11, "200705"}, {"200801", -13, "200612"},
        {"200812", 25, "201101"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddMonthsYM(c.ym, c.n), c.want) << c.ym << " " << c.n;
}

TEST(MonthRules, MonthWindows)
{
    struct Case { const char* ym; int d; const char* from; const char* to; };
    // A window runs from day d+1 of the previous month to day d+1 of the given month, with that
    // end excluded; for 200804 and d=20 that is 20080321 to 20080421. A d of 0 or -1 gives the
    // calendar month. A d of 31 or 40 gives day 32, which sorts after every real day of the
    // previous month, so it also gives the calendar month.
    const Case cases[] = {
        {"200804", 20, "20080321", "20080421"},   // bar 0 of 2008/04, closing day 20
        {"200903", 20, "20090221", "20090321"},   // bar 11
        {"200803", 0, "20080301", "20080401"},
        {"200804", 0, "20080401", "20080501"},
        {"200803", 30, "20080231", "20080331"},   // 2008/02/31 sorts after 02/29: 03/01 on
        {"200804", 30, "20080331", "20080431"},
        {"200901", 20, "20081221", "20090121"},
        {"200803", 31, "20080232", "20080332"},   // the calendar month
        {"200803", 40, "20080232", "20080332"},
        {"200803", -1, "20080301", "20080401"},
    };
    for (const Case& c : cases) {
        const MonthWindow w = MonthWindowOf(c.ym, c.d);
        EXPECT_EQ(w.From, c.from) << c.ym << " d" << c.d;
        EXPECT_EQ(w.To, c.to) << c.ym << " d" << c.d;
    }
    // With d=0, 200804 starts at 20080401, so 03/31 is outside it. With d=30, 200804 starts at
    // 20080331 and takes it in, while the 200803 window ends at 20080331, which is excluded.
    EXPECT_FALSE(InWindow("20080331", MonthWindowOf("200804", 0)));   // 03/31 not in bar 1
    EXPECT_TRUE(InWindow("20080331", MonthWindowOf("200804", 30)));
    EXPECT_FALSE(InWindow("20080331", MonthWindowOf("200803", 30)));
}

// Every date of a leap year and the year after lies in the window of the
// month GetCloseYM gives it, and in no window of the months around it.
TEST(MonthRules, WindowsAgreeWithTheClosingMonth)
{
    // IsDate8 skips impossible dates such as 02/30, and 2008 brings in 02/29. ASSERT stops at the
    // first date that fails instead of reporting hundreds.
    for (int d : {0, 1, 15, 20, 27, 28, 29, 30, 31}) {
        for (int y : {2008, 2009}) {
            for (int m = 1; m <= 12; ++m) {
                for (int day = 1; day <= 31; ++day) {
                    char date[16];
                    std::snprintf(date, sizeof date, "%04d%02d%02d", y, m, day);
                    if (!IsDate8(date))
                        continue;
                    const std::string ym = GetCloseYM(date, d);
                    ASSERT_TRUE(InWindow(date, MonthWindowOf(ym, d))) << date << " d" << d;
                    ASSERT_FALSE(InWindow(date, MonthWindowOf(AddMonthsYM(ym, -1), d))) << date << " d" << d;
                    ASSERT_FALSE(InWindow(date, MonthWindowOf(AddMonthsYM(ym, 1), d))) << date << " d" << d;
                }
            }
        }
    }
}

TEST(MonthRules, FirstMonth)
{
    // With the clock fixed at 2009/08, an empty or all-blank date makes the first bar eleven
    // months back, 200809, so twelve bars end at the current month; in 2010/01 the first bar is
    // 200902.
    SetClockForTest(Day(2009, 8, 15));
    EXPECT_EQ(CurrentYM(), "200908");
    EXPECT_EQ(FirstGraphMonth("", 20), "200809");     // eleven months back
    EXPECT_EQ(FirstGraphMonth("   ", 0), "200809");
    SetClockForTest(Day(2010, 1, 31));
    EXPECT_EQ(FirstGraphMonth("", 0), "200902");
    SetClockForTest(std::nullopt);

    // A yy/mm/dd date gives the first bar its closing month: 08/04/20 with d=20 stays in 200804,
    // 08/04/21 moves to 200805, and 08/12/25 moves into the next year, 200901. A year of 99 is
    // read as 1999.
    EXPECT_EQ(FirstGraphMonth("08/04/20", 20), "200804");
    EXPECT_EQ(FirstGraphMonth("08/04/21", 20), "200805");
    EXPECT_EQ(FirstGraphMonth("08/04/30", 0), "200804");
    EXPECT_EQ(FirstGraphMonth("08/12/25", 20), "200901");
    EXPECT_EQ(FirstGraphMonth("99/05/01", 0), "199905");
}

TEST(MonthRules, MonthLabels)
{
    std::vector<std::string> labels;
    // Only bar 0 and January carry the year; every other label is just the month number.
    for (int k = 0; k < kGraphMonths; ++k)
        labels.push_back(GraphMonthLabel(AddMonthsYM("200804", k), k));
    EXPECT_EQ(labels, (std::vector<std::string>{"2008/4", "5", "6", "7", "8", "9", "10", "11", "12", "2009/1",
                                                "2", "3"}));
    EXPECT_EQ(GraphMonthLabel("200901", 0), "2009/1");
    EXPECT_EQ(GraphMonthLabel("201012", 0), "2010/12");
}

TEST(MonthRules, Scale)
{
    struct Case { double largest, want; };
    // Exact powers of ten stay as they are (1, 1000, 10000), and any larger value goes up to the
    // next power (1001 gives 10000). Values below 1, including 0, give 10.
    const Case cases[] = {
        {0.4, 10},        {1000, 1000},     {1001, 10000},   {1000.5, 10000}, {1.5, 10},
        {10.7, 100},      {9999, 10000},    {12345, 100000}, {10000, 10000},  {1, 1},
        {640, 1000},      {0, 10},          {0.0001, 10},    {99999.99, 100000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraphScale(c.largest), c.want) << c.largest;
    // Negative months never raise the largest value: when every month is zero or below, the result
    // is 0.
    EXPECT_EQ(LargestQuantity({-5, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(LargestQuantity({-5, 3.5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 7}), 7);
}

// ---- through the database ---------------------------------------------------------

namespace {

class MonthSums : public BusinessDbFixture {
protected:
    // One shipment line; the key numbers count up.
    void Line(const std::string& cust, const std::string& product, const std::string& date, double val,
              int sts = 3, int denKBN = 2, int dpoFlg = 0)
    {
        // accNo is incremented before use, so the first line gets key 1 and no two lines share a
        // key.
        InsertRow("QVSP0010", {{"AccNo", ++accNo}, {"ShpSubNo", 1}, {"AccSubNo", 1}, {"CustCD", cust},
                               {"AccHinCD", product}, {"ShpDate", date}, {"ShpVal", val}, {"ShpSts", sts},
                               {"DenKBN", denKBN}, {"DpoFlg", dpoFlg}});
    }
    // The defaults make bar 0 the window 20080321 to 20080421. EXPECT is used here because ASSERT
    // cannot be used in a function that returns a value.
    MonthlyQuantities Load(const std::string& product, const std::string& cust, bool exact,
                           const std::string& first = "200804", int closeDay = 20)
    {
        MonthlyQuantities q{};
        EXPECT_TRUE(LoadMonthlyQuantities(product, cust, exact, first, closeDay, q));
        return q;
    }
    int accNo = 0;
};

}  // namespace

TEST_F(MonthSums, EachLineCountsInTheBarOfItsMonthOfAccount)
{
    Line("C1", "P-1", "20080320", 1);     // before bar 0
    Line("C1", "P-1", "20080321", 2);     // bar 0 from its first day
    Line("C1", "P-1", "20080420", 4);     // to its last
    Line("C1", "P-1", "20080421", 8);     // bar 1
    Line("C1", "P-1", "20090320", 16);    // bar 11
    Line("C1", "P-1", "20090321", 32);    // after bar 11
    const MonthlyQuantities q = Load("P-1", "C1", true);
    // Bar 0 holds 2+4=6 and bar 11 holds 16. The lines of 1 and 32 fall outside the twelve
    // windows, and the line of 8 is alone in bar 1.
    EXPECT_EQ(q, (MonthlyQuantities{6, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16}));

    // Closing day 0: calendar months from 2008/03.
    const MonthlyQuantities cal = Load("P-1", "C1", true, "200803", 0);
    // With closing day 0 from 200803, both 03/20 and 03/21 fall in March, and the April lines fall
    // in bar 1.
    EXPECT_EQ(cal[0], 1 + 2);
    EXPECT_EQ(cal[1], 4 + 8);
}

TEST_F(MonthSums, OnlyShippedLinesOfSlipKinds2And15CountDeletedOnesToo)
{
    Line("C1", "P-1", "20080401", 1);                 // counts
    Line("C1", "P-1", "20080402", 2, 4, 15);          // accepted, kind 15: counts
    Line("C1", "P-1", "20080403", 4, 3, 2, 1);        // flagged deleted: counts
    Line("C1", "P-1", "20080404", 8, 2);              // in shipment
    Line("C1", "P-1", "20080405", 16, 3, 14);         // slip kind 14
    Line("C1", "P-10", "20080406", 32);               // another product, sharing the prefix
    Line("C1", "P-1", "20080407", -3);                // a return
    // Lines with status 3 or 4 count, the line with status 2 does not, and a line of slip kind 14
    // does not. A negative quantity is added as it is, so the total is 1+2+4-3=4; P-10 is excluded
    // because the product match is exact.
    EXPECT_EQ(Load("P-1", "C1", true)[0], 1 + 2 + 4 - 3);
}

TEST_F(MonthSums, CustomerExactPrefixOrAll)
{
    Line("C1", "P-1", "20080401", 1);
    Line("C10", "P-1", "20080401", 2);
    Line("D1", "P-1", "20080401", 4);
    EXPECT_EQ(Load("P-1", "C1", true)[0], 1);
    EXPECT_EQ(Load("P-1", "C1", false)[0], 1 + 2);
    EXPECT_EQ(Load("P-1", "", false)[0], 1 + 2 + 4);
    // For an exact match, trailing blanks on the typed customer are ignored. A customer with no
    // lines sums to 0.
    EXPECT_EQ(Load("P-1", "C1   ", true)[0], 1);       // trailing blanks of a typed code
    EXPECT_EQ(Load("P-1", "X", false)[0], 0);           // nothing: 0, not Null
}

TEST_F(MonthSums, CodesAreTextsNeverSql)
{
    // Quotes and "*" in the codes are matched as plain characters, so the prefix O'B takes in both
    // customers, while O'B* matches only itself.
    Line("O'B*", "P'1", "20080401", 5);
    Line("O'Bx", "P'1", "20080401", 7);
    EXPECT_EQ(Load("P'1", "O'B*", true)[0], 5);
    EXPECT_EQ(Load("P'1", "O'B*", false)[0], 5);     // "*" is a character of the prefix
    EXPECT_EQ(Load("P'1", "O'B", false)[0], 5 + 7);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(MonthSums, AFailedReadIsNoEmptyMonth)
{
    // Dropping the table forces the read to fail. The function then returns false and shows one
    // message box, instead of reporting empty months.
    Exec("DROP TABLE QVSP0010");
    MonthlyQuantities q{};
    EXPECT_FALSE(LoadMonthlyQuantities("P-1", "C1", true, "200804", 20, q));
    ASSERT_FALSE(MsgBoxService::shown().empty());
    EXPECT_EQ(MsgBoxService::shown().front().title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
}

TEST_F(MonthSums, ProductRowOfTheCustomerOrPrefix)
{
    InsertRow("QVMT0020", {{"CustCD", "C1"}, {"HinCD", "H1"}, {"HinName", "N"}, {"CurrCD", ""},
                           {"AccHinCD", "P-1"}, {"AccHinName", "ﾌﾟﾗｸﾞ"}, {"KanAccHinName", "  "}, {"Unit", "PC"}});
    InsertRow("QVMT0020", {{"CustCD", "D2"}, {"HinCD", "H2"}, {"HinName", "N"}, {"CurrCD", ""},
                           {"AccHinCD", "P-1"}, {"AccHinName", "ﾌﾟﾗｸﾞ2"}, {"KanAccHinName", "プラグ"}, {"Unit", "EA"}});
    GraphProduct p;
    bool found = false;
    // As a prefix, C matches only C1's row. Its blank kanji name falls back to the kana name, and
    // its unit comes from that same row.
    ASSERT_TRUE(ReadGraphProduct("P-1", "C", false, p, found));
    ASSERT_TRUE(found);
    EXPECT_EQ(p.Name, "ﾌﾟﾗｸﾞ");      // a blank kanji name gives the kana one
    EXPECT_EQ(p.Unit, "PC");
    ASSERT_TRUE(ReadGraphProduct("P-1", "D2", true, p, found));
    EXPECT_EQ(p.Name, "プラグ");
    EXPECT_EQ(p.Unit, "EA");
    // As an exact code, C matches no customer, and P-2 matches no row at all; the call still
    // returns true with found false.
    ASSERT_TRUE(ReadGraphProduct("P-1", "C", true, p, found));
    EXPECT_FALSE(found);
    ASSERT_TRUE(ReadGraphProduct("P-2", "", false, p, found));
    EXPECT_FALSE(found);
}

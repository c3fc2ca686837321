// The three list reports run against the print layer's recording: pages
// per customer, every text of a line at its place, totals, stops and
// failures, each worked out by hand from the report's layout.
#include "ReportDb.h"

#include "InquiryLinks.h"
#include "InquiryTestUtil.h"
#include "bDAO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using Texts = std::vector<std::string>;

bool Has(const Texts& calls, const std::string& text)
{
    return std::find(calls.begin(), calls.end(), text) != calls.end();
}

// The calls of a page from the first one starting with `from` up to, not
// including, the first one after it starting with `to`.
Texts Between(const Texts& calls, const std::string& from, const std::string& to)
{
    auto b = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(from, 0) == 0; });
    if (b == calls.end())
        return {};
    auto e = std::find_if(b + 1, calls.end(), [&](const std::string& c) { return c.rfind(to, 0) == 0; });
    return Texts(b, e);
}

int Count(const Texts& calls, const std::string& prefix)
{
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

class ListReports : public ReportDb {
protected:
    // Texts of the page heading after the frame's: customer, date range,
    // band, rule and the delay list's column titles.
    static Texts DelayPageHeading(const std::string& custCD, const std::string& name)
    {
        return {R"(SetFont("ＭＳ 明朝", 9, False, False, False))",
                R"(RXYPrint(25, 5, "得意先ｺｰﾄﾞ :") = True)",
                "XYPrint(25, 5, \"" + custCD + "\")",
                R"(RXYPrint(25, 10, "得意先名   :") = True)",
                "XYPrint(25, 10, \"" + name + "\")",
                R"(RXYPrint(120, 10, "出荷日 :") = True)",
                "DrawBox(0, 15, 277, 10)",
                "DrawHLine(0, 170, 277)",
                R"(XYPrint(4, 16, "商品"))",
                R"(XYPrint(52, 16, "注文№"))",
                R"(XYPrint(52, 21, "納品キーNo"))",
                R"(XYPrint(91, 16, "製造№"))",
                R"(XYPrint(140, 16, "単価"))",
                R"(XYPrint(150, 16, "通貨"))",
                R"(XYPrint(140, 21, "単価区分"))",
                R"(XYPrint(169, 16, "出荷遅延数"))",
                R"(XYPrint(214, 16, "金額"))",
                R"(XYPrint(242, 16, "注文日"))",
                R"(XYPrint(262, 16, "納期"))"};
    }
    static Texts FrameHeading(const std::string& title)
    {
        return {R"(SetFont("ＭＳ 明朝", 16, True, False, False, False))",
                "MXYPrint(0, 277, 0, \"" + title + "\")",
                R"(SetFont("ＭＳ 明朝", 9, False, False, False, False))",
                R"(RXYPrint(277, 0, "2026/12/14  09:05:03") = True)"};
    }
    static Texts Foot(int page)
    {
        const std::string y = Num(FootY());
        return {R"(SetFont("ＭＳ 明朝", 9, False, False, False, False))",
                "MXYPrint(0, 277, " + y + ", " + std::to_string(page) + ")",
                "RXYPrint(277, " + y + ", \"東和精機株式会社\") = True"};
    }
    static void Append(Texts& to, const Texts& more) { to.insert(to.end(), more.begin(), more.end()); }

    // The yen product of A1 and the dollar one, B2's yen product.
    void TwoCustomersWithProducts()
    {
        AddCustomer("A1", "青葉電子", "0");
        AddCustomer("B2", "港南機械", "2");
        AddProduct("A1", "H-A", "HN-A", "", "P-YEN", "ｺﾈｸﾀ");
        AddProduct("A1", "H-B", "HN-B", "USD", "P-USD", "ﾘﾚｰ");
        AddProduct("B2", "H-C", "HN-C", "", "P-B", "ｾﾝｻ");
    }

    static std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
};

// A1: ten late yen lines (3 x 100.5 = 301.5, truncated to 301) and five in
// dollars (2 x 1.25 = 2.5), three of them coded "USD", two "usd"; B2: one
// yen line (4 x 50 = 200). A1 fills page 1 and runs onto page 2, where its
// totals stand; B2 starts page 3.
TEST_F(ListReports, DelayListPagesPerCustomerWithCurrencyTotals)
{
    TwoCustomersWithProducts();
    for (int k = 1; k <= 15; ++k) {
        ReportLine l;
        l.odrNo = "PO-" + Two(k);
        if (k <= 10) {
            l.tan = 100.5;
        } else {
            l.hinCD = "H-B";
            l.hinName = "HN-B";
            l.currCD = k <= 13 ? "USD" : "usd";
            l.gaiTan = 1.25;
            l.orderIndVal = 2;
        }
        AddLine(l);
    }
    ReportLine b;
    b.custCD = "B2";
    b.hinCD = "H-C";
    b.hinName = "HN-C";
    b.odrNo = "PO-21";
    b.payKeyNo = "K-21";
    b.mFactNo = "MF-21";
    b.tan = 50;
    b.orderIndVal = 4;
    AddLine(b);

    EXPECT_TRUE(PrintDelayListReport());

    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_TRUE(PointerRestored());
    ASSERT_EQ(PrintOutput::jobCount(), 1);
    const PrintJob& job = PrintOutput::lastJob();
    EXPECT_TRUE(job.ended);
    ASSERT_EQ(job.pageCount(), 3);
    const Texts p1 = job.callTexts(1), p2 = job.callTexts(2), p3 = job.callTexts(3);

    // Page 1: the fourteen first lines of A1, the last of them a dollar
    // line at y 30 + 130; no totals.
    EXPECT_TRUE(Has(p1, R"(XYPrint(25, 5, "A1"))"));
    EXPECT_TRUE(Has(p1, R"(XYPrint(52, 30, "PO-01"))"));
    EXPECT_TRUE(Has(p1, R"(XYPrint(52, 160, "PO-14"))"));
    EXPECT_TRUE(Has(p1, R"(RXYPrint(230, 30, "301    ") = True)"));
    EXPECT_EQ(Count(p1, "RXYPrint(230, "), 14);
    EXPECT_EQ(Count(p1, R"(RXYPrint(185, )"), 0);
    // Page 2: A1 again, its fifteenth line at y 30 with the first
    // spelling of its currency, then its totals below the rule.
    EXPECT_TRUE(Has(p2, R"(XYPrint(25, 5, "A1"))"));
    EXPECT_TRUE(Has(p2, R"(XYPrint(52, 30, "PO-15"))"));
    EXPECT_TRUE(Has(p2, R"(RXYPrint(157, 30, "1.25   ") = True)"));
    EXPECT_TRUE(Has(p2, R"(XYPrint(158, 30, "（USD）"))"));
    EXPECT_TRUE(Has(p2, R"(RXYPrint(192, 30, "2    ") = True)"));
    EXPECT_TRUE(Has(p2, R"(RXYPrint(230, 30, "2.5  ") = True)"));
    EXPECT_EQ(Count(p2, "RXYPrint(230, "), 1);
    EXPECT_EQ(Between(p2, R"(RXYPrint(185, 171,)", "SetFont"),
              (Texts{R"(RXYPrint(185, 171, "※※※ 金額合計 ※※※") = True)",
                     R"(RXYPrint(226, 171, "3,010    （円 ）") = True)",
                     R"(RXYPrint(185, 175, "※※※ 金額合計 ※※※") = True)",
                     R"(RXYPrint(226, 175, "12.5  （USD）") = True)"}));

    // Page 3, B2 alone, every call worked out from the layout.
    Texts expected = FrameHeading("出荷遅延一覧表");
    Append(expected, DelayPageHeading("B2", "港南機械"));
    Append(expected, {R"(XYPrint(0, 30, "P-B"))",
                      R"(XYPrint(0, 35, "ｾﾝｻ"))",
                      R"(XYPrint(52, 30, "PO-21"))",
                      R"(XYPrint(52, 35, "K-21"))",
                      R"(XYPrint(91, 30, "MF-21"))",
                      R"(RXYPrint(157, 30, "50      ") = True)",
                      R"(XYPrint(158, 30, "（円 ）"))",
                      R"(XYPrint(140, 35, "1 確定"))",
                      R"(RXYPrint(192, 30, "4    ") = True)",
                      R"(RXYPrint(230, 30, "200    ") = True)",
                      R"(XYPrint(240, 30, "26/11/01"))",
                      R"(XYPrint(260, 30, "26/12/01"))",
                      "Cancel = False",
                      R"(RXYPrint(185, 171, "※※※ 金額合計 ※※※") = True)",
                      R"(RXYPrint(226, 171, "200    （円 ）") = True)"});
    Append(expected, Foot(3));
    expected.push_back("EndPrint()");
    EXPECT_EQ(p3, expected);

    // Feet 1 and 2 close their pages; one date and time on every page.
    const Texts foot1 = Foot(1), foot2 = Foot(2);
    EXPECT_TRUE(std::search(p1.begin(), p1.end(), foot1.begin(), foot1.end()) != p1.end());
    EXPECT_TRUE(std::search(p2.begin(), p2.end(), foot2.begin(), foot2.end()) != p2.end());
    const Texts all = job.callTexts();
    EXPECT_EQ(Count(all, "RXYPrint(277, 0, "), 3);
    EXPECT_EQ(Count(all, R"(RXYPrint(277, 0, "2026/12/14  09:05:03"))"), 3);

    // The report leaves the last customer's currencies behind.
    EXPECT_EQ(ReportCurrencies, (std::vector<std::string>{""}));
}

// Exactly fourteen lines fill one page, and the totals stand on it; the
// next customer starts a page of its own.
TEST_F(ListReports, FourteenLinesFillOnePageWithTheirTotals)
{
    TwoCustomersWithProducts();
    for (int k = 1; k <= 14; ++k) {
        ReportLine l;
        l.odrNo = "PO-" + Two(k);
        l.tan = 10;
        l.orderIndVal = 1;
        AddLine(l);
    }
    ReportLine b;
    b.custCD = "B2";
    b.hinCD = "H-C";
    b.hinName = "HN-C";
    b.tan = 10;
    b.orderIndVal = 1;
    AddLine(b);

    PrintDelayListReport();

    const PrintJob& job = PrintOutput::lastJob();
    ASSERT_EQ(job.pageCount(), 2);
    const Texts p1 = job.callTexts(1), p2 = job.callTexts(2);
    EXPECT_TRUE(Has(p1, R"(XYPrint(52, 160, "PO-14"))"));
    EXPECT_TRUE(Has(p1, R"(RXYPrint(226, 171, "140    （円 ）") = True)"));
    EXPECT_TRUE(Has(p2, R"(XYPrint(25, 5, "B2"))"));
    EXPECT_EQ(Count(p2, "XYPrint(52, 30, "), 1);
    EXPECT_TRUE(Has(p2, R"(RXYPrint(226, 171, "10    （円 ）") = True)"));
}

// Yen amounts are rounded by the customer's FrcKBN: 301.5 and 300.45 per
// customer; a customer without a live row rounds half up.
TEST_F(ListReports, YenAmountsRoundedByTheCustomersKind)
{
    const struct {
        const char* cust;
        const char* frc;     // nullptr: no customer row
        int dpoFlg;
        const char* first;
        const char* second;
    } cases[] = {
        {"K0", "0", 0, "301    ", "300    "},
        {"K1", "1", 0, "302    ", "301    "},
        {"K2", "2", 0, "302    ", "300    "},
        {"KD", "0", 1, "302    ", "300    "},
        {"KX", nullptr, 0, "302    ", "300    "},
    };
    for (const auto& c : cases) {
        if (c.frc)
            AddCustomer(c.cust, "得意先", c.frc, c.dpoFlg);
        AddProduct(c.cust, "H-A", "HN-A", "", "P", "N");
        for (double tan : {100.5, 100.15}) {
            ReportLine l;
            l.custCD = c.cust;
            l.tan = tan;
            l.orderIndVal = 3;
            l.odrNo = tan == 100.5 ? "1" : "2";
            AddLine(l);
        }
    }
    EXPECT_EQ(GetReportFrcKBN("K0"), 0);
    EXPECT_EQ(GetReportFrcKBN("K1"), 1);
    EXPECT_EQ(GetReportFrcKBN("KD"), 2);
    EXPECT_EQ(GetReportFrcKBN("KX"), 2);

    PrintDelayListReport();

    const PrintJob& job = PrintOutput::lastJob();
    ASSERT_EQ(job.pageCount(), 5);
    for (int page = 1; page <= 5; ++page) {
        const auto& c = cases[page - 1];
        SCOPED_TRACE(c.cust);
        const Texts calls = job.callTexts(page);
        EXPECT_TRUE(Has(calls, "XYPrint(25, 5, \"" + std::string(c.cust) + "\")"));
        EXPECT_TRUE(Has(calls, "RXYPrint(230, 30, \"" + std::string(c.first) + "\") = True"));
        EXPECT_TRUE(Has(calls, "RXYPrint(230, 40, \"" + std::string(c.second) + "\") = True"));
    }
}

// 印 刷 of the condition screen and of the status list reach the reports
// through their hooks.
TEST(ReportValues, HooksPrintTheReports)
{
    using Run = bool (*)();
    ASSERT_NE(PrintDelayList.target<Run>(), nullptr);
    EXPECT_EQ(*PrintDelayList.target<Run>(), &PrintDelayListReport);
    ASSERT_NE(PrintScheduleList.target<Run>(), nullptr);
    EXPECT_EQ(*PrintScheduleList.target<Run>(), &PrintScheduleListReport);
    ASSERT_NE(PrintShippedList.target<Run>(), nullptr);
    EXPECT_EQ(*PrintShippedList.target<Run>(), &PrintShippedListReport);
}

TEST(ReportValues, PickReportQuantity)
{
    const struct {
        double shpVal, ansVal, indVal;
        std::int16_t ansLimUmu;
        double shown;
    } cases[] = {
        {5, 12, 7, 3, 5},      // a quantity of its own
        {-2, 12, 7, 3, -2},
        {0, 12, 7, 3, 12},     // the answered quantity
        {0, 12, 7, 1, 7},      // not answered: the instruction
        {0, 0, 7, 3, 7},       // answered without a quantity
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickReportQuantity(c.shpVal, c.ansVal, c.indVal, c.ansLimUmu), c.shown)
            << c.shpVal << " " << c.ansVal << " " << c.ansLimUmu;
}

TEST(ReportValues, CurrencySlotsAndLabels)
{
    ReportCurrencies = {"", "USD", " "};
    EXPECT_EQ(FindCurrencyIndex(""), 1);
    EXPECT_EQ(FindCurrencyIndex("usd"), 2);
    EXPECT_EQ(FindCurrencyIndex(" "), 3);      // blanks are not trimmed
    EXPECT_EQ(FindCurrencyIndex("USD "), 0);
    EXPECT_EQ(FindCurrencyIndex("EUR"), 0);
    ReportCurrencies.clear();
    EXPECT_EQ(ReportCurrencyLabel(""), "（円 ）");
    EXPECT_EQ(ReportCurrencyLabel("   "), "（円 ）");
    EXPECT_EQ(ReportCurrencyLabel("USD"), "（USD）");
    EXPECT_EQ(ReportCurrencyLabel("EUROS"), "（EUR）");
    EXPECT_EQ(ReportCurrencyLabel("C"), "（C  ）");
}

// Each date kind names its own range; a set bound shows as
// "YYYY年MM月DD日" and an empty one as nothing beside "～".
TEST_F(ListReports, PageHeadingShowsTheRangeOfTheDateKind)
{
    AddCustomer("A1", "青葉電子");
    const struct {
        std::int16_t kind;
        DateRange ship, limit, order;
        Texts shown;   // the calls at x 120
    } cases[] = {
        {DateKindShip, {"26/12/01", "26/12/31"}, {}, {},
         {R"(RXYPrint(120, 10, "出荷日 :") = True)", R"(XYPrint(120, 10, "2026年12月01日～2026年12月31日"))"}},
        {DateKindLimit, {"26/12/01", ""}, {"26/12/01", ""}, {},
         {R"(RXYPrint(120, 10, "納　期 :") = True)", R"(XYPrint(120, 10, "2026年12月01日～"))"}},
        {DateKindOrder, {}, {}, {"", "99/01/31"},
         {R"(RXYPrint(120, 10, "受注日 :") = True)", R"(XYPrint(120, 10, "～1999年01月31日"))"}},
        {DateKindShip, {}, {"26/12/01", "26/12/31"}, {}, {R"(RXYPrint(120, 10, "出荷日 :") = True)"}},
        {0, {"26/12/01", "26/12/31"}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        PrintOutput::clear();
        CondDateKind = c.kind;
        CondShpDate = c.ship;
        CondLimDate = c.limit;
        CondAccDate = c.order;
        ASSERT_TRUE(BeginReport("出荷遅延一覧表", 9, 2, false, false));
        EXPECT_TRUE(PrintShippedListPageHeader("A1"));
        EndReport();
        const Texts calls = PrintOutput::lastJob().callTexts();
        Texts at120 = Between(calls, R"(XYPrint(25, 10,)", "DrawBox");
        ASSERT_FALSE(at120.empty());
        at120.erase(at120.begin());
        EXPECT_EQ(at120, c.shown);
    }
}

// Which lines each report selects, and that every condition given applies.
TEST_F(ListReports, SelectionOfEachReport)
{
    AddCustomer("A1", "青葉電子");
    for (const char* cust : {"A1", "AB", "A*1", "B'1"})
        AddProduct(cust, "H-A", "HN-A", "", "P", "N");
    const struct {
        double accNo;
        const char* cust;
        int shpSts, denKBN, dpoFlg;
        const char* limDate;
        double zanVal;
        bool product;
        const char* reports;   // D delay, S schedule, H shipped
    } lines[] = {
        {1001, "A1", 1, 2, 0, "20261201", 10, true, "DS"},    // late
        {1002, "A1", 1, 15, 0, "20261214", 10, true, "S"},    // due today: not late
        {1003, "A1", 1, 2, 0, "20261201", 0.5, true, "S"},    // remainder below one
        {1004, "A1", 1, 0, 0, "20261201", 10, true, "DS"},    // waiting for its instruction
        {1005, "A1", 1, 16, 0, "20261201", 10, true, ""},     // slip kind 16
        {1006, "A1", 1, 2, 1, "20261201", 10, true, ""},      // deleted
        {1007, "A1", 1, 2, 0, "20261201", 10, false, "S"},    // no product row
        {1008, "A1", 3, 14, 0, "20261101", 0, true, "H"},
        {1009, "A1", 4, 15, 0, "20261101", 0, true, "H"},
        {1010, "A1", 3, 0, 0, "20261101", 0, true, ""},
        {1011, "A1", 2, 2, 0, "20261101", 10, true, ""},
        {1012, "AB", 1, 2, 0, "20261130", 10, true, "DS"},
        {1013, "A*1", 1, 2, 0, "20261130", 10, true, "DS"},
        {1014, "B'1", 1, 2, 0, "20261130", 10, true, "DS"},
    };
    for (const auto& l : lines) {
        ReportLine r;
        r.accNo = l.accNo;
        r.custCD = l.cust;
        r.shpSts = l.shpSts;
        r.denKBN = l.denKBN;
        r.dpoFlg = l.dpoFlg;
        r.limDate = l.limDate;
        r.zanVal = l.zanVal;
        if (!l.product)
            r.hinCD = "H-NONE";
        AddLine(r);
    }
    const auto selected = [](const std::string& sql) {
        std::set<double> out;
        RecordsetPtr rs = DBOpenRecordset(sql, true);
        EXPECT_TRUE(rs) << sql;
        for (; !RsEOF(rs); RsMoveNext(rs))
            out.insert(rs->Field("AccNo").toDouble());
        return out;
    };
    const auto expected = [&](char report, const std::function<bool(const std::string&, const char*)>& keep) {
        std::set<double> out;
        for (const auto& l : lines)
            if (std::string(l.reports).find(report) != std::string::npos && keep(l.cust, l.limDate))
                out.insert(l.accNo);
        return out;
    };
    const auto all = [](const std::string&, const char*) { return true; };
    EXPECT_EQ(selected(DelayListSql()), expected('D', all));
    EXPECT_EQ(selected(ScheduleListSql()), expected('S', all));
    EXPECT_EQ(selected(ShippedListSql()), expected('H', all));

    // A customer prefix of one letter takes every code beginning with it;
    // "*" and an apostrophe stand for themselves.
    CondCustCD = "A";
    EXPECT_EQ(selected(DelayListSql()),
              expected('D', [](const std::string& c, const char*) { return c[0] == 'A'; }));
    CondCustCD = "A*";
    EXPECT_EQ(selected(DelayListSql()), (std::set<double>{1013}));
    CondCustCD = "B'";
    EXPECT_EQ(selected(DelayListSql()), (std::set<double>{1014}));
    // A due-date range applies although the headings name the ship date.
    CondCustCD.clear();
    CondDateKind = DateKindShip;
    CondLimDate = {"26/11/30", "26/11/30"};
    EXPECT_EQ(selected(DelayListSql()), (std::set<double>{1012, 1013, 1014}));
}

TEST_F(ListReports, WhereClauseFromTheConditions)
{
    CondCustCD = "A[*'_0123456789";   // only the first 12 characters count
    CondAccHinCD = "H-1";
    CondShpDate = {"26/12/01", ""};
    CondLimDate = {"", "26/12/31"};
    CondAccDate = {"26/11/01", "26/11/30"};
    CondOdrNo = "   ";                 // blank: no condition
    CondPayKeyNo = " K#1 ";
    EXPECT_EQ(BuildReportWhere(),
              " Where QVAC0010.AccNo = QVSP0010.AccNo And QVAC0020.AccNo = QVSP0010.AccNo"
              " And QVAC0020.AccSubNo = QVSP0010.AccSubNo"
              " And QVSP0010.CustCD Like 'A[[][*]''_0123456*'"
              " And QVSP0010.HinCD Like 'H-1*'"
              " And QVSP0010.ShpDate >= '20261201'"
              " And QVSP0010.LimDate <= '20261231'"
              " And QVAC0010.AccDate >= '20261101' And QVAC0010.AccDate <= '20261130'"
              " And QVSP0010.PayKeyNo Like ' K[#]1*'");
    // A customer code of blanks is a condition that every code meets.
    ResetConditionRecord();
    CondCustCD = "  ";
    EXPECT_EQ(BuildReportWhere(),
              " Where QVAC0010.AccNo = QVSP0010.AccNo And QVAC0020.AccNo = QVSP0010.AccNo"
              " And QVAC0020.AccSubNo = QVSP0010.AccSubNo And QVSP0010.CustCD Like '*'");
    EXPECT_EQ(BuildReportOrderBy(),
              " Order By QVSP0010.CustCD, QVSP0010.HinCD, QVSP0010.OdrNo, QVSP0010.LimDate, QVSP0010.AccNo,"
              " QVSP0010.ShpSts, QVSP0010.DenKBN, QVSP0010.AccSubNo, QVSP0010.ShpSubNo");
    EXPECT_EQ(BuildDelayCondition(),
              " And QVSP0010.DpoFlg = 0 And (QVSP0010.DenKBN = 2 Or QVSP0010.DenKBN = 15 Or QVSP0010.DenKBN = 0)"
              " And QVSP0010.ShpSts = 1 And QVSP0010.LimDate < '20261214' And QVAC0010.ZanVal >= 1");
}

// The schedule list: quantity by PickReportQuantity, the destination's name
// or the line's own area name, a line without a product row printed with
// a blank product; the quantity total's label at x 43, after the report's
// last customer at x 40.
TEST_F(ListReports, ScheduleListLinesAndQuantityTotals)
{
    AddCustomer("A1", "青葉電子", "2", 0, "AOBA01EDI001");
    AddCustomer("B2", "港南機械");
    AddProduct("A1", "H-A", "HN-A", "", "P-YEN", "ｺﾈｸﾀ");
    AddProduct("B2", "H-C", "HN-C", "", "P-B", "ｾﾝｻ");
    InsertRow("QVMT0050", {{"CustCoCD", "AOBA01"}, {"PayDstCD", "D01"}, {"PayDstName", "ﾎﾝｼｬｺｳｼﾞｮｳ"}, {"DpoFlg", 0}});

    ReportLine a;   // answered: 12 of an instruction of 7, waiting, due date updated
    a.odrNo = "PO-01";
    a.payKeyNo = "K-01";
    a.payNo = "P-01";
    a.payDstCD = "D01";
    a.ansLimUmu = 3;
    a.ansVal = 12;
    a.ansLimDate = "20261220";
    a.ansMark = "2";
    a.denKBN = 0;
    a.orderIndVal = 7;
    a.limDate = "20261225";
    a.shpDate = "20261218";
    AddLine(a);
    ReportLine b;   // not answered: the instruction; unknown destination; no product row
    b.hinCD = "H-GONE";
    b.odrNo = "PO-02";
    b.payDstCD = "D99";
    b.dstAreaName = "ｿｳｺ B";
    b.ansVal = 12;
    b.orderIndVal = 7;
    b.limDate = "20261225";
    b.ansLimDate = "20261220";
    b.ansMark = "1";
    AddLine(b);
    ReportLine c;
    c.custCD = "B2";
    c.hinCD = "H-C";
    c.hinName = "HN-C";
    c.shpVal = 5;
    AddLine(c);

    EXPECT_TRUE(PrintScheduleListReport());

    const PrintJob& job = PrintOutput::lastJob();
    ASSERT_EQ(job.pageCount(), 2);
    const Texts p1 = job.callTexts(1);
    EXPECT_EQ(Between(p1, R"(XYPrint(0, 30,)", "Cancel"),
              (Texts{R"(XYPrint(0, 30, "P-YEN"))",
                     R"(XYPrint(0, 35, "ｺﾈｸﾀ"))",
                     R"(RXYPrint(75, 30, "12    ") = True)",
                     R"(XYPrint(80, 30, "PC"))",
                     R"(RXYPrint(102, 30, 1001) = True)",
                     R"(XYPrint(110, 30, "PO-01"))",
                     R"(XYPrint(110, 35, "K-01"))",
                     R"(XYPrint(150, 30, "P-01"))",
                     R"(XYPrint(170, 30, "D01"))",
                     R"(XYPrint(170, 35, "ﾎﾝｼｬｺｳｼﾞｮｳ"))",
                     R"(XYPrint(210, 30, "26/12/25"))",
                     R"(XYPrint(230, 30, "26/12/20"))",
                     R"(XYPrint(250, 30, "26/12/18"))",
                     R"(XYPrint(250, 35, "指示待ち"))",
                     R"(XYPrint(268, 30, "有"))"}));
    EXPECT_EQ(Between(p1, R"(XYPrint(0, 40,)", "Cancel"),
              (Texts{R"(XYPrint(0, 40, ""))",
                     R"(XYPrint(0, 45, ""))",
                     R"(RXYPrint(75, 40, "7    ") = True)",
                     R"(XYPrint(80, 40, "PC"))",
                     R"(RXYPrint(102, 40, 1002) = True)",
                     R"(XYPrint(110, 40, "PO-02"))",
                     R"(XYPrint(110, 45, ""))",
                     R"(XYPrint(150, 40, ""))",
                     R"(XYPrint(170, 40, "D99"))",
                     R"(XYPrint(170, 45, "ｿｳｺ B"))",
                     R"(XYPrint(210, 40, "26/12/25"))",
                     R"(XYPrint(250, 40, ""))"}));
    EXPECT_EQ(Between(p1, R"(RXYPrint(43, 172,)", "SetFont"),
              (Texts{R"(RXYPrint(43, 172, "※※※※ 数量合計 ※※※") = True)", R"(RXYPrint(75, 172, "19    ") = True)"}));
    const Texts p2 = job.callTexts(2);
    EXPECT_EQ(Count(p2, "RXYPrint(43, "), 0);
    EXPECT_EQ(Between(p2, R"(RXYPrint(40, 172,)", "SetFont"),
              (Texts{R"(RXYPrint(40, 172, "※※※※ 数量合計 ※※※") = True)", R"(RXYPrint(75, 172, "5    ") = True)"}));
    // The schedule list's column titles.
    EXPECT_TRUE(Has(p2, R"(XYPrint(247, 16, "出荷予定日"))"));
    EXPECT_TRUE(Has(p2, R"(XYPrint(268, 21, "更新"))"));
}

// The shipped list: slip and order numbers, the kind and its name, stored
// prices and amounts of each currency, and the answered due date only
// when answered.
TEST_F(ListReports, ShippedListLinesAndTotals)
{
    AddCustomer("A1", "青葉電子");
    AddProduct("A1", "H-A", "HN-A", "", "P-YEN", "ｺﾈｸﾀ");
    AddProduct("A1", "H-B", "HN-B", "USD", "P-USD", "ﾘﾚｰ");
    ReportLine y;
    y.shpSts = 3;
    y.shpKBN = 3;
    y.shpNo = 2001;
    y.odrNo = "PO-01";
    y.payKeyNo = "K-01";
    y.tanKBN = "2";
    y.tan = 120;
    y.shpKin = 3600;
    y.shpVal = 30;
    y.shpDate = "20261210";
    y.ansLimUmu = 3;
    y.ansLimDate = "20261205";
    AddLine(y);
    ReportLine f;
    f.hinCD = "H-B";
    f.hinName = "HN-B";
    f.currCD = "USD";
    f.shpSts = 3;
    f.denKBN = 14;
    f.shpKBN = 9;
    f.shpNo = 2002;
    f.odrNo = "PO-02";
    f.payKeyNo = "K-02";
    f.tanKBN = "5";
    f.gaiTan = 1.235;
    f.gaiKin = 12.35;
    f.shpVal = 10;
    f.shpDate = "20261211";
    f.ansLimDate = "20261205";   // not answered: not shown
    AddLine(f);

    EXPECT_TRUE(PrintShippedListReport());

    const PrintJob& job = PrintOutput::lastJob();
    ASSERT_EQ(job.pageCount(), 1);
    const Texts p1 = job.callTexts(1);
    EXPECT_EQ(Between(p1, R"(XYPrint(0, 30,)", "Cancel"),
              (Texts{R"(XYPrint(0, 30, "P-YEN"))",
                     R"(XYPrint(0, 35, "ｺﾈｸﾀ"))",
                     R"(RXYPrint(50, 30, 2001) = True)",
                     R"(RXYPrint(72, 30, 1001) = True)",
                     R"(XYPrint(55, 35, "3:"))",
                     R"(XYPrint(63, 35, "返品"))",
                     R"(XYPrint(81, 30, "PO-01"))",
                     R"(XYPrint(81, 35, "K-01"))",
                     R"(RXYPrint(152, 30, "120      ") = True)",
                     R"(XYPrint(153, 30, "（円 ）"))",
                     R"(XYPrint(135, 35, "2 変更"))",
                     R"(RXYPrint(190, 30, "30    ") = True)",
                     R"(RXYPrint(225, 30, "3,600    ") = True)",
                     R"(XYPrint(228, 30, "26/12/10"))",
                     R"(XYPrint(245, 30, "26/12/01"))",
                     R"(XYPrint(262, 30, "26/12/05"))"}));
    EXPECT_EQ(Between(p1, R"(XYPrint(0, 40,)", "Cancel"),
              (Texts{R"(XYPrint(0, 40, "P-USD"))",
                     R"(XYPrint(0, 45, "ﾘﾚｰ"))",
                     R"(RXYPrint(50, 40, 2002) = True)",
                     R"(RXYPrint(72, 40, 1002) = True)",
                     R"(XYPrint(55, 45, "9:"))",
                     R"(XYPrint(63, 45, "その他"))",
                     R"(XYPrint(81, 40, "PO-02"))",
                     R"(XYPrint(81, 45, "K-02"))",
                     R"(RXYPrint(152, 40, "1.235  ") = True)",
                     R"(XYPrint(153, 40, "（USD）"))",
                     R"x(XYPrint(135, 45, "5 未定(試作品等)"))x",
                     R"(RXYPrint(190, 40, "10    ") = True)",
                     R"(RXYPrint(225, 40, "12.35 ") = True)",
                     R"(XYPrint(228, 40, "26/12/11"))",
                     R"(XYPrint(245, 40, "26/12/01"))"}));
    EXPECT_EQ(Between(p1, R"(RXYPrint(185, 171,)", "SetFont"),
              (Texts{R"(RXYPrint(185, 171, "※※※ 金額合計 ※※※") = True)",
                     R"(RXYPrint(226, 171, "3,600    （円 ）") = True)",
                     R"(RXYPrint(185, 175, "※※※ 金額合計 ※※※") = True)",
                     R"(RXYPrint(226, 175, "12.35 （USD）") = True)"}));
    EXPECT_TRUE(Has(p1, R"(XYPrint(135, 20, "単価区分"))"));
}

// Six currencies fill both columns below the rule; the seventh goes to a
// new page of the same customer, in the first slot's place.
TEST_F(ListReports, SeventhCurrencyOnANewPageOfTheSameCustomer)
{
    AddCustomer("C7", "七通貨商事");
    const char* currencies[] = {"", "USD", "EUR", "GBP", "CNY", "KRW", "THB"};
    for (int k = 0; k < 7; ++k) {
        const std::string hin = "H-" + std::to_string(k + 1);
        AddProduct("C7", hin, "HN", currencies[k], "P" + std::to_string(k + 1), "N");
        ReportLine l;
        l.custCD = "C7";
        l.hinCD = hin;
        l.hinName = "HN";
        l.currCD = currencies[k];
        l.orderIndVal = 1;
        l.tan = 10;
        l.gaiTan = 1.5;
        AddLine(l);
    }

    PrintDelayListReport();

    const PrintJob& job = PrintOutput::lastJob();
    ASSERT_EQ(job.pageCount(), 2);
    const Texts p1 = job.callTexts(1), p2 = job.callTexts(2);
    EXPECT_EQ(Between(p1, R"(RXYPrint(185, 171,)", "SetFont"),
              (Texts{R"(RXYPrint(185, 171, "※※※ 金額合計 ※※※") = True)",
                     R"(RXYPrint(226, 171, "10    （円 ）") = True)",
                     R"(RXYPrint(185, 175, "※※※ 金額合計 ※※※") = True)",
                     R"(RXYPrint(226, 175, "1.5  （USD）") = True)",
                     R"(RXYPrint(185, 179, "※※※ 金額合計 ※※※") = True)",
                     R"(RXYPrint(226, 179, "1.5  （EUR）") = True)",
                     R"(RXYPrint(85, 171, "※※※ 金額合計 ※※※") = True)",
                     R"(RXYPrint(126, 171, "1.5  （GBP）") = True)",
                     R"(RXYPrint(85, 175, "※※※ 金額合計 ※※※") = True)",
                     R"(RXYPrint(126, 175, "1.5  （CNY）") = True)",
                     R"(RXYPrint(85, 179, "※※※ 金額合計 ※※※") = True)",
                     R"(RXYPrint(126, 179, "1.5  （KRW）") = True)"}));
    Texts expected = FrameHeading("出荷遅延一覧表");
    Append(expected, DelayPageHeading("C7", "七通貨商事"));
    Append(expected, {R"(RXYPrint(185, 171, "※※※ 金額合計 ※※※") = True)",
                      R"(RXYPrint(226, 171, "1.5  （THB）") = True)"});
    Append(expected, Foot(2));
    expected.push_back("EndPrint()");
    EXPECT_EQ(p2, expected);
}

// The user's stop after the third line: the totals of lines 1 to 3, the
// foot, the end of the job.
TEST_F(ListReports, CancelAfterTheThirdLineEndsWithItsTotals)
{
    AddCustomer("A1", "青葉電子");
    AddProduct("A1", "H-A", "HN-A", "", "P", "N");
    for (int k = 1; k <= 5; ++k) {
        ReportLine l;
        l.odrNo = "PO-" + Two(k);
        l.tan = 10;
        l.orderIndVal = k;
        AddLine(l);
    }
    // Polls: before and after each line; the sixth is the one after line 3.
    PrintOutput::setCancelAtPoll(6);

    EXPECT_FALSE(PrintDelayListReport()); // stopped: nothing reached paper

    const PrintJob& job = PrintOutput::lastJob();
    EXPECT_TRUE(job.cancelled);
    ASSERT_EQ(job.pageCount(), 1);
    const Texts p1 = job.callTexts(1);
    EXPECT_EQ(Count(p1, "RXYPrint(230, "), 3);
    EXPECT_EQ(Count(p1, "Cancel"), 6);
    Texts tail{R"(RXYPrint(185, 171, "※※※ 金額合計 ※※※") = True)", R"(RXYPrint(226, 171, "60    （円 ）") = True)"};
    Append(tail, Foot(1));
    tail.push_back("EndPrint()");
    EXPECT_EQ(Texts(p1.end() - static_cast<long>(tail.size()), p1.end()), tail);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_TRUE(PointerRestored());
}

// Nothing selected: message 13 naming the report, no job.
TEST_F(ListReports, NothingSelectedShowsMessage13WithTheTitle)
{
    const struct {
        bool (*run)();
        const char* title;
    } reports[] = {{PrintDelayListReport, "出荷遅延一覧表"},
                   {PrintScheduleListReport, "出荷予定一覧表"},
                   {PrintShippedListReport, "出荷一覧表"}};
    for (const auto& r : reports) {
        MsgBoxService::clear();
        EXPECT_FALSE(r.run());
        ASSERT_EQ(MsgBoxService::shown().size(), 1u) << r.title;
        EXPECT_EQ(MsgBoxService::shown()[0].title, "注意");
        EXPECT_EQ(MsgBoxService::shown()[0].text, "データが存在しません\r\r\n\r\n帳票名 ： " + std::string(r.title));
        EXPECT_TRUE(PointerRestored());
    }
    EXPECT_EQ(PrintOutput::jobCount(), 0);

    // A query the database refuses: its box first, then message 13.
    MsgBoxService::clear();
    Exec("Drop Table QVMT0020");
    PrintDelayListReport();
    ASSERT_GE(MsgBoxService::shown().size(), 2u);
    EXPECT_EQ(MsgBoxService::shown().front().title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
    EXPECT_EQ(MsgBoxService::shown().back().text, "データが存在しません\r\r\n\r\n帳票名 ： 出荷遅延一覧表");
    EXPECT_EQ(PrintOutput::jobCount(), 0);
    EXPECT_TRUE(PointerRestored());
}

// A job the output declines prints nothing and tells nothing.
TEST_F(ListReports, DeclinedJobPrintsNothing)
{
    AddCustomer("A1", "青葉電子");
    AddProduct("A1", "H-A", "HN-A", "", "P", "N");
    AddLine(ReportLine{});
    PrintOutput::setNextBeginPrintAnswer(false);

    EXPECT_FALSE(PrintDelayListReport());

    ASSERT_EQ(PrintOutput::jobCount(), 1);
    EXPECT_EQ(PrintOutput::lastJob().callTexts().size(), 1u);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(ReportPrinter, nullptr);
    EXPECT_TRUE(PointerRestored());
}

// The print object failing on a line: one "印刷ｴﾗｰ" box with the error and
// the report's name, the job ended at once. The same failure inside a
// page heading is the heading's own business: the report goes on.
TEST_F(ListReports, PrintFailureOnALineEndsTheJobWithOneBox)
{
    AddCustomer("A1", "青葉電子");
    AddProduct("A1", "H-A", "HN-A", "", "P", "N");
    for (int k = 1; k <= 2; ++k) {
        ReportLine l;
        l.odrNo = "PO-" + Two(k);
        l.tan = 10;
        AddLine(l);
    }
    // The first page heading makes 13 XYPrint calls (customer, name and
    // eleven titles); the 14th is the first text of line 1.
    PrintOutput::failCall("XYPrint", 14, 482, "プリンタ エラーです。");

    EXPECT_FALSE(PrintDelayListReport());

    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    const MsgBoxRecord& box = MsgBoxService::shown()[0];
    EXPECT_EQ(box.title, "印刷ｴﾗｰ");
    EXPECT_EQ(box.text, "ｴﾗｰｺｰﾄﾞ：482\r\nｴﾗｰ内容：プリンタ エラーです。\r\n帳票名 ： 出荷遅延一覧表");
    const PrintJob& job = PrintOutput::lastJob();
    EXPECT_TRUE(job.ended);
    const Texts calls = job.callTexts();
    EXPECT_TRUE(Has(calls, R"(XYPrint(0, 30, "P") = error 482)"));
    EXPECT_EQ(Count(calls, "RXYPrint(230, "), 1);         // line 1 finished, line 2 never begun
    EXPECT_EQ(Count(calls, R"(RXYPrint(185, 171,)"), 0);  // no totals
    EXPECT_EQ(calls.back(), "EndPrint()");
    EXPECT_EQ(ReportPrinter, nullptr);
    EXPECT_TRUE(PointerRestored());

    // Failing in the heading instead: no box, both lines and the totals.
    PrintOutput::clear();
    MsgBoxService::clear();
    PrintOutput::failCall("XYPrint", 1, 482);
    PrintDelayListReport();
    EXPECT_TRUE(MsgBoxService::shown().empty());
    const Texts again = PrintOutput::lastJob().callTexts();
    EXPECT_EQ(Count(again, "RXYPrint(230, "), 2);
    EXPECT_EQ(Count(again, R"(RXYPrint(185, 171,)"), 1);
}

} // namespace

// The monthly graph on paper, read back from the print recording call by
// call; every position and figure below is worked out by hand from the page
// layout (1 unit = 1 mm of A4 landscape).
#include "BusinessDbFixture.h"
#include "InquiryLinks.h"
#include "InquiryTestUtil.h"
#include "PdfTools.h"
#include "PrintOutput.h"
#include "SC030020.h"
#include "TestInstallation.h"
#include "bMonthlyGraphPrint.h"
#include "bPlovan.h"
#include "bQV030201.h"
#include "bStartup.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace {

using Texts = std::vector<std::string>;

// The tops of the twelve bars, 40 + 12.5 k rounded half to even.
const double kTops[12] = {40, 52, 65, 78, 90, 102, 115, 128, 140, 152, 165, 178};

std::string Num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A bar of width 0 (nothing shipped that month): the flat box and "0".
Texts EmptyBar(int k)
{
    const std::string y = Num(kTops[k]), y8 = Num(kTops[k] + 8);
    return {"FillBox(25, " + y + ", 25, " + y8 + ", &HCCCCCC)", "Box(25, " + y + ", 25, " + y8 + ")",
            "SetCurrentXY(31, " + Num(kTops[k] + 3) + ")", R"(Print("0"))"};
}

// The text printed right after the current position was set to (x, y) on
// a page; "<none>" when nothing was.
std::string TextAt(const PrintJob& job, int page, const std::string& xy)
{
    const Texts calls = job.callTexts(page);
    const auto it = std::find(calls.begin(), calls.end(), "SetCurrentXY(" + xy + ")");
    if (it == calls.end() || it + 1 == calls.end())
        return "<none>";
    return *(it + 1);
}

// The calls of a page from its first one on that starts with `from`.
Texts CallsFrom(const PrintJob& job, int page, const std::string& from, std::size_t count)
{
    const Texts calls = job.callTexts(page);
    auto it = std::find(calls.begin(), calls.end(), from);
    Texts out;
    for (; it != calls.end() && out.size() < count; ++it)
        out.push_back(*it);
    return out;
}

bool Drew(const PrintJob& job, int page, const std::string& call)
{
    const Texts calls = job.callTexts(page);
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

std::tm At(int y, int mo, int d, int h, int mi, int s)
{
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return t;
}

// Customers C1 青葉電子, C2 港南機械, C3 白樺精工 (live). Product SP-100
// (プラグ, PC) of each, SP-200 (ｿｹｯﾄ with no kanji name, EA) of C3.
// Closing day 20, ship-date From 08/04/01: the months 2008/04 (03/21 to
// 04/20) to 2009/03. In the period:
//   C1 SP-100  04/10  600          bar 0
//   C2 SP-100  04/20  100 (kind 15) bar 0, 05/01 400 bar 1
//   C3 SP-100  04/10   40          bar 0
//   C3 SP-200  06/01  640          bar 2
// and lines no page counts: not yet shipped, slip kind 14, before and after
// the period.
class GraphPrintTest : public BusinessDbFixture {
protected:
    void SetUp() override
    {
        BusinessDbFixture::SetUp();
        Customer("C1", "青葉電子");
        Customer("C2", "港南機械");
        Customer("C3", "白樺精工");
        Product("C1", "SP-100");
        Product("C2", "SP-100");
        Product("C3", "SP-100");
        Product("C3", "SP-200");
        Line("C1", "SP-100", "20080410", 600);
        Line("C2", "SP-100", "20080420", 100, 3, 15);
        Line("C2", "SP-100", "20080501", 400);
        Line("C3", "SP-100", "20080410", 40);
        Line("C3", "SP-200", "20080601", 640);
        Line("C2", "SP-200", "20080410", 900, 2);        // in shipment
        Line("C1", "SP-200", "20080410", 900, 3, 14);    // slip kind 14
        Line("C1", "SP-100", "20080320", 9000);          // 2008/03
        Line("C2", "SP-200", "20090321", 9000);          // 2009/04
        InitCompanyInfo(CompanyInfo);
        CompanyInfo.CloseDay = 20;
        CompanyInfo.CoName = "サンプル工業株式会社";
        ResetConditionRecord();
        CondShpDate.From = "08/04/01";
        SetClockForTest(At(2009, 5, 6, 7, 8, 9));
    }
    void TearDown() override
    {
        PrintMonthlyGraphs = savedHook;
        SetClockForTest(std::nullopt);
        ResetConditionRecord();
        InitCompanyInfo(CompanyInfo);
        BusinessDbFixture::TearDown();
    }
    static void Customer(const std::string& cd, const std::string& name)
    {
        InsertRow("QVMT0040", {{"CustCD", cd}, {"CustName", name}, {"DpoFlg", 0}});
    }
    static void Product(const std::string& cust, const std::string& code)
    {
        const bool plug = code == "SP-100";
        InsertRow("QVMT0020", {{"CustCD", cust}, {"HinCD", "H-" + cust + code}, {"HinName", "N"}, {"CurrCD", ""},
                               {"AccHinCD", code}, {"AccHinName", plug ? "ﾌﾟﾗｸﾞ" : "ｿｹｯﾄ"},
                               {"KanAccHinName", plug ? "プラグ" : ""}, {"Unit", plug ? "PC" : "EA"},
                               {"DpoFlg", 0}});
    }
    void Line(const std::string& cust, const std::string& product, const std::string& date, double val,
              int sts = 3, int denKBN = 2)
    {
        InsertRow("QVSP0010", {{"AccNo", ++accNo}, {"ShpSubNo", 1}, {"AccSubNo", 1}, {"CustCD", cust},
                               {"AccHinCD", product}, {"ShpDate", date}, {"ShpVal", val}, {"ShpSts", sts},
                               {"DenKBN", denKBN}, {"DpoFlg", 0}});
    }
    // Header texts of a page: customer code or すべての得意先, name, product
    // code, product name, page text.
    static Texts Header(const PrintJob& job, int page)
    {
        return {TextAt(job, page, "20, 15"), TextAt(job, page, "20, 20"), TextAt(job, page, "135, 15"),
                TextAt(job, page, "135, 20"), TextAt(job, page, "145, 197")};
    }

    std::function<bool(bool)> savedHook = PrintMonthlyGraphs;
    int accNo = 0;
};

}  // namespace

// The last page of the per-customer run, whole: C3's SP-200, 640 in
// 2008/06, so the scale is 1,000 and bar 2 is 640 / 1,000 x 240 = 153.6,
// rounded 154 wide.
TEST_F(GraphPrintTest, PerCustomerPageCallByCall)
{
    ASSERT_TRUE(PrintMonthlyGraphPages(true));
    ASSERT_EQ(PrintOutput::jobCount(), 1);
    const PrintJob& job = PrintOutput::lastJob();
    EXPECT_TRUE(job.ended);
    EXPECT_EQ(job.document.title, "月度別出荷グラフ");
    EXPECT_TRUE(job.document.landscape);
    ASSERT_EQ(job.pageCount(), 4);
    EXPECT_EQ(job.callTexts(1)[0], "SetLandscape()");
    EXPECT_EQ(job.callTexts(1)[1], "SetScale(0, 0, 297, 210)");
    EXPECT_EQ(job.callTexts(3).back(), "NewPage()");

    Texts want = {
        R"(SetFont("ＭＳ 明朝", 16, True))", "SetCurrentXY(125, 5)", R"(Print("月度別出荷グラフ"))",
        R"(SetFont("ＭＳ 明朝", 11, False))", "SetCurrentXY(127, 11)", R"(Print("（2008/04～2009/03）"))",
        R"(SetFont("ＭＳ 明朝", 9, False))",
        "SetCurrentXY(5, 15)", R"(Print("得意先 : "))",
        "SetCurrentXY(20, 15)", R"(Print("C3"))",
        "SetCurrentXY(20, 20)", R"(Print("白樺精工"))",
        "SetCurrentXY(120, 15)", R"(Print("商品名："))",
        "SetCurrentXY(135, 15)", R"(Print("SP-200"))",
        "SetCurrentXY(135, 20)", R"(Print("ｿｹｯﾄ"))",
        "SetCurrentXY(258, 6)", R"(Print("2009/05/06  07:08:09"))",
        "Line(10, 25, 285, 25)", "Line(25, 190, 25, 30)", "Line(25, 190, 275, 190)",
        "SetDashed(True)", "Line(85, 190, 85, 40)", "Line(205, 190, 205, 40)",
        "SetDashed(False)", "Line(145, 190, 145, 40)", "Line(265, 190, 265, 40)",
        R"(SetFont("ＭＳ 明朝", 10, False))",
        "SetCurrentXY(12, 43)", R"(Print("2008/4"))",
        "SetCurrentXY(19.5, 55.5)", R"(Print("5"))",
        "SetCurrentXY(19.5, 68)", R"(Print("6"))",
        "SetCurrentXY(19.5, 80.5)", R"(Print("7"))",
        "SetCurrentXY(19.5, 93)", R"(Print("8"))",
        "SetCurrentXY(19.5, 105.5)", R"(Print("9"))",
        "SetCurrentXY(18, 118)", R"(Print("10"))",
        "SetCurrentXY(18, 130.5)", R"(Print("11"))",
        "SetCurrentXY(18, 143)", R"(Print("12"))",
        "SetCurrentXY(12, 155.5)", R"(Print("2009/1"))",
        "SetCurrentXY(19.5, 168)", R"(Print("2"))",
        "SetCurrentXY(19.5, 180.5)", R"(Print("3"))",
        "SetCurrentXY(267, 192)", R"(Print("（EA）"))",
        "SetCurrentXY(250, 197)", R"(Print("サンプル工業株式会社"))",
        "SetCurrentXY(145, 197)", R"(Print("4/4"))",
        // the bars: scale labels 0, 250, 500, 750, 1,000 at X - 1.5 x length
        R"(SetFont("ＭＳ 明朝", 10, False))",
        "SetCurrentXY(23.5, 192)", R"(Print("0"))",
        "SetCurrentXY(80.5, 192)", R"(Print("250"))",
        "SetCurrentXY(140.5, 192)", R"(Print("500"))",
        "SetCurrentXY(200.5, 192)", R"(Print("750"))",
        "SetCurrentXY(257.5, 192)", R"(Print("1,000"))",
    };
    for (int k = 0; k < 12; ++k) {
        if (k == 2) {
            for (const char* c : {"FillBox(25, 65, 179, 73, &HCCCCCC)", "Box(25, 65, 179, 73)",
                                  "FillBox(179, 66, 180, 74, &H0)", "FillBox(25, 73, 180, 74, &H0)",
                                  "SetCurrentXY(185, 68)", R"(Print("640"))"})
                want.push_back(c);
        } else {
            for (const std::string& c : EmptyBar(k))
                want.push_back(c);
        }
    }
    want.push_back("Line(25, 190, 25, 30)");
    want.push_back("EndDoc()");
    EXPECT_EQ(job.callTexts(4), want);
}

TEST_F(GraphPrintTest, PerCustomerPagesInCustomerThenProductOrder)
{
    CondCustCD = "C1";   // per customer takes every customer whatever the box says
    CondCustName = "青葉電子";
    ASSERT_TRUE(PrintMonthlyGraphPages(true));
    const PrintJob& job = PrintOutput::lastJob();
    ASSERT_EQ(job.pageCount(), 4);
    EXPECT_EQ(Header(job, 1), (Texts{R"(Print("C1"))", R"(Print("青葉電子"))", R"(Print("SP-100"))",
                                     R"(Print("プラグ"))", R"(Print("1/4"))"}));
    EXPECT_EQ(Header(job, 2), (Texts{R"(Print("C2"))", R"(Print("港南機械"))", R"(Print("SP-100"))",
                                     R"(Print("プラグ"))", R"(Print("2/4"))"}));
    EXPECT_EQ(Header(job, 3), (Texts{R"(Print("C3"))", R"(Print("白樺精工"))", R"(Print("SP-100"))",
                                     R"(Print("プラグ"))", R"(Print("3/4"))"}));
    EXPECT_EQ(Header(job, 4)[0], R"(Print("C3"))");
    EXPECT_EQ(Header(job, 4)[2], R"(Print("SP-200"))");

    // C1: 600 of a scale of 1,000 is 144 wide, its label at 144 + 31.
    EXPECT_EQ(CallsFrom(job, 1, "FillBox(25, 40, 169, 48, &HCCCCCC)", 6),
              (Texts{"FillBox(25, 40, 169, 48, &HCCCCCC)", "Box(25, 40, 169, 48)", "FillBox(169, 41, 170, 49, &H0)",
                     "FillBox(25, 48, 170, 49, &H0)", "SetCurrentXY(175, 43)", R"(Print("600"))"}));
    EXPECT_EQ(TextAt(job, 1, "257.5, 192"), R"(Print("1,000"))");
    // C2: 100 of kind 15 in bar 0 (24 wide), 400 in bar 1 (96 wide).
    EXPECT_EQ(TextAt(job, 2, "55, 43"), R"(Print("100"))");
    EXPECT_EQ(TextAt(job, 2, "127, 55"), R"(Print("400"))");
    // C3: 40 on a scale of 100: 96 wide; the labels 0, 25, 50, 75, 100.
    EXPECT_EQ(TextAt(job, 3, "127, 43"), R"(Print("40"))");
    EXPECT_EQ(TextAt(job, 3, "82, 192"), R"(Print("25"))");
    EXPECT_EQ(TextAt(job, 3, "260.5, 192"), R"(Print("100"))");
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(GraphFirstYM, "200804");
    EXPECT_EQ(GraphLastYM, "200903");
}

// A code without a live customer row heads its own page with an empty name
// and sums its own lines, not those of every code it begins (C300's).
TEST_F(GraphPrintTest, PerCustomerPageOfACodeWithoutCustomerIsThatCodeAlone)
{
    Product("C30", "SP-100");
    Product("C300", "SP-100");
    Customer("C300", "旭物産");
    Exec("UPDATE QVMT0040 SET DpoFlg = 1 WHERE CustCD = 'C3'");   // C3 no longer live
    Line("C30", "SP-100", "20080410", 5);
    Line("C300", "SP-100", "20080410", 7);
    ASSERT_TRUE(PrintMonthlyGraphPages(true));
    const PrintJob& job = PrintOutput::lastJob();
    ASSERT_EQ(job.pageCount(), 6);
    EXPECT_EQ(Header(job, 3), (Texts{R"(Print("C3"))", R"(Print(""))", R"(Print("SP-100"))",
                                     R"(Print("プラグ"))", R"(Print("3/6"))"}));
    EXPECT_EQ(TextAt(job, 3, "127, 43"), R"(Print("40"))");            // not 52 with C30 and C300
    EXPECT_EQ(Header(job, 5)[0], R"(Print("C30"))");
    EXPECT_EQ(Header(job, 5)[1], R"(Print(""))");
    EXPECT_EQ(TextAt(job, 5, "262, 192"), R"(Print("10"))");            // 5 alone: scale 10
    EXPECT_EQ(TextAt(job, 5, "151, 43"), R"(Print("5"))");              // 120 wide
    EXPECT_EQ(Header(job, 6)[1], R"(Print("旭物産"))");
    EXPECT_EQ(TextAt(job, 6, "199, 43"), R"(Print("7"))");              // 7 of 10: 168 wide
}

TEST_F(GraphPrintTest, TotalPagesSumTheCustomersOfTheCondition)
{
    struct Case {
        const char* cust;
        const char* name;   // CondCustName as the screen saved it
        Texts headers;      // code or すべての得意先, name, product, page text, of each page
    };
    const Case cases[] = {
        {"", "", {"すべての得意先", "<none>", "SP-100", "1/2", "すべての得意先", "<none>", "SP-200", "2/2"}},
        {"C3", "白樺精工", {"C3", "白樺精工", "SP-100", "1/2", "C3", "白樺精工", "SP-200", "2/2"}},
        {"C1", "青葉電子", {"C1", "青葉電子", "SP-100", "1/1"}},
        {"C", "", {"すべての得意先", "<none>", "SP-100", "1/2", "すべての得意先", "<none>", "SP-200", "2/2"}},
    };
    for (const Case& c : cases) {
        PrintOutput::clear();
        CondCustCD = c.cust;
        CondCustName = c.name;
        ASSERT_TRUE(PrintMonthlyGraphPages(false)) << c.cust;
        const PrintJob& job = PrintOutput::lastJob();
        Texts headers;
        for (int p = 1; p <= job.pageCount(); ++p) {
            const Texts h = Header(job, p);
            for (std::size_t i : {0u, 1u, 2u, 4u}) {
                std::string t = h[i];
                if (t.rfind("Print(\"", 0) == 0)
                    t = t.substr(7, t.size() - 9);
                headers.push_back(t);
            }
        }
        EXPECT_EQ(headers, c.headers) << c.cust;
    }
    // Every customer: bar 0 of SP-100 is 600 + 100 + 40 = 740 (178 wide),
    // bar 1 is 400; SP-200 is C3's 640.
    CondCustCD = "";
    CondCustName = "";
    PrintOutput::clear();
    ASSERT_TRUE(PrintMonthlyGraphPages(false));
    const PrintJob& job = PrintOutput::lastJob();
    EXPECT_EQ(TextAt(job, 1, "209, 43"), R"(Print("740"))");
    EXPECT_EQ(TextAt(job, 1, "127, 55"), R"(Print("400"))");
    EXPECT_EQ(TextAt(job, 2, "185, 68"), R"(Print("640"))");
}

// A code typed by hand is a prefix, each product on its own page with its
// own code and name; a picked product is that code alone.
TEST_F(GraphPrintTest, ProductConditionTypedIsAPrefixPickedIsExact)
{
    struct Case { const char* code; const char* name; Texts products; };
    const Case cases[] = {
        {"SP-", "", {R"(Print("SP-100"))", R"(Print("SP-200"))"}},
        {"", "", {R"(Print("SP-100"))", R"(Print("SP-200"))"}},
        {"SP-2", "", {R"(Print("SP-200"))"}},
        {"SP-200", "ｿｹｯﾄ", {R"(Print("SP-200"))"}},
    };
    for (const Case& c : cases) {
        PrintOutput::clear();
        CondAccHinCD = c.code;
        CondHinName = c.name;
        ASSERT_TRUE(PrintMonthlyGraphPages(false)) << c.code;
        const PrintJob& job = PrintOutput::lastJob();
        Texts products;
        for (int p = 1; p <= job.pageCount(); ++p)
            products.push_back(TextAt(job, p, "135, 15"));
        EXPECT_EQ(products, c.products) << c.code;
        if (products.size() == 2)
            EXPECT_EQ(TextAt(job, 2, "135, 20"), R"(Print("ｿｹｯﾄ"))");
    }

    // A picked name makes "SP-" an exact code that shipped nothing.
    PrintOutput::clear();
    CondAccHinCD = "SP-";
    CondHinName = "プラグ";
    EXPECT_FALSE(PrintMonthlyGraphPages(false));
    EXPECT_EQ(ShownTexts(), Texts{"データが存在しません"});
    EXPECT_EQ(PrintOutput::jobCount(), 0);
}

// Quantities that sum to nothing still get a page: the scale 10, twelve
// flat bars without shadows, each labelled 0.
TEST_F(GraphPrintTest, AllZeroPageHasTheScaleTen)
{
    Exec("DELETE FROM QVSP0010");
    Line("C1", "SP-100", "20080410", 30);
    Line("C1", "SP-100", "20080411", -30);
    CondCustCD = "C1";
    CondCustName = "青葉電子";
    ASSERT_TRUE(PrintMonthlyGraphPages(false));
    const PrintJob& job = PrintOutput::lastJob();
    ASSERT_EQ(job.pageCount(), 1);
    Texts want = {R"(SetFont("ＭＳ 明朝", 10, False))",
                  "SetCurrentXY(23.5, 192)", R"(Print("0"))",
                  "SetCurrentXY(83.5, 192)", R"(Print("3"))",     // 2.5
                  "SetCurrentXY(143.5, 192)", R"(Print("5"))",
                  "SetCurrentXY(203.5, 192)", R"(Print("8"))",    // 7.5
                  "SetCurrentXY(262, 192)", R"(Print("10"))"};
    for (int k = 0; k < 12; ++k)
        for (const std::string& c : EmptyBar(k))
            want.push_back(c);
    want.push_back("Line(25, 190, 25, 30)");
    want.push_back("EndDoc()");
    EXPECT_EQ(CallsFrom(job, 1, "SetCurrentXY(23.5, 192)", want.size() - 1),
              Texts(want.begin() + 1, want.end()));
    EXPECT_EQ(PrintGraphMax, 10);
}

// One bar on a scale of 1,000, by itself.
TEST_F(GraphPrintTest, BarRule)
{
    struct Case { double q; int k; Texts calls; };
    const Case cases[] = {
        {600, 0, {"FillBox(25, 40, 169, 48, &HCCCCCC)", "Box(25, 40, 169, 48)", "FillBox(169, 41, 170, 49, &H0)",
                  "FillBox(25, 48, 170, 49, &H0)", "SetCurrentXY(175, 43)", R"(Print("600"))"}},
        // 4.5 units round to the even 4, and the row of k = 1 tops at 52.
        {18.75, 1, {"FillBox(25, 52, 29, 60, &HCCCCCC)", "Box(25, 52, 29, 60)", "FillBox(29, 53, 30, 61, &H0)",
                    "FillBox(25, 60, 30, 61, &H0)", "SetCurrentXY(35, 55)", R"(Print("19"))"}},
        // Thinner than a unit: no box to speak of, but a shadow.
        {1, 3, {"FillBox(25, 78, 25, 86, &HCCCCCC)", "Box(25, 78, 25, 86)", "FillBox(25, 79, 26, 87, &H0)",
                "FillBox(25, 86, 26, 87, &H0)", "SetCurrentXY(31, 81)", R"(Print("1"))"}},
        // Returns above shipments: nothing drawn leftwards, no shadow.
        {-20, 5, {"FillBox(25, 102, 25, 110, &HCCCCCC)", "Box(25, 102, 25, 110)", "SetCurrentXY(31, 105)",
                  R"(Print("-20"))"}},
        {1000, 11, {"FillBox(25, 178, 265, 186, &HCCCCCC)", "Box(25, 178, 265, 186)",
                    "FillBox(265, 179, 266, 187, &H0)", "FillBox(25, 186, 266, 187, &H0)", "SetCurrentXY(271, 181)",
                    R"(Print("1,000"))"}},
    };
    ASSERT_TRUE(BeginGraphPrint());
    PrintGraphMax = 1000;
    for (const Case& c : cases) {
        const std::size_t before = PrintOutput::lastJob().calls.size();
        EXPECT_TRUE(PrintGraphBar(c.q, c.k));
        const Texts all = PrintOutput::lastJob().callTexts();
        EXPECT_EQ(Texts(all.begin() + static_cast<long>(before), all.end()), c.calls) << c.q;
    }
    EXPECT_TRUE(EndGraphPrint());
}

// Closing day 0: the calendar months April 2008 to March 2009, for the
// period, the pages and the bars alike.
TEST_F(GraphPrintTest, ClosingDayZeroTakesTheCalendarMonths)
{
    CompanyInfo.CloseDay = 0;
    Exec("DELETE FROM QVSP0010");
    Line("C1", "SP-100", "20080331", 1000);   // March 2008
    Line("C1", "SP-100", "20080401", 10);     // bar 0
    Line("C1", "SP-100", "20090331", 20);     // bar 11
    Line("C1", "SP-100", "20090401", 1000);   // April 2009
    Line("C3", "SP-200", "20090401", 5);      // only after the period: no page
    ASSERT_TRUE(PrintMonthlyGraphPages(false));
    const PrintJob& job = PrintOutput::lastJob();
    ASSERT_EQ(job.pageCount(), 1);
    EXPECT_EQ(TextAt(job, 1, "127, 11"), R"(Print("（2008/04～2009/03）"))");
    EXPECT_EQ(TextAt(job, 1, "55, 43"), R"(Print("10"))");     // 10 of 100: 24 wide
    EXPECT_EQ(TextAt(job, 1, "79, 181"), R"(Print("20"))");    // 20 of 100: 48 wide
    EXPECT_EQ(TextAt(job, 1, "145, 197"), R"(Print("1/1"))");
}

TEST_F(GraphPrintTest, NothingShippedTellsAndStartsNoJob)
{
    CondAccHinCD = "XX";
    EXPECT_FALSE(PrintMonthlyGraphPages(true));
    EXPECT_EQ(ShownTexts(), Texts{"データが存在しません"});
    EXPECT_EQ(PrintOutput::jobCount(), 0);
}

// A page whose product has no row for its customer: message 13, and the
// document ends with the pages before it, no blank sheet after them.
TEST_F(GraphPrintTest, MissingProductRowEndsWithThePagesSoFar)
{
    Exec("DELETE FROM QVMT0020 WHERE CustCD = 'C2'");
    EXPECT_FALSE(PrintMonthlyGraphPages(true));
    EXPECT_EQ(ShownTexts(), Texts{"データが存在しません"});
    const PrintJob& job = PrintOutput::lastJob();
    EXPECT_TRUE(job.ended);
    ASSERT_EQ(job.pageCount(), 1);
    EXPECT_EQ(TextAt(job, 1, "145, 197"), R"(Print("1/4"))");
    EXPECT_EQ(job.callTexts().back(), "EndDoc()");
    EXPECT_FALSE(Drew(job, 1, "NewPage()"));
}

// Printer failures: at the start the "印刷ｴﾗｰ" box and nothing printed; on a
// page (header, labels, bars, its sheet, the user's 中止) no box, the
// document ended with the pages before; at the end the box again, so the
// caller tells of no graph that was not handed over.
TEST_F(GraphPrintTest, PrinterFailures)
{
    // Per page 41 texts (24 of the frame, 5 scale labels, 12 quantities),
    // 8 lines (7 of the frame, the axis again); page 1 (C1) has a shadow
    // under bar 0, so its FillBox calls are grey, shadow, shadow, grey ...
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool box;                 // the 印刷ｴﾗｰ box
        const char* lastCall;     // the job's last call
        bool ended;               // EndDoc reached the output service
        int pages;
    };
    const Case cases[] = {
        {"scale", [] { PrintOutput::failCall("SetScale", 1, 482, "プリンタ エラー"); }, true, "SetScale", false, 1},
        {"landscape", [] { PrintOutput::failCall("SetLandscape", 1, 482); }, true, "SetLandscape", false, 1},
        {"header", [] { PrintOutput::failCall("Print", 3, 482); }, false, "EndDoc", true, 1},
        {"month label of page 2", [] { PrintOutput::failCall("Print", 41 + 10, 482); }, false, "EndDoc", true, 2},
        {"scale label", [] { PrintOutput::failCall("Print", 28, 482); }, false, "EndDoc", true, 1},
        {"bar", [] { PrintOutput::failCall("FillBox", 4, 482); }, false, "EndDoc", true, 1},
        {"shadow", [] { PrintOutput::failCall("FillBox", 2, 482); }, false, "EndDoc", true, 1},
        {"axis over the bars", [] { PrintOutput::failCall("Line", 8, 482); }, false, "EndDoc", true, 1},
        {"second sheet", [] { PrintOutput::failCall("NewPage", 1, 482); }, false, "EndDoc", true, 1},
        {"中止", [] { PrintOutput::setCancelAfterCalls(40); }, false, "EndDoc", true, 1},
        {"end", [] { PrintOutput::failCall("EndDoc", 1, 75); }, true, "EndDoc", true, 4},
    };
    for (const Case& c : cases) {
        PrintOutput::clear();
        MsgBoxService::clear();
        c.arrange();
        EXPECT_FALSE(PrintMonthlyGraphPages(true)) << c.what;
        ASSERT_EQ(PrintOutput::jobCount(), 1) << c.what;
        const PrintJob& job = PrintOutput::lastJob();
        if (c.box) {
            ASSERT_EQ(MsgBoxService::shown().size(), 1u) << c.what;
            EXPECT_EQ(MsgBoxService::shown()[0].title, "印刷ｴﾗｰ") << c.what;
            EXPECT_EQ(MsgBoxService::shown()[0].icon, MsgIcon::Critical) << c.what;
        } else {
            EXPECT_TRUE(MsgBoxService::shown().empty()) << c.what;
        }
        EXPECT_EQ(job.calls.back().member, c.lastCall) << c.what;
        EXPECT_EQ(job.ended, c.ended) << c.what;
        EXPECT_EQ(job.pageCount(), c.pages) << c.what;
        EXPECT_EQ(GraphOut, nullptr) << c.what;
    }
    EXPECT_TRUE(PrintOutput::lastJob().calls.back().errorNumber == 75);
}

TEST_F(GraphPrintTest, StartErrorBoxNamesThePrinterError)
{
    PrintOutput::failCall("SetScale", 1, 482, "プリンタ エラー");
    EXPECT_FALSE(PrintMonthlyGraphPages(false));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "ｴﾗｰｺｰﾄﾞ：482\r\nｴﾗｰ内容：プリンタ エラー\r\n帳票名 ： 月度別出荷グラフ");
    EXPECT_FALSE(PrintOutput::lastJob().ended);
}

TEST_F(GraphPrintTest, DatabaseFailureEndsTheRunWithItsBoxes)
{
    Exec("DROP TABLE QVMT0020");
    EXPECT_FALSE(PrintMonthlyGraphPages(true));
    ASSERT_FALSE(MsgBoxService::shown().empty());
    for (const MsgBoxRecord& b : MsgBoxService::shown())
        EXPECT_EQ(b.title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
    EXPECT_EQ(PrintOutput::lastJob().pageCount(), 1);
    EXPECT_TRUE(PrintOutput::lastJob().ended);
}

// ---- through the screens ------------------------------------------------------------

// The buttons of the condition screen ask first, run the print through the
// hook as the program has it, and tell when it is done.
TEST_F(GraphPrintTest, ConditionScreenAsksPrintsAndTells)
{
    SC030020 screen;
    screen.txtCustCD->setText("");
    screen.txtDate[0]->setText("08/04/01");
    screen.txtAccHinCD->setText("SP-");

    // Cancel: nothing printed, no closing box.
    MsgBoxService::setNextAnswer(MsgAnswer::Cancel);
    screen.cmdPrintGraph_Click(1);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    const MsgBoxRecord& asked = MsgBoxService::shown()[0];
    EXPECT_EQ(asked.title, "月度別出荷グラフ");
    EXPECT_EQ(asked.text, "08年04月～09年03月の\n月度別出荷グラフを得意先合計を印刷します");
    EXPECT_EQ(asked.icon, MsgIcon::None);
    EXPECT_EQ(asked.buttons, MsgButtons::OKCancel);
    EXPECT_EQ(PrintOutput::jobCount(), 0);

    for (int index : {0, 1}) {
        MsgBoxService::clear();
        PrintOutput::clear();
        screen.cmdPrintGraph_Click(index);
        const std::string caption = index == 0 ? "得意先毎に印刷" : "得意先合計を印刷";
        ASSERT_EQ(MsgBoxService::shown().size(), 2u) << index;
        EXPECT_EQ(MsgBoxService::shown()[1].text, "08年04月～09年03月の\n月度別出荷グラフを" + caption + "しました");
        EXPECT_EQ(MsgBoxService::shown()[1].icon, MsgIcon::Information);
        EXPECT_EQ(MsgBoxService::shown()[1].title, "月度別出荷グラフ");
        EXPECT_EQ(PrintOutput::lastJob().pageCount(), index == 0 ? 4 : 2);
    }

    // A run that found nothing: its message 13, no closing box.
    MsgBoxService::clear();
    screen.txtAccHinCD->setText("ZZ");
    screen.cmdPrintGraph_Click(1);
    EXPECT_EQ(ShownTexts(), (Texts{"08年04月～09年03月の\n月度別出荷グラフを得意先合計を印刷します",
                                   "データが存在しません"}));
}

TEST_F(GraphPrintTest, BlankFromAsksAboutTheLastTwelveMonths)
{
    std::vector<bool> runs;
    PrintMonthlyGraphs = [&runs](bool perCustomer) {
        runs.push_back(perCustomer);
        return true;
    };
    SetClockForTest(At(2009, 8, 15, 10, 0, 0));
    SC030020 screen;
    screen.txtDate[0]->setText("");
    screen.cmdPrintGraph_Click(1);
    ASSERT_EQ(MsgBoxService::shown().size(), 2u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "08年09月～09年08月の\n月度別出荷グラフを得意先合計を印刷します");
    EXPECT_EQ(runs, std::vector<bool>{false});
}

// As the graph screen's 印　刷 runs it, with no box of its own, into a PDF.
TEST_F(GraphPrintTest, TotalGraphsAsAPdf)
{
    SKIP_WITHOUT_PDF_TOOLS();
    const std::filesystem::path pdfDir = dir.path() / "pdf";
    ScopedEnv printDir("QV_PRINT_DIR", pdfDir.string());
    ASSERT_TRUE(PrintMonthlyGraphs(false));
    EXPECT_TRUE(MsgBoxService::shown().empty());
    const std::string pdf = PrintOutput::lastJob().file;
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(std::filesystem::path(pdf).parent_path(), pdfDir);
    EXPECT_EQ(PdfPageCount(pdf), 2);
    const auto [w, h] = PdfPageSize(pdf);
    EXPECT_NEAR(w, 297 * kPtPerMm, 1);
    EXPECT_NEAR(h, 210 * kPtPerMm, 1);
    const std::vector<PdfWord> words = PdfWords(pdf);
    const PdfWord title = FindPdfWord(words, "月度別出荷グラフ");
    EXPECT_NEAR(title.xMin, 125 * kPtPerMm, 2);
    const PdfWord page = FindPdfWord(words, "1/2");
    EXPECT_NEAR(page.xMin, 145 * kPtPerMm, 2);
    EXPECT_NEAR(page.yMin, 197 * kPtPerMm, 3);
    EXPECT_EQ(FindPdfWord(words, "740").page, 1);
}

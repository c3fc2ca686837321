// The demo rows as the programs' lists and builders read them, and the row
// inserters that tests use for their fixtures.
#include "DemoData.h"
#include "MsgBox.h"
#include "SjisText.h"
#include "TempDir.h"
#include "bDAO.h"
#include "bDate.h"
#include "bPlovan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The same string is passed to CreateDemoDatabase and to every DBOpen and DbConnection::Open
// below, so each fixture opens the file it made.
const std::string kKey = ";PWD=Demo-Test-Key";

// Builds a calendar time for the given day at 10:00 with 1-based months as written, e.g. Day(2026,
// 12, 14) gives tm_year 126 and tm_mon 11. All other fields stay zero.
std::tm Day(int y, int m, int d)
{
    std::tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 10;
    return t;
}

// A text literal of a statement.
std::string Q(const std::string& text) { return "'" + SqlQuote(text) + "'"; }

using Rows = std::vector<std::map<std::string, Variant>>;

// Reads every row of sql into a name-to-value map, so a test can look up columns by name instead
// of position. A recordset that fails to open is reported with its statement as a non-fatal
// expectation.
Rows Query(const std::string& sql)
{
    Rows out;
    RecordsetPtr rs = DBOpenRecordset(sql, true);
    EXPECT_TRUE(rs) << sql;
    while (!RsEOF(rs)) {
        std::map<std::string, Variant> row;
        for (int i = 0; i < rs->FieldCount(); ++i)
            row[rs->FieldName(i)] = rs->Field(i);
        out.push_back(row);
        RsMoveNext(rs);
    }
    RsClose(rs);
    return out;
}

// The demo database of 2026-12-14, opened as the process's database.
class DemoDatabase : public ::testing::Test {
protected:
    // Builds the database once for the whole suite under a fixed clock of 2026-12-14, so dates the
    // builder takes from today (UpdDate 20261214, the price switch a week later on 20261221) are
    // predictable. The clock is released afterwards so later code sees real time.
    static void SetUpTestSuite()
    {
        SetClockForTest(Day(2026, 12, 14));
        tmp = new TempDir;
        dir = tmp->path().string();
        std::string error;
        // A creation failure is stored here rather than asserted, because an assertion in suite
        // setup would not stop the tests. Each test's SetUp fails with the stored message instead.
        created = CreateDemoDatabase(dir + "/QVDB0010.MDB", dir, kKey, &error);
        creationError = error;
        SetClockForTest(std::nullopt);
    }
    static void TearDownTestSuite()
    {
        delete tmp;
        tmp = nullptr;
    }
    // Each test opens its own process-wide connection to the shared file and TearDown closes it
    // again, so one test's open database never carries over to the next.
    void SetUp() override
    {
        ASSERT_TRUE(created) << creationError;
        ASSERT_TRUE(DBOpen(dir + "/QVDB0010.MDB", true, kKey));
    }
    void TearDown() override { DBClose(); }

    static inline TempDir* tmp = nullptr;
    static inline std::string dir;
    static inline bool created = false;
    static inline std::string creationError;
};

TEST_F(DemoDatabase, PassesTheStartUpChecks)
{
    EXPECT_TRUE(DBCheckVersion());
    EXPECT_TRUE(DBTableExists("QVEI0011"));
    EXPECT_TRUE(DBTableExists("QVMJ0010"));
    EXPECT_TRUE(DBExists("Select * From QVMT0040"));
    const Rows company = Query("Select * From QVMT0010");
    ASSERT_EQ(company.size(), 1u);
    const auto& c = company[0];
    EXPECT_FALSE(NzTrim(c.at("CoCD")).empty());
    // The company name must contain double-byte text, not only ASCII.
    EXPECT_TRUE(HasDoubleByte(c.at("CoName").toString()));
    EXPECT_EQ(c.at("CloseDay").toInt64(), 20);
    EXPECT_EQ(c.at("TaxPer").toDouble(), 10);
    EXPECT_EQ(c.at("SaveDir").toString(), dir + "/save");
    EXPECT_EQ(c.at("UpdDate").toString(), "20261214");
    // The company's default customer must exist as a live customer row (DpoFlg 0).
    EXPECT_TRUE(DBExists("Select * From QVMT0040 Where CustCD = " + Q(c.at("DefCustCD").toString()) +
                         " And DpoFlg = 0"));
    // No message box may have been raised by any of the start-up checks above.
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(DemoDatabase, CustomersCoverEveryLayoutVersionTimingAndRounding)
{
    // Each set collects the distinct values seen across all customers. Switches that matter only
    // as on or off are folded to 0 or 1 first, so SalKBN values 0, 1 and 2 would give {0, 1}.
    std::set<long long> shpInf, nohin, salKBN, custKBN, tanka, kanjiForm;
    std::set<std::string> frc, taxFrc;
    for (const auto& c : Query("Select * From QVMT0040")) {
        shpInf.insert(c.at("ShpInfKBN").toInt64());
        nohin.insert(c.at("NohinKBN").toInt64());
        salKBN.insert(c.at("SalKBN").toInt64() == 0 ? 0 : 1);
        custKBN.insert(c.at("CustKBN").toInt64());
        tanka.insert(c.at("TankaSaiyoKBN").toInt64() == 0 ? 0 : 1);
        kanjiForm.insert(c.at("FormKanjiPrintKBN").toInt64() == 0 ? 0 : 1);
        frc.insert(c.at("FrcKBN").toString());
        taxFrc.insert(c.at("TaxFrcKBN").toString());
        // A file is configured exactly where its switch asks for output.
        for (const auto& [kbn, path] : {std::pair {"ShpInfKBN", "ShpInfPath"}, std::pair {"NohinKBN", "NohinPath"},
                                        std::pair {"FormOdrMSGFlg", "FormOdrMSG"}}) {
            // For each switch and its path column: a nonzero switch needs a path beginning with
            // dir/edi/, and a zero switch needs an empty path. The failure message names the
            // customer.
            if (c.at(kbn).toInt64() != 0)
                EXPECT_EQ(c.at(path).toString().rfind(dir + "/edi/", 0), 0u) << c.at("CustCD").toString();
            else
                EXPECT_EQ(c.at(path).toString(), "") << c.at("CustCD").toString();
        }
        // Names in kanji, readings in half-width kana (one byte a character).
        EXPECT_TRUE(HasDoubleByte(c.at("CustName").toString()));
        const std::string kana = c.at("CustKana").toString();
        // The Shift JIS byte length equals the character count only when every character takes one
        // byte there, i.e. when the reading is all half-width.
        EXPECT_EQ(SjisByteLen(kana), Utf8CharCount(kana)) << kana;
        EXPECT_GT(Utf8CharCount(kana), 0);
    }
    EXPECT_EQ(shpInf, (std::set<long long> {0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(nohin, (std::set<long long> {0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(salKBN, (std::set<long long> {0, 1}));
    // CustKBN only has to include 9; other values may appear alongside it.
    EXPECT_TRUE(custKBN.count(9));
    EXPECT_EQ(tanka, (std::set<long long> {0, 1}));
    EXPECT_EQ(kanjiForm, (std::set<long long> {0, 1}));
    EXPECT_EQ(frc, (std::set<std::string> {"0", "1", "2"}));
    EXPECT_EQ(taxFrc, (std::set<std::string> {"0", "1", "2"}));

    // Packed settings by character position: over-shipment percent at 57-59,
    // vendor code at 60-71.
    const Rows c1 = Query("Select RSV3 From QVMT0040 Where CustCD = 'C001'");
    ASSERT_EQ(c1.size(), 1u);
    EXPECT_EQ(Utf8Mid(c1[0].at("RSV3").toString(), 57, 3), "110");
    const Rows c3 = Query("Select RSV3 From QVMT0040 Where CustCD = 'C003'");
    ASSERT_EQ(c3.size(), 1u);
    EXPECT_EQ(Utf8Mid(c3[0].at("RSV3").toString(), 60, 12), "SRK-V0000123");
}

TEST_F(DemoDatabase, WarehouseAndProductsAreThere)
{
    // Exactly one warehouse row, whose instruction file lies under the installation's
    // edi/warehouse folder with instruction kind 0.
    const Rows w = Query("Select * From QVMT0070");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].at("IndFile").toString(), dir + "/edi/warehouse/SHIJI.TXT");
    EXPECT_EQ(w[0].at("IndKind").toInt64(), 0);

    // A price switch a week from now, in yen and in the foreign currency.
    const Rows sw = Query("Select CurrCD, SwichDay From QVMT0020 Where SwichTan <> 0");
    std::set<std::string> currencies;
    for (const auto& p : sw) {
        EXPECT_EQ(p.at("SwichDay").toString(), "20261221");
        currencies.insert(p.at("CurrCD").toString());
    }
    EXPECT_EQ(currencies, (std::set<std::string> {"", "USD"}));
}

// The change list: live shipped lines of slip kinds 2 and 15 with a quantity.
TEST_F(DemoDatabase, ChangeListShowsEveryShipmentKindInYenAndForeignCurrency)
{
    // Joins order, order line and shipment line the way the change list does. Shipment lines meet
    // their order line on AccNo together with AccSubNo, so a line of one order never pairs with
    // another order's line.
    const Rows rows = Query(
        "Select QVSP0010.ShpKBN, QVSP0010.CurrCD, QVAC0010.ZanVal, QVAC0020.IndVal As IndVal_AC20 "
        "From (QVAC0010 Inner Join QVAC0020 On QVAC0010.AccNo = QVAC0020.AccNo) "
        "Inner Join QVSP0010 On QVAC0020.AccNo = QVSP0010.AccNo And QVAC0020.AccSubNo = QVSP0010.AccSubNo "
        "Where QVSP0010.DpoFlg = 0 And QVSP0010.ShpSts = 3 And (QVSP0010.DenKBN = 2 Or QVSP0010.DenKBN = 15) "
        "And QVSP0010.ShpVal > 0");
    std::set<long long> kinds;
    std::set<std::string> currencies;
    for (const auto& r : rows) {
        kinds.insert(r.at("ShpKBN").toInt64());
        currencies.insert(r.at("CurrCD").toString());
    }
    // Shipment kinds 1 to 4 and 9 must all appear, in both currencies, with at least ten matching
    // lines overall.
    EXPECT_EQ(kinds, (std::set<long long> {1, 2, 3, 4, 9}));
    EXPECT_EQ(currencies, (std::set<std::string> {"", "USD"}));
    EXPECT_GE(rows.size(), 10u);
}

// The entry list: lines still to ship of orders not fully shipped.
TEST_F(DemoDatabase, EntryListHasBothOrderMethodsAndAnAnswerOnlyLine)
{
    // Selects orders whose header status is not 3 that still have lines at status 1 of slip kind 2
    // or 15, i.e. the lines the entry list offers.
    const Rows rows = Query(
        "Select QVAC0010.OdrType, QVSP0010.IndVal, QVSP0010.CurrCD "
        "From (QVAC0010 Inner Join QVAC0020 On QVAC0010.AccNo = QVAC0020.AccNo) "
        "Inner Join QVSP0010 On QVAC0020.AccNo = QVSP0010.AccNo And QVAC0020.AccSubNo = QVSP0010.AccSubNo "
        "Where QVSP0010.DpoFlg = 0 And QVAC0010.ShpSts <> 3 And QVSP0010.ShpSts = 1 "
        "And (QVSP0010.DenKBN = 2 Or QVSP0010.DenKBN = 15)");
    // Each flag turns true on any row: an OdrType 1 order, an OdrType 0 order, an OdrType 0 line
    // with zero instructed quantity, and a line with a nonempty currency code.
    bool itemAdded = false, basic = false, basicWithoutInstruction = false, foreign = false;
    for (const auto& r : rows) {
        const long long type = r.at("OdrType").toInt64();
        itemAdded |= type == 1;
        basic |= type == 0;
        basicWithoutInstruction |= type == 0 && r.at("IndVal").toDouble() == 0;
        foreign |= !r.at("CurrCD").toString().empty();
    }
    EXPECT_TRUE(itemAdded);
    EXPECT_TRUE(basic);
    EXPECT_TRUE(basicWithoutInstruction);
    EXPECT_TRUE(foreign);
}

// The inquiry list's marks, late colouring and the lines it leaves out.
TEST_F(DemoDatabase, StatusListHasEveryMarkAndLateLines)
{
    // The fixed build date. LimDate and ShpDate are YYYYMMDD strings, so a plain string comparison
    // orders them as dates.
    const std::string today = "20261214";
    std::set<std::string> marks;
    bool lateOpen = false, lateShipped = false, skippedOpen = false, kind16 = false, deleted = false;
    // The left join keeps every shipment line and brings in its order's header status as OrderSts,
    // which the skip rule below needs.
    for (const auto& r : Query("Select QVSP0010.*, QVAC0010.ShpSts As OrderSts From QVSP0010 "
                               "Left Join QVAC0010 On QVSP0010.AccNo = QVAC0010.AccNo")) {
        const long long sts = r.at("ShpSts").toInt64();
        const long long den = r.at("DenKBN").toInt64();
        const double val = r.at("ShpVal").toDouble();
        const std::string lim = r.at("LimDate").toString();
        // Deleted lines, kind-16 lines and status-1 lines of fully shipped orders are only noted
        // and then skipped. Only the remaining rows get the mark the list would show.
        if (r.at("DpoFlg").toInt64() != 0) {
            deleted = true;
            continue;
        }
        if (den == 16) {
            kind16 = true;
            continue;
        }
        if (sts == 1 && r.at("OrderSts").toInt64() == 3) {
            skippedOpen = true;
            continue;
        }
        const char* mark = "";
        // Status 1 splits on whether the slip kind is 0. Status 3 splits on whether the kind is
        // 15, and then on the sign of the quantity. For example, a kind-15 line at status 3 with
        // ShpVal -2 gets 返, one with 0 or more gets 代, and any other kind gets 出. An unknown
        // status leaves an empty mark, which would make the set comparison fail.
        switch (sts) {
        case 1: mark = den != 0 ? "未" : "待"; break;
        case 2: mark = "中"; break;
        case 3: mark = den != 15 ? "出" : (val >= 0 ? "代" : "返"); break;
        case 4: mark = "検"; break;
        case 5: mark = "買"; break;
        }
        marks.insert(mark);
        // A late open line is still at status 1 with a limit before 20261214. A late shipped line
        // was shipped on a date later than its limit.
        lateOpen |= sts == 1 && lim < today;
        lateShipped |= sts == 3 && lim < r.at("ShpDate").toString();
    }
    EXPECT_EQ(marks, (std::set<std::string> {"未", "待", "中", "出", "代", "返", "検", "買"}));
    EXPECT_TRUE(lateOpen);
    EXPECT_TRUE(lateShipped);
    EXPECT_TRUE(skippedOpen);
    EXPECT_TRUE(kind16);
    EXPECT_TRUE(deleted);
}

// The inquiry's list reports of C004 each run onto a second page (more
// than 14 lines) and total two currencies; late, scheduled and shipped
// lines of other customers follow on pages of their own.
TEST_F(DemoDatabase, ListReportsOfOneCustomerTakeTwoPagesAndTwoCurrencies)
{
    // The shared From clause joins each shipment line to its order and order line. product adds
    // the customer's product row, matched on customer, code, name and currency, so lines without
    // such a row drop out of the delay and shipped reports.
    const std::string from =
        " From ((QVSP0010 Inner Join QVAC0010 On QVSP0010.AccNo = QVAC0010.AccNo)"
        " Inner Join QVAC0020 On QVSP0010.AccNo = QVAC0020.AccNo And QVSP0010.AccSubNo = QVAC0020.AccSubNo)";
    const std::string product =
        " Inner Join QVMT0020 On QVAC0010.CustCD = QVMT0020.CustCD And QVAC0010.HinCD = QVMT0020.HinCD"
        " And QVAC0010.HinName = QVMT0020.HinName And QVAC0010.CurrCD = QVMT0020.CurrCD";
    // Live lines at status 1 of kinds 0, 2 and 15. The delay report adds an overdue limit and a
    // remaining quantity of at least 1; the schedule report adds any positive remainder.
    const std::string open = " Where QVSP0010.DpoFlg = 0 And QVSP0010.DenKBN In (0, 2, 15) And QVSP0010.ShpSts = 1";
    const struct {
        const char* report;
        std::string sql;
    } reports[] = {
        {"delay", "Select QVSP0010.CustCD, QVSP0010.CurrCD" + from + product + open +
                      " And QVSP0010.LimDate < '20261214' And QVAC0010.ZanVal >= 1"},
        {"schedule", "Select QVSP0010.CustCD, QVSP0010.CurrCD" + from + open + " And QVAC0010.ZanVal > 0"},
        {"shipped", "Select QVSP0010.CustCD, QVSP0010.CurrCD" + from + product +
                        " Where QVSP0010.DpoFlg = 0 And QVSP0010.DenKBN In (2, 14, 15) And QVSP0010.ShpSts >= 3"},
    };
    for (const auto& r : reports) {
        std::size_t c004 = 0;
        std::set<std::string> currencies, others;
        for (const auto& l : Query(r.sql)) {
            const std::string cust = l.at("CustCD").toString();
            if (cust == "C004") {
                ++c004;
                currencies.insert(l.at("CurrCD").toString());
            } else {
                others.insert(cust);
            }
        }
        // A page holds 14 lines, so anywhere from 15 to 27 lines of C004 fill exactly two pages.
        EXPECT_GT(c004, 14u) << r.report;
        EXPECT_LT(c004, 28u) << r.report;   // two pages, not three
        EXPECT_EQ(currencies, (std::set<std::string> {"", "USD"})) << r.report;
        // At least two other customers must appear in each report, so lines of other customers
        // follow C004's pages.
        EXPECT_GE(others.size(), 2u) << r.report;
    }
}

// The inquiry's product condition is a prefix of the line's own HinCD (the
// customer's code), typed into a single-byte box of 25 bytes: every line's
// code fits that box, and one customer's prefix picks its product alone.
TEST_F(DemoDatabase, ProductCodesOfTheLinesCanBeTypedAsTheInquiryCondition)
{
    // Every line's HinCD must be nonempty, at most 25 Shift JIS bytes long, and single-byte
    // throughout, so it can be typed whole into the inquiry box.
    for (const auto& r : Query("Select HinCD From QVSP0010")) {
        const std::string hin = r.at("HinCD").toString();
        EXPECT_FALSE(hin.empty());
        EXPECT_LE(SjisByteLen(hin), 25) << hin;
        EXPECT_EQ(SjisByteLen(hin), Utf8CharCount(hin)) << hin;   // single-byte only
    }
    // Within C001, the prefix H001-1 must match lines of one distinct customer product code only.
    const Rows c001 = Query("Select Distinct AccHinCD From QVSP0010 Where CustCD = 'C001' And HinCD Like 'H001-1*'");
    ASSERT_EQ(c001.size(), 1u);
    EXPECT_EQ(c001[0].at("AccHinCD").toString(), "SP-CN10P-01");
}

// Every row a builder reads for a line is there, and the numbers agree.
TEST_F(DemoDatabase, RowsOfEveryLineAreConsistent)
{
    const Rows lines = Query("Select * From QVSP0010");
    ASSERT_FALSE(lines.empty());
    // Slip numbers of lines at status 2 or higher must be positive and unique across the demo.
    // maxSlip keeps the largest one for the company counter check at the end.
    std::set<double> slips;
    double maxSlip = 0;
    for (const auto& l : lines) {
        const std::string acc = l.at("AccNo").toString();
        const std::string where = " Where AccNo = " + acc;
        const Rows order = Query("Select * From QVAC0010" + where);
        ASSERT_EQ(order.size(), 1u) << acc;
        const auto& o = order[0];
        // The order line and all four QVEI tables must have a row for this order, and the QVEI
        // rows must be live.
        EXPECT_TRUE(DBExists("Select * From QVAC0020" + where + " And AccSubNo = " + l.at("AccSubNo").toString()));
        for (const char* t : {"QVEI0010", "QVEI0011", "QVEI0012", "QVEI0013"})
            EXPECT_TRUE(DBExists(std::string("Select * From ") + t + where + " And DpoFlg = 0")) << t << " " << acc;
        EXPECT_TRUE(DBExists("Select * From QVMT0020 Where CustCD = " + Q(o.at("CustCD").toString()) +
                             " And HinCD = " + Q(o.at("HinCD").toString()) +
                             " And HinName = " + Q(o.at("HinName").toString()) +
                             " And CurrCD = " + Q(o.at("CurrCD").toString()) + " And DpoFlg = 0"))
            << acc;
        EXPECT_EQ(l.at("CustCD").toString(), o.at("CustCD").toString());
        EXPECT_EQ(l.at("CurrCD").toString(), o.at("CurrCD").toString());

        // Arrival = ship date + the destination's lead days.
        const Rows cust = Query("Select VANCD From QVMT0040 Where CustCD = " + Q(l.at("CustCD").toString()));
        ASSERT_EQ(cust.size(), 1u);
        // The destination is found by the first six characters of the customer's VANCD together
        // with the line's PayDstCD. Exactly one live row must match, and its lead days must be
        // positive.
        const Rows dst = Query("Select PayNeedDays From QVMT0050 Where CustCoCD = " +
                               Q(cust[0].at("VANCD").toString().substr(0, 6)) +
                               " And PayDstCD = " + Q(l.at("PayDstCD").toString()) + " And DpoFlg = 0");
        ASSERT_EQ(dst.size(), 1u) << acc;
        const int lead = static_cast<int>(dst[0].at("PayNeedDays").toInt64());
        EXPECT_GT(lead, 0);
        // DemoDate adds the lead days across month and year ends, e.g. ship date 20261214 with a
        // lead of 18 gives 20270101.
        EXPECT_EQ(l.at("ArvExpDate").toString(), DemoDate(l.at("ShpDate").toString(), lead)) << acc;

        for (const char* col : {"LimDate", "ShpDate", "ArvExpDate", "UpdDate"})
            EXPECT_TRUE(IsDate8(l.at(col).toString())) << col << " " << acc;
        // Ship dates must stay between 20261101 and 20270131, compared as YYYYMMDD strings.
        EXPECT_GE(l.at("ShpDate").toString(), "20261101");
        EXPECT_LE(l.at("ShpDate").toString(), "20270131");

        // Lines at status 2 or above carry a slip number; lines below status 2 must have 0.
        if (l.at("ShpSts").toInt64() >= 2) {
            const double slip = l.at("ShpNo").toDouble();
            EXPECT_GT(slip, 0) << acc;
            EXPECT_TRUE(slips.insert(slip).second) << "slip " << slip << " twice";
            maxSlip = std::max(maxSlip, slip);
        } else {
            EXPECT_EQ(l.at("ShpNo").toDouble(), 0) << acc;
        }
    }
    // The next slip drawn follows every slip of the demo.
    const Rows company = Query("Select ShpDenNo From QVMT0010");
    // The company's ShpDenNo must equal the largest demo slip exactly, not merely exceed it.
    EXPECT_EQ(company.at(0).at("ShpDenNo").toDouble(), maxSlip);
}

TEST_F(DemoDatabase, OrderTotalsFollowTheirShippedLines)
{
    // For each order, shipped is the sum of ShpVal over its live lines at status 3 or above. The
    // order header must carry that sum, and ZanVal must be AccVal minus it.
    for (const auto& o : Query("Select * From QVAC0010")) {
        const std::string acc = o.at("AccNo").toString();
        double shipped = 0;
        for (const auto& l : Query("Select ShpVal From QVSP0010 Where AccNo = " + acc +
                                   " And ShpSts >= 3 And DpoFlg = 0"))
            shipped += l.at("ShpVal").toDouble();
        EXPECT_DOUBLE_EQ(o.at("ShpVal").toDouble(), shipped) << acc;
        EXPECT_DOUBLE_EQ(o.at("ZanVal").toDouble(), o.at("AccVal").toDouble() - shipped) << acc;
        // Expected header status: 1 when nothing has shipped, 3 when the remainder is zero or
        // less, otherwise 2. For example, 12 ordered with 3 shipped leaves 9 and gives status 2,
        // as in the inserter test below.
        const long long expected = shipped == 0 ? 1 : (o.at("AccVal").toDouble() - shipped <= 0 ? 3 : 2);
        EXPECT_EQ(o.at("ShpSts").toInt64(), expected) << acc;

        // Each order line's ShpVal must equal the same sum restricted to that line's AccSubNo.
        for (const auto& ol : Query("Select * From QVAC0020 Where AccNo = " + acc)) {
            double lineShipped = 0;
            for (const auto& l : Query("Select ShpVal From QVSP0010 Where AccNo = " + acc + " And AccSubNo = " +
                                       ol.at("AccSubNo").toString() + " And ShpSts >= 3 And DpoFlg = 0"))
                lineShipped += l.at("ShpVal").toDouble();
            EXPECT_DOUBLE_EQ(ol.at("ShpVal").toDouble(), lineShipped) << acc;
        }
    }
}

// Sales rows worked out by hand from the customers' terms.
TEST_F(DemoDatabase, SalesRowsAsTheShipmentBookedThem)
{
    // C001: truncating amounts, half-up tax, 10 %, closing day 20; 100 at 125.5 yen
    // shipped 2026-12-03.
    const Rows yen = Query("Select * From QVUA0010 Where AccNo = 260001");
    ASSERT_EQ(yen.size(), 1u);
    EXPECT_EQ(yen[0].at("SeqNo").toInt64(), 1);
    EXPECT_DOUBLE_EQ(yen[0].at("Tan").toDouble(), 125.5);
    EXPECT_DOUBLE_EQ(yen[0].at("UriVal").toDouble(), 100);
    // 100 x 125.5 gives 12550 exactly. 10 % of that is 1255 with nothing to round, and the total
    // is 13805.
    EXPECT_DOUBLE_EQ(yen[0].at("UriKin").toDouble(), 12550);
    EXPECT_DOUBLE_EQ(yen[0].at("UriTax").toDouble(), 1255);
    EXPECT_DOUBLE_EQ(yen[0].at("UriTotalKin").toDouble(), 13805);
    EXPECT_EQ(yen[0].at("ShpDate").toString(), "20261203");
    EXPECT_EQ(yen[0].at("SalCloseYM").toString(), "202612");
    // Shipped on the 3rd, before closing day 20, so both the sales and the customer closing months
    // are 202612.
    EXPECT_EQ(yen[0].at("CustCloseYM").toString(), "202612");

    // C003: US dollars, half-up amounts, tax rounded up to three decimals; 100 at 1.235.
    const Rows usd = Query("Select * From QVUA0010 Where AccNo = 260007");
    ASSERT_EQ(usd.size(), 1u);
    // A USD sale leaves the yen amount at 0 and carries its figures in the Gai columns: 100 x
    // 1.235 = 123.5, 10 % tax 12.35, total 135.85.
    EXPECT_DOUBLE_EQ(usd[0].at("UriKin").toDouble(), 0);
    EXPECT_DOUBLE_EQ(usd[0].at("GaiUriKin").toDouble(), 123.5);
    EXPECT_DOUBLE_EQ(usd[0].at("GaiUriTax").toDouble(), 12.35);
    EXPECT_DOUBLE_EQ(usd[0].at("GaiUriTotalKin").toDouble(), 135.85);
    EXPECT_EQ(usd[0].at("CurrCD").toString(), "USD");

    // No sales rows for customers that do not book at shipment.
    EXPECT_FALSE(DBExists("Select * From QVUA0010 Where CustCD In ('C002', 'C005')"));
    // Every shipped line of a customer that books at shipment has its row.
    for (const auto& l : Query("Select QVSP0010.AccNo, QVSP0010.AccSubNo, QVSP0010.ShpSubNo From QVSP0010 "
                               "Inner Join QVMT0040 On QVSP0010.CustCD = QVMT0040.CustCD "
                               "Where QVMT0040.SalKBN = 0 And QVSP0010.ShpSts >= 3 And QVSP0010.DpoFlg = 0"))
        EXPECT_TRUE(DBExists("Select * From QVUA0010 Where AccNo = " + l.at("AccNo").toString() +
                             " And AccSubNo = " + l.at("AccSubNo").toString() +
                             " And ShpSubNo = " + l.at("ShpSubNo").toString()))
            << l.at("AccNo").toString();
}

TEST_F(DemoDatabase, ShippedLineWithInstructionAndAttachedRows)
{
    // At least one shipped line (status 3) must have a QVSP0022 row keyed to it on all three keys,
    // and QVSP0012 must hold at least one row.
    EXPECT_TRUE(DBExists("Select * From QVSP0022 Inner Join QVSP0010 On QVSP0022.AccNo = QVSP0010.AccNo "
                         "And QVSP0022.AccSubNo = QVSP0010.AccSubNo And QVSP0022.ShpSubNo = QVSP0010.ShpSubNo "
                         "Where QVSP0010.ShpSts = 3"));
    EXPECT_TRUE(DBExists("Select * From QVSP0012"));
}

TEST_F(DemoDatabase, RemarksInKanjiAndHalfWidthKana)
{
    // For every line, AccBiko must be single-byte throughout, while both Kan remark columns must
    // hold double-byte text.
    for (const auto& l : Query("Select AccBiko, KanAccBiko, KanOdrBiko From QVSP0010")) {
        const std::string kana = l.at("AccBiko").toString();
        EXPECT_EQ(SjisByteLen(kana), Utf8CharCount(kana)) << kana;   // single-byte only
        EXPECT_TRUE(HasDoubleByte(l.at("KanAccBiko").toString()));
        EXPECT_TRUE(HasDoubleByte(l.at("KanOdrBiko").toString()));
    }
}

// ---- the inserters --------------------------------------------------------------

class DemoInserters : public ::testing::Test {
protected:
    // Each inserter test starts from a fresh database file in its own TempDir that holds only the
    // demo schema. The test reaches it through its own DbConnection, not the process-wide one.
    void SetUp() override
    {
        path = dir.file("QVDB0010.MDB");
        ASSERT_TRUE(DBCreateDatabase(path, kKey));
        db = DbConnection::Open(path, false, kKey);
        ASSERT_TRUE(db);
        std::string error;
        ASSERT_TRUE(CreateDemoSchema(*db, &error)) << error;
    }

    // Row count of table, or -1 when the count query cannot be opened.
    long long Count(const std::string& table)
    {
        RecordsetPtr rs = db->OpenRecordset("Select Count(*) As N From " + table);
        return rs ? rs->Field(0).toInt64() : -1;
    }

    TempDir dir;
    std::string path;
    std::unique_ptr<DbConnection> db;
};

TEST_F(DemoInserters, RefuseNamesTheSchemaDoesNotKnow)
{
    // Each case must be refused with an error containing the given text. The second case uses a
    // column name that carries SQL, which must be rejected as an unknown column rather than run.
    struct Case {
        const char* table;
        DemoRow row;
        const char* message;
    };
    const Case cases[] = {
        {"QVXX0001", {{"CustCD", "C1"}}, "no table QVXX0001"},
        {"QVMT0040", {{"CustCD", "C1"}, {"CustCD) VALUES ('x'); --", "y"}}, "no column"},
        {"QVMT0040", {{"CustCD", "C1"}, {"Nonexistent", 1}}, "no column Nonexistent"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InsertDemoRow(*db, c.table, c.row, &error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // None of the refused inserts may leave a row behind, including partial rows from the cases
    // whose first column was valid.
    EXPECT_EQ(Count("QVMT0040"), 0);
}

TEST_F(DemoInserters, StoreValuesAsWrittenInTheColumnsType)
{
    std::string error;
    // The table name is accepted in lower case. Each value is stored in its column's type: the
    // text 1 in numeric SalKBN reads back as 1, 20.0 in CloseDay as 20, and the number 1 in text
    // FrcKBN as "1". The quote and trailing blanks in CustName are kept.
    ASSERT_TRUE(InsertDemoRow(*db, "qvmt0040",
                              {{"CustCD", "0012"}, {"CustName", "O'Brien 商会  "}, {"SalKBN", "1"},
                               {"CloseDay", 20.0}, {"FrcKBN", 1}},
                              &error))
        << error;
    RecordsetPtr rs = db->OpenRecordset("Select CustCD, CustName, SalKBN, CloseDay, FrcKBN, CustKana From QVMT0040");
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->Field("CustCD"), Variant("0012"));
    EXPECT_EQ(rs->Field("CustName"), Variant("O'Brien 商会  "));
    EXPECT_EQ(rs->Field("SalKBN"), Variant(1));
    EXPECT_EQ(rs->Field("CloseDay"), Variant(20));
    EXPECT_EQ(rs->Field("FrcKBN"), Variant("1"));
    EXPECT_EQ(rs->Field("CustKana"), Variant(""));   // left out: the default
}

TEST_F(DemoInserters, OrderWithItsLinesForAFixture)
{
    std::string error;
    // The company row supplies the 8 % tax rate that the sales row below is computed with.
    ASSERT_TRUE(InsertDemoRow(*db, "QVMT0010", {{"TaxPer", 8}, {"CloseDay", 0}}, &error)) << error;
    DemoCustomer c;
    c.custCD = "K1";
    c.custName = "テスト";
    c.frcKBN = "1";        // amounts rounded up
    c.taxFrcKBN = "0";     // tax truncated
    ASSERT_TRUE(InsertDemoCustomer(*db, c, &error)) << error;

    DemoOrder o;
    o.accNo = 42;
    o.custCD = "K1";
    o.odrNo = "PO'42";
    o.unitPrice = 10.25;
    o.lines.resize(2);
    o.lines[0].indVal = 7;
    o.lines[0].limDate = "20261220";
    DemoShipment s;
    s.shpSts = 3;
    s.shpVal = 3;
    s.shpDate = "20261210";
    s.bookSales = true;
    o.lines[0].shipments.push_back(s);
    // The same DemoShipment is reused for the second shipment with only status and quantity
    // changed, so it keeps the ship date of the first.
    s.shpSts = 1;
    s.shpVal = 4;
    s.bookSales = true;    // not shipped: no sales row
    o.lines[0].shipments.push_back(s);
    o.lines[1].indVal = 5;
    ASSERT_TRUE(InsertDemoOrder(*db, o, &error)) << error;

    RecordsetPtr ord = db->OpenRecordset("Select * From QVAC0010 Where AccNo = 42");
    ASSERT_TRUE(ord && !ord->IsEOF());
    EXPECT_EQ(ord->Field("AccVal").toDouble(), 12);
    EXPECT_EQ(ord->Field("ShpVal").toDouble(), 3);
    EXPECT_EQ(ord->Field("ZanVal").toDouble(), 9);
    EXPECT_EQ(ord->Field("ShpSts").toInt64(), 2);
    EXPECT_EQ(ord->Field("AccKin").toDouble(), 123);   // 12 x 10.25 = 123

    RecordsetPtr lines = db->OpenRecordset("Select ShpSubNo, AccSubNo, ShpKin, OdrNo From QVSP0010 Order By ShpSubNo");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->RecordCount(), 2);
    EXPECT_EQ(lines->Field("ShpSubNo").toInt64(), 1);
    EXPECT_EQ(lines->Field("ShpKin").toDouble(), 31);   // 30.75 rounded up
    EXPECT_EQ(lines->Field("OdrNo").toString(), "PO'42");
    lines->MoveNext();
    EXPECT_EQ(lines->Field("ShpSubNo").toInt64(), 2);
    // The second shipment also belongs to the first order line (AccSubNo 1) and is numbered
    // ShpSubNo 2.
    EXPECT_EQ(lines->Field("AccSubNo").toInt64(), 1);

    RecordsetPtr sales = db->OpenRecordset("Select * From QVUA0010");
    ASSERT_TRUE(sales);
    ASSERT_EQ(sales->RecordCount(), 1);
    // Only the shipped quantity gets a sales row: 31 yen at 8 % is 2.48, truncated to 2, for a
    // total of 33.
    EXPECT_EQ(sales->Field("UriKin").toDouble(), 31);
    EXPECT_EQ(sales->Field("UriTax").toDouble(), 2);    // 2.48 truncated
    EXPECT_EQ(sales->Field("UriTotalKin").toDouble(), 33);
    EXPECT_EQ(Count("QVAC0020"), 2);
    // QVAC0020 holds one row per order line; QVEI0012 holds a single row for the order.
    EXPECT_EQ(Count("QVEI0012"), 1);
}

// ---- the installation ------------------------------------------------------------

TEST(DemoInstallation, ExistingDatabaseIsLeftAlone)
{
    // An existing database file makes both entry points refuse without overwriting it, and
    // CreateDemoInstallation writes no PLOVAN.INI either.
    TempDir tmp;
    const std::string db = tmp.file("QVDB0010.MDB");
    WriteFileBytes(db, "keep me");
    std::string error;
    EXPECT_FALSE(CreateDemoInstallation(tmp.path().string(), &error));
    EXPECT_NE(error.find("QVDB0010.MDB already exists"), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(db), "keep me");
    EXPECT_FALSE(fs::exists(tmp.file("PLOVAN.INI")));

    EXPECT_FALSE(CreateDemoDatabase(db, tmp.path().string(), kKey, &error));
    EXPECT_EQ(ReadFileBytes(db), "keep me");
}

TEST(DemoInstallation, FolderThatPlovanIniCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    TempDir tmp;
    // Two folder names that PLOVAN.INI cannot hold, one with a character outside code page 932 and
    // one of 240 characters. Each must be refused with a message, and the folder must not even be
    // created.
    const std::string notSjis = tmp.file("demo-\xF0\x9F\x98\x80");   // an emoji: no code-page-932 form
    const std::string tooLong = tmp.file(std::string(240, 'd'));
    for (const std::string& dir : {notSjis, tooLong}) {
        std::string error;
        EXPECT_FALSE(CreateDemoInstallation(dir, &error)) << dir;
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(fs::exists(dir)) << dir;
    }
}

TEST(DemoInstallation, FailedBuildLeavesNoFile)
{
    TempDir tmp;
    // The database's own folder does not exist, so the build fails. The temporary folder must stay
    // empty afterwards, with no partial file.
    const std::string db = tmp.file("missing-folder/QVDB0010.MDB");
    std::string error;
    EXPECT_FALSE(CreateDemoDatabase(db, tmp.path().string(), kKey, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST(DemoDates, CountDaysAcrossMonthsAndYears)
{
    struct Case {
        const char* from;
        int days;
        const char* to;
    };
    // The cases cover zero days, a year end crossed forward and backward, a month end crossed
    // backward, the leap day 20240229 and the non-leap step from 20250228 to 20250301.
    const Case cases[] = {
        {"20261214", 0, "20261214"},  {"20261214", 18, "20270101"}, {"20261214", -14, "20261130"},
        {"20240228", 1, "20240229"},  {"20250228", 1, "20250301"},  {"20270101", -1, "20261231"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DemoDate(c.from, c.days), c.to) << c.from << " " << c.days;
}

} // namespace

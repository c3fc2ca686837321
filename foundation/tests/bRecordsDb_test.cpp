// Unit price, one-value look-up and slip counter on a real encrypted
// database.
#include "SchemaDbFixture.h"
#include "bRecords.h"

#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fills the schema database with customers, orders, products, order lines and shipment lines for
// the unit-price cases.
class UnitPrice : public SchemaDbFixture {
protected:
    void SetUp() override
    {
        // The base setup must run first so the database and its tables exist before the inserts.
        SchemaDbFixture::SetUp();
        // Customers: K0 takes the order's price, K1 and K2 the product master's.
        Exec("Insert Into QVMT0040 (CustCD, TankaSaiyoKBN, DpoFlg) Values ('K0', 0, 0)");
        Exec("Insert Into QVMT0040 (CustCD, TankaSaiyoKBN, DpoFlg) Values ('K1', 1, 0)");
        Exec("Insert Into QVMT0040 (CustCD, TankaSaiyoKBN, DpoFlg) Values ('K2', 2, 1)");
        // Orders.
        Order(100, "K0", "HA", "", 90, 0);
        Order(101, "K0", "HA", "USD", 0, 1.5);
        Order(200, "K1", "HB", "", 100, 0);
        Order(201, "K1", "HB", "USD", 0, 1.1);
        Order(202, "K1", "HC", "", 100, 0);
        Order(203, "K1", "HNONE", "", 100, 0);
        Order(204, "K2", "HD", "", 100, 0);
        Order(205, "CX", "HB", "", 77, 0);
        // Products: switch to a new price from 2024-04-01.
        Product("K1", "HB", "", 100, 120, "20240401", 0);
        Product("K1", "HB", "USD", 1.1, 1.3, "20240401", 0);
        Product("K1", "HC", "", 100, 0, "20240401", 0);
        Product("K2", "HD", "", 100, 120, "20240401", 1);   // deleted rows still count
        Product("CX", "HB", "", 500, 600, "20240401", 0);
        // Order lines and their due dates.
        for (int acc : {100, 101, 200, 201, 202, 203, 204, 205}) {
            OrderLine(acc, 1, "20240331");
            OrderLine(acc, 2, "20240401");
            OrderLine(acc, 3, "20240402");
            OrderLine(acc, 4, "");
            OrderLine(acc, 5, "20240325");
        }
        // Shipment lines.
        Line(100, 1, 1, 3, "", 88, 0, "");
        Line(101, 1, 1, 3, "USD", 0, 1.45, "");
        Line(200, 1, 1, 3, "", 95, 0, "");             // shipped: keeps its own price
        Line(200, 5, 2, 1, "", 0, 0, "20240405");      // unshipped, arrival decides
        Line(200, 1, 3, 1, "", 0, 0, " ");             // unshipped, no arrival date
        Line(200, 2, 4, 1, "", 0, 0, "20240331");      // arrival before the switch
        Line(201, 1, 1, 3, "USD", 0, 1.25, "");
        Line(201, 1, 2, 1, "USD", 0, 0, "20240401");
        Line(202, 5, 1, 1, "", 0, 0, "20240405");
    }

    void Order(int accNo, const char* cust, const char* hin, const char* curr, double accTan,
               double gaiTan)
    {
        Exec("Insert Into QVAC0010 (AccNo, CustCD, HinCD, HinName, CurrCD, AccTan, GaiTan, DpoFlg) "
             "Values (" + std::to_string(accNo) + ", '" + cust + "', '" + hin + "', '品名 " + hin +
             "', '" + curr + "', " + Variant(accTan).toString() + ", " +
             Variant(gaiTan).toString() + ", 0)");
    }
    void Product(const char* cust, const char* hin, const char* curr, double accTan,
                 double swichTan, const char* swichDay, int dpo)
    {
        Exec(std::string("Insert Into QVMT0020 (CustCD, HinCD, HinName, CurrCD, AccTan, SwichTan, "
                         "SwichDay, DpoFlg) Values ('") + cust + "', '" + hin + "', '品名 " + hin +
             "', '" + curr + "', " + Variant(accTan).toString() + ", " +
             Variant(swichTan).toString() + ", '" + swichDay + "', " + std::to_string(dpo) + ")");
    }
    void OrderLine(int accNo, int accSubNo, const char* limDate)
    {
        Exec("Insert Into QVAC0020 (AccNo, AccSubNo, LimDate) Values (" + std::to_string(accNo) +
             ", " + std::to_string(accSubNo) + ", '" + limDate + "')");
    }
    // Inserts through ShipmentInsertSql, so the test row has the same shape as rows written by the
    // library.
    void Line(int accNo, int accSubNo, int shpSubNo, int shpSts, const char* curr, double tan,
              double gaiTan, const char* arvExpDate)
    {
        ShipmentRec rec;
        rec.AccNo = accNo;
        rec.AccSubNo = static_cast<std::int16_t>(accSubNo);
        rec.ShpSubNo = static_cast<std::int16_t>(shpSubNo);
        rec.ShpSts = static_cast<std::int16_t>(shpSts);
        rec.CurrCD = curr;
        rec.Tan = tan;
        rec.GaiTan = gaiTan;
        rec.ArvExpDate = arvExpDate;
        Exec(ShipmentInsertSql(rec));
    }
};

} // namespace

TEST_F(UnitPrice, ByAdoptionKindCurrencyAndSwitchDate)
{
    struct Case {
        double accNo;
        std::int16_t accSubNo;
        std::optional<std::int16_t> shpSubNo;
        double expected;
        const char* what;
    };
    const Case cases[] = {
        // kind 0: the order's own price, or the shipment line's
        {100, 1, std::nullopt, 90, "yen order"},
        {101, 1, std::nullopt, 1.5, "foreign order"},
        {100, 1, 1, 88, "yen line"},
        {101, 1, 1, 1.45, "foreign line"},
        {205, 1, std::nullopt, 77, "customer missing counts as kind 0"},
        // kind 1: the product master, switch day inclusive
        {200, 1, std::nullopt, 100, "due the day before the switch"},
        {200, 2, std::nullopt, 120, "due on the switch day"},
        {200, 3, std::nullopt, 120, "due after the switch"},
        {200, 4, std::nullopt, 100, "no due date"},
        {201, 1, std::nullopt, 1.1, "foreign, before"},
        {201, 2, std::nullopt, 1.3, "foreign, switch day"},
        {202, 3, std::nullopt, 100, "switch price 0"},
        {203, 2, std::nullopt, 0, "product missing"},
        // kind 2 on a deleted customer and a deleted product: flags not tested
        {204, 2, std::nullopt, 120, "kind 2, deleted rows"},
        // kind 1 with a shipment line
        {200, 1, 1, 95, "shipped line keeps its price"},
        {200, 5, 2, 120, "unshipped line: arrival 0405 over due 0325"},
        {200, 1, 3, 100, "unshipped line without arrival: due date"},
        {200, 2, 4, 100, "arrival 0331 before the switch although due on it"},
        {201, 1, 1, 1.25, "shipped foreign line"},
        {201, 1, 2, 1.3, "unshipped foreign line arriving on the switch day"},
        {202, 5, 1, 100, "switch price 0 with a line"},
        {200, 1, 9, 0, "shipment line missing"},
        {999, 1, std::nullopt, 0, "order missing"},
    };
    for (const auto& c : cases) {
        bool failed = false;
        EXPECT_EQ(GetUnitPrice(c.accNo, c.accSubNo, c.shpSubNo, &failed), c.expected) << c.what;
        // Missing rows give 0 without setting failed.
        EXPECT_FALSE(failed) << c.what;
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// Dropping the product table makes the look-up fail: it returns 0, sets failed and shows a
// database access box.
TEST_F(UnitPrice, QueryFailureIsReportedApartFromAMissingRow)
{
    Exec("Drop Table QVMT0020");
    bool failed = false;
    EXPECT_EQ(GetUnitPrice(200, 1, std::nullopt, &failed), 0);
    EXPECT_TRUE(failed);
    ASSERT_FALSE(MsgBoxService::shown().empty());
    EXPECT_EQ(MsgBoxService::shown()[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");

    // Reset so this check shows that a missing order leaves failed false, even while the product
    // table is gone.
    failed = false;
    EXPECT_EQ(GetUnitPrice(999, 1, std::nullopt, &failed), 0);
    EXPECT_FALSE(failed);
}

// The stored kind is rounded half to even (2.5 gives 2, 3.5 gives 4) and read from its leading
// number (' 1' and '1a' give 1). Blank or Null gives 0, and 99999 is clamped to 32767.
TEST_F(UnitPrice, PriceAdoptionKindIsOneRoundedNumberOfAnyCustomerRow)
{
    struct Case {
        const char* cust;
        const char* stored;
        std::int16_t kind;
    };
    const Case cases[] = {
        {"T1", "1", 1},     {"T2", "2.5", 2},     {"T3", "3.5", 4},   {"T4", "''", 0},
        {"T5", "Null", 0},  {"T6", "' 1'", 1},   {"T7", "'1a'", 1}, {"T8", "99999", 32767},
    };
    for (const Case& c : cases)
        Exec("Insert Into QVMT0040 (CustCD, TankaSaiyoKBN, DpoFlg) Values ('" + std::string(c.cust) + "', " +
             c.stored + ", 0)");
    bool failed = false;
    for (const Case& c : cases)
        EXPECT_EQ(GetCustTankaSaiyoKBN(c.cust, &failed), c.kind) << c.stored;
    // The deletion flag is not checked.
    EXPECT_EQ(GetCustTankaSaiyoKBN("K2", &failed), 2);   // flagged deleted: still read
    EXPECT_EQ(GetCustTankaSaiyoKBN("nobody", &failed), 0);
    EXPECT_FALSE(failed);

    // With the table gone the result is 0 and failed is set.
    Exec("Drop Table QVMT0040");
    EXPECT_EQ(GetCustTankaSaiyoKBN("K1", &failed), 0);
    EXPECT_TRUE(failed);
}

// The criteria may start with or without "Where". SqlQuote doubles single quotes. Numbers come
// back as Variant text ("0", "1.5"), while Null and a missing row both give "".
TEST_F(UnitPrice, LookupOfOneValue)
{
    Exec("Insert Into QVMT0040 (CustCD, CustName, VANCD) Values ('K''9', 'O''Brien 商会', Null)");
    bool failed = false;
    EXPECT_EQ(DBLookup("LimDate", "QVAC0020", "AccNo = 200 And AccSubNo = 2", &failed), "20240401");
    EXPECT_EQ(DBLookup("LimDate", "QVAC0020", "Where AccNo = 200 And AccSubNo = 3", &failed),
              "20240402");
    EXPECT_EQ(DBLookup("CustName", "QVMT0040", "CustCD = '" + SqlQuote("K'9") + "'", &failed),
              "O'Brien 商会");
    EXPECT_EQ(DBLookup("AccTan", "QVAC0010", "AccNo = 101", &failed), "0");
    EXPECT_EQ(DBLookup("GaiTan", "QVAC0010", "AccNo = 101", &failed), "1.5");
    EXPECT_EQ(DBLookup("VANCD", "QVMT0040", "CustCD = 'K''9'", &failed), "");   // Null
    EXPECT_EQ(DBLookup("CustName", "QVMT0040", "CustCD = 'nobody'", &failed), "");
    EXPECT_FALSE(failed);
    EXPECT_TRUE(MsgBoxService::shown().empty());

    // A failed query returns "", sets failed and shows one box.
    EXPECT_EQ(DBLookup("X", "NoSuchTable", "", &failed), "");
    EXPECT_TRUE(failed);
    EXPECT_EQ(MsgBoxService::shown().size(), 1u);
}

namespace {

class SlipCounter : public SchemaDbFixture {
protected:
    // Replaces the whole table with one company row; the value is spliced in as SQL, so "Null"
    // stores a null.
    void SetCounter(const std::string& value)
    {
        Exec("Delete From QVMT0010");
        Exec("Insert Into QVMT0010 (CoCD, ShpDenNo) Values ('01', " + value + ")");
    }
    std::string Stored() { return Scalar("Select ShpDenNo From QVMT0010"); }
};

} // namespace

// The counter runs from 1 to 99999999. The last number, anything above it, 0 and Null all lead to
// 1 or the wrap, and the stored value always equals the number returned.
TEST_F(SlipCounter, AdvancesAndWrapsAfterTheLastNumber)
{
    const std::pair<const char*, double> cases[] = {
        {"0", 1}, {"1", 2}, {"99999998", 99999999}, {"99999999", 1}, {"100000005", 1}, {"Null", 1},
    };
    for (const auto& [stored, next] : cases) {
        SetCounter(stored);
        ASSERT_TRUE(DBBeginTrans());
        EXPECT_EQ(NextShipSlipNo(), next) << stored;
        ASSERT_TRUE(DBCommitTrans());
        EXPECT_EQ(Stored(), Variant(next).toString()) << stored;
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// Numbers drawn in a rolled-back transaction return to the pool: 42 and 43 are undone, and the
// next draw gives 42 again.
TEST_F(SlipCounter, RollbackGivesTheNumberBack)
{
    SetCounter("41");
    ASSERT_TRUE(DBBeginTrans());
    EXPECT_EQ(NextShipSlipNo(), 42);
    EXPECT_EQ(NextShipSlipNo(), 43);
    ASSERT_TRUE(DBRollback());
    EXPECT_EQ(Stored(), "41");
    ASSERT_TRUE(DBBeginTrans());
    EXPECT_EQ(NextShipSlipNo(), 42);
    ASSERT_TRUE(DBCommitTrans());
    EXPECT_EQ(Stored(), "42");
}

TEST_F(SlipCounter, MissingCompanyRowAndFailedUpdateGiveZeroWithTheirMessage)
{
    // The fixture starts with no company row, so the draw gives 0 and message 'データが存在しません'.
    EXPECT_EQ(NextShipSlipNo(), 0);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    // message, CR, the (empty) extra text
    EXPECT_EQ(MsgBoxService::shown()[0].text, "データが存在しません\r");

    MsgBoxService::clear();
    Exec("Drop Table QVMT0010");
    // A failed update shows the database access box first, then 登録されませんでした.
    EXPECT_EQ(NextShipSlipNo(), 0);
    ASSERT_EQ(MsgBoxService::shown().size(), 2u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
    EXPECT_EQ(MsgBoxService::shown()[1].text, "登録されませんでした\r");
}

// Each of two forked processes opens its own connection and draws 500 numbers, one transaction
// each. Starting at 99999500, the 1000 draws run through 99999999, wrap to 1 and end at 501.
TEST_F(SlipCounter, TwoProcessesDrawingAtOnceNeverShareANumber)
{
    // 99999501 to 99999999 (499 numbers), then 1 to 501 across the wrap.
    SetCounter("99999500");
    // Closed before forking so neither child shares the parent's open connection.
    ASSERT_TRUE(DBClose());

    constexpr int kDraws = 500;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        const std::string out = dir.file("draws" + std::to_string(c));
        children[c] = ::fork();
        ASSERT_NE(children[c], -1);
        if (children[c] == 0) {
            int status = 0;
            FILE* f = std::fopen(out.c_str(), "w");
            if (!f || !DBOpen(path, false, kTestConnect))
                ::_exit(2);
            for (int i = 0; i < kDraws && status == 0; ++i) {
                if (!DBBeginTrans()) {
                    status = 3;
                    break;
                }
                const double n = NextShipSlipNo();
                if (n == 0 || !DBCommitTrans())
                    status = 4;
                // Every drawn number is written, even a failed one, so a zero shows up as a
                // repeated value.
                std::fprintf(f, "%.0f\n", n);
            }
            std::fclose(f);
            DBClose();
            ::_exit(status);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    std::set<std::string> numbers;
    std::size_t count = 0;
    for (int c = 0; c < 2; ++c) {
        std::istringstream in(ReadFileBytes(dir.file("draws" + std::to_string(c))));
        for (std::string n; std::getline(in, n);) {
            numbers.insert(n);
            ++count;
        }
    }
    EXPECT_EQ(count, 2u * kDraws);
    // 1000 lines with 1000 distinct numbers prove no number was handed out twice.
    EXPECT_EQ(numbers.size(), 2u * kDraws);
    EXPECT_TRUE(numbers.count("99999999"));
    EXPECT_TRUE(numbers.count("1"));
    EXPECT_TRUE(numbers.count("501"));

    // Reopened in the parent to read the final counter, which must match the last number drawn.
    ASSERT_TRUE(DBOpen(path, false, kTestConnect));
    EXPECT_EQ(Stored(), "501");
}

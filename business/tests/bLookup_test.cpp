// Name look-ups and customer rules on a real encrypted database, with
// live and deleted rows side by side.
#include "BusinessDbFixture.h"
#include "bLookup.h"

namespace {

// Each test starts from BusinessDbFixture's database plus these rows. Live rows (DpoFlg 0) and
// deleted rows (DpoFlg 1) sit under nearby keys, so each look-up shows which flag it honours and
// which it ignores.
class Lookups : public BusinessDbFixture {
protected:
    void SetUp() override
    {
        BusinessDbFixture::SetUp();
        // C001's RSV3 is 58 characters long, 56 dashes then "12", so that part 8 (characters 57
        // and 58) reads exactly "12".
        const std::string rsv3_58 = std::string(56, '-') + "12";
        // The arguments after the name go into the SQL text as they stand, so they carry their own
        // quotes, and "Null" stores a SQL NULL. The tests expect C001's VANCD "103235XYZ" to reach
        // the destinations keyed "103235", its first six characters.
        Customer("C001", "  東京商事  ", "'103235XYZ'", 9, 0, "'1'", "'" + rsv3_58 + "'", 0);
        Customer("C002", "削除済", "'200000'", 3, 1, "'2'", "'AB'", 1);
        // C003's VANCD is empty. A destination with an empty CustCoCD does exist, yet the tests
        // expect no match for it.
        Customer("C003", "空コード", "''", 2, 2, "Null", "Null", 0);
        Customer("C004", "短コード", "'ABC'", 1, 0, "'x'", "''", 0);
        // The apostrophe in this code reaches the table through SqlQuote in Customer, and
        // GetCustName("O'K") must still find the row.
        Customer("O'K", "アポ", "Null", 0, 0, "'0'", "Null", 0);

        // The padded names check trimming. ASCII blanks are expected to be cut from the name,
        // while the full-width blanks of the kanji name stay.
        Destination("103235", "D1", " 第一倉庫 ", "　第一倉庫漢字　", "3", 0);
        Destination("103235", "D2", "削除先", "削除先漢字", "5", 1);
        Destination("103235", "D3", "日数なし", "日数なし漢字", "Null", 0);
        Destination("200000", "D1", "二番", "二番漢字", "4", 0);
        Destination("", "D1", "空", "空漢字", "9", 0);
        // PayNeedDays of 2.5 and 3.5 are expected to come back as 2 and 4, which is rounding half
        // to even.
        Destination("ABC", "D1", "短い", "短い漢字", "2.5", 0);
        Destination("ABC", "D2", "短い2", "短い2漢字", "3.5", 0);

        // Order 500's name has a trailing blank, 503 is deleted and 504 is in USD. For the
        // products, H1 is live both in yen and in USD, H2 is deleted and H3 has no row. This gives
        // one case for each OrderProductIsOpenEvenWhenEmpty row.
        Order(500, "C001", "H1", "品名1 ", "", 0);
        Order(501, "C001", "H2", "品名2", "", 0);
        Order(502, "C001", "H3", "品名3", "", 0);
        Order(503, "C001", "H1", "品名1", "", 1);
        Order(504, "C001", "H1", "品名1", "USD", 0);
        Product("C001", "H1", "品名1", "", 0);
        Product("C001", "H1", "品名1", "USD", 0);
        Product("C001", "H2", "品名2", "", 1);
    }

    // Only the customer code passes through SqlQuote. The name is put inside quotes as given, and
    // van, frc and rsv3 are complete SQL literals.
    void Customer(const std::string& cd, const std::string& name, const std::string& van, int kind,
                  int salKBN, const std::string& frc, const std::string& rsv3, int dpo)
    {
        Exec("Insert Into QVMT0040 (CustCD, CustName, VANCD, CustKBN, SalKBN, FrcKBN, RSV3, DpoFlg) "
             "Values ('" + SqlQuote(cd) + "', '" + name + "', " + van + ", " + std::to_string(kind) +
             ", " + std::to_string(salKBN) + ", " + frc + ", " + rsv3 + ", " + std::to_string(dpo) + ")");
    }
    // A fatal ASSERT in this void helper only ends the helper, so a failed insert shows up as a
    // gtest failure and the test body still runs.
    void Destination(const std::string& co, const std::string& dst, const std::string& name,
                     const std::string& kanName, const std::string& days, int dpo)
    {
        // Stored as written: the trailing blank of a name is part of the fixture.
        auto conn = DbConnection::Open(path, false, kConnect);
        ASSERT_TRUE(conn);
        ASSERT_TRUE(conn->ExecuteNative(
            "INSERT INTO QVMT0050 (CustCoCD, PayDstCD, PayDstName, KanPayDstName, PayNeedDays, DpoFlg) "
            "VALUES ('" + co + "', '" + dst + "', '" + name + "', '" + kanName + "', " + days + ", " +
            std::to_string(dpo) + ")"));
        conn->Close();
    }
    // An empty currency is stored as an empty string, not NULL; the yen products also have CurrCD
    // '', and OrderProductIsOpenEvenWhenEmpty expects the yen orders to find them.
    void Order(int accNo, const std::string& cust, const std::string& hin, const std::string& hinName,
               const std::string& curr, int dpo)
    {
        auto conn = DbConnection::Open(path, false, kConnect);
        ASSERT_TRUE(conn);
        ASSERT_TRUE(conn->ExecuteNative(
            "INSERT INTO QVAC0010 (AccNo, CustCD, HinCD, HinName, CurrCD, DpoFlg) VALUES (" +
            std::to_string(accNo) + ", '" + cust + "', '" + hin + "', '" + hinName + "', '" + curr +
            "', " + std::to_string(dpo) + ")"));
        conn->Close();
    }
    // AccTan tells the two product kinds apart: 100 for a yen row and 1.5 for a currency row.
    // OrderProductIsOpenEvenWhenEmpty reads it back to show which row was opened.
    void Product(const std::string& cust, const std::string& hin, const std::string& hinName,
                 const std::string& curr, int dpo)
    {
        Exec("Insert Into QVMT0020 (CustCD, HinCD, HinName, CurrCD, AccTan, DpoFlg) Values ('" + cust +
             "', '" + hin + "', '" + hinName + "', '" + curr + "', " +
             (curr.empty() ? "100" : "1.5") + ", " + std::to_string(dpo) + ")");
    }
};

} // namespace

// Codes are expected to match whatever their trailing blanks or letter case. A deleted customer or
// destination gives "" just as a missing one does, and neither sets failed or shows a box.
TEST_F(Lookups, NamesTakeLiveRowsOnly)
{
    bool failed = false;
    struct NameCase {
        const char* cust;
        const char* dst;
        const char* name;
        const char* kanName;
        const char* what;
    };
    // C004's VANCD "ABC" is shorter than six characters and is expected to match the "ABC"
    // destinations as a whole.
    const NameCase destinations[] = {
        {"C001", "D1", "第一倉庫", "　第一倉庫漢字　", "live customer and destination"},
        {"C001 ", "D1 ", "第一倉庫", "　第一倉庫漢字　", "codes with trailing blanks"},
        {"c001", "d1", "第一倉庫", "　第一倉庫漢字　", "codes in another letter case"},
        {"C001", "D2", "", "", "deleted destination"},
        {"C002", "D1", "", "", "deleted customer"},
        {"C003", "D1", "", "", "customer without a company code"},
        {"C004", "D1", "短い", "短い漢字", "company code shorter than six"},
        {"CX", "D1", "", "", "missing customer"},
        {"C001", "DX", "", "", "missing destination"},
    };
    for (const auto& c : destinations) {
        EXPECT_EQ(GetPayDstName(c.cust, c.dst, &failed), c.name) << c.what;
        // Only ASCII blanks are trimmed.
        EXPECT_EQ(GetKanPayDstName(c.cust, c.dst, &failed), c.kanName) << c.what;
    }

    // GetCustName is expected to return C001's stored "  東京商事  " with its outer blanks cut.
    EXPECT_EQ(GetCustName("C001", &failed), "東京商事");
    EXPECT_EQ(GetCustName("C002", &failed), "");
    EXPECT_EQ(GetCustName("O'K", &failed), "アポ");
    EXPECT_EQ(GetCustName("CX", &failed), "");
    EXPECT_FALSE(failed);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// The customer row is read whatever its flag: deleted C002 still leads through VANCD "200000" to 4
// days. The destination, by contrast, must be live.
TEST_F(Lookups, LeadDaysFromAnyCustomerRowAndALiveDestination)
{
    struct Case {
        const char* cust;
        const char* dst;
        std::int16_t days;
        const char* what;
    };
    // A NULL PayNeedDays (D3) and a NULL VANCD (O'K) both give 0, the same as a missing row.
    const Case cases[] = {
        {"C001", "D1", 3, "live rows"},
        {"C001", "D2", 0, "deleted destination"},
        {"C001", "D3", 0, "no days stored"},
        {"C002", "D1", 4, "deleted customer still gives its VANCD"},
        {"C003", "D1", 0, "empty company code finds nothing"},
        {"C004", "D1", 2, "2.5 rounds to the even 2"},
        {"C004", "D2", 4, "3.5 rounds to the even 4"},
        {"O'K", "D1", 0, "VANCD Null"},
        {"CX", "D1", 0, "missing customer"},
    };
    bool failed = false;
    for (const auto& c : cases)
        EXPECT_EQ(GetPayNeedDays(c.cust, c.dst, &failed), c.days) << c.what;
    EXPECT_FALSE(failed);
}

// AddDeliveryDays is expected to add the VANCD's days even for a deleted customer, while
// AddPayNeedDays adds nothing then. For example, 20240130 + 3 days (C001 D1) gives 20240202, and
// C002's 4 days give 20240203 only for delivery. A date that is not on the calendar, or an empty
// one, comes back unchanged.
TEST_F(Lookups, TheTwoArrivalDateRulesDifferInTheCustomersFlag)
{
    struct Case {
        const char* ship;
        const char* cust;
        const char* dst;
        const char* delivery;   // AddDeliveryDays: the VANCD whatever the customer's flag
        const char* payNeed;    // AddPayNeedDays: a live customer only
        const char* what;
    };
    const Case cases[] = {
        {"20240130", "C001", "D1", "20240202", "20240202", "live rows, across a month end"},
        {"20240130", "C001 ", "D1 ", "20240202", "20240202", "codes with trailing blanks"},
        {"20240130", "C002", "D1", "20240203", "20240130", "deleted customer"},
        {"20240130", "C001", "D2", "20240130", "20240130", "deleted destination"},
        {"20240130", "C001", "D3", "20240130", "20240130", "no days stored"},
        {"20240130", "C004", "D1", "20240201", "20240201", "2.5 days round to the even 2"},
        {"20240130", "CX", "D1", "20240130", "20240130", "missing customer"},
        {"20240231", "C001", "D1", "20240231", "20240231", "no calendar date"},
        {"", "C001", "D1", "", "", "no date"},
    };
    bool failed = false;
    for (const auto& c : cases) {
        EXPECT_EQ(AddDeliveryDays(c.ship, c.cust, c.dst, &failed), c.delivery) << c.what;
        EXPECT_EQ(AddPayNeedDays(c.ship, c.cust, c.dst, &failed), c.payNeed) << c.what;
    }
    EXPECT_FALSE(failed);
    EXPECT_TRUE(MsgBoxService::shown().empty());

    // Once the destination table is gone, the query fails. The date comes back unchanged, just as
    // with no row, and only failed tells the two cases apart.
    Exec("Drop Table QVMT0050");
    EXPECT_EQ(AddPayNeedDays("20240130", "C001", "D1", &failed), "20240130");
    EXPECT_TRUE(failed);
}

// Of the sales timings shown, only C002's SalKBN 1 gives false. SalKBN 0, SalKBN 2 and a missing
// customer all count as shipment sales.
TEST_F(Lookups, CustomerRulesAndTheirFlagRules)
{
    bool failed = false;
    // Kind and sales timing read the row whatever its flag.
    EXPECT_EQ(GetCustKBN("C001", &failed), 9);
    EXPECT_EQ(GetCustKBN("C002", &failed), 3);
    EXPECT_EQ(GetCustKBN("CX", &failed), 0);
    EXPECT_TRUE(IsShipmentSalesCustomer("C001", &failed));
    EXPECT_FALSE(IsShipmentSalesCustomer("C002", &failed));
    EXPECT_TRUE(IsShipmentSalesCustomer("C003", &failed));   // SalKBN 2
    EXPECT_TRUE(IsShipmentSalesCustomer("CX", &failed));
    // The rounding kind takes the live row only.
    EXPECT_EQ(GetCustFrcKBN("C001", &failed), 1);
    EXPECT_EQ(GetCustFrcKBN("C001   ", &failed), 1);
    EXPECT_EQ(GetCustFrcKBN("C002", &failed), 0);
    EXPECT_EQ(GetCustFrcKBN("C003", &failed), 0);   // Null
    EXPECT_EQ(GetCustFrcKBN("C004", &failed), 0);   // not a number
    EXPECT_EQ(GetCustFrcKBN("CX", &failed), 0);
    // The inquiry's reports round half up without a usable live row.
    EXPECT_EQ(GetCustFrcKBN("C001", &failed, 2), 1);
    EXPECT_EQ(GetCustFrcKBN("C002", &failed, 2), 2);
    EXPECT_EQ(GetCustFrcKBN("C004", &failed, 2), 2);
    EXPECT_EQ(GetCustFrcKBN("CX", &failed, 2), 2);

    // part starts as "unchanged" to show that each call overwrites it. A stored RSV3 is cut as far
    // as it reaches. When RSV3 is NULL, empty or has no row, part is filled with blanks of the
    // part's width: 3 for part 8 and 14 for part 7. Part 9 gives "". Every call here returns true.
    std::string part = "unchanged";
    EXPECT_TRUE(GetCustRsv3Part("C001", 8, part, &failed));
    EXPECT_EQ(part, "12");   // RSV3 of 58 characters: 57 and 58 only
    EXPECT_TRUE(GetCustRsv3Part("C002", 1, part, &failed));
    EXPECT_EQ(part, "AB");   // deleted customer still read
    EXPECT_TRUE(GetCustRsv3Part("C003", 8, part, &failed));
    EXPECT_EQ(part, "   ");  // RSV3 Null
    EXPECT_TRUE(GetCustRsv3Part("C004", 8, part, &failed));
    EXPECT_EQ(part, "   ");  // RSV3 empty
    EXPECT_TRUE(GetCustRsv3Part("CX", 7, part, &failed));
    EXPECT_EQ(part, std::string(14, ' '));
    EXPECT_TRUE(GetCustRsv3Part("C001", 9, part, &failed));
    EXPECT_EQ(part, "");
    EXPECT_FALSE(failed);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A recordset comes back for any existing order, deleted ones included, even when it holds no live
// product row. Only the missing order 999 gives a null pointer.
TEST_F(Lookups, OrderProductIsOpenEvenWhenEmpty)
{
    struct Case {
        double accNo;
        bool present;
        int rows;
        const char* what;
    };
    const Case cases[] = {
        {500, true, 1, "order name with a trailing blank"},
        {501, true, 0, "product deleted"},
        {502, true, 0, "product missing"},
        {503, true, 1, "deleted order still read"},
        {504, true, 1, "foreign-currency product"},
        {999, false, 0, "order missing"},
    };
    bool failed = false;
    for (const auto& c : cases) {
        RecordsetPtr rs = OpenOrderProduct(c.accNo, &failed);
        EXPECT_EQ(static_cast<bool>(rs), c.present) << c.what;
        if (rs) {
            EXPECT_EQ(RsRecordCount(rs), c.rows) << c.what;
            if (c.rows)
                EXPECT_EQ(rs->Field("AccTan").toDouble(), c.accNo == 504 ? 1.5 : 100) << c.what;
            RsClose(rs);
        }
    }
    EXPECT_FALSE(failed);
}

// Our code and name of an order's product, trimmed; "" without the order
// or without a live product row.
TEST_F(Lookups, OrderProductCodeAndName)
{
    // Both columns get outer blanks here. The results are expected trimmed, with the inner blank
    // of "ﾌﾟﾗｸﾞ 1" kept.
    Exec("Update QVMT0020 Set AccHinCD = ' SP-1 ', AccHinName = 'ﾌﾟﾗｸﾞ 1  ' Where HinCD = 'H1' And CurrCD = ''");
    bool failed = false;
    EXPECT_EQ(GetOrderAccHinCD(500, &failed), "SP-1");
    EXPECT_EQ(GetOrderAccHinName(500, &failed), "ﾌﾟﾗｸﾞ 1");
    EXPECT_EQ(GetOrderAccHinCD(501, &failed), "");   // product deleted
    EXPECT_EQ(GetOrderAccHinName(502, &failed), "");  // product missing
    EXPECT_EQ(GetOrderAccHinCD(999, &failed), "");   // order missing
    EXPECT_FALSE(failed);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A failed query returns the same value as a missing row, but it sets failed and shows one
// database box per failure. failed is reset before each call so that each call's own effect is
// checked.
TEST_F(Lookups, FailedQueriesAreToldApartFromMissingRows)
{
    Exec("Drop Table QVMT0050");
    bool failed = false;
    EXPECT_EQ(GetPayDstName("C001", "D1", &failed), "");
    EXPECT_TRUE(failed);
    failed = false;
    EXPECT_EQ(GetPayNeedDays("C001", "D1", &failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(MsgBoxService::shown().size(), 2u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");

    Exec("Drop Table QVMT0040");
    failed = false;
    // With the customer table gone, IsShipmentSalesCustomer answers true as for a missing
    // customer, and GetCustRsv3Part still fills part with the three blanks.
    EXPECT_TRUE(IsShipmentSalesCustomer("C002", &failed));
    EXPECT_TRUE(failed);
    failed = false;
    std::string part;
    GetCustRsv3Part("C001", 8, part, &failed);
    EXPECT_EQ(part, "   ");
    EXPECT_TRUE(failed);

    Exec("Drop Table QVAC0010");
    failed = false;
    EXPECT_FALSE(OpenOrderProduct(500, &failed));
    EXPECT_TRUE(failed);
}

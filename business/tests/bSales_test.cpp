// Sales rows booked on a real encrypted database and read back column by
// column against values worked out by hand.
#include "BusinessDbFixture.h"
#include "bPlovan.h"
#include "bSales.h"

#include <vector>

namespace {

// Close day 20 and tax rate 5 %, the company values shared by every booking here.
const SalesCompanyValues kCompany {20, 5};

class SalesBooking : public BusinessDbFixture {
protected:
    // The clock is fixed to 26 March 2024, 09:15, which is the date and time that every booked row
    // carries as its stamp.
    void SetUp() override
    {
        BusinessDbFixture::SetUp();
        std::tm t {};
        t.tm_year = 2024 - 1900;
        t.tm_mon = 2;
        t.tm_mday = 26;
        t.tm_hour = 9;
        t.tm_min = 15;
        SetClockForTest(t);
        // SalesCancelFlag is global, so each test starts as a shipment and switches to
        // cancellation itself.
        SalesCancelFlag = 0;

        // C001 books at shipment time. C002 has SalKBN 1 and books later, so no row is written for
        // it. C003 has DpoFlg 1 and counts as deleted. CF closes on the 26th and rounds amounts
        // half up.
        Exec("Insert Into QVMT0040 (CustCD, SalKBN, CloseDay, FrcKBN, TaxFrcKBN, AskCustCD, DpoFlg) "
             "Values ('C001', 0, 0, '0', '2', 'ASK01', 0)");
        Exec("Insert Into QVMT0040 (CustCD, SalKBN, CloseDay, FrcKBN, TaxFrcKBN, AskCustCD, DpoFlg) "
             "Values ('C002', 1, 0, '0', '2', 'ASK02', 0)");
        Exec("Insert Into QVMT0040 (CustCD, SalKBN, CloseDay, FrcKBN, TaxFrcKBN, AskCustCD, DpoFlg) "
             "Values ('C003', 0, 0, '0', '2', 'ASK03', 1)");
        Exec("Insert Into QVMT0040 (CustCD, SalKBN, CloseDay, FrcKBN, TaxFrcKBN, AskCustCD, DpoFlg) "
             "Values ('CF', 0, 26, '2', '2', 'ASKF', 0)");
        // Order 1001 is yen with tax, 1002 is foreign, and 1003 has ConsKBN 1, which gives no tax.
        Exec("Insert Into QVAC0010 (AccNo, TanKBN, ConsKBN, TaxKBN) Values (1001, '1', 2, 1)");
        Exec("Insert Into QVAC0010 (AccNo, TanKBN, ConsKBN, TaxKBN) Values (1002, '2', 2, 1)");
        Exec("Insert Into QVAC0010 (AccNo, TanKBN, ConsKBN, TaxKBN) Values (1003, '1', 1, 1)");

        ShipmentRec yen;
        yen.AccNo = 1001;
        yen.AccSubNo = 1;
        yen.ShpSubNo = 1;
        yen.OdrNo = "OD-77";
        yen.CustCD = "C001";
        yen.CustSecCD = "S01";
        yen.CustSecName = "O'Hara 課  ";
        yen.HinCD = "H-1";
        yen.AccHinCD = "AH-1";
        yen.PayKeyNo = "PK-1+001";
        yen.Tan = 123.4;
        yen.ShpVal = 3;
        yen.ShpDate = "20240325";
        yen.ShpSts = 3;
        Exec(ShipmentInsertSql(yen));

        ShipmentRec foreign = yen;
        foreign.AccNo = 1002;
        foreign.CustCD = "CF";
        foreign.CustSecName = "営業";
        foreign.CurrCD = "USD";
        foreign.Tan = 0;
        foreign.GaiTan = 1.23456;
        foreign.ShpVal = 10;
        foreign.ShpDate = "20240326";
        Exec(ShipmentInsertSql(foreign));

        // "C002"[3] is '2', so C002 takes ShpSubNo 2 and C003 takes 3. These are the sub-numbers
        // that the failure test uses to reach each customer.
        for (const char* cust : {"C002", "C003"}) {
            ShipmentRec other = yen;
            other.ShpSubNo = cust[3] == '2' ? 2 : 3;
            other.CustCD = cust;
            Exec(ShipmentInsertSql(other));
        }
        ShipmentRec included = yen;
        included.AccNo = 1003;
        included.ShpVal = -3;   // booked with its magnitude
        Exec(ShipmentInsertSql(included));
    }
    void TearDown() override
    {
        SetClockForTest(std::nullopt);
        SalesCancelFlag = 0;
        BusinessDbFixture::TearDown();
    }

    // The named columns of the line's sales rows, by SeqNo, as texts.
    static std::vector<std::vector<std::string>> Rows(const std::string& key)
    {
        // Null columns come back as "<null>" so they cannot be mistaken for empty strings.
        std::vector<std::vector<std::string>> out;
        RecordsetPtr rs = DBOpenRecordset(
            "Select " + SalesRecColumnsSql() + " From QVUA0010 Where " + key + " Order By SeqNo", true);
        EXPECT_TRUE(rs);
        while (!RsEOF(rs)) {
            std::vector<std::string> row;
            for (const auto& f : SalesRecFields()) {
                const Variant v = rs->Field(f.name);
                row.push_back(v.isNull() ? "<null>" : v.toString());
            }
            out.push_back(row);
            RsMoveNext(rs);
        }
        RsClose(rs);
        return out;
    }

    static void ExpectRow(const std::vector<std::string>& actual, const std::vector<std::string>& expected)
    {
        // Both sides must have all 44 columns. A failure message names the 1-based column number
        // and its field name.
        ASSERT_EQ(actual.size(), 44u);
        ASSERT_EQ(expected.size(), 44u);
        for (std::size_t i = 0; i < 44; ++i)
            EXPECT_EQ(actual[i], expected[i]) << "column " << i + 1 << " " << SalesRecFields()[i].name;
    }
};

} // namespace

TEST_F(SalesBooking, YenShipmentThenItsCancellation)
{
    ASSERT_EQ(InsertShipmentSales(1001, 1, 1, 0, kCompany, "QV030104"), kSalesBooked);
    // The same call with the flag set books the cancellation as the next SeqNo of the same line.
    SalesCancelFlag = 1;
    ASSERT_EQ(InsertShipmentSales(1001, 1, 1, 0, kCompany, "QV030104"), kSalesBooked);

    const auto rows = Rows("AccNo = 1001 And AccSubNo = 1 And ShpSubNo = 1");
    ASSERT_EQ(rows.size(), 2u);
    // 123.4 x 3 = 370.2 cut (FrcKBN 0) = 370; 5 % = 18.5 half up = 19.
    ExpectRow(rows[0], {"1001", "1", "1", "1", "OD-77", "C001", "S01", "O'Hara 課", "H-1", "123.4",
                        "3", "370", "19", "389", "1", "20240325", "", "202404", "202403", "0",
                        "0", "2", "1", "0", "0", "0", "PK-1+001", "202403", "AH-1", "ASK01",
                        "2", "", "0", "0", "0", "0", "0", "0", "0", "", "",
                        "QV030104", "20240326", "091500"});
    ExpectRow(rows[1], {"1001", "1", "1", "2", "OD-77", "C001", "S01", "O'Hara 課", "H-1", "123.4",
                        "-3", "-370", "-19", "-389", "1", "20240325", "", "202404", "202403", "0",
                        "0", "2", "1", "0", "0", "0", "PK-1+001", "202403", "AH-1", "ASK01",
                        "2", "", "0", "0", "0", "0", "0", "0", "0", "", "",
                        "QV030104", "20240326", "091500"});
    // A successful booking shows no message box.
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(SalesBooking, ForeignCurrencyShipmentAndCancellation)
{
    // The 7 passed here is stored as its own column, the 24th.
    ASSERT_EQ(InsertShipmentSales(1002, 1, 1, 7, kCompany, "QV030102"), kSalesBooked);
    SalesCancelFlag = 1;
    ASSERT_EQ(InsertShipmentSales(1002, 1, 1, 7, kCompany, "QV030102"), kSalesBooked);

    const auto rows = Rows("AccNo = 1002");
    ASSERT_EQ(rows.size(), 2u);
    // 1.23456 x 10 = 12.3456 -> 12.346 (half up, three decimals);
    // 12.346 x 5 % = 0.6173 -> 0.617; total 12.963. Ship date 26 March:
    // company closes on the 20th (April), customer on the 26th (March).
    ExpectRow(rows[0], {"1002", "1", "1", "1", "OD-77", "CF", "S01", "営業", "H-1", "0",
                        "10", "0", "0", "0", "2", "20240326", "", "202404", "202403", "0",
                        "0", "2", "1", "7", "0", "0", "PK-1+001", "202403", "AH-1", "ASKF",
                        "2", "USD", "1.23456", "12.346", "0.617", "12.963", "0", "0", "0", "", "",
                        "QV030102", "20240326", "091500"});
    ExpectRow(rows[1], {"1002", "1", "1", "2", "OD-77", "CF", "S01", "営業", "H-1", "0",
                        "-10", "0", "0", "0", "2", "20240326", "", "202404", "202403", "0",
                        "0", "2", "1", "7", "0", "0", "PK-1+001", "202403", "AH-1", "ASKF",
                        "2", "USD", "1.23456", "-12.346", "-0.617", "-12.963", "0", "0", "0", "", "",
                        "QV030102", "20240326", "091500"});
}

TEST_F(SalesBooking, TaxIncludedOrderAndNegativeLineQuantity)
{
    // The line holds -3, but it is booked as 3 because the cancel flag is not set. ConsKBN 1 gives
    // no tax.
    ASSERT_EQ(InsertShipmentSales(1003, 1, 1, 0, kCompany, "QV030104"), kSalesBooked);
    const auto rows = Rows("AccNo = 1003");
    ASSERT_EQ(rows.size(), 1u);
    // These indices are 0-based, one less than the column numbers that ExpectRow prints.
    EXPECT_EQ(rows[0][10], "3");     // UriVal
    EXPECT_EQ(rows[0][11], "370");   // UriKin
    EXPECT_EQ(rows[0][12], "0");     // UriTax
    EXPECT_EQ(rows[0][13], "370");   // UriTotalKin
    EXPECT_EQ(rows[0][21], "1");     // ConsKBNText
    EXPECT_EQ(rows[0][30], "1");     // ConsKBNNum
}

TEST_F(SalesBooking, NothingWrittenForOtherTimingsAndFailures)
{
    // A customer booking sales later: nothing, and no failure.
    EXPECT_EQ(InsertShipmentSales(1001, 1, 2, 0, kCompany, "QV030104"), kSalesBooked);
    // A deleted customer, a missing line, a missing order: failure.
    EXPECT_EQ(InsertShipmentSales(1001, 1, 3, 0, kCompany, "QV030104"), kSalesFailed);
    // ShpSubNo 9 has no shipment line, and AccNo 4040 on the next line has no order.
    EXPECT_EQ(InsertShipmentSales(1001, 1, 9, 0, kCompany, "QV030104"), kSalesFailed);
    EXPECT_EQ(InsertShipmentSales(4040, 1, 1, 0, kCompany, "QV030104"), kSalesFailed);
    // None of the calls above wrote a row, including the C002 call that reported success.
    EXPECT_EQ(Scalar("Select Count(*) From QVUA0010"), "0");
    EXPECT_TRUE(MsgBoxService::shown().empty());

    // A refused insert: failure, the layer's box, no row.
    auto conn = DbConnection::Open(path, false, kConnect);
    // A native connection adds the trigger directly, without going through the database layer.
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->ExecuteNative("CREATE TRIGGER NoSales BEFORE INSERT ON QVUA0010 "
                                    "BEGIN SELECT RAISE(ABORT, 'sales closed'); END;"));
    // The native connection is closed before the booking so the trigger runs on the layer's own
    // connection.
    conn->Close();
    EXPECT_EQ(InsertShipmentSales(1001, 1, 1, 0, kCompany, "QV030104"), kSalesFailed);
    EXPECT_EQ(Scalar("Select Count(*) From QVUA0010"), "0");
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    // One box, with the layer's database-error title, and nothing written.
    EXPECT_EQ(MsgBoxService::shown()[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");

    // A failed sequence query: failure.
    MsgBoxService::clear();
    // With the table gone, reading the next sequence number fails before any insert is tried.
    Exec("Drop Table QVUA0010");
    EXPECT_EQ(InsertShipmentSales(1001, 1, 1, 0, kCompany, "QV030104"), kSalesFailed);
    EXPECT_FALSE(MsgBoxService::shown().empty());
}

TEST_F(SalesBooking, ValuesKeepTheirColumnsInAReorderedTable)
{
    // The same columns in reverse order: a positional insert would put
    // every value in the wrong column.
    std::string ddl = "CREATE TABLE QVUA0010 (";
    // The column definitions come from the schema, so the reordered table has the same columns and
    // types.
    const TableDef* table = FindSchemaTable("QVUA0010");
    ASSERT_TRUE(table);
    // it + 1 == rend() marks the last column, which closes the parenthesis instead of adding a
    // comma.
    for (auto it = table->columns.rbegin(); it != table->columns.rend(); ++it)
        ddl += it->name + " " + ColumnTypeSql(it->type) + (it + 1 == table->columns.rend() ? ")" : ", ");
    Exec("Drop Table QVUA0010");
    auto conn = DbConnection::Open(path, false, kConnect);
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->ExecuteNative(ddl));
    conn->Close();

    // Values are read back by column name, so a correct row proves that the insert names each
    // column.
    ASSERT_EQ(InsertShipmentSales(1001, 1, 1, 0, kCompany, "QV030104"), kSalesBooked);
    const auto rows = Rows("AccNo = 1001");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][3], "1");            // SeqNo
    EXPECT_EQ(rows[0][4], "OD-77");        // OdrNo
    EXPECT_EQ(rows[0][13], "389");         // UriTotalKin
    EXPECT_EQ(rows[0][43], "091500");      // UpdTime
}

TEST_F(SalesBooking, RolledBackWithTheCallersTransaction)
{
    ASSERT_TRUE(DBBeginTrans());
    ASSERT_EQ(InsertShipmentSales(1001, 1, 1, 0, kCompany, "QV030104"), kSalesBooked);
    // After a rollback the row is gone, so the booking runs inside the caller's transaction and
    // does not commit on its own.
    ASSERT_TRUE(DBRollback());
    EXPECT_EQ(Scalar("Select Count(*) From QVUA0010"), "0");
    ASSERT_TRUE(DBBeginTrans());
    ASSERT_EQ(InsertShipmentSales(1001, 1, 1, 0, kCompany, "QV030104"), kSalesBooked);
    ASSERT_TRUE(DBCommitTrans());
    EXPECT_EQ(Scalar("Select Count(*) From QVUA0010"), "1");
}

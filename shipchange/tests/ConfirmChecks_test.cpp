// The checks of the 変更 rows before a confirm run, and the result box text.
#include "ConfirmDb.h"

namespace {

// Two customers and three orders of 100 each, all of whose lines are shipped: 1001 (C1) in one
// line of 100, 2002 (C2, with an allowance) in one of 100, and 3003 (C1) in two lines of 50.
class ConfirmChecks : public ConfirmDb {
protected:
    void Populate(DbConnection& db) override
    {
        std::string e;
        Ok(InsertDemoCompany(db, DemoCompany{}, &e), e);
        DemoCustomer c1;
        c1.custCD = "C1";
        Ok(InsertDemoCustomer(db, c1, &e), e);
        DemoCustomer c2;
        c2.custCD = "C2";
        c2.rsv3 = std::string(56, ' ') + "110";   // characters 57 to 59: 110 percent
        Ok(InsertDemoCustomer(db, c2, &e), e);
        // Each order gets a single order line of 100, with one shipped line (status 3) for each
        // quantity given, all on the same ship and arrival dates.
        auto order = [&](double accNo, const char* cust, std::vector<double> shipped) {
            DemoOrder o;
            o.accNo = accNo;
            o.custCD = cust;
            o.accVal = 100;
            DemoOrderLine l;
            l.indVal = 100;
            for (double q : shipped) {
                DemoShipment s;
                s.shpSts = 3;
                s.shpVal = q;
                s.shpDate = "20241105";
                s.arvExpDate = "20241106";
                l.shipments.push_back(s);
            }
            o.lines = {l};
            Ok(InsertDemoOrder(db, o, &e), e);
        };
        order(1001, "C1", {100});
        order(2002, "C2", {100});
        order(3003, "C1", {50, 50});
    }
};

TEST_F(ConfirmChecks, OverShipmentIsCheckedPerOrderOverTheSelectedRows)
{
    struct Case {
        const char* name;
        double accNo;
        double qty;
        bool withCancelledSibling;
        bool passes;
    };
    const Case cases[] = {
        {"remainder stays 0", 1001, 100, false, true},
        {"one over without allowance", 1001, 101, false, false},
        {"110 percent allows 10 over", 2002, 110, false, true},
        {"110 percent refuses 11 over", 2002, 111, false, false},
        {"a cancelled row of the order frees its quantity", 3003, 100, true, true},
        {"the same without the cancelled row", 3003, 100, false, false},
    };
    for (const Case& c : cases) {
        std::vector<ConfirmRow> rows{ListRow(1, c.accNo, 1, 1, "1", c.qty, "20241110", "20241111")};
        if (c.withCancelledSibling)
            rows.push_back(ListRow(2, c.accNo, 1, 2, "0"));
        const auto failure = CheckChangedRows(rows);
        EXPECT_EQ(!failure, c.passes) << c.name;
        // Every refusal here is message 101 pointed at the quantity cell of grid row 1.
        if (failure) {
            EXPECT_EQ(failure->msgNo, 101) << c.name;
            EXPECT_EQ(failure->cell.col, ColShpVal) << c.name;
            EXPECT_EQ(failure->cell.gridRow, 1) << c.name;
        }
    }
    // Nothing is written by the checks.
    EXPECT_EQ(Value("SELECT ZanVal FROM QVAC0010 WHERE AccNo = 1001"), "0");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ConfirmChecks, DatesAndQuantityOfChangedRowsInTheirOrder)
{
    struct Case {
        const char* name;
        const char* shipDate;
        const char* arvDate;
        double qty;
        int msg;   // 0: passes
        int col;
    };
    // The cases fix the order of the checks: ship date, then arrival date, then quantity. So the
    // second case reports the ship date although its arrival date is blank too, and the first
    // reports it although its quantity is 0.
    const Case cases[] = {
        {"blank ship date", "  ", "20241111", 0, 10, ColShpDate},
        {"invalid ship date", "20241131", "", 0, 8, ColShpDate},
        {"blank arrival date", "20241110", "", 5, 10, ColArvExpDate},
        {"invalid arrival date", "20241110", "2024111", 5, 8, ColArvExpDate},
        {"quantity 0", "20241110", "20241111", 0, 10, ColShpVal},
        {"valid", "20241110", "20241111", 5, 0, 0},
    };
    for (const Case& c : cases) {
        // Grid row 4 is used so that the failure's row can be told apart from the row's position
        // in the vector.
        ConfirmRow r = ListRow(4, 1001, 1, 1, "1", c.qty);
        r.values[ColShpDate] = Variant(std::string(c.shipDate));
        r.values[ColArvExpDate] = Variant(std::string(c.arvDate));
        std::vector<ConfirmRow> rows{r};
        const auto failure = CheckChangedRows(rows);
        if (c.msg == 0) {
            EXPECT_FALSE(failure) << c.name;
            continue;
        }
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(failure->msgNo, c.msg) << c.name;
        EXPECT_EQ(failure->cell.col, c.col) << c.name;
        EXPECT_EQ(failure->cell.gridRow, 4) << c.name;
    }
}

TEST_F(ConfirmChecks, ShipDateLaterThanArrivalTakesTheArrivalDateAndCancelledRowsAreNotChecked)
{
    // Row 1 ships after its arrival and row 2 before it; row 3 cancels a line and then has its
    // dates blanked.
    std::vector<ConfirmRow> rows{ListRow(1, 1001, 1, 1, "1", 100, "20240510", "20240505"),
                                 ListRow(2, 3003, 1, 1, "1", 50, "20240505", "20240510"),
                                 ListRow(3, 3003, 1, 2, "0")};
    rows[2].values[ColShpDate] = Variant(std::string());
    rows[2].values[ColArvExpDate] = Variant(std::string());
    // No failure although row 3's dates are blank, since cancelled rows are not date-checked; row
    // 1's ship date is moved back to its arrival date and flagged.
    EXPECT_FALSE(CheckChangedRows(rows));
    EXPECT_TRUE(rows[0].shipDateCorrected);
    EXPECT_EQ(rows[0].values.Text(ColShpDate), "20240505");
    EXPECT_FALSE(rows[1].shipDateCorrected);
    EXPECT_EQ(rows[1].values.Text(ColShpDate), "20240505");
    EXPECT_FALSE(rows[2].shipDateCorrected);
}

TEST(ConfirmResult, TextOfTheBoxWithCountsInThreePlaces)
{
    // Counts are right-aligned in four places, so 1234 fills them and leaves no leading space.
    EXPECT_EQ(ConfirmResultText(true, 5, 0, 12, 1234, 0),
              "\rここまでの処理結果は、以下の通りです。\r\r\r"
              "出荷取消された件数　\t：   5 件\r"
              "変更出荷された件数　\t：   0 件\r"
              "――――――――――――――――\r"
              "納品情報作成件数　　\t：  12 件\r"
              "出荷情報作成件数　　\t： 1234 件\r\r\r"
              "＜補足説明＞\r"
              "出荷情報の作成件数は、得意先ごとの設定により出荷取消\r"
              "された件数より少なくなることがあります");
    // Not interrupted, the heading drops ここまでの and the last count, 7, fills the instruction line.
    const std::string complete = ConfirmResultText(false, 0, 0, 0, 0, 7);
    EXPECT_EQ(complete.substr(0, complete.find("\r\r\r")), "\r処理結果は、以下の通りです。");
    EXPECT_NE(complete.find("\r出荷指示情報作成件数\t：   7 件\r\r\r"), std::string::npos);
}

} // namespace

namespace {

TEST_F(ConfirmChecks, AMissingLineIsToldWhenTheRowValuesAreWrittenAndSkippedForAPendingEdit)
{
    ConfirmRow row = ListRow(1, 1001, 1, 1, "1", 5, "20241110", "20241111");
    row.values[ColShpSubNo] = Variant(std::string("9"));
    EXPECT_FALSE(UpdateShipmentFromRow(row));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    const MsgBoxRecord& box = MsgBoxService::shown()[0];
    EXPECT_EQ(box.text, "出荷情報のデータが取得できませんでした\r受注№ 1001　受注明細№ 1　出荷明細№ 9：データが存在しません");
    EXPECT_EQ(box.title, "出荷変更・取消し");
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    EXPECT_FALSE(row.loadedValuesRenewed);

    // A pending edit of a line that is not live writes nothing, silently.
    MsgBoxService::clear();
    ShipmentRec edit = PendingEdit(1001, "");
    edit.ShpSubNo = 9;
    edit.PayNo = "NEW";
    EXPECT_TRUE(ApplyDetailEdits(edit, 5));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE PayNo = 'NEW'"), "0");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

} // namespace

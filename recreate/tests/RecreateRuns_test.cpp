// Re-creation runs over the demo data: a customer that receives both kinds
// of information (C001: shipment information "2G", delivery information
// "999G" and an order-form message file), one that receives delivery
// information only, in the 1,000-byte "9990" cut (C007, added here), and
// one that receives neither (C006); each answered Yes and No.
#include "RecreateDb.h"

#include "Schema.h"
#include "bRecreateRun.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Runs re-creation over the demo data, with customer C007 added to receive delivery information
// only, and checks what each run appends to the files and which boxes it shows. Populate inserts
// the demo data and adds C007 with layout 3, a delivery path under the edi folder and two orders
// of one product. It also makes the customer folders that the runs write into. AllTables takes a
// sorted snapshot of every schema table's rows, so that a run's effect on the database can be
// compared as a whole.
class RecreateRuns : public RecreateDb {
protected:
    std::string ediDir() const { return dir.file("edi"); }
    // For example, file("C007", "NOHIN.TXT") gives <test folder>/edi/C007/NOHIN.TXT.
    std::string file(const std::string& cust, const char* name) const
    {
        return ediDir() + "/" + cust + "/" + name;
    }

    void Populate(DbConnection& db) override
    {
        std::string e;
        Ok(InsertDemoData(db, dir.path().string(), &e), e);
        // Delivery information only, layout 3.
        DemoCustomer c = CustomerOf("C007", "夕凪物産株式会社", "YUNAG1EDI007");
        c.nohinKBN = 3;
        c.nohinPath = file("C007", "NOHIN.TXT");
        Add(db, c);
        const DemoProduct p = ProductOf("C007", "H7-1", "ﾌﾞﾗｹｯﾄ", "SP-BR-07", 40);
        Add(db, p);
        // Orders 270001 and 270002, with one line and one shipment each, are the 2 rows expected
        // for C007.
        for (int i = 0; i < 2; ++i)
            Add(db, OrderOf(p, 270001 + i, 1, "PO-7" + std::to_string(i),
                            {OrderLineOf(5, {ShipmentOf(5, "NK7-" + std::to_string(i), 9000 + i)})}));
        // C006 gets no folder; its cases expect nothing to be appended.
        for (const char* cust : {"C001", "C002", "C003", "C004", "C005", "C007"})
            fs::create_directories(ediDir() + "/" + cust);
    }

    // Every row of every table, sorted.
    static std::vector<std::string> AllTables()
    {
        std::vector<std::string> all;
        // Each row is prefixed with its table name, so that equal rows of different tables stay
        // apart after the sort.
        for (const TableDef& t : SchemaTables())
            for (const std::string& r : Rows("SELECT * FROM " + t.name))
                all.push_back(t.name + ":" + r);
        // Sorting makes the comparison independent of the order in which rows come back.
        std::sort(all.begin(), all.end());
        return all;
    }
};

TEST_F(RecreateRuns, TableOfCustomersAndAnswers)
{
    struct Case {
        const char* cust;
        MsgAnswer answer;
        int rows;
        // Bytes appended to SHPINF.TXT, NOHIN.TXT and ODRMSG.TXT.
        std::size_t shpInf, nohin, odrMsg;
        std::string box;
    };
    const std::string done = "出荷情報を再作成しました\r\r処理結果は、以下の通りです。\r\r\r";
    // Each record includes its CR LF. A shipment-information record is 1440 bytes, a delivery
    // record 2002 bytes (1002 in C007's 1,000-byte cut), and C001's order-form messages match the
    // delivery records. For example, C001 answered Yes appends 3 × 1440 = 4320 bytes of shipment
    // information; answered No, it appends none but still appends the delivery records.
    const Case cases[] = {
        {"C001", MsgAnswer::Yes, 3, 3 * 1440, 3 * 2002, 3 * 2002,
         done + "納品情報作成件数　　\t：   3 件\r出荷情報作成件数　　\t：   3 件\r"},
        {"C001", MsgAnswer::No, 3, 0, 3 * 2002, 3 * 2002,
         done + "納品情報作成件数　　\t：   3 件\r出荷情報作成件数　　\t：   0 件\r"},
        {"C007", MsgAnswer::Yes, 2, 0, 2 * 1002, 0,
         done + "納品情報作成件数　　\t：   2 件\r出荷情報作成件数　　\t：   0 件\r"},
        {"C007", MsgAnswer::No, 2, 0, 2 * 1002, 0,
         done + "納品情報作成件数　　\t：   2 件\r出荷情報作成件数　　\t：   0 件\r"},
        {"C006", MsgAnswer::Yes, 3, 0, 0, 0,
         done + "納品情報作成件数　　\t：   0 件\r出荷情報作成件数　　\t：   0 件\r"},
        {"C006", MsgAnswer::No, 3, 0, 0, 0,
         done + "納品情報作成件数　　\t：   0 件\r出荷情報作成件数　　\t：   0 件\r"},
    };
    // The cases share one fixture, so the second run for a customer appends after the first; this
    // is why each file is read again before every run.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cust) + (c.answer == MsgAnswer::Yes ? " Yes" : " No"));
        const std::string shp = ReadFileBytes(file(c.cust, "SHPINF.TXT"));
        const std::string nohin = ReadFileBytes(file(c.cust, "NOHIN.TXT"));
        const std::string odrMsg = ReadFileBytes(file(c.cust, "ODRMSG.TXT"));
        // Reset so that the check below shows only whether this run wrote a delivery file.
        DeliveryFileWritten = false;
        openList(c.cust);
        ASSERT_EQ(list->RowCount(), c.rows);
        selectAll();
        MsgBoxService::clear();
        recreate(c.answer);

        const auto& boxes = MsgBoxService::shown();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, "出荷情報も再作成しますか？");
        EXPECT_EQ(boxes[0].title, "出荷・納品情報再作成");
        EXPECT_EQ(boxes[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(boxes[0].icon, MsgIcon::Question);
        // Button 2 of a Yes/No box is No, so No is the default answer.
        EXPECT_EQ(boxes[0].defaultButton, 2);
        EXPECT_EQ(boxes[1].text, c.box);
        EXPECT_EQ(boxes[1].title, "情報");
        EXPECT_EQ(boxes[1].icon, MsgIcon::Information);
        EXPECT_EQ(boxes[1].buttons, MsgButtons::OK);

        // Appended: what was there stays in front.
        const std::string shpAfter = ReadFileBytes(file(c.cust, "SHPINF.TXT"));
        const std::string nohinAfter = ReadFileBytes(file(c.cust, "NOHIN.TXT"));
        const std::string odrMsgAfter = ReadFileBytes(file(c.cust, "ODRMSG.TXT"));
        EXPECT_EQ(shpAfter.size(), shp.size() + c.shpInf);
        EXPECT_EQ(nohinAfter.size(), nohin.size() + c.nohin);
        EXPECT_EQ(odrMsgAfter.size(), odrMsg.size() + c.odrMsg);
        EXPECT_EQ(shpAfter.substr(0, shp.size()), shp);
        EXPECT_EQ(nohinAfter.substr(0, nohin.size()), nohin);
        EXPECT_EQ(odrMsgAfter.substr(0, odrMsg.size()), odrMsg);
        EXPECT_EQ(DeliveryFileWritten, c.nohin > 0);
        // ShpInfCount counts records, so C001 answered Yes gives 3 × 1440 = 4320 bytes.
        EXPECT_EQ(ShpInfCount * 1440, static_cast<int>(c.shpInf));
        // The rows, their count and the selection stay as they were.
        EXPECT_EQ(list->RowCount(), c.rows);
        EXPECT_EQ(list->txtRecCnt->text().toStdString(), std::to_string(c.rows));
        // Selection is checked in column 1 of each row, the column the run reads it from.
        for (int r = 1; r <= c.rows; ++r)
            EXPECT_TRUE(grid()->IsSelected(1, r)) << r;
        EXPECT_TRUE(list->isVisible());
    }
}

TEST_F(RecreateRuns, NoTableChanges)
{
    const std::vector<std::string> before = AllTables();
    openList("");
    // More than ten rows means the run covers many customers' lines at once.
    ASSERT_GT(list->RowCount(), 10);
    selectAll();
    recreate(MsgAnswer::Yes);
    ASSERT_EQ(LastBox().title, "情報");
    EXPECT_GT(ShpInfCount, 0);
    // Re-creation only writes files; every table row must be left as it was.
    EXPECT_EQ(AllTables(), before);
}

TEST(RecreateResultText, CountsRightAlignedInThreeAndLargerOnesWhole)
{
    // 1234 has more than three digits and is printed whole after one space, while 5 is padded to "
    // 5". false gives the full-result lead-in, and true the "so far" lead-in used when a run
    // stops.
    EXPECT_EQ(RecreateResultText(false, 1234, 5),
              "\r処理結果は、以下の通りです。\r\r\r"
              "納品情報作成件数　　\t： 1234 件\r"
              "出荷情報作成件数　　\t：   5 件\r");
    EXPECT_EQ(RecreateResultText(true, 12, 100),
              "\rここまでの処理結果は、以下の通りです。\r\r\r"
              "納品情報作成件数　　\t：  12 件\r"
              "出荷情報作成件数　　\t： 100 件\r");
}

}  // namespace

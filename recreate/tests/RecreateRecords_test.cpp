// The records the re-creation run writes, byte for byte against images
// worked out field by field from the record tables, and a run that stops at
// a file it cannot write.
#include "RecreateDb.h"

#include "ExpectedImage.h"
#include "RoadFixture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The "999G" record of order 1001's shipped line (slip 700): the order's
// and line's values of the road fixture.
std::string DeliveryImage1001() { return DeliveryImage(DeliveryValues{}); }

class RecreateRecords : public RecreateDb {
protected:
    std::string shpFile = dir.file("SHP100.TXT");
    std::string nohinFile = dir.file("NOH100.TXT");

    void Populate(DbConnection& db) override { PopulateRoadOrders(db, shpFile, nohinFile); }
};

TEST_F(RecreateRecords, OneLineTwiceByteForByte)
{
    // Records already in the files: another program's shipment record 41
    // and a delivery record.
    const std::string shpBefore = "00041" + std::string(1433, 'x') + "\r\n";
    const std::string nohinBefore = "0000000123" + std::string(1990, 'y') + "\r\n";
    WriteFileBytes(shpFile, shpBefore);
    WriteFileBytes(nohinFile, nohinBefore);

    openList("C100");
    ASSERT_EQ(list->RowCount(), 2);
    ASSERT_EQ(CellValueOf(grid(), ColAccNo, 1), "1001");
    selectRows(1, 1);
    recreate(MsgAnswer::Yes);
    recreate(MsgAnswer::Yes);

    ShipInfoValues first;
    first.seq = "00042";
    first.kind = "1";   // as a first registration
    ShipInfoValues second = first;
    second.seq = "00043";
    EXPECT_TRUE(SameImage(shpBefore + ShipInfoImage(first) + "\r\n" + ShipInfoImage(second) + "\r\n",
                          ReadFileBytes(shpFile)));
    // The slip number, not a sequence, begins each delivery record.
    const std::string delivery = DeliveryImage1001() + "\r\n";
    EXPECT_TRUE(SameImage(nohinBefore + delivery + delivery, ReadFileBytes(nohinFile)));
    EXPECT_EQ(LastBox().text,
              "出荷情報を再作成しました\r\r処理結果は、以下の通りです。\r\r\r"
              "納品情報作成件数　　\t：   1 件\r出荷情報作成件数　　\t：   1 件\r");
}

TEST_F(RecreateRecords, ALineWhoseOrderIsGoneStopsAtTheDeliveryWriterWithoutItsBox)
{
    openList("C100");
    ASSERT_EQ(list->RowCount(), 2);
    Exec("UPDATE QVAC0010 SET DpoFlg = 1 WHERE AccNo = 1001");
    selectAll();
    MsgBoxService::clear();
    recreate(MsgAnswer::No);
    const auto& boxes = MsgBoxService::shown();
    ASSERT_EQ(boxes.size(), 2u);   // the question, then the result
    EXPECT_EQ(boxes[1].text,
              "処理を中断しました\r\rここまでの処理結果は、以下の通りです。\r\r\r"
              "納品情報作成件数　　\t：   0 件\r出荷情報作成件数　　\t：   0 件\r");
    EXPECT_FALSE(fs::exists(nohinFile));   // row 2 was not reached
}

// Three lines listed in this order: 1001 (C100), 1500 (C200, whose
// shipment-information folder cannot be made: a file stands in its place),
// 2002 (C100).
class RecreateFailure : public RecreateRecords {
protected:
    std::string blocked = dir.file("blocked");
    std::string c200Nohin = dir.file("NOH200.TXT");

    void Populate(DbConnection& db) override
    {
        RecreateRecords::Populate(db);
        WriteFileBytes(blocked, "not a folder");
        Add(db, CustomerOf("C200", "得意先二百", "VAN200", blocked + "/SHP200.TXT", c200Nohin));
        Add(db, OrderOf(RoadProduct("C200"), 1500, 1, "ODR-15", {OrderLineOf(10, {ShipmentOf(10, "KC", 800)})}));
    }
};

TEST_F(RecreateFailure, AFileThatCannotBeWrittenStopsTheRunThere)
{
    openList("");
    ASSERT_EQ(list->RowCount(), 3);
    ASSERT_EQ(CellValueOf(grid(), ColAccNo, 2), "1500");
    selectAll();
    recreate(MsgAnswer::Yes);

    const auto& boxes = MsgBoxService::shown();
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_EQ(boxes[boxes.size() - 2].text, "ﾌｧｲﾙ書き込みｴﾗｰ\r\n受注№ 1500　受注明細№ 1　出荷明細№ 1");
    EXPECT_EQ(LastBox().text,
              "処理を中断しました\r\rここまでの処理結果は、以下の通りです。\r\r\r"
              "納品情報作成件数　　\t：   1 件\r出荷情報作成件数　　\t：   1 件\r");
    EXPECT_EQ(LastBox().title, "注意");
    // Row 1's records stay; row 2 got no delivery record and row 3 nothing.
    ShipInfoValues first;
    first.kind = "1";
    EXPECT_TRUE(SameImage(ShipInfoImage(first) + "\r\n", ReadFileBytes(shpFile)));
    EXPECT_TRUE(SameImage(DeliveryImage1001() + "\r\n", ReadFileBytes(nohinFile)));
    EXPECT_FALSE(fs::exists(c200Nohin));
    EXPECT_EQ(list->txtRecCnt->text().toStdString(), "3");
    EXPECT_TRUE(list->isVisible());
}

// A line another desk changed after the list was read: the run writes
// nothing for it, stops there with message 95 and the note that names the
// line and how it stands now; the row before it keeps its records, the row
// after it is not reached. Listed: 1001 (30 shipped) and 2002 (100 shipped).
struct ChangedMeanwhile {
    const char* name;
    const char* otherDesk;   // what another desk did to order 1001's line, or 2002's
    double accNo;
    const char* standsNow;
};

void PrintTo(const ChangedMeanwhile& c, std::ostream* os) { *os << c.name; }

const ChangedMeanwhile kChanged[] = {
    {"Cancelled", "UPDATE QVSP0010 SET ShpSts = 1 WHERE AccNo = 2002", 2002, "出荷されていません"},
    {"Deleted", "DELETE FROM QVSP0010 WHERE AccNo = 2002", 2002, "データが存在しません"},
    {"FlaggedDeleted", "UPDATE QVSP0010 SET DpoFlg = 1 WHERE AccNo = 2002", 2002, "データが存在しません"},
    {"ShippedAgainWithAnotherQuantity", "UPDATE QVSP0010 SET ShpVal = 25 WHERE AccNo = 1001 AND ShpSubNo = 1", 1001,
     "更新されませんでした（出荷数量が 25 になっています）"},
};

class RecreateChangedLine : public RecreateRecords, public ::testing::WithParamInterface<ChangedMeanwhile> {};

TEST_P(RecreateChangedLine, StopsBeforeItsRecordsWithTheLinesNote)
{
    const ChangedMeanwhile& c = GetParam();
    openList("C100");
    ASSERT_EQ(list->RowCount(), 2);
    ASSERT_EQ(CellValueOf(grid(), ColAccNo, 1), "1001");
    selectAll();
    Exec(c.otherDesk);
    MsgBoxService::clear();

    recreate(MsgAnswer::Yes);

    const bool first = c.accNo == 1001;
    const std::string note = "受注№ " + std::string(first ? "1001" : "2002") + "　受注明細№ 1　出荷明細№ 1："
                             + c.standsNow;
    const std::string count = first ? "0" : "1";
    EXPECT_EQ(LastBox().text, "処理を中断しました\r\r" + note + "\r\rここまでの処理結果は、以下の通りです。\r\r\r"
                                  "納品情報作成件数　　\t：   " + count + " 件\r出荷情報作成件数　　\t：   " + count
                                  + " 件\r");
    EXPECT_EQ(LastBox().title, "注意");
    EXPECT_EQ(MsgBoxService::shown().size(), 2u);   // the question, then the result
    if (first) {
        EXPECT_FALSE(fs::exists(shpFile));
        EXPECT_FALSE(fs::exists(nohinFile));
    } else {
        // Only order 1001's records, the line that still stood as listed.
        ShipInfoValues one;
        one.kind = "1";
        EXPECT_TRUE(SameImage(ShipInfoImage(one) + "\r\n", ReadFileBytes(shpFile)));
        EXPECT_TRUE(SameImage(DeliveryImage1001() + "\r\n", ReadFileBytes(nohinFile)));
    }
    EXPECT_FALSE(DBInTransaction());
}

INSTANTIATE_TEST_SUITE_P(AfterItWasListed, RecreateChangedLine, ::testing::ValuesIn(kChanged),
                         [](const ::testing::TestParamInfo<ChangedMeanwhile>& i) { return std::string(i.param.name); });

}  // namespace

// Several desks on one database: two copies of the change program list the
// same shipped lines, and the second confirms from a list that the first
// run has made stale. The second run must not cancel, ship or book a line
// twice: it stops at the line, names it in the result box, leaves the
// database as the first run left it and appends no EDI record for it.
// Also: links another user planted in the shared output folders.
#include "ConfirmDb.h"
#include "ShippedDemoLine.h"

#include "SecondUser.h"
#include "bFileIO.h"
#include "bLineGuard.h"
#include "bMessage.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class TwoDesks : public ConfirmDb {
protected:
    fs::path shared = dir.path() / "edi";
    std::string Out(const std::string& name) const { return (shared / name).string(); }

    void Populate(DbConnection& db) override
    {
        fs::create_directories(shared);
        InsertCustomerC1(db, Out("SHP-C1.TXT"), Out("NOH-C1.TXT"));
        std::string e;
        Ok(InsertDemoRow(db, "QVMT0070", {{"IndFile", Out("IND.TXT")}, {"IndKind", 0}}, &e), e);
        for (int i = 1; i <= 2; ++i) {
            DemoShipment s = ShippedDemoLine("K" + std::to_string(i));
            s.shpNo = 100 + i;
            s.attachedRows = 1;
            s.instructionRows = 1;
            s.bookSales = true;
            DemoOrder o = RunOrder("C1", 1001 * i, "ODR-" + std::to_string(i), {{10, s}});
            o.odrType = 1;
            o.accDate = "20241101";
            Add(db, o);
        }
    }

    // Everything a run may change: both orders and every output file.
    std::vector<std::string> Everything()
    {
        return RunState({1001, 2002}, {Out("SHP-C1.TXT"), Out("NOH-C1.TXT"), Out("IND.TXT")});
    }

    // The list of a desk: order 1001's line as given, then order 2002's
    // line to cancel.
    std::vector<ConfirmRow> List(const std::string& state, double newQty = -1)
    {
        return {state == "1" ? ListRow(1, 1001, 1, 1, "1", newQty, "20241112", "20241113") : ListRow(1, 1001, 1, 1, "0"),
                ListRow(2, 2002, 1, 1, "0")};
    }

    // The box of a run stopped at order 1001's line, which stands as the
    // catalogue message says.
    static std::string StoppedBox(int msgNo, const std::string& standsNow = {})
    {
        return "処理を中断しました\r"
               + ConfirmResultText(true, 0, 0, 0, 0, 0,
                                   "受注№ 1001　受注明細№ 1　出荷明細№ 1：" + GetMsgText(msgNo) + standsNow);
    }
};

struct StaleCase {
    const char* name;
    const char* firstState;    // what the first desk did with the line
    double firstQty;
    const char* secondState;   // what the stale list of the second desk asks
    int msgNo;                 // how the box says the line stands now
    const char* standsNow;     // and what follows where the message does not say it
};

const StaleCase kStale[] = {
    {"CancelledTwice", "0", -1, "0", 2, ""},
    {"ChangedAfterTheOtherCancelled", "0", -1, "1", 2, ""},
    {"CancelledAfterTheOtherShippedAnotherQuantity", "1", 6, "0", 17, "（出荷数量が 6 になっています）"},
    {"ChangedTwice", "1", 6, "1", 17, "（出荷数量が 6 になっています）"},
};

void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

class StaleList : public TwoDesks, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(StaleList, SecondRunStopsAtTheLineAndChangesNothing)
{
    const StaleCase& c = GetParam();
    // Both desks list the lines before either confirms.
    std::vector<ConfirmRow> first = {List(c.firstState, c.firstQty)[0]};
    std::vector<ConfirmRow> second = List(c.secondState, 7);

    ASSERT_TRUE(ExecuteConfirm(first, Setup()).completed);
    const auto afterFirst = Everything();
    MsgBoxService::clear();
    ReshipCount = 0;

    const ConfirmOutcome out = ExecuteConfirm(second, Setup());

    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.rowsProcessed, 0);
    EXPECT_EQ(Everything(), afterFirst);   // no row, no sales row, no record, no slip number
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, StoppedBox(c.msgNo, c.standsNow));
    EXPECT_EQ(MsgBoxService::shown()[0].title, "注意");
}

INSTANTIATE_TEST_SUITE_P(TwoCopies, StaleList, ::testing::ValuesIn(kStale),
                         [](const ::testing::TestParamInfo<StaleCase>& i) { return std::string(i.param.name); });

// The line changes under a row's own transaction (here a trigger moves the
// quantity when the reversing sales row goes in): the line update finds no
// row in the state it names, and the order and order line updated before it
// go back with the rollback.
TEST_F(TwoDesks, AnUpdateThatFindsNoRowInTheStateItNamesStopsTheRun)
{
    Native("CREATE TRIGGER Moved AFTER INSERT ON QVUA0010 WHEN NEW.AccNo = 1001 "
           "BEGIN UPDATE QVSP0010 SET ShpVal = 9 WHERE AccNo = 1001; END");
    const auto before = OrderState(1001);
    const std::string shp = ReadFileBytes(Out("SHP-C1.TXT"));
    std::vector<ConfirmRow> rows = List("0");

    const ConfirmOutcome out = ExecuteConfirm(rows, Setup());

    EXPECT_FALSE(out.completed);
    EXPECT_EQ(OrderState(1001), before);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    // The cancellation and instruction records went out before the line was
    // reached: the rollback takes them back out.
    const std::string box = MsgBoxService::shown()[0].text;
    EXPECT_EQ(box, "処理を中断しました\r"
                       + ConfirmResultText(true, 0, 0, 0, 0, 0,
                                           "受注№ 1001　受注明細№ 1　出荷明細№ 1：" + GetMsgText(17)
                                               + "（出荷数量が 9 になっています）"));
    EXPECT_EQ(ReadFileBytes(Out("SHP-C1.TXT")), shp);
    EXPECT_FALSE(fs::exists(Out("IND.TXT")));
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 2002"), "3");   // not reached
}

// Each write of the re-shipment names the unshipped state the cancellation
// left: a line another program moved on meanwhile is neither re-priced nor
// registered, and its order is not counted again.
TEST_F(TwoDesks, TheReshipmentWritesOnlyALineAsTheCancellationLeftIt)
{
    std::vector<ConfirmRow> cancel = {ListRow(1, 1001, 1, 1, "0")};
    ASSERT_TRUE(ExecuteConfirm(cancel, Setup()).completed);
    ConfirmRow row = ListRow(1, 1001, 1, 1, "1", 6, "20241112", "20241113");
    // Another program moves the line on in the meantime.
    Exec("UPDATE QVSP0010 SET ShpSts = 4 WHERE AccNo = 1001");
    const auto before = OrderState(1001);
    MsgBoxService::clear();

    ASSERT_TRUE(DBBeginTrans());
    EXPECT_FALSE(UpdateShipmentFromRow(row));
    EXPECT_TRUE(DBTransactionFailed());
    ASSERT_TRUE(DBRollback());

    ASSERT_TRUE(DBBeginTrans());
    NewOrderZanVal = 4;
    std::optional<ConfirmCell> focus;
    EXPECT_FALSE(RegisterShipment(row.values, focus));
    EXPECT_TRUE(DBTransactionFailed());
    ASSERT_TRUE(DBRollback());

    EXPECT_EQ(OrderState(1001), before);
    EXPECT_TRUE(MsgBoxService::shown().empty());   // the run's result box says it
    EXPECT_EQ(ChangedLineNote(1001, 1, 1, kShpStsNotShipped), "受注№ 1001　受注明細№ 1　出荷明細№ 1：" + GetMsgText(6));
}

// ---- links planted in the shared output folder ------------------------------------

class PlantedInTheOutputFolder : public TwoDesks {
protected:
    void SetUp() override
    {
        if (auto why = SecondUserUnavailable())
            GTEST_SKIP() << *why;
        TwoDesks::SetUp();
        const fs::path privateDir = dir.path() / "private";
        fs::create_directories(privateDir);
        chmod(privateDir.c_str(), 0700);
        secret = (privateDir / "secret.txt").string();
        WriteFileBytes(secret, kSecret);
        chmod(secret.c_str(), 0600);
        MakeSharedFolder(dir.path(), shared);
    }

    void ExpectBoxes(const std::string& link, const std::string& result)
    {
        const auto& shown = MsgBoxService::shown();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].title, "ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ");
        EXPECT_EQ(shown[0].text,
                  "ｴﾗｰｺｰﾄﾞ：75\r\nｴﾗｰ内容：パスまたはファイルにアクセスできません。\r\nﾌｧｲﾙ名：" + link);
        EXPECT_EQ(shown[1].text, "ﾌｧｲﾙ書き込みｴﾗｰ\r\n受注№ 1001　受注明細№ 1　出荷明細№ 1\r\n"
                                 "ｴﾗｰ内容：パスまたはファイルにアクセスできません。\r\nﾌｧｲﾙ名：" + link);
        EXPECT_EQ(shown[2].text, result);
    }

    inline static const std::string kSecret = "private data of the user who runs the program\r\n";
    std::string secret;
};

TEST_F(PlantedInTheOutputFolder, AsTheShipmentInformationFileTheCancellationStops)
{
    const std::string link = Out("SHP-C1.TXT");
    ASSERT_TRUE(PlantLinkAsSecondUser(secret, link));
    const auto before = OrderState(1001);
    std::vector<ConfirmRow> rows = List("0");

    EXPECT_FALSE(ExecuteConfirm(rows, Setup()).completed);

    EXPECT_EQ(ReadFileBytes(secret), kSecret);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(OrderState(1001), before);
    EXPECT_FALSE(fs::exists(Out("IND.TXT")));   // the run stopped before anything else was written
    ExpectBoxes(link, ResultBox(true, 0, 0, 0, 0, 0));
}

TEST_F(PlantedInTheOutputFolder, AsTheDeliveryFileTheReshipmentStops)
{
    const std::string link = Out("NOH-C1.TXT");
    ASSERT_TRUE(PlantLinkAsSecondUser(secret, link));
    std::vector<ConfirmRow> rows = List("1", 6);

    EXPECT_FALSE(ExecuteConfirm(rows, Setup()).completed);

    EXPECT_EQ(ReadFileBytes(secret), kSecret);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(DeliveryFileWritten);
    // The cancellation stands; the re-shipment is rolled back, its
    // shipment-information record with it.
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 1001 AND ShpSubNo = 1"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE AccNo = 1001"), "1");
    EXPECT_EQ(ReadFileBytes(Out("SHP-C1.TXT")).size(), 1440u);
    ExpectBoxes(link, ResultBox(true, 1, 0, 0, 1, 1));
}

} // namespace

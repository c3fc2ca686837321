// A failure at each step of a row stops the run there: earlier rows stay
// committed, the failing row's open transaction is rolled back with the EDI
// records it appended, later rows are untouched, and the result box shows
// what the database and the files hold. Five orders of one shipped line each; row 3 (order 3003, customer
// C3 with files of its own) is the one that fails.
#include "ConfirmDb.h"
#include "ShippedDemoLine.h"
#include "OtherProgram.h"

#include "bFileIO.h"
#include "bMessage.h"
#include "bShipment.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace {

class ConfirmFailures : public ConfirmDb {
protected:
    std::string File(const std::string& name) const { return dir.file(name); }

    void Populate(DbConnection& db) override
    {
        PopulateFiveOrders(db, [](int i) {
            DemoShipment s = ShippedDemoLine("K" + std::to_string(i));
            s.shpNo = i == 3 ? 0 : 100 + i;
            s.attachedRows = 1;
            s.instructionRows = i == 3 ? 1 : 0;
            s.bookSales = true;
            return s;
        });
        std::string e;
        Ok(InsertDemoRow(db, "QVMT0070", {{"IndFile", File("IND.TXT")}, {"IndKind", 0}}, &e), e);
    }

    std::vector<ConfirmRow> Rows(bool thirdChanged)
    {
        std::vector<ConfirmRow> rows;
        for (int i = 1; i <= 5; ++i) {
            if (i == 3 && thirdChanged)
                rows.push_back(ListRow(i, 3003, 1, 1, "1", 6, "20241112", "20241113"));
            else
                rows.push_back(ListRow(i, 1001 * i, 1, 1, "0"));
        }
        return rows;
    }

    // Every output file, byte for byte, or its absence.
    std::vector<std::string> Files() const
    {
        return FilesNamed({"SHP-C1.TXT", "SHP-C3.TXT", "NOH-C1.TXT", "NOH-C3.TXT", "FORM-C3.TXT", "IND.TXT"});
    }

    // The result box as the database and the files show the run.
    std::string BoxFromWhatIsThere()
    {
        const int cancelled = std::stoi(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSubNo = 1 AND ShpSts = 1"));
        const int reshipped =
            std::stoi(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSubNo = 1 AND ShpSts = 3 AND ShpVal = 6"));
        const int shp = RecordCount(File("SHP-C1.TXT"), 1438) + RecordCount(File("SHP-C3.TXT"), 1438);
        const int nohin = RecordCount(File("NOH-C1.TXT"), 2000) + RecordCount(File("NOH-C3.TXT"), 2000);
        const int ind = RecordCount(File("IND.TXT"), 742);
        return ResultBox(true, cancelled, reshipped, nohin, shp, ind);
    }

    void ExpectCancelled(double accNo)
    {
        const std::string w = " WHERE AccNo = " + DecimalText(accNo);
        EXPECT_EQ(Values("QVAC0010", {"ShpVal", "ZanVal", "ShpSts"}, w), "0/10/1") << accNo;
        EXPECT_EQ(Value("SELECT ShpVal FROM QVAC0020" + w), "0") << accNo;
        EXPECT_EQ(Values("QVSP0010", {"ShpSts", "ShpVal"}, w + " AND ShpSubNo = 1"), "1/10") << accNo;
        EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010" + w), "1") << accNo;
        EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0012" + w), "0") << accNo;
        EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0022" + w), "0") << accNo;
        EXPECT_EQ(Value("SELECT SUM(UriVal) FROM QVUA0010" + w) + "/" + Value("SELECT COUNT(*) FROM QVUA0010" + w), "0/2")
            << accNo;
    }
};

struct FailureCase {
    const char* name;
    bool thirdChanged;        // the failing row is a 変更 row
    const char* native;       // statement run before the run ("" none)
    const char* heldFile;     // file another program holds during the run ("" none)
    int message;              // the run's own message shown (0 none)
    bool failShipmentInfoOfReship = false;
    bool usedKey = false;
    bool sourceLineMissing = false;
    const char* box = "";     // or a box of its own, by its text
    int refuseCommit = 0;     // the nth commit refused (0 none)
};

const FailureCase kCases[] = {
    // Cancellation of row 3.
    {"ProductMissing", false, "DELETE FROM QVMT0020 WHERE CustCD = 'C3'", "", 7},
    {"ShipmentInfoFileHeld", false, "", "SHP-C3.TXT", 0},
    {"InstructionFileHeld", false, "", "IND.TXT", 0},
    {"InstructionSettingsDropped", false, "DROP TABLE QVMT0070", "", 0},
    {"ReversingSalesRefused", false,
     "CREATE TRIGGER F BEFORE INSERT ON QVUA0010 WHEN NEW.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END", "",
     0},
    {"OrderUpdateRefused", false,
     "CREATE TRIGGER F BEFORE UPDATE ON QVAC0010 WHEN OLD.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END", "",
     0},
    {"OrderLineUpdateRefused", false,
     "CREATE TRIGGER F BEFORE UPDATE ON QVAC0020 WHEN OLD.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END", "",
     0},
    {"ShipmentLineUpdateRefused", false,
     "CREATE TRIGGER F BEFORE UPDATE ON QVSP0010 WHEN OLD.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END", "",
     0},
    {"AttachedRowsDeleteRefused", false,
     "CREATE TRIGGER F BEFORE DELETE ON QVSP0012 WHEN OLD.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END", "",
     0},
    // Re-shipment of row 3, after its cancellation was committed.
    {"DetailEditRefused", true,
     "CREATE TRIGGER F BEFORE UPDATE ON QVSP0010 WHEN NEW.PayNo = 'EDIT-3' BEGIN SELECT RAISE(ABORT, 'no'); END",
     "", 0},
    {"RowValuesRefused", true,
     "CREATE TRIGGER F BEFORE UPDATE ON QVSP0010 WHEN OLD.AccNo = 3003 AND NEW.ShpDate = '20241112' "
     "AND OLD.ShpDate <> NEW.ShpDate BEGIN SELECT RAISE(ABORT, 'no'); END",
     "", 0},
    {"OrderRegistrationRefused", true,
     "CREATE TRIGGER F BEFORE UPDATE ON QVAC0010 WHEN OLD.AccNo = 3003 AND NEW.ShpVal > 0 "
     "BEGIN SELECT RAISE(ABORT, 'no'); END",
     "", 0},
    {"OrderLineRegistrationRefused", true,
     "CREATE TRIGGER F BEFORE UPDATE ON QVAC0020 WHEN OLD.AccNo = 3003 AND NEW.ShpVal > 0 "
     "BEGIN SELECT RAISE(ABORT, 'no'); END",
     "", 0},
    {"SlipCounterRefused", true, "CREATE TRIGGER F BEFORE UPDATE ON QVMT0010 BEGIN SELECT RAISE(ABORT, 'no'); END",
     "", 15},
    {"DeliveryKeyTaken", true, "", "", 11, false, true},
    {"LineRegistrationRefused", true,
     "CREATE TRIGGER F BEFORE UPDATE ON QVSP0010 WHEN OLD.AccNo = 3003 AND NEW.ShpSts = 3 "
     "BEGIN SELECT RAISE(ABORT, 'no'); END",
     "", 0},
    {"RemainderLineRefused", true,
     "CREATE TRIGGER F BEFORE INSERT ON QVSP0010 WHEN NEW.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END", "",
     0},
    {"ShipmentInfoOfTheReshipmentFails", true, "", "", 0, true},
    {"SalesOfTheReshipmentRefused", true,
     "CREATE TRIGGER F BEFORE INSERT ON QVUA0010 WHEN NEW.AccNo = 3003 AND NEW.UriVal > 0 "
     "BEGIN SELECT RAISE(ABORT, 'no'); END",
     "", 0},
    {"DeliveryFileHeld", true, "", "NOH-C3.TXT", 0},
    {"OrderFormFileHeld", true, "", "FORM-C3.TXT", 0},
    {"SourceOfTheRemainderLineMissing", true, "", "", 13, false, false, true},
    {"CommitOfTheReshipmentRefused", true, "", "", 0, false, false, false, "", 4},
    {"NoLineNumberLeftForTheRemainder", true,
     "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, ShpVal, ShpSts, DpoFlg) "
     "VALUES (3003, 32767, 2, 'C3', 1, 3, 1)",
     "", 0, false, false, false, "受注№ 3003：出荷明細№が 32767 を超えるため、出荷明細を追加できません"},
};

class ConfirmFailureAtEachStep : public ConfirmFailures, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConfirmFailureAtEachStep, StopsAtTheRowAndKeepsEveryRowWholeOrUntouched)
{
    const FailureCase& c = GetParam();
    if (c.usedKey)
        Exec("INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, PayKeyNo, ShpVal, ShpSts, DenKBN, DpoFlg) "
             "VALUES (3003, 9, 1, 'K3', 5, 3, 2, 0)");
    const auto before3 = OrderState(3003);
    const auto before4 = OrderState(4004);
    const auto before5 = OrderState(5005);
    std::vector<ConfirmRow> rows = Rows(c.thirdChanged);
    if (c.sourceLineMissing)
        rows[2].values[ColSrcShpSubNo] = Variant(77.0);
    ConfirmSetup setup = Setup();
    if (c.thirdChanged) {
        ShipmentRec edit = PendingEdit(3003, "C3");
        edit.PayNo = "EDIT-3";
        edit.Tan = 20;
        setup.editedLines = {edit};
    }
    if (c.failShipmentInfoOfReship) {
        const ShipmentInfoBuilder real = setup.writers.buildShipmentInfo;
        setup.writers.buildShipmentInfo = [real](double accNo, std::int16_t shpSubNo, std::int16_t accSubNo,
                                                 double seq) {
            return !(accNo == 3003 && ShpInfProcKind == 2) && real(accNo, shpSubNo, accSubNo, seq);
        };
    }
    if (*c.native)
        Native(c.native);
    std::unique_ptr<FileHeldByOtherProgram> held;
    FileLockWaitForTest shortWait(200);
    if (*c.heldFile) {
        held = std::make_unique<FileHeldByOtherProgram>(File(c.heldFile));
        ASSERT_TRUE(held->held());
    }
    // The files as the failing transaction finds them: row 3's cancellation
    // is the third, its re-shipment the fourth.
    std::vector<std::string> filesBefore;
    int begins = 0, commits = 0;
    SetTransactionHookForTest([&](TransactionStep s) {
        if (s == TransactionStep::Commit)
            return ++commits != c.refuseCommit;
        if (++begins == (c.thirdChanged ? 4 : 3))
            filesBefore = Files();
        return true;
    });

    const ConfirmOutcome out = ExecuteConfirm(rows, setup);
    SetTransactionHookForTest({});
    held.reset();
    // Whatever the failing transaction appended is taken back out; no
    // delivery record is left, so nothing is due for the hand-over.
    EXPECT_EQ(Files(), filesBefore);
    EXPECT_FALSE(DeliveryFileWritten);

    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.rowsProcessed, 2);
    ExpectCancelled(1001);
    ExpectCancelled(2002);
    if (c.usedKey) {
        ASSERT_TRUE(out.focus);
        EXPECT_EQ(out.focus->gridRow, 3);
        EXPECT_EQ(out.focus->col, ColPayKeyNo);
        Exec("DELETE FROM QVSP0010 WHERE AccNo = 3003 AND ShpSubNo = 9");
    }
    Exec("DELETE FROM QVSP0010 WHERE AccNo = 3003 AND ShpSubNo = 32767");   // the line numbers used up
    if (c.thirdChanged) {
        // The cancellation stands; nothing of the re-shipment is left.
        ExpectCancelled(3003);
        EXPECT_EQ(Value("SELECT PayNo FROM QVSP0010 WHERE AccNo = 3003"), "");
        EXPECT_EQ(Value("SELECT ShpNo FROM QVSP0010 WHERE AccNo = 3003"), "0");
        EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), "500");
    } else {
        EXPECT_EQ(OrderState(3003), before3);
    }
    EXPECT_EQ(OrderState(4004), before4);
    EXPECT_EQ(OrderState(5005), before5);

    // The run's own message, if any, then the interrupted result box with
    // the counts of what is there.
    const auto& shown = MsgBoxService::shown();
    ASSERT_FALSE(shown.empty());
    if (c.message != 0 || *c.box) {
        bool found = false;
        for (const auto& b : shown)
            found = found || b.text == (*c.box ? std::string(c.box) : GetMsgText(c.message) + "\r");
        EXPECT_TRUE(found) << "message " << c.message << c.box;
    }
    EXPECT_EQ(shown.back().text, BoxFromWhatIsThere());
    EXPECT_NE(shown.back().text.find("ここまでの処理結果は、以下の通りです。"), std::string::npos);
    EXPECT_EQ(CancelCount, c.thirdChanged ? 3 : 2);
    EXPECT_EQ(ReshipCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, ConfirmFailureAtEachStep, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// Another desk appends to C3's shipment-information file between the
// re-shipment's record and its rollback. The re-shipment holds the file
// until its end, so the other desk waits: the re-shipment's record is taken
// back first and the other desk's record follows the cancellation's, which
// stays committed.
TEST_F(ConfirmFailures, AnotherDeskAppendingDuringTheRowWaitsForItsTakeBack)
{
    std::vector<ConfirmRow> rows = Rows(true);
    ConfirmSetup setup = Setup();
    const DeliveryInfoBuilder real = setup.writers.buildDeliveryInfo;
    const std::string other = "09999" + std::string(1433, 'O');
    std::unique_ptr<DeskAppendingMeanwhile> desk;
    setup.writers.buildDeliveryInfo = [&](double accNo, double shpSubNo, double accSubNo) {
        if (accNo != 3003)
            return real(accNo, shpSubNo, accSubNo);
        desk = std::make_unique<DeskAppendingMeanwhile>(File("SHP-C3.TXT"), other, EdiRecordKind::ShipmentInfo);
        return false;
    };

    const ConfirmOutcome out = ExecuteConfirm(rows, setup);

    ASSERT_TRUE(desk);
    EXPECT_TRUE(desk->foundTaken()) << "the re-shipment's file was free before its end";
    EXPECT_EQ(desk->Finish(), 0);
    EXPECT_FALSE(out.completed);
    ExpectCancelled(3003);
    const std::string shp = ReadFileBytes(File("SHP-C3.TXT"));
    ASSERT_EQ(shp.size(), 2u * 1440);
    EXPECT_EQ(shp.substr(0, 5) + shp[89], "000013");   // the cancellation
    EXPECT_EQ(shp.substr(1440), other + "\r\n");
    ASSERT_FALSE(MsgBoxService::shown().empty());
    EXPECT_EQ(MsgBoxService::shown().back().text, "処理を中断しました\r" + ConfirmResultText(true, 3, 0, 0, 3, 1));
}

// The same five rows without an injected failure: every row is done, so
// each case above fails at its own step and not through the fixture.
TEST_F(ConfirmFailures, WithoutAFailureEveryRowIsDone)
{
    std::vector<ConfirmRow> rows = Rows(true);
    const ConfirmOutcome out = ExecuteConfirm(rows, Setup());
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(out.rowsProcessed, 5);
    for (double accNo : {1001.0, 2002.0, 4004.0, 5005.0})
        ExpectCancelled(accNo);
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 3003 AND ShpSubNo = 1"), "3");
    EXPECT_EQ(Value("SELECT ShpVal FROM QVSP0010 WHERE AccNo = 3003 AND ShpSubNo = 2"), "4");
    EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), "501");
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, ResultBox(false, 4, 1, 1, 6, 1));
}

} // namespace

namespace {

// A transaction that cannot be begun stops the run at once; with nothing
// open there is nothing to roll back and no second error box.
TEST_F(ConfirmFailures, ATransactionThatCannotBeBegunStopsWithoutARollback)
{
    std::vector<ConfirmRow> rows = Rows(false);
    const ConfirmSetup setup = Setup();
    DBClose();
    const ConfirmOutcome out = ExecuteConfirm(rows, setup);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.rowsProcessed, 0);
    const auto& shown = MsgBoxService::shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
    EXPECT_EQ(shown[1].text, ResultBox(true, 0, 0, 0, 0, 0));
    OpenDb();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSts = 3"), "5");
}

} // namespace

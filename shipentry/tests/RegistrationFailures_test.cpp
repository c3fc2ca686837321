// A failure at each step of a row stops the run there: the rows before it
// stay committed, the failing row is all or nothing (a save of its edits,
// a transaction of its own, stays when it went through; its EDI records are
// taken back out of the files), the rows after it are untouched, and
// message 95 shows the counts the database and the files hold. Five
// orders of one unshipped line each (4 of an order line of 10, so each
// registration makes a remainder line of 6); row 3 (order 3003, customer
// C3 with files of its own) is the one that fails.
#include "EntryDb.h"
#include "OtherProgram.h"

#include "bFileIO.h"
#include "bMessage.h"

#include <filesystem>
#include <memory>

namespace {

class RegistrationFailures : public EntryDb {
protected:
    std::string File(const std::string& name) const { return dir.file(name); }

    void Populate(DbConnection& db) override
    {
        PopulateFiveOrders(db, [](int i) { return ShipmentOf(4, "K" + std::to_string(i)); });
    }

    void TearDown() override
    {
        SetTransactionHookForTest({});
        EntryDb::TearDown();
    }

    std::vector<entry::EntryRow> Rows()
    {
        std::vector<entry::EntryRow> rows;
        for (int i = 1; i <= 5; ++i)
            rows.push_back(EntryRowOf(i, 1001 * i, 1, 1, true));
        return rows;
    }

    // Every output file, byte for byte, or its absence.
    std::vector<std::string> Files() const
    {
        return FilesNamed({"SHP-C1.TXT", "SHP-C3.TXT", "NOH-C1.TXT", "NOH-C3.TXT", "FORM-C3.TXT"});
    }

    // The summary as the database and the files show the run; `changed`
    // rows saved as edited, `note` a line another desk changed.
    std::string SummaryFromWhatIsThere(int changed, const std::string& note = {})
    {
        const int added = std::stoi(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSubNo > 1 AND ShpSts = 1"));
        const int registered = std::stoi(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSts = 3 AND ShpNo > 0"));
        const int shp = RecordCount(File("SHP-C1.TXT"), 1438) + RecordCount(File("SHP-C3.TXT"), 1438);
        const int nohin = RecordCount(File("NOH-C1.TXT"), 2000) + RecordCount(File("NOH-C3.TXT"), 2000);
        return Summary(true, added, changed, registered, shp, nohin, note);
    }

    void ExpectRegistered(double accNo, double slip)
    {
        const std::string w = " WHERE AccNo = " + DecimalText(accNo);
        EXPECT_EQ(OrderTotals(w), "4/6/2/4") << accNo;
        EXPECT_EQ(Values("QVSP0010", {"ShpSts", "ShpNo"}, w + " AND ShpSubNo = 1"), "3/" + DecimalText(slip)) << accNo;
        EXPECT_EQ(Values("QVSP0010", {"ShpSts", "ShpVal"}, w + " AND ShpSubNo = 2"), "1/6") << accNo;
        EXPECT_EQ(Value("SELECT COUNT(*) FROM QVUA0010" + w) + "/" + Value("SELECT SUM(UriVal) FROM QVUA0010" + w),
                  "1/4")
            << accNo;
    }
};

struct FailureCase {
    const char* name;
    const char* native = "";          // statement run before the run
    const char* heldFile = "";        // file another program holds during the run
    int message = 0;                  // the run's own message (0 none)
    const char* box = "";             // or a box of its own, by its text
    int refuseBegin = 0;              // the nth begin refused (0 none)
    int refuseCommit = 0;             // the nth commit refused
    bool editRow3 = false;            // row 3's quantity edited (5): saved before its registration
    bool copyRow3 = false;            // row 3 a copy not yet saved, of an item-added order
    double sourceShpSubNo = 0;        // row 3's column 21 pointing elsewhere (0: its own)
    bool usedKey = false;             // a shipped line of C3's order already carries K3
    bool row3Saved = false;           // row 3's save committed before its registration failed
    bool stale = false;               // another desk shipped row 3's line before the run
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const FailureCase kCases[] = {
    // The save of row 3's edits.
    {.name = "EditedRowUpdateRefused",
     .native = "CREATE TRIGGER F BEFORE UPDATE ON QVSP0010 WHEN OLD.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END",
     .editRow3 = true},
    {.name = "EditedRowsLineGone", .native = "DELETE FROM QVSP0010 WHERE AccNo = 3003",
     .box = "出荷情報のデータが取得できませんでした\r受注№ 3003　受注明細№ 1　出荷明細№ 1：データが存在しません",
     .editRow3 = true},
    {.name = "CopyInsertRefused",
     .native = "CREATE TRIGGER F BEFORE INSERT ON QVSP0010 WHEN NEW.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END",
     .copyRow3 = true},
    {.name = "CopysSourceLineGone", .message = 13, .copyRow3 = true, .sourceShpSubNo = 77},
    {.name = "SaveBeginRefused", .refuseBegin = 3, .editRow3 = true},
    {.name = "SaveCommitRefused", .refuseCommit = 3, .editRow3 = true},
    {.name = "CopyCommitRefused", .refuseCommit = 3, .copyRow3 = true},
    // The registration of row 3.
    {.name = "RegistrationBeginRefused", .refuseBegin = 3},
    {.name = "LineShippedByAnotherDesk", .native = "UPDATE QVSP0010 SET ShpSts = 3 WHERE AccNo = 3003", .stale = true},
    {.name = "OrderUpdateRefused",
     .native = "CREATE TRIGGER F BEFORE UPDATE ON QVAC0010 WHEN OLD.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END"},
    {.name = "OrderLineUpdateRefused",
     .native = "CREATE TRIGGER F BEFORE UPDATE ON QVAC0020 WHEN OLD.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END"},
    {.name = "SlipCounterRefused",
     .native = "CREATE TRIGGER F BEFORE UPDATE ON QVMT0010 WHEN NEW.ShpDenNo = 503 BEGIN SELECT RAISE(ABORT, 'no'); END",
     .message = 15},
    {.name = "DeliveryKeyTaken", .message = 11, .usedKey = true},
    {.name = "LineUpdateRefused",
     .native = "CREATE TRIGGER F BEFORE UPDATE ON QVSP0010 WHEN OLD.AccNo = 3003 AND NEW.ShpSts = 3 "
               "BEGIN SELECT RAISE(ABORT, 'no'); END"},
    {.name = "RemainderInsertRefused",
     .native = "CREATE TRIGGER F BEFORE INSERT ON QVSP0010 WHEN NEW.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END"},
    {.name = "RemaindersSourceLineGone", .message = 13, .sourceShpSubNo = 77},
    {.name = "NoLineNumberLeftForTheRemainder",
     .native = "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, ShpVal, ShpSts, DpoFlg) "
               "VALUES (3003, 32767, 2, 'C3', 1, 3, 1)",
     .box = "受注№ 3003：出荷明細№が 32767 を超えるため、出荷明細を追加できません"},
    {.name = "SalesRowRefused",
     .native = "CREATE TRIGGER F BEFORE INSERT ON QVUA0010 WHEN NEW.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END"},
    {.name = "DeliveryFileHeld", .heldFile = "NOH-C3.TXT", .box = "ﾌｧｲﾙ書き込みｴﾗｰ"},
    {.name = "OrderFormFileHeld", .heldFile = "FORM-C3.TXT", .box = "ﾌｧｲﾙ書き込みｴﾗｰ"},
    {.name = "ShipmentInfoFileHeld", .heldFile = "SHP-C3.TXT", .box = "ﾌｧｲﾙ書き込みｴﾗｰ"},
    {.name = "RegistrationCommitRefused", .refuseCommit = 3},
    // A save that went through stays when the registration fails after it.
    {.name = "RegistrationFailsAfterTheSave",
     .native = "CREATE TRIGGER F BEFORE UPDATE ON QVAC0010 WHEN OLD.AccNo = 3003 BEGIN SELECT RAISE(ABORT, 'no'); END",
     .editRow3 = true, .row3Saved = true},
};

class RegistrationFailureAtEachStep : public RegistrationFailures,
                                      public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RegistrationFailureAtEachStep, RowIsWholeOrUntouchedAndEarlierRowsStay)
{
    const FailureCase& c = GetParam();
    if (c.usedKey)
        Exec("INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, PayKeyNo, ShpVal, ShpSts, DenKBN) "
             "VALUES (3003, 9, 1, 'C3', 'ODR-3', 'K3', 5, 3, 2)");
    std::vector<entry::EntryRow> rows = Rows();
    if (c.editRow3)
        rows[2].values[ColShpVal] = Variant(std::string("5"));
    if (c.copyRow3) {
        Exec("UPDATE QVAC0010 SET OdrType = 1 WHERE AccNo = 3003");
        rows[2] = CopyOf(rows[2], 3, 4, true);
    }
    if (c.sourceShpSubNo != 0)
        rows[2].values[ColSrcShpSubNo] = Variant(c.sourceShpSubNo);
    if (*c.native)
        Native(c.native);
    const auto before3 = OrderState(3003);
    const auto before4 = OrderState(4004);
    const auto before5 = OrderState(5005);
    // The files as row 3 finds them: its first transaction is the third.
    std::vector<std::string> filesBefore3;
    int begins = 0, commits = 0;
    SetTransactionHookForTest([&](TransactionStep s) {
        if (s == TransactionStep::Begin) {
            if (++begins == 3)
                filesBefore3 = Files();
            return begins != c.refuseBegin;
        }
        return ++commits != c.refuseCommit;
    });
    std::unique_ptr<FileHeldByOtherProgram> held;
    FileLockWaitForTest shortWait(200);
    if (*c.heldFile) {
        held = std::make_unique<FileHeldByOtherProgram>(File(c.heldFile));
        ASSERT_TRUE(held->held());
    }

    const entry::RegistrationOutcome out = entry::RegisterShipments(rows, EntrySetup());
    held.reset();
    SetTransactionHookForTest({});

    EXPECT_FALSE(out.result);
    EXPECT_TRUE(out.stopped);
    EXPECT_TRUE(out.reload);
    EXPECT_FALSE(out.validationStop);
    ExpectRegistered(1001, 501);
    ExpectRegistered(2002, 502);
    EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), "502");
    if (c.row3Saved) {
        EXPECT_EQ(Value("SELECT ShpVal FROM QVSP0010 WHERE AccNo = 3003") + "/"
                      + Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 3003") + "/"
                      + Value("SELECT ShpKin FROM QVSP0010 WHERE AccNo = 3003"),
                  "5/1/100");
        EXPECT_EQ(Value("SELECT ShpSts FROM QVAC0010 WHERE AccNo = 3003"), "1");
    } else {
        EXPECT_EQ(OrderState(3003), before3);
        // The list is not told of a save that was rolled back: a copy stays
        // a copy, an edit stays an edit.
        EXPECT_FALSE(rows[2].written);
        EXPECT_EQ(entry::IsGridRowNew(rows[2].values), c.copyRow3);
        EXPECT_EQ(entry::IsGridRowChanged(rows[2].values), c.editRow3);
    }
    EXPECT_EQ(OrderState(4004), before4);
    EXPECT_EQ(OrderState(5005), before5);
    if (c.usedKey) {
        ASSERT_TRUE(out.focus);
        EXPECT_EQ(out.focus->gridRow, 3);
        EXPECT_EQ(out.focus->col, ColPayKeyNo);
    }
    // Records appended before the failure are taken back: every file is
    // byte for byte as row 3 found it.
    EXPECT_EQ(Files(), filesBefore3);

    const auto& shown = MsgBoxService::shown();
    ASSERT_FALSE(shown.empty());
    // The write-error box names the line, the file another program held
    // and that it was held.
    const std::string box = *c.heldFile ? std::string(c.box) + "\r\n受注№ 3003　受注明細№ 1　出荷明細№ 1"
                                              + "\r\nｴﾗｰ内容：ファイルは他のプログラムで使用中です。\r\nﾌｧｲﾙ名："
                                              + File(c.heldFile)
                                        : c.box;
    bool found = c.message == 0 && !*c.box;
    for (const auto& b : shown) {
        if (c.message != 0 && b.text == GetMsgText(c.message) + "\r")
            found = true;
        if (*c.box && b.text == box)
            found = true;
    }
    EXPECT_TRUE(found) << "its own box";
    const std::string note =
        c.stale ? "受注№ 3003　受注明細№ 1　出荷明細№ 1：" + GetMsgText(6) : std::string();
    EXPECT_EQ(shown.back().text, SummaryFromWhatIsThere(c.row3Saved ? 1 : 0, note));
    EXPECT_EQ(shown.back().title, "注意");
    EXPECT_EQ(entry::AddedCount, 2);
    EXPECT_EQ(entry::RegisteredCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Steps, RegistrationFailureAtEachStep, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

// Another desk appends to row 3's delivery file between the row's write and
// its rollback. The row holds the file until its end, so the other desk
// waits: row 3's records are taken back first, and the other desk's record
// goes in where row 3's was. Nothing stays that the database does not back.
TEST_F(RegistrationFailures, AnotherDeskAppendingDuringTheRowWaitsForItsTakeBack)
{
    std::vector<entry::EntryRow> rows = Rows();
    entry::RegistrationSetup setup = EntrySetup();
    const ShipmentInfoBuilder real = setup.writers.buildShipmentInfo;
    const std::string other = "0000009999" + std::string(1990, 'O');
    std::unique_ptr<DeskAppendingMeanwhile> desk;
    setup.writers.buildShipmentInfo = [&](double accNo, std::int16_t shpSubNo, std::int16_t accSubNo, double seq) {
        if (accNo != 3003)
            return real(accNo, shpSubNo, accSubNo, seq);
        desk = std::make_unique<DeskAppendingMeanwhile>(File("NOH-C3.TXT"), other, EdiRecordKind::Delivery);
        return false;
    };

    const entry::RegistrationOutcome out = entry::RegisterShipments(rows, setup);

    ASSERT_TRUE(desk);
    EXPECT_TRUE(desk->foundTaken()) << "the row's delivery file was free before its end";
    EXPECT_EQ(desk->Finish(), 0);
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 3003 AND ShpSubNo = 1"), "1");
    EXPECT_EQ(ReadFileBytes(File("NOH-C3.TXT")), other + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(File("FORM-C3.TXT")));
    ASSERT_FALSE(MsgBoxService::shown().empty());
    EXPECT_EQ(MsgBoxService::shown().back().text, Summary(true, 2, 0, 2, 2, 2));
}

// A copy whose order has used up its line numbers: the box names the order
// and the reason, then the stopped run's summary follows although nothing
// was done; the copy is not saved and stays a copy.
TEST_F(RegistrationFailures, ACopyWithNoLineNumberLeftIsToldAndStopsTheRun)
{
    Exec("UPDATE QVAC0010 SET OdrType = 1 WHERE AccNo = 3003");
    Native("INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, ShpVal, ShpSts, DpoFlg) "
           "VALUES (3003, 32767, 1, 'C3', 1, 3, 1)");
    const auto before = OrderState(3003);
    std::vector<entry::EntryRow> rows{CopyOf(EntryRowOf(1, 3003, 1, 1, false), 1, 2, true)};

    const entry::RegistrationOutcome out = entry::RegisterShipments(rows, EntrySetup());

    EXPECT_TRUE(out.stopped);
    EXPECT_FALSE(out.reload);
    EXPECT_TRUE(entry::IsGridRowNew(rows[0].values));
    EXPECT_EQ(OrderState(3003), before);
    const auto& shown = MsgBoxService::shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "受注№ 3003：出荷明細№が 32767 を超えるため、出荷明細を追加できません");
    EXPECT_EQ(shown[0].title, "出荷入力");
    EXPECT_EQ(shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(shown[1].text, Summary(true, 0, 0, 0, 0, 0));
}

// The same five rows without an injected failure: every row is done, so
// each case above fails at its own step and not through the fixture.
TEST_F(RegistrationFailures, WithoutAFailureEveryRowIsDone)
{
    std::vector<entry::EntryRow> rows = Rows();
    const entry::RegistrationOutcome out = entry::RegisterShipments(rows, EntrySetup());
    EXPECT_TRUE(out.result);
    for (int i = 1; i <= 5; ++i)
        ExpectRegistered(1001 * i, 500 + i);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, Summary(false, 5, 0, 5, 5, 5));
}

// A transaction that cannot be begun for the first row: nothing is open,
// so nothing is rolled back and nothing was done to report; the database
// layer's box is the only one.
TEST_F(RegistrationFailures, AFirstBeginThatFailsShowsOnlyItsBox)
{
    std::vector<entry::EntryRow> rows = Rows();
    SetTransactionHookForTest([](TransactionStep) { return false; });
    const entry::RegistrationOutcome out = entry::RegisterShipments(rows, EntrySetup());
    SetTransactionHookForTest({});
    EXPECT_TRUE(out.stopped);
    EXPECT_FALSE(out.reload);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSts = 3"), "0");
}

// A read that fails inside the registration is a failure, never "no row":
// the kanji remark's order row cannot be read (its table is gone), and the
// registration stops with the transaction marked failed.
TEST_F(RegistrationFailures, AFailedReadInsideTheRegistrationIsAFailure)
{
    Exec("UPDATE QVMT0010 SET AccBikoKBN = 45");
    LoadCompanyInfo();
    Native("DROP TABLE QVEI0012");
    std::vector<entry::EntryRow> rows = Rows();
    ASSERT_TRUE(DBBeginTrans());
    int added = 0;
    EXPECT_FALSE(entry::RegisterShipment(rows[0], &rows[1], added));
    EXPECT_TRUE(DBTransactionFailed());
    ASSERT_TRUE(DBRollback());
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 1001"), "1");
    EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), "500");
}

// A value the totals are computed from that is not there (a Null order
// remainder) is reported and stops the run; nothing moves.
TEST_F(RegistrationFailures, AMissingOrderRemainderIsReportedAndStopsTheRun)
{
    Native("UPDATE QVAC0010 SET ZanVal = NULL WHERE AccNo = 1001");
    const auto before = OrderState(1001);
    std::vector<entry::EntryRow> rows = Rows();
    // The over-delivery check reads the Null as 0; let the row through it.
    Native("UPDATE QVMT0040 SET RSV3 = '" + std::string(56, ' ') + "200'");
    const entry::RegistrationOutcome out = entry::RegisterShipments(rows, EntrySetup());
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(OrderState(1001), before);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "出荷入力");
    EXPECT_EQ(MsgBoxService::shown()[0].text, "ｴﾗｰｺｰﾄﾞ：94\r\nｴﾗｰ内容：Null の使い方が不正です。\r\nQVAC0010.ZanVal");
}

} // namespace

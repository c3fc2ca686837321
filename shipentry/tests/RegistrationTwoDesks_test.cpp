// Several desks on one database: two copies of the entry program list the
// same unshipped lines, and the second registers from a list that the
// first run has made stale. The second run must not ship, save or book a
// line twice: it stops at the line, names it in the summary, leaves the
// database as the first run left it and appends no EDI record for it or
// for any row after it.
#include "EntryDb.h"
#include "OtherProgram.h"

#include "bFileIO.h"
#include "bMessage.h"
#include "ProgramEnd.h"

#include <filesystem>
#include <chrono>
#include <poll.h>

namespace {

class EntryTwoDesks : public EntryC1Db {
protected:
    std::string Out(const std::string& name) const { return dir.file(name); }

    void PopulateOrders(DbConnection& db) override
    {
        for (int i = 1; i <= 2; ++i)
            InsertOrderC1(db, 1001 * i, "ODR-" + std::to_string(i), {{10, ShipmentOf(4, "K" + std::to_string(i))}});
    }

    // Everything a run may change: both orders, the slip counter and the files.
    std::vector<std::string> Everything() { return RunState({1001, 2002}, {shp, noh}); }
};

struct StaleCase {
    const char* name;
    const char* other;     // what the other desk did to order 1001's line
    double secondQty;      // the second desk's quantity (-1: as listed)
    bool secondSelects;
    int msgNo;             // how the box says the line stands now
};

void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

const StaleCase kStale[] = {
    {"RegisteredTwice", "register", -1, true, 6},
    {"EditedAfterTheOtherRegistered", "register", 3, false, 6},
    {"EditedAndRegisteredAfterTheOtherRegistered", "register", 3, true, 6},
    {"RegisteredAfterTheOtherDeletedTheLine", "delete", -1, true, 13},
};

class EntryStaleList : public EntryTwoDesks, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(EntryStaleList, SecondRunStopsAtTheLineAndChangesNothing)
{
    const StaleCase& c = GetParam();
    // Both desks list the lines before either registers.
    std::vector<entry::EntryRow> first{EntryRowOf(1, 1001, 1, 1, true)};
    std::vector<entry::EntryRow> second{EntryRowOf(1, 1001, 1, 1, c.secondSelects, c.secondQty),
                                        EntryRowOf(2, 2002, 1, 1, true)};

    if (std::string(c.other) == "register")
        ASSERT_TRUE(entry::RegisterShipments(first, EntrySetup()).result);
    else
        Exec("DELETE FROM QVSP0010 WHERE AccNo = 1001");
    const auto afterFirst = Everything();
    MsgBoxService::clear();

    const entry::RegistrationOutcome out = entry::RegisterShipments(second, EntrySetup());

    EXPECT_FALSE(out.result);
    EXPECT_TRUE(out.stopped);
    EXPECT_FALSE(out.reload);   // nothing was done to read back
    EXPECT_EQ(Everything(), afterFirst);   // no line, total, sales row, slip number or record
    const std::vector<std::string> expected{
        Summary(true, 0, 0, 0, 0, 0, "受注№ 1001　受注明細№ 1　出荷明細№ 1：" + GetMsgText(c.msgNo))};
    std::vector<std::string> texts;
    for (const auto& b : MsgBoxService::shown())
        texts.push_back(b.text);
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(MsgBoxService::shown().back().title, "注意");
}

INSTANTIATE_TEST_SUITE_P(TwoCopies, EntryStaleList, ::testing::ValuesIn(kStale),
                         [](const ::testing::TestParamInfo<StaleCase>& i) { return std::string(i.param.name); });

// The line moves on under the registration's own transaction (a trigger
// ships it when the order is updated): the line update finds no unshipped
// row, and the order and order line updated before it go back with the
// rollback.
TEST_F(EntryTwoDesks, ALineUpdateThatFindsNoUnshippedRowStopsTheRun)
{
    Native("CREATE TRIGGER Moved AFTER UPDATE ON QVAC0020 WHEN NEW.AccNo = 1001 "
           "BEGIN UPDATE QVSP0010 SET ShpSts = 2 WHERE AccNo = 1001; END");
    const auto before = Everything();
    std::vector<entry::EntryRow> rows{EntryRowOf(1, 1001, 1, 1, true), EntryRowOf(2, 2002, 1, 1, true)};

    const entry::RegistrationOutcome out = entry::RegisterShipments(rows, EntrySetup());

    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(Everything(), before);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    // Named as the run found it, inside its transaction: not shipped, yet
    // not as the run expected, so not updated.
    EXPECT_EQ(MsgBoxService::shown()[0].text,
              Summary(true, 0, 0, 0, 0, 0,
                      "受注№ 1001　受注明細№ 1　出荷明細№ 1：" + GetMsgText(17) + "（出荷状況が 2 になっています）"));
}

// ---- the over-shipment check under the write lock -------------------------------

// Order 2600: 200 ordered, 80 shipped, 120 left; two open lines of 100 and
// 80 (order lines 2 and 3). The customer allows no over-delivery.
class OverShipmentTwoDesks : public EntryC1Db {
protected:
    void PopulateOrders(DbConnection& db) override
    {
        InsertOrderC1(db, 2600, "ODR-2600",
                      {{80, ShipmentOf(80, "K1", 400)}, {100, ShipmentOf(100, "K2")}, {80, ShipmentOf(80, "K3")}}, 200);
    }

    // One desk's run in a program of its own: its boxes go to `out`, one
    // after the other; each begin of a transaction is told on `begins`
    // first. With `registered` and `go` the run is registered first, told
    // on `registered`, and the run waits for a byte on `go`.
    pid_t StartDesk(const std::vector<entry::EntryRow>& rows, const std::string& out, int begins,
                    int registered = -1, int go = -1)
    {
        const entry::RegistrationSetup setup = EntrySetup();
        return StartChild([=, this] {
            if (!DBOpen(path, false, kListRunConnect) || !LoadCompanyInfo())
                return 3;
            if (registered >= 0) {
                char c = 'r';
                if (!RegisterRowRun() || write(registered, &c, 1) != 1 || read(go, &c, 1) != 1)
                    return 6;
            }
            MsgBoxService::clear();
            SetTransactionHookForTest([begins](TransactionStep step) {
                const char c = 'b';
                return step != TransactionStep::Begin || write(begins, &c, 1) == 1;
            });
            std::vector<entry::EntryRow> mine = rows;
            entry::RegisterShipments(mine, setup);
            std::string boxes;
            for (const auto& b : MsgBoxService::shown())
                boxes += b.text + "\n----\n";
            WriteFileBytes(out, boxes);
            return 0;
        });
    }
};

// Both desks pass the check before the transaction while a third program
// holds the write lock; once it lets go, the first desk in registers and
// the second finds, under the lock, that its row no longer fits the order:
// message 39 with the remainder as it stands now, its row rolled back, no
// record written for it. Whichever desk is first, the order never ships
// more than it holds.
TEST_F(OverShipmentTwoDesks, TheCheckUnderTheWriteLockDecidesMessage39)
{
    const std::vector<entry::EntryRow> deskA{EntryRowOf(1, 2600, 2, 2, true)};   // 100
    const std::vector<entry::EntryRow> deskB{EntryRowOf(1, 2600, 3, 3, true)};   // 80
    DBClose();

    int begins[2], runsIn[2], go[2];
    ASSERT_EQ(pipe(begins), 0);
    ASSERT_EQ(pipe(runsIn), 0);
    ASSERT_EQ(pipe(go), 0);
    // Both desks have registered their runs (a run does so before its first
    // row) and wait.
    const pid_t a = StartDesk(deskA, dir.file("deskA.txt"), begins[1], runsIn[1], go[0]);
    const pid_t b = StartDesk(deskB, dir.file("deskB.txt"), begins[1], runsIn[1], go[0]);
    char r;
    ASSERT_EQ(read(runsIn[0], &r, 1), 1);
    ASSERT_EQ(read(runsIn[0], &r, 1), 1);
    // The third program: holds the write lock until both desks are at the
    // begin of their registration, that is past the first check.
    const pid_t holder = StartChild([&] {
        auto conn = DbConnection::Open(path, false, kListRunConnect);
        if (!conn || !conn->ExecuteNative("BEGIN IMMEDIATE"))
            return 3;
        const char c[2] = {'g', 'g'};
        if (write(go[1], c, 2) != 2)
            return 4;
        int seen = 0;
        pollfd p{begins[0], POLLIN, 0};
        char b;
        while (seen < 2 && poll(&p, 1, 20000) == 1 && read(begins[0], &b, 1) == 1)
            ++seen;
        usleep(200000);   // both desks wait in their begin now
        conn->ExecuteNative("ROLLBACK");
        return seen == 2 ? 0 : 5;
    });
    EXPECT_EQ(WaitChild(a), 0);
    EXPECT_EQ(WaitChild(b), 0);
    EXPECT_EQ(WaitChild(holder), 0) << "a desk did not reach its begin while the lock was held";
    for (int fd : {begins[0], begins[1], runsIn[0], runsIn[1], go[0], go[1]})
        close(fd);
    OpenDb();

    const std::string boxesA = ReadFileBytes(dir.file("deskA.txt"));
    const std::string boxesB = ReadFileBytes(dir.file("deskB.txt"));
    const std::string registered = Summary(false, 0, 0, 1, 1, 1) + "\n----\n";
    const bool aFirst = boxesA == registered;
    const std::string refused = std::string("出荷数が注残数を超えています\r\r注残数：") + (aFirst ? "20" : "40")
                                + "  、 出荷数：" + (aFirst ? "80" : "100") + "\r\n----\n";
    EXPECT_EQ(aFirst ? boxesB : boxesA, refused);
    EXPECT_EQ(aFirst ? boxesA : boxesB, registered);
    // One registration: the order within what it holds, the other line open,
    // one record of each kind.
    EXPECT_EQ(Value("SELECT ShpVal FROM QVAC0010 WHERE AccNo = 2600") + "/"
                  + Value("SELECT ZanVal FROM QVAC0010 WHERE AccNo = 2600"),
              aFirst ? "180/20" : "160/40");
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 2600 AND ShpSubNo = 2"), aFirst ? "3" : "1");
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 2600 AND ShpSubNo = 3"), aFirst ? "1" : "3");
    EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), "501");
    EXPECT_EQ(ReadFileBytes(dir.file("SHP-C1.TXT")).size(), 1440u);
    EXPECT_EQ(ReadFileBytes(dir.file("NOH-C1.TXT")).size(), 2002u);
}

// The same in one program: another desk ships 50 of the order between the
// check before the transaction and its begin. The check under the lock
// finds 70 left for the row's 80: message 39 with the remainder as it is
// now, shown once the row's transaction is rolled back (no box is up while
// the row holds the lock), the cursor on the quantity, nothing written.
TEST_F(OverShipmentTwoDesks, AnOrderShippedAgainstBeforeTheBeginIsCheckedAgain)
{
    std::vector<entry::EntryRow> rows{EntryRowOf(1, 2600, 3, 3, true)};   // 80 of 120 left
    SetTransactionHookForTest([this](TransactionStep step) {
        if (step == TransactionStep::Begin) {
            auto other = DbConnection::Open(path, false, kListRunConnect);
            EXPECT_TRUE(other && other->ExecuteNative("UPDATE QVAC0010 SET ShpVal = 130, ZanVal = 70 WHERE AccNo = 2600"));
        }
        return true;
    });
    static bool lockHeldAtTheBox;
    lockHeldAtTheBox = true;
    MsgBoxService::setObserver([](const MsgBoxRecord&) { lockHeldAtTheBox = DBInTransaction(); });

    const entry::RegistrationOutcome out = entry::RegisterShipments(rows, EntrySetup());
    SetTransactionHookForTest({});
    MsgBoxService::setObserver(nullptr);

    EXPECT_TRUE(out.stopped);
    EXPECT_FALSE(out.reload);
    ASSERT_TRUE(out.focus);
    EXPECT_EQ(out.focus->gridRow, 1);
    EXPECT_EQ(out.focus->col, ColShpVal);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "出荷数が注残数を超えています\r\r注残数：70  、 出荷数：80\r");
    EXPECT_FALSE(lockHeldAtTheBox);
    EXPECT_EQ(Value("SELECT ShpVal FROM QVAC0010 WHERE AccNo = 2600"), "130");
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 2600 AND ShpSubNo = 3"), "1");
    EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), "500");
    EXPECT_FALSE(std::filesystem::exists(dir.file("SHP-C1.TXT")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("NOH-C1.TXT")));
}

// One desk's row fails and its box stays unanswered: the box is up only
// once the row has rolled back and let its files go, so another desk
// registering meanwhile goes straight through instead of waiting 30 s for
// the write lock or the files. The failing desk's boxes come in the order
// the row raised them.
namespace boxUp {
int shownPipe[2];
int answerPipe[2];
bool heldAtTheBox = true;
std::vector<std::string> titles;

void holdBox(const MsgBoxRecord& r)
{
    titles.push_back(r.title);
    if (titles.size() > 1)
        return;
    heldAtTheBox = DBInTransaction() || InHeldSection();
    const char c = 's';
    if (write(shownPipe[1], &c, 1) != 1)
        return;
    char a;
    [[maybe_unused]] const ssize_t n = read(answerPipe[0], &a, 1);
}
} // namespace boxUp

TEST_F(EntryTwoDesks, AnUnansweredBoxOfAFailedRowKeepsNoOtherDeskWaiting)
{
    ASSERT_EQ(pipe(boxUp::shownPipe), 0);
    ASSERT_EQ(pipe(boxUp::answerPipe), 0);
    entry::RegistrationSetup failing = EntrySetup();
    failing.writers.buildShipmentInfo = [](double, std::int16_t, std::int16_t, double) { return false; };
    DBClose();
    const pid_t deskA = StartChild([&] {
        if (!DBOpen(path, false, kListRunConnect) || !LoadCompanyInfo())
            return 3;
        MsgBoxService::clear();
        MsgBoxService::setObserver(boxUp::holdBox);
        std::vector<entry::EntryRow> mine{EntryRowOf(1, 1001, 1, 1, true)};
        entry::RegisterShipments(mine, failing);
        // The write-error box, then the stopped run's summary.
        if (boxUp::heldAtTheBox || boxUp::titles.empty() || MsgBoxService::shown().front().text.find("ﾌｧｲﾙ書き込みｴﾗｰ") != 0)
            return 1;
        return 0;
    });
    char c;
    ASSERT_EQ(read(boxUp::shownPipe[0], &c, 1), 1);
    OpenDb();

    // Desk B, while desk A's box is up.
    const auto start = std::chrono::steady_clock::now();
    std::vector<entry::EntryRow> rows{EntryRowOf(1, 2002, 1, 1, true)};
    const entry::RegistrationOutcome out = entry::RegisterShipments(rows, EntrySetup());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(out.result);
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 2002 AND ShpSubNo = 1"), "3");

    const char a = 'a';
    ASSERT_EQ(write(boxUp::answerPipe[1], &a, 1), 1);
    EXPECT_EQ(WaitChild(deskA), 0);
    for (int fd : {boxUp::shownPipe[0], boxUp::shownPipe[1], boxUp::answerPipe[0], boxUp::answerPipe[1]})
        close(fd);
    // Desk A's row left nothing: its line unshipped, its records taken back.
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 1001 AND ShpSubNo = 1"), "1");
    EXPECT_EQ(Records(noh, 2000).size(), 1u);
    EXPECT_EQ(Records(shp, 1438).size(), 1u);
}

} // namespace

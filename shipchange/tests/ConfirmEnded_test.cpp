// The change program ended from outside inside a row of its confirm run, at
// each point of a cancellation and of a re-shipment: killed outright
// (SIGKILL, as a power failure or a crash ends it) or asked to end
// (SIGTERM, as a logout or a shutdown does). Then the next confirm run and
// the hand-over at its end: the files hold exactly the records of what the
// database committed, numbered without a gap, each slip handed over once.
#include "ConfirmDb.h"
#include "ShippedDemoLine.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kShpLength = 1438;   // "2G"
constexpr std::size_t kNohLength = 2000;   // "999G"
constexpr double kCancelled = 10000;       // its row: 取消
constexpr double kChanged = 10001;         // its row: 変更, 10 shipped again as 6

// The run's transactions, in order: the cancellation of 10000, the
// cancellation of 10001, its re-shipment.
constexpr int kFirstCancellation = 1;
constexpr int kReshipment = 3;

class ConfirmEnded : public ConfirmDb, public ::testing::WithParamInterface<EndedRowCase> {
protected:
    std::string shp = dir.file("SHP.TXT");
    std::string noh = dir.file("NOH.TXT");

    void Populate(DbConnection& db) override
    {
        InsertCustomerC1(db, shp, noh);
        InsertOrdersC1(db, 2, [](int i) { return ShippedDemoLine("K" + std::to_string(i)); });
    }

    // Line 1-1 of the order: "status/quantity"; shipped as listed "3/10",
    // cancelled "1/10", shipped again as 6 "3/6".
    std::string LineOf(double accNo)
    {
        return Values("QVSP0010", {"ShpSts", "ShpVal"}, " WHERE AccNo = " + DecimalText(accNo) + " AND ShpSubNo = 1");
    }

    // The rows whose lines still stand as the list showed them.
    std::vector<ConfirmRow> RowsStillListed()
    {
        std::vector<ConfirmRow> rows;
        if (LineOf(kCancelled) == "3/10")
            rows.push_back(ListRow(1, kCancelled, 1, 1, "0"));
        if (LineOf(kChanged) == "3/10")
            rows.push_back(ListRow(2, kChanged, 1, 1, "1", 6, "20241112", "20241113"));
        return rows;
    }
};

TEST_P(ConfirmEnded, TheFilesHoldExactlyWhatTheDatabaseCommittedAfterTheNextRunAndTheHandOver)
{
    const EndedRowCase c = GetParam();
    const ConfirmSetup setup = Setup();
    const std::vector<ConfirmRow> first = RowsStillListed();
    ASSERT_EQ(first.size(), 2u);

    int status = 0;
    ASSERT_NO_FATAL_FAILURE(RunInChildAndEndAt({c.row, c.step, c.nth}, c.signal, [&] {
        std::vector<ConfirmRow> mine = first;
        ExecuteConfirm(mine, setup);
    }, status));
    EXPECT_EQ(status, -100 - c.signal);
    EXPECT_EQ(Value("PRAGMA integrity_check"), "ok");
    // A request to end lets the row reach its commit; a kill before the
    // commit leaves it undone.
    const bool rowCommitted = c.signal == SIGTERM || c.step == RowStep::Committed;
    if (c.row == kFirstCancellation) {
        EXPECT_EQ(LineOf(kCancelled), rowCommitted ? "1/10" : "3/10");
        EXPECT_EQ(LineOf(kChanged), "3/10");
    } else {
        EXPECT_EQ(LineOf(kCancelled), "1/10");
        EXPECT_EQ(LineOf(kChanged), rowCommitted ? "3/6" : "1/10");
    }

    // The next program: its start, its run, the hand-over at its end.
    TakeBackRecordsOfDeadRows();
    std::vector<ConfirmRow> rest = RowsStillListed();
    ExecuteConfirm(rest, setup);
    const fs::path prog = dir.path() / "prog";
    fs::create_directories(prog);
    const HandOverResult handedOver = HandOverDeliveryFiles({"/bin/true", "NOUHIN.DAT", prog.string()}, {noh});

    // Both lines are cancelled; the changed one is shipped again unless the
    // kill fell inside its re-shipment, which then stays undone.
    const bool reshipped = !(c.row == kReshipment && !rowCommitted);
    EXPECT_EQ(LineOf(kCancelled), "1/10");
    EXPECT_EQ(LineOf(kChanged), reshipped ? "3/6" : "1/10");

    // Shipment information: a cancellation record (kind 3) for each line, a
    // re-shipment record (kind 2) for the one shipped again, numbered
    // without a gap.
    const std::vector<std::string> shpRecords = Records(shp, kShpLength);
    EXPECT_EQ(LeadingNumbers(shpRecords, 5), OneTo(reshipped ? 3 : 2));
    std::string kinds;
    for (const std::string& r : shpRecords)
        kinds += r.substr(89, 1);
    EXPECT_EQ(kinds, reshipped ? "332" : "33");
    // Handed over: the re-shipment's slip once, or nothing at all.
    if (reshipped) {
        EXPECT_EQ(handedOver, HandOverResult::FormProgramRun);
        const std::string slip = Value("SELECT ShpNo FROM QVSP0010 WHERE AccNo = 10001 AND ShpSubNo = 1");
        EXPECT_EQ(LeadingNumbers(Records((prog / "NOUHIN.DAT").string(), kNohLength), 10),
                  std::vector<long long>{std::stoll(slip)});
    } else {
        EXPECT_FALSE(fs::exists(prog / "NOUHIN.DAT") && fs::file_size(prog / "NOUHIN.DAT") > 0);
    }
    EXPECT_FALSE(fs::exists(noh));
    EXPECT_TRUE(RowNotesLeft().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EachPointOfARow, ConfirmEnded,
    ::testing::Values(
        EndedRowCase{"CancellationKilledBeforeItsAppend", kFirstCancellation, RowStep::Begun, 1, SIGKILL},
        EndedRowCase{"CancellationKilledWithItsNoteWritten", kFirstCancellation, RowStep::NoteWritten, 1, SIGKILL},
        EndedRowCase{"CancellationKilledAfterItsAppend", kFirstCancellation, RowStep::RecordWritten, 1, SIGKILL},
        EndedRowCase{"CancellationKilledAfterItsCommit", kFirstCancellation, RowStep::Committed, 1, SIGKILL},
        EndedRowCase{"ReshipmentKilledBeforeItsFirstAppend", kReshipment, RowStep::Begun, 1, SIGKILL},
        EndedRowCase{"ReshipmentKilledBetweenItsAppends", kReshipment, RowStep::RecordWritten, 1, SIGKILL},
        EndedRowCase{"ReshipmentKilledWithItsSecondNoteWritten", kReshipment, RowStep::NoteWritten, 2, SIGKILL},
        EndedRowCase{"ReshipmentKilledAfterItsLastAppend", kReshipment, RowStep::RecordWritten, 2, SIGKILL},
        EndedRowCase{"ReshipmentKilledAfterItsCommit", kReshipment, RowStep::Committed, 1, SIGKILL},
        EndedRowCase{"CancellationAskedToEndAfterItsAppend", kFirstCancellation, RowStep::RecordWritten, 1, SIGTERM},
        EndedRowCase{"ReshipmentAskedToEndBetweenItsAppends", kReshipment, RowStep::RecordWritten, 1, SIGTERM},
        EndedRowCase{"ReshipmentAskedToEndAfterItsCommit", kReshipment, RowStep::Committed, 1, SIGTERM}),
    [](const ::testing::TestParamInfo<EndedRowCase>& info) { return std::string(info.param.name); });

} // namespace

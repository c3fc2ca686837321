// The entry program ended from outside inside a row of its registration
// run, at each point of the row: killed outright (SIGKILL, as a power
// failure or a crash ends it) or asked to end (SIGTERM, as a logout or a
// shutdown does). Then the next registration and the hand-over at its end:
// the files hold exactly the records of the rows the database committed,
// numbered without a gap, each slip handed over once.
#include "EntryDb.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kOrders = 4;
constexpr std::size_t kShpLength = 1438;    // "2G"
constexpr std::size_t kNohLength = 2000;    // "999G", both delivery files

// Every case ends the program in the second row: the first one is committed.
constexpr int kSecondRow = 2;

class RegistrationEnded : public EntryDb, public ::testing::WithParamInterface<EndedRowCase> {
protected:
    std::string shp = dir.file("SHP-C1.TXT");
    std::string noh = dir.file("NOH-C1.TXT");
    std::string form = dir.file("FORM-C1.TXT");

    // C1 receives shipment information, delivery information and the
    // order-form copy: a registration appends to three files, delivery
    // first, then the order form, then the shipment information.
    void Populate(DbConnection& db) override
    {
        Add(db, CompanyWithSlip(500));
        DemoCustomer c = RunCustomer("C1", shp, noh);
        c.formOdrMSGFlg = 5;
        c.formOdrMSG = form;
        Add(db, c);
        Add(db, RunProduct("C1"));
        for (int i = 1; i <= kOrders; ++i)
            InsertOrderC1(db, 1001 * i, "ODR-" + std::to_string(i), {{4, ShipmentOf(4, "K" + std::to_string(i))}});
    }

    // The list's rows of the lines still to ship, all selected.
    std::vector<entry::EntryRow> RowsToShip()
    {
        std::vector<entry::EntryRow> rows;
        for (int i = 1; i <= kOrders; ++i)
            if (Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = " + std::to_string(1001 * i)) == "1")
                rows.push_back(EntryRowOf(static_cast<int>(rows.size()) + 1, 1001 * i, 1, 1, true));
        return rows;
    }
    int Registered() { return std::stoi(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSts = 3")); }
};

TEST_P(RegistrationEnded, TheFilesHoldExactlyTheCommittedRowsAfterTheNextRunAndTheHandOver)
{
    const EndedRowCase c = GetParam();
    const entry::RegistrationSetup setup = EntrySetup();
    const std::vector<entry::EntryRow> first = RowsToShip();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kOrders));

    int status = 0;
    ASSERT_NO_FATAL_FAILURE(RunInChildAndEndAt({c.row, c.step, c.nth}, c.signal, [&] {
        std::vector<entry::EntryRow> mine = first;
        entry::RegisterShipments(mine, setup);
    }, status));
    EXPECT_EQ(status, -100 - c.signal);
    EXPECT_EQ(Value("PRAGMA integrity_check"), "ok");
    // A request to end lets the row reach its commit; a kill before the
    // commit leaves it undone.
    const bool secondCommitted = c.signal == SIGTERM || c.step == RowStep::Committed;
    EXPECT_EQ(Registered(), secondCommitted ? 2 : 1);

    // The next program: its start, its run, the hand-over at its end.
    TakeBackRecordsOfDeadRows();
    std::vector<entry::EntryRow> rest = RowsToShip();
    const entry::RegistrationOutcome out = entry::RegisterShipments(rest, setup);
    EXPECT_TRUE(out.result);
    const fs::path prog = dir.path() / "prog";
    fs::create_directories(prog);
    ASSERT_EQ(HandOverDeliveryFiles({"/bin/true", "NOUHIN.DAT", prog.string()}, {noh}),
              HandOverResult::FormProgramRun);

    EXPECT_EQ(Registered(), kOrders);
    EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), "504");
    const std::vector<long long> slips{501, 502, 503, 504};
    std::vector<long long> dbSlips;
    for (int i = 1; i <= kOrders; ++i)
        dbSlips.push_back(std::stoll(Value("SELECT ShpNo FROM QVSP0010 WHERE AccNo = " + std::to_string(1001 * i))));
    std::sort(dbSlips.begin(), dbSlips.end());
    EXPECT_EQ(dbSlips, slips);

    // Shipment information: one record a line, numbered 1 to 4, each slip once.
    const std::vector<std::string> shpRecords = Records(shp, kShpLength);
    EXPECT_EQ(LeadingNumbers(shpRecords, 5), OneTo(kOrders));
    std::vector<long long> shpSlips;
    for (const std::string& r : shpRecords)
        shpSlips.push_back(std::stoll(r.substr(269, 10)));
    std::sort(shpSlips.begin(), shpSlips.end());
    EXPECT_EQ(shpSlips, slips);
    // The order-form copies, numbered in their own file 1 to 4.
    EXPECT_EQ(LeadingNumbers(Records(form, kNohLength), 10), OneTo(kOrders));
    // Handed over: every slip once, the delivery file gone with them.
    std::vector<long long> handedOver = LeadingNumbers(Records((prog / "NOUHIN.DAT").string(), kNohLength), 10);
    std::sort(handedOver.begin(), handedOver.end());
    EXPECT_EQ(handedOver, slips);
    EXPECT_FALSE(fs::exists(noh));
    EXPECT_TRUE(RowNotesLeft().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EachPointOfARow, RegistrationEnded,
    ::testing::Values(EndedRowCase{"KilledBeforeItsFirstAppend", kSecondRow, RowStep::Begun, 1, SIGKILL},
                      EndedRowCase{"KilledWithItsFirstNoteWritten", kSecondRow, RowStep::NoteWritten, 1, SIGKILL},
                      EndedRowCase{"KilledBetweenItsFirstTwoAppends", kSecondRow, RowStep::RecordWritten, 1, SIGKILL},
                      EndedRowCase{"KilledWithItsThirdNoteWritten", kSecondRow, RowStep::NoteWritten, 3, SIGKILL},
                      EndedRowCase{"KilledAfterItsLastAppend", kSecondRow, RowStep::RecordWritten, 3, SIGKILL},
                      EndedRowCase{"KilledAfterItsCommit", kSecondRow, RowStep::Committed, 1, SIGKILL},
                      EndedRowCase{"AskedToEndBeforeItsFirstAppend", kSecondRow, RowStep::Begun, 1, SIGTERM},
                      EndedRowCase{"AskedToEndBetweenItsFirstTwoAppends", kSecondRow, RowStep::RecordWritten, 1, SIGTERM},
                      EndedRowCase{"AskedToEndAfterItsLastAppend", kSecondRow, RowStep::RecordWritten, 3, SIGTERM},
                      EndedRowCase{"AskedToEndAfterItsCommit", kSecondRow, RowStep::Committed, 1, SIGTERM}),
    [](const ::testing::TestParamInfo<EndedRowCase>& info) { return std::string(info.param.name); });

} // namespace

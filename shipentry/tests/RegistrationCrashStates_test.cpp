// Every state a power cut could leave while the entry program registers two
// lines (three files a row: the delivery file, the order-form copy and the
// shipment information), the second one also refused at its commit and
// taken back, and the next program's start on each: the files hold exactly
// the records of the rows the database committed.
#include "EntryDb.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

class RegistrationCrashStates : public EntryDb {
protected:
    std::string edi = dir.file("edi");
    std::string shp = edi + "/SHP-C1.TXT";
    std::string noh = edi + "/NOH-C1.TXT";
    std::string form = edi + "/FORM-C1.TXT";

    void Populate(DbConnection& db) override
    {
        fs::create_directories(edi);
        Add(db, CompanyWithSlip(500));
        DemoCustomer c = RunCustomer("C1", shp, noh);
        c.formOdrMSGFlg = 5;
        c.formOdrMSG = form;
        Add(db, c);
        Add(db, RunProduct("C1"));
        for (int i = 1; i <= 3; ++i)
            InsertOrderC1(db, 1001 * i, "ODR-" + std::to_string(i), {{4, ShipmentOf(4, "K" + std::to_string(i))}});
    }
    bool Shipped(int order) { return Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = " + std::to_string(1001 * order)) == "3"; }

    void TearDown() override
    {
        SetTransactionHookForTest({});
        EntryDb::TearDown();
    }
};

TEST_F(RegistrationCrashStates, TheFilesHoldExactlyTheCommittedRowsInEveryState)
{
    const entry::RegistrationSetup setup = EntrySetup();
    // The first line is registered before: its records are committed ones.
    std::vector<entry::EntryRow> first{EntryRowOf(1, 1001, 1, 1, true)};
    ASSERT_TRUE(entry::RegisterShipments(first, setup).result);

    const int states = CheckEveryCrashState(
        edi, {shp, noh, form},
        [&] {
            std::vector<entry::EntryRow> rows{EntryRowOf(1, 2002, 1, 1, true), EntryRowOf(2, 3003, 1, 1, true)};
            ASSERT_TRUE(entry::RegisterShipments(rows, setup).result);
        },
        // One record a file a row, in row order.
        [](const std::string&, const std::string& appended) {
            const std::size_t half = appended.size() / 2;
            return std::vector<std::string>{appended.substr(0, half), appended.substr(half)};
        },
        [&] { return std::vector<bool>{Shipped(2), Shipped(3)}; });
    std::cout << "registration of two lines: " << states << " crash states checked\n";
    RecordProperty("crash_states", states);
}

// The second line's COMMIT refused: its records, on the disk before the
// COMMIT, are taken back out of the three files and the run stops. Neither
// the cuts nor the emptied notes may be on the disk without the other.
TEST_F(RegistrationCrashStates, ARowTakenBackLeavesNoneOfItsRecordsInAnyState)
{
    const entry::RegistrationSetup setup = EntrySetup();
    std::vector<entry::EntryRow> first{EntryRowOf(1, 1001, 1, 1, true)};
    ASSERT_TRUE(entry::RegisterShipments(first, setup).result);

    int commits = 0;
    const int states = CheckEveryCrashState(
        edi, {shp, noh, form},
        [&] {
            SetTransactionHookForTest([&](TransactionStep s) { return s != TransactionStep::Commit || ++commits != 2; });
            std::vector<entry::EntryRow> rows{EntryRowOf(1, 2002, 1, 1, true), EntryRowOf(2, 3003, 1, 1, true)};
            EXPECT_FALSE(entry::RegisterShipments(rows, setup).result);
            SetTransactionHookForTest({});
        },
        // The first line's record in each file; the second's were taken back.
        [](const std::string&, const std::string& appended) { return std::vector<std::string>{appended, ""}; },
        [&] { return std::vector<bool>{Shipped(2), Shipped(3)}; });
    EXPECT_EQ(commits, 2);
    std::cout << "registration of two lines, the second taken back: " << states << " crash states checked\n";
    RecordProperty("crash_states", states);
}

} // namespace

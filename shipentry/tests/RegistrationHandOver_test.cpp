// Another desk ends and hands the delivery files over while this desk's
// registration run is in the middle of a row: the hand-over waits for the
// row's end instead of taking its delivery record, so it hands over only
// what the database committed, and the run is not stopped by it.
#include "EntryDb.h"
#include "OtherProgram.h"

#include "NohinHandOver.h"
#include "bFileIO.h"

#include <filesystem>
#include <poll.h>

namespace fs = std::filesystem;

namespace {

class RegistrationHandOver : public EntryC1Db {
protected:
    void PopulateOrders(DbConnection& db) override
    {
        for (int i = 1; i <= 4; ++i)
            InsertOrderC1(db, 1001 * i, "ODR-" + std::to_string(i), {{4, ShipmentOf(4, "K" + std::to_string(i))}});
    }
};

// Rows 1 and 2 are registered; row 3 has appended its delivery record when
// the other desk's hand-over starts, and then fails (its shipment record
// cannot be built), so its delivery record is taken back. The hand-over
// waits for that: it hands over the records of rows 1 and 2 alone.
TEST_F(RegistrationHandOver, AHandOverDuringARowWaitsForItsEndAndTakesOnlyCommittedRecords)
{
    std::vector<entry::EntryRow> rows;
    for (int i = 1; i <= 4; ++i)
        rows.push_back(EntryRowOf(i, 1001 * i, 1, 1, true));
    entry::RegistrationSetup setup = EntrySetup();
    DBClose();

    int appended[2], waiting[2];
    ASSERT_EQ(pipe(appended), 0);
    ASSERT_EQ(pipe(waiting), 0);
    const ShipmentInfoBuilder real = setup.writers.buildShipmentInfo;
    setup.writers.buildShipmentInfo = [&](double accNo, std::int16_t shpSubNo, std::int16_t accSubNo, double seq) {
        if (accNo != 3003)
            return real(accNo, shpSubNo, accSubNo, seq);
        const char a = 'a';
        EXPECT_EQ(write(appended[1], &a, 1), 1);
        // Until the hand-over waits for the delivery file (or long enough to
        // see that it does not).
        pollfd p{waiting[0], POLLIN, 0};
        poll(&p, 1, 5000);
        return false;
    };
    const pid_t run = StartChild([&] {
        if (!DBOpen(path, false, kListRunConnect) || !LoadCompanyInfo())
            return 3;
        std::vector<entry::EntryRow> mine = rows;
        const entry::RegistrationOutcome out = entry::RegisterShipments(mine, setup);
        return out.stopped && MsgBoxService::shown().back().text == Summary(true, 0, 0, 2, 2, 2) ? 0 : 1;
    });

    pollfd p{appended[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 30000), 1) << "row 3 never came to its shipment record";
    bool handOverWaited = false;
    SetFileLockWaitHookForTest([&](const std::string& path) {
        handOverWaited = path == noh;
        const char w = 'w';
        EXPECT_EQ(write(waiting[1], &w, 1), 1);
    });
    const fs::path prog = dir.path() / "prog";
    fs::create_directories(prog);
    const HandOverResult handedOver = HandOverDeliveryFiles({"/bin/true", "NOUHIN.DAT", prog.string()}, {noh});
    SetFileLockWaitHookForTest({});
    EXPECT_EQ(WaitChild(run), 0);
    for (int fd : {appended[0], appended[1], waiting[0], waiting[1]})
        close(fd);
    OpenDb();

    EXPECT_TRUE(handOverWaited);
    EXPECT_EQ(handedOver, HandOverResult::FormProgramRun);
    // Rows 1 and 2 are in the database and handed over; row 3 is neither.
    const std::string merged = ReadFileBytes((prog / "NOUHIN.DAT").string());
    ASSERT_EQ(merged.size(), 2u * 2002);
    EXPECT_EQ(merged.substr(0, 10) + "/" + merged.substr(2002, 10), "0000000501/0000000502");
    EXPECT_FALSE(fs::exists(noh));
    EXPECT_EQ(Value("SELECT ShpNo FROM QVSP0010 WHERE AccNo = 2002 AND ShpSts = 3"), "502");
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 3003"), "1");
    EXPECT_EQ(ReadFileBytes(shp).size(), 2u * 1440);
}

} // namespace

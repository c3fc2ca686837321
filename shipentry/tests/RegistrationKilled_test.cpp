// The entry program killed in the middle of a registration run: every
// order's totals still equal its shipped lines, every registration is
// wholly in the database or wholly absent (line, remainder, sales row),
// the rows are done in grid order, and the slip counter equals the slips
// given out.
#include "EntryDb.h"
#include "OtherProgram.h"

namespace {

constexpr int kOrders = 120;

class RegistrationKilled : public EntryDb {
protected:
    std::string shpFile = dir.file("SHP.TXT");

    void Populate(DbConnection& db) override
    {
        InsertCustomerC1(db, shpFile, dir.file("NOH.TXT"));
        InsertOrdersC1(db, kOrders, [](int i) { return ShipmentOf(4, "K" + std::to_string(i)); });
    }

    enum class State { Untouched, Registered, Broken };

    static State StateOf(int i)
    {
        const std::string w = " WHERE AccNo = " + std::to_string(10000 + i);
        const std::string order = OrderTotals(w);
        // The order's totals are the sum of its shipped lines.
        const std::string shipped = Value("SELECT TOTAL(ShpVal) FROM QVSP0010" + w + " AND ShpSts = 3");
        const std::string line = Values("QVSP0010", {"ShpSts", "ShpVal"}, w + " AND ShpSubNo = 1");
        const std::string rest = Values("QVSP0010", {"ShpSts", "ShpVal"}, w + " AND ShpSubNo = 2");
        const std::string sales = Value("SELECT COUNT(*) FROM QVUA0010" + w);
        const std::string all = order + "|" + shipped + "|" + line + "|" + rest + "|" + sales;
        if (all == "0/10/1/0|0|1/4|/|0")
            return State::Untouched;
        if (all == "4/6/2/4|4|3/4|1/6|1")
            return State::Registered;
        ADD_FAILURE() << "order " << i << ": " << all;
        return State::Broken;
    }
};

class RegistrationKilledAt : public RegistrationKilled, public ::testing::WithParamInterface<int> {};

TEST_P(RegistrationKilledAt, EachRegistrationIsWholeOrAbsent)
{
    std::vector<entry::EntryRow> rows;
    for (int i = 0; i < kOrders; ++i)
        rows.push_back(EntryRowOf(i + 1, 10000 + i, 1, 1, true));
    const entry::RegistrationSetup setup = EntrySetup();

    // Killed once the shipment-information file holds this many records:
    // the kill falls somewhere in the next rows' transactions.
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(RunInChildAndKill(shpFile, GetParam(), [&] {
        std::vector<entry::EntryRow> mine = rows;
        entry::RegisterShipments(mine, setup);
    }, status));
    EXPECT_EQ(status, -100 - SIGKILL) << "the run ended before it was killed";

    EXPECT_EQ(Value("PRAGMA integrity_check"), "ok");
    int registered = 0;
    bool untouchedSeen = false;
    for (int i = 0; i < kOrders; ++i) {
        const State s = StateOf(i);
        if (s == State::Untouched) {
            untouchedSeen = true;
            continue;
        }
        EXPECT_FALSE(untouchedSeen) << "order " << i << " registered after an untouched one";
        ++registered;
    }
    EXPECT_GT(registered, 0);
    EXPECT_LT(registered, kOrders);
    // Every slip number was drawn inside its registration's transaction.
    EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), std::to_string(500 + registered));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpNo > 0"), std::to_string(registered));
}

// Shipment-information records written before the kill: a few rows in,
// mid-way, and late in the run.
INSTANTIATE_TEST_SUITE_P(Records, RegistrationKilledAt, ::testing::Values(3, 40, 61, 110));

} // namespace

// A program killed in the middle of a confirm run: every cancellation and
// every re-shipment is wholly in the database or wholly absent, and the rows
// are done in grid order, so at most one 変更 row stands cancelled and not
// shipped again.
#include "ConfirmDb.h"
#include "ShippedDemoLine.h"
#include "OtherProgram.h"

namespace {

constexpr int kOrders = 120;

class ConfirmKilled : public ConfirmDb {
protected:
    std::string shpFile = dir.file("SHP.TXT");

    void Populate(DbConnection& db) override
    {
        InsertCustomerC1(db, shpFile, dir.file("NOH.TXT"));
        InsertOrdersC1(db, kOrders, [](int i) {
            DemoShipment s = ShippedDemoLine("K" + std::to_string(i));
            s.attachedRows = 1;
            s.bookSales = true;
            return s;
        });
    }

    enum class State { Untouched, Cancelled, Reshipped, Broken };

    static State StateOf(int i)
    {
        const std::string w = " WHERE AccNo = " + std::to_string(10000 + i);
        const std::string order = OrderTotals(w);
        const std::string line = Values("QVSP0010", {"ShpSts", "ShpVal"}, w + " AND ShpSubNo = 1");
        const std::string rest = Values("QVSP0010", {"ShpSts", "ShpVal"}, w + " AND ShpSubNo = 2");
        const std::string attached = Value("SELECT COUNT(*) FROM QVSP0012" + w);
        const std::string sales = Value("SELECT COUNT(*) FROM QVUA0010" + w) + "/"
                                  + Value("SELECT SUM(UriVal) FROM QVUA0010" + w);
        const std::string all = order + "|" + line + "|" + rest + "|" + attached + "|" + sales;
        if (all == "10/0/3/10|3/10|/|1|1/10")
            return State::Untouched;
        if (all == "0/10/1/0|1/10|/|0|2/0")
            return State::Cancelled;
        if (all == "6/4/2/6|3/6|1/4|0|3/6")
            return State::Reshipped;
        ADD_FAILURE() << "order " << i << ": " << all;
        return State::Broken;
    }
};

class ConfirmKilledAt : public ConfirmKilled, public ::testing::WithParamInterface<int> {};

TEST_P(ConfirmKilledAt, EachCancellationAndReshipmentIsWholeOrAbsent)
{
    // Rows alternate 取消 and 変更 (10 shipped again as 6).
    std::vector<ConfirmRow> rows;
    for (int i = 0; i < kOrders; ++i)
        rows.push_back(i % 2 == 0 ? ListRow(i + 1, 10000 + i, 1, 1, "0")
                                  : ListRow(i + 1, 10000 + i, 1, 1, "1", 6, "20241112", "20241113"));
    const ConfirmSetup setup = Setup();

    // Killed once the shipment-information file holds this many records:
    // the kill falls somewhere inside the next row's transactions.
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(RunInChildAndKill(shpFile, GetParam(), [&] {
        std::vector<ConfirmRow> mine = rows;
        ExecuteConfirm(mine, setup);
    }, status));
    EXPECT_EQ(status, -100 - SIGKILL) << "the run ended before it was killed";

    EXPECT_EQ(Value("PRAGMA integrity_check"), "ok");
    int done = 0, reshipped = 0, halfway = 0;
    bool untouchedSeen = false;
    for (int i = 0; i < kOrders; ++i) {
        const State s = StateOf(i);
        const bool change = i % 2 == 1;
        if (s == State::Untouched) {
            untouchedSeen = true;
            continue;
        }
        EXPECT_FALSE(untouchedSeen) << "order " << i << " done after an untouched one";
        if (s == State::Reshipped) {
            EXPECT_TRUE(change) << i;
            ++reshipped;
        }
        if (s == State::Cancelled && change)
            ++halfway;
        ++done;
    }
    EXPECT_GT(done, 0);
    EXPECT_LT(done, kOrders);
    EXPECT_LE(halfway, 1);
    // Every re-shipment drew its slip number inside its own transaction.
    EXPECT_EQ(Value("SELECT ShpDenNo FROM QVMT0010"), std::to_string(500 + reshipped));
}

// Shipment-information records written before the kill: a few rows in,
// mid-way, and late in the run.
INSTANTIATE_TEST_SUITE_P(Records, ConfirmKilledAt, ::testing::Values(3, 40, 61, 150));

} // namespace

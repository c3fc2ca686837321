// The row transaction of the write runs and a request to end from outside.
#include "ListRunDb.h"
#include "bRowRun.h"

#include <csignal>

namespace {

class RowTransactionEnd : public ListRunDb {
protected:
    RowTransactionEnd() : ListRunDb("QV030102") {}
    void Populate(DbConnection& db) override { Add(db, CompanyWithSlip(500)); }
};

// A request that came between two rows (the program was busy with the run
// and could not end at once): the next row does not begin, the program ends
// by the signal, and the database is not touched.
TEST_F(RowTransactionEnd, NoRowBeginsOnceTheProgramIsAskedToEnd)
{
    DBClose();
    const pid_t child = StartChild([&] {
        if (!DBOpen(path, false, kListRunConnect))
            return 3;
        RequestEndForTest(SIGTERM);
        rowrun::RowTransaction txn;
        txn.Begin();
        return 0;
    });
    EXPECT_EQ(WaitChild(child), -100 - SIGTERM);
    OpenDb();
    EXPECT_FALSE(DBTableExists("EdiRowMarks") && Value("SELECT COUNT(*) FROM EdiRowMarks") != "0");
}

} // namespace

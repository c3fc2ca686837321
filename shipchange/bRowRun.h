#pragma once

// What the runs over a list's rows share (the change program's confirm run,
// the entry program's registration): a row's numbers, the WHERE clauses of
// a line, its order and its order line, the update stamps, and the one
// transaction a run holds open at a time together with the line another
// desk changed first.

#include "bDAO.h"
#include "bLineGuard.h"
#include "bListRow.h"

#include <cstdint>
#include <string>

namespace rowrun {

// A column's numeric value: a text that does not begin with a number is 0.
double Num(const ListRowValues& row, int col);
std::int16_t Int16Of(double v);
std::string NumSql(double v);
// "UpdPGName = …, UpdDate = …, UpdTime = …" from the run's stamps.
std::string Stamps();
// Live rows (DpoFlg = 0) of an order and an order line; the shipment
// line's clauses are LineKey and LiveLineWhere (bLineGuard.h).
std::string OrderWhere(double accNo);
std::string OrderLineWhere(double accNo, double accSubNo);
using ::LineKey;
using ::LiveLineWhere;
double Fld(const RecordsetPtr& rs, const char* name);
std::string Txt(const RecordsetPtr& rs, const char* name);

// The run's transaction: at most one open, rolled back when the run stops.
// The first line found changed by another desk is kept for the result box.
class RowTransaction {
public:
    void Reset();
    bool Begin();
    // A database error anywhere in the transaction, also one a look-up
    // reported as "no row", keeps it from being committed.
    bool Commit();
    // Only an open transaction is rolled back: after a failed begin there
    // is nothing to undo and no second box to show.
    void RollbackIfOpen();
    void NoteChangedLine(const ListRowValues& row, int expectedShpSts);
    // A write that must change exactly one row: none means another desk
    // moved the line first (noted for the box).
    bool ExecuteOne(const std::string& sql, const ListRowValues& row, int expectedShpSts);
    const std::string& ChangedLine() const { return changedLine_; }

private:
    bool open_ = false;
    std::string changedLine_;
};

} // namespace rowrun

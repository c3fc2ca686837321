#pragma once

// What the runs over a list's rows share (the change program's confirm run,
// the entry program's registration): a row's numbers, the WHERE clauses of
// a line, its order and its order line, the update stamps, the check that a
// row's line still stands as listed (which the re-creation makes too), and
// the one transaction a run holds open at a time together with the line
// another desk changed first.

#include "bDAO.h"
#include "bFileIO.h"
#include "bLineGuard.h"
#include "bListRow.h"
#include "ProgramEnd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// Right after a row's transaction began (it holds the write lock from then
// on): true when the row's line still stands as the list showed it, live,
// in status `shpSts` and of the loaded quantity (column 17;
// LineStillAsExpected). Otherwise another desk got there first and nothing
// may be written for the row, no EDI record either: `changedLine` takes the
// line's note (ChangedLineNote) unless it holds one already, and a failed
// read leaves it as it is (the database layer's box was shown).
bool LineAsListed(const ListRowValues& row, int shpSts, std::string& changedLine);

// The EDI counts of a run, as the writers raise them: shipment-information
// records, delivery-writer calls that wrote, instruction records.
struct EdiCounts {
    int shpInf = 0;
    int nohin = 0;
    int indInf = 0;
};

// The run's transaction: at most one open, rolled back when the run stops.
// From its begin until its files are let go it is a held section
// (ProgramEnd.h): a box asked for inside waits until the rollback and the
// take-back are done, and a program asked to end goes on to the row's
// commit or take-back first.
// The EDI records a row appends while its transaction is open are noted
// and their files held (bFileIO.h) and belong to it: the commit keeps them,
// a rollback takes them back out of their files (before the database's own
// rollback), and only then are the files let go, so no other desk and no
// hand-over ever sees a record the database has not committed. The run's
// counts and the hand-over flag
// (DeliveryFileWritten) then count only the records that stayed. The first
// line found changed by another desk, and every record a rollback could not
// take back, are kept for the result box.
class RowTransaction {
public:
    void Reset();
    // A program asked to end from outside ends here rather than begin a
    // row. The run's registration (RegisterRowRun) goes first, once a run.
    // `counts` are the run's counts the writers raise inside the
    // transaction (none for a transaction that writes no EDI record).
    bool Begin(EdiCounts* counts = nullptr);
    // A database error anywhere in the transaction, also one a look-up
    // reported as "no row", keeps it from being committed.
    bool Commit();
    // Only an open transaction is rolled back: after a failed begin there
    // is nothing to undo and no second box to show. The row's records are
    // taken back also when the engine has ended the transaction itself.
    void RollbackIfOpen();
    // The run is over (after its last row, before its result box): the
    // notes its rows left beside the files go (bFileIO.h).
    void EndRun();
    void NoteChangedLine(const ListRowValues& row, int expectedShpSts);
    // LineAsListed, the changed line noted for the result box.
    bool LineAsListed(const ListRowValues& row, int shpSts) { return rowrun::LineAsListed(row, shpSts, changedLine_); }
    // A write that must change exactly one row: none means another desk
    // moved the line first (noted for the box).
    bool ExecuteOne(const std::string& sql, const ListRowValues& row, int expectedShpSts);
    const std::string& ChangedLine() const { return changedLine_; }
    // Records a rollback could not take back, newest first.
    const std::vector<NotedRecord>& KeptRecords() const { return kept_; }
    // The lines the result box shows in front of its heading: the changed
    // line, then the records that stayed (KeptRecordsNote); "" for none.
    std::string RunNote() const;
    // A failure that showed a box of its own and must still be followed by
    // the stopped run's result box.
    void NoteReportedStop() { reportedStop_ = true; }
    bool ReportedStop() const { return reportedStop_; }

private:
    bool open_ = false;
    std::optional<HeldSection> section_;   // from Begin to the row's end (ProgramEnd.h)
    std::string changedLine_;
    std::vector<NotedRecord> kept_;
    bool reportedStop_ = false;
    EdiCounts* counts_ = nullptr;
    EdiCounts countsAtBegin_;
    bool deliveryWrittenAtBegin_ = false;
};

// The result box's lines for records a rollback could not take back: a
// heading, then for each the file and the record (its number, and where it
// begins and how long it is), lines joined by a carriage return alone.
std::string KeptRecordsNote(const std::vector<NotedRecord>& kept);

// The ShpSubNo of a new line of the order: its largest over all lines, live
// or not, plus 1. False when the read failed (the database layer's box), or
// when that number is beyond what a line number can hold: then a box titled
// `title` names the order and the reason, and `txn` notes that the stopped
// run's result box must follow it.
bool NewShipSubNo(double accNo, const std::string& title, RowTransaction& txn, std::int16_t& shpSubNo);

} // namespace rowrun

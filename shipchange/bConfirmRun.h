// The confirm run of the change list: the selected shipped lines are
// cancelled one by one, each in its own transaction, and the lines marked
// 変更 are shipped again in a second transaction right after their
// cancellation was committed.
//
// Exactly one transaction is open at a time. The first failure rolls the
// open one back and stops the run; rows committed before stay committed and
// the rows after the failing one are not touched.
//
// Several desks share the database, and a list may be stale. Each row's
// transaction first checks that the line still stands as listed (shipped
// with the loaded quantity for the cancellation, not shipped as the
// cancellation left it for the re-shipment) before it writes anything, and
// every update of the line, its order and its order line names the state
// it expects and must change exactly one row (bLineGuard.h). A line another
// desk got to first stops the run like any other failure; the result box
// names it. A database error inside a
// transaction is always a failure, never taken for a missing row.
//
// The EDI files hold only what the database committed. The records a row's
// transaction appends (the shipment-information record, the warehouse's
// instruction record, the delivery and order-form records of a re-shipment)
// are noted as they go out (RowTransaction, bRowRun.h); when the
// transaction rolls back for any reason they are taken back out of their
// files, newest first, so the next record takes the same number again
// (bFileIO.h). The row holds each file it appended to until its commit or
// its take-back: another desk that appends to it, or a hand-over, waits
// meanwhile, so a take-back is always possible. Only a record that a
// program outside the locking scheme changed or moved stays; the result
// box then names its file and the record. The counts in the box are those
// of the records that are in the files. A program that dies inside a row
// leaves notes beside the files, and the next desk takes the row's records
// out (bRowNotes.h); a program asked to end finishes the row first, and no
// box is up while a row holds the write lock or a file (ProgramEnd.h).
//
// The functions here work on plain values (the selected rows as the list
// read them, the pending detail edits) so that they run without a screen;
// the list screen reads its grid into ConfirmRow values, calls RunConfirm
// and then writes back what the run changed in its rows.
#pragma once

#include "DbEngine.h"
#include "bEdiWriters.h"
#include "bListRow.h"
#include "bRecords.h"
#include "bSalesRow.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One selected row of the list, in grid order.
struct ConfirmRow {
    int gridRow = 0;
    ListRowValues values;
    // Set by the validation when the ship date took the arrival date; the
    // screen writes column 7 back into its grid.
    bool shipDateCorrected = false;
    // Set by the re-shipment when columns 13 to 17 took the row's current
    // values.
    bool loadedValuesRenewed = false;
};

// A cell the run wants the cursor on after it has shown its message.
struct ConfirmCell {
    int gridRow = 0;
    int col = 0;
};

// ---- validation ------------------------------------------------------------

// A failed check of a 変更 row: the message shown and the faulty cell.
struct RowCheckFailure {
    int msgNo = 0;
    ConfirmCell cell;
};

// True when the order of `row` stays within its over-shipment allowance
// over all the selected rows of that order: the order's remainder after
// the run (ZanVal plus the loaded quantities of its selected rows minus the
// new quantities of its 変更 rows) may fall below 0 by at most (p - 100)
// percent of the order quantity, p being part 8 of the customer's RSV3
// (below 100, blank or missing counting as 100).
bool CheckOverShipment(const ListRowValues& row, const std::vector<ConfirmRow>& selected);

// Checks the 変更 rows among `selected` in grid order and stops at the
// first failure: ship date blank (10) or invalid (8), arrival date blank
// (10) or invalid (8), quantity 0 (10), over-shipment (101). A ship date
// later than the arrival date takes the arrival date without a message.
// Shows nothing; the caller shows the failure's message.
std::optional<RowCheckFailure> CheckChangedRows(std::vector<ConfirmRow>& selected);

// ---- the run -------------------------------------------------------------------

// What the run needs besides the rows.
struct ConfirmSetup {
    EdiWriterSetup writers;                     // ChangeProgramEdiWriters()
    SalesCompanyValues company;                 // the company's closing day and tax percent
    std::vector<ShipmentRec> editedLines;       // pending detail edits (EditedLines)
    // Puts the grid's cursor on a cell right before the run shows a
    // message about it (a delivery key already used), so the user sees
    // which row the message means. Optional.
    std::function<void(const ConfirmCell&)> showCell;
};

// How a run ended.
struct ConfirmOutcome {
    bool completed = false;       // every selected row processed
    int rowsProcessed = 0;        // rows wholly done (cancelled, and shipped again for 変更)
    // The cell to put the cursor on, when the failing step asked for one
    // (a delivery key already used: column 2 of the row).
    std::optional<ConfirmCell> focus;
};

// ExecuteConfirm: cancels every row of `rows` (and ships the 変更 rows
// again), counting into the run's counters (bConfirmState.h), then shows
// the result box (ShowConfirmResult). The counters are set to 0 first
// except ReshipCount, which the 確　定 button sets.
ConfirmOutcome ExecuteConfirm(std::vector<ConfirmRow>& rows, const ConfirmSetup& setup);

// The cancellation of one row inside the open transaction: the order and
// the order line take the loaded quantity back, the shipment line goes back
// to not shipped and its attached rows (QVSP0012) are deleted. False at the
// first failure (missing row, failed read or statement, or a line that is
// no longer shipped with the loaded quantity).
bool CancelShipmentLine(const ListRowValues& row);

// The re-shipment of one 変更 row in its own transaction. True after the
// commit; false at the first failing step, with the transaction left open
// for the caller's rollback. Columns 13 to 17 of the row take its current
// values.
bool ReshipChangedLine(ConfirmRow& row, const ConfirmSetup& setup, std::optional<ConfirmCell>& focus);

// Writes one pending detail edit into its live shipment line (remarks, bar
// codes, delivery number, unit price and amount of quantity q). True also
// when the line is not live; false when a read or the update failed.
bool ApplyDetailEdits(const ShipmentRec& edit, double q);

// The shipment line takes the row's kind, dates, price, amount and
// quantity. False when the line cannot be read (with the box
// "出荷情報のデータが取得できませんでした" and the line's note when it is
// missing, ShowLineDataMissing), the product
// row the price needs is missing, or the update failed or found the line
// no longer unshipped.
bool UpdateShipmentFromRow(ConfirmRow& row);

// Registers the re-shipped line: order and order-line totals, slip number,
// delivery key, partial-delivery kind, the VAN-code rule, the remainder
// line. Uses NewOrderZanVal and the stamps. A delivery key already used
// sets `focus` (column 2; the caller knows the grid row) and calls
// `showCell` with it before message 11 is shown.
bool RegisterShipment(const ListRowValues& row, std::optional<ConfirmCell>& focus,
                      const std::function<void(const ConfirmCell&)>& showCell = {});

// True when no other live shipped line of the order (ShpSts 3, ShpVal
// above 0) carries the key. `failed` is set on a failed query.
bool IsPayKeyNoFree(double accNo, const std::string& payKeyNo, bool* failed = nullptr);

// Inserts the remainder line of `remaining` built from the row's source
// line (column 21), numbered after the largest ShpSubNo of the order (a
// box names the order when no line number is left, NewShipSubNo).
bool InsertRemainderLine(const ListRowValues& row, double remaining);

// ShpRec from a QVSP0010 row: every column by name except IndVal (0),
// PrintFlg and RSV1 to RSV4 (initial values) and the stamps.
void LoadShipmentRecord(const Recordset& rs);

// ---- the result box -------------------------------------------------------------

// The result text: heading, counts formatted "@@@", the notes, lines joined
// by a carriage return alone; the instruction line only when indInf is not 0.
// The run's note (RowTransaction::RunNote: a line another desk changed
// first, records that could not be taken back) stands in front of the
// heading.
std::string ConfirmResultText(bool interrupted, int cancelCount, int reshipCount, int nohinInfCount,
                              int shpInfCount, int indInfCount, const std::string& runNote = {});

// Message 95 (interrupted) or 96 with the result text of the counters.
void ShowConfirmResult(bool interrupted, const std::string& runNote = {});

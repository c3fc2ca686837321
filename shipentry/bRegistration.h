// The registration run behind the entry list's 出荷登録: one pass over every
// row of the list, in grid order. Each row is checked; a row copied with
// 行複写 is saved as a new shipment line, and a row whose kind, key, dates
// or quantity were edited in the grid is written back to its line, each in
// a transaction of its own. A selected row is then registered as shipped in
// a second transaction: order and order-line totals, slip number, delivery
// key, split-delivery kind, price and amount, remarks, the remainder line,
// the sales row, the delivery information and then the shipment
// information, committed only when all of them went through.
//
// Exactly one transaction is open at a time. The first failure of any kind
// rolls the open one back and stops the run; rows committed before stay
// committed (the failing row's own save too, which is a transaction apart),
// and the rows after it are not touched.
//
// The EDI files hold only what the database committed: the delivery,
// order-form and shipment-information records a registration appends are
// noted as they go out (RowTransaction, bRowRun.h), and when its
// transaction rolls back for any reason (a failed statement or writer, a
// stale line, a refused commit) they are taken back out of their files,
// newest first, so the next record takes the same number again
// (bFileIO.h). The row holds each file it appended to until its commit or
// its take-back, so another desk's writer and a hand-over wait for it and
// a take-back is always possible; only a record a program outside the
// locking scheme changed or moved stays, and the summary (message 95) names
// its file and the record. A program that dies inside a row leaves notes
// beside the files, and the next desk takes the row's records out
// (bRowNotes.h); a program asked to end finishes the row first, and no box
// is up while a row holds the write lock or a file (ProgramEnd.h).
//
// Several desks share the database. A row is registered only while its line
// is still unshipped: the registration checks the line right after BEGIN
// (which takes the write lock, so it cannot change before the commit), and
// every write that moves the line, its order or its order line must change
// exactly one row (bLineGuard.h). A line another desk got to first stops
// the run like any other failure, and the result box names it. The
// over-shipment check that decides message 39 is made again there too, on
// the order's remainder read under the lock: two desks that both passed it
// before either held the lock cannot both ship past the order. A row that
// no longer passes rolls back and stops the run with message 39, shown once
// the transaction is rolled back. A database error inside a transaction is
// always a failure, never taken for a missing row, and keeps the
// transaction from being committed.
//
// The counts the result box shows are the ones the database and the files
// hold: a remainder line counts as added only once its registration is
// committed, and the EDI records of a rolled-back row only when they could
// not be taken back.
//
// The functions work on plain values (the list's rows as ReadGridRow reads
// them, with their selection) so that they run without a screen: the list
// reads its grid into EntryRow values, calls RunRegistration, writes back
// the columns the run changed (12 to 17 and 21) and reads the list again
// when the outcome asks for it.
//
// Names the change program also uses (RegisterShipment, LoadShipmentRecord,
// UpdateShipmentFromRow, CheckOverShipment, IsPayKeyNoFree, GetAccBiko)
// follow other rules here, so they live in namespace entry.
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

namespace entry {

// ---- state of the run ---------------------------------------------------------

// Counters of the last run, as its result box shows them: rows inserted
// (copies saved, remainder lines created), rows whose edits were saved,
// rows registered as shipped, shipment-information records appended and
// delivery-writer calls that wrote something.
extern std::int16_t AddedCount;
extern std::int16_t ChangedCount;
extern std::int16_t RegisteredCount;
extern std::int16_t ShpInfCount;
extern std::int16_t NohinCount;

// The line's delivery key as read before the registration cut or
// suffixed it; the remainder line takes it.
extern std::string PriorPayKeyNo;
// The shipment record a new line is built from.
extern ShipmentRec ShpRec;

// ---- rows -----------------------------------------------------------------------

// One row of the list as the grid holds it.
struct EntryRow {
    int gridRow = 0;
    ListRowValues values;
    bool selected = false;
    // Set by the run when columns 12 to 17 and 21 took new values (a copy
    // saved, an edit written); the screen writes them back into its grid.
    bool written = false;
};

// A cell the run wants the cursor on.
struct EntryCell {
    int gridRow = 0;
    int col = 0;
};

// True when the row has no ShpSubNo yet (a copy not saved).
bool IsGridRowNew(const ListRowValues& row);
// False for a new row; else true when the kind, key, ship date, arrival
// date or quantity differ from their values as loaded (columns 13 to 17).
// Quantities are compared as numbers, so "7" and "7.000" are the same.
bool IsGridRowChanged(const ListRowValues& row);

// ---- checks ------------------------------------------------------------------------

// What the checks need of the screen: the cursor is put on the faulty cell
// right before the message about it is shown.
using ShowCell = std::function<void(const EntryCell&)>;

// Checks one row (selected or not) and shows the message of the first
// failed check: product missing (7, column 1), a selected basic-method row
// without instruction (50, column 1; the same row unselected passes with no
// further check), ship or arrival date blank (10, column 7 or 8) or no
// valid date (8), and for a selected row an arrival date before the ship
// date (8, column 7) and a quantity not above 0 (9, column 9). A failed
// query stops the run too (column 1, the database layer's box shown).
bool ValidateGridRow(const EntryRow& row, int& failingCol, const ShowCell& showCell = {});

// True when the selected row keeps its order within the over-delivery
// allowance: the order's remainder after the row may fall below 0 by at
// most (p - 100) % of the order quantity (p: part 8 of the customer's RSV3,
// below 100 counting as 100), and the order is not fully shipped. Otherwise
// message 39 with the order's remainder and the quantity, the cursor on
// column 9. False without a message when the order is missing. The run
// checks before the row's transaction and again inside it, on the order as
// it stands under the write lock.
bool CheckOverShipment(const EntryRow& row, const ShowCell& showCell = {});

// ---- writing lines (inside the caller's transaction) ---------------------------------

// The source line's columns into ShpRec, each on its own (a Null leaves
// the member at its initial value): every column but IndVal (0), and the
// run's stamps in place of the stored ones.
void LoadShipmentRecord(const Recordset& rs);

// Inserts a new shipment line copied from the row's source line (column
// 21), numbered after the largest ShpSubNo of the order. Copy mode
// (remainder false): the row's kind, key, dates and quantity; afterwards
// columns 12 and 21 hold the new ShpSubNo and 13 to 17 the saved values.
// Remainder mode: `quantity` and the key PriorPayKeyNo. Message 13 when
// the source line is missing; a box naming the order when no line number
// is left (NewShipSubNo), after which the run's summary follows. Never
// begins or ends a transaction.
bool InsertShipmentRecordCopy(EntryRow& row, double quantity, bool remainder);

// Writes the row's kind, key, dates, quantity, amount (at the customer's
// price; the stored unit price is kept) and slip print flag into its line,
// which must still be unshipped. A missing line (another desk deleted it
// since the list was read) shows "出荷情報のデータが取得できませんでした"
// with the note naming the line (ShowLineDataMissing), titled "出荷入力". Afterwards
// columns 13 to 17 hold the saved values.
bool UpdateShipmentFromRow(EntryRow& row);

// True when no live shipped line (ShpSts 3, ShpVal above 0) of the
// customer and order number carries the key. `failed` is set on a failed
// query.
bool IsPayKeyNoFree(const std::string& custCD, const std::string& odrNo, const std::string& payKeyNo,
                    bool* failed = nullptr);

// Default supplier remarks of the row by the company's remark-source
// digits 1 to 4 (1 the product's AccHinCD, 2 its HinBiko, 3 the customer's
// CustBiko, 4 the order's remark): the kana one ("" when it holds a
// double-byte character), the kanji one in full width, at most 25
// characters, no trailing blanks.
std::string GetAccBiko(const ListRowValues& row, bool* failed = nullptr);
std::string GetKanAccBiko(const ListRowValues& row, bool* failed = nullptr);

// Registers the selected row's line as shipped inside the open
// transaction: order and order-line totals, split-delivery count, price and
// amount, delivery key, slip number, remarks, the VAN-code rule, and the
// remainder line when the order line still has instruction that no open
// line and not the next grid row (`next`, nullptr for the last row) covers.
// A delivery key already used by a shipped line puts the cursor on column
// 2 and shows message 11. `remaindersAdded` counts the remainder line.
// False at the first failure; what ran is left to the caller's rollback.
bool RegisterShipment(const EntryRow& row, const EntryRow* next, int& remaindersAdded,
                      const ShowCell& showCell = {});

// ---- the run ------------------------------------------------------------------------

// What the run needs besides the rows.
struct RegistrationSetup {
    EdiWriterSetup writers;      // EntryProgramEdiWriters()
    SalesCompanyValues company;  // the company's closing day and tax percent
    ShowCell showCell;           // optional
};

// How a run ended.
struct RegistrationOutcome {
    bool result = false;     // went through every row and did something
    bool stopped = false;    // stopped at a failure
    // The summary was shown: the screen reads the list again ("再表示しています．．．").
    bool reload = false;
    // A row that failed its checks, found again by its keys after the
    // reload (only when all three keys are not 0), and its failing column.
    bool validationStop = false;
    double failedAccNo = 0;
    double failedAccSubNo = 0;
    double failedShpSubNo = 0;
    int failedCol = 0;
    // The last cell the run put the cursor on.
    std::optional<EntryCell> focus;
};

// Goes over every row (RegisterShipments), then shows the summary
// (message 14, or 95 after a stop, with the counts) when any count is not
// 0, or the box "追加、変更されたもの、出荷選択されたものはありません" when a
// run that went through did nothing. After a stop the summary is shown
// also with no count, when it has a note (a line another desk changed
// first, records that could not be taken back; RowTransaction::RunNote) or
// the stop was a line number run out.
RegistrationOutcome RegisterShipments(std::vector<EntryRow>& rows, const RegistrationSetup& setup);

// The 出荷登録 button: message 22 for an empty list, else RegisterShipments.
RegistrationOutcome RunRegistration(std::vector<EntryRow>& rows, const RegistrationSetup& setup);

// The first row (1-based position in `rows`) whose keys are the given
// ones, a copy not saved never matching; 0 when none.
int FindRowByKeys(const std::vector<EntryRow>& rows, double accNo, double accSubNo, double shpSubNo);

// ---- the result box ---------------------------------------------------------------------

// The summary text: heading, five counts ("@@@"), the note; lines joined
// by a carriage return alone. The run's note (RowTransaction::RunNote)
// stands in front of the heading.
std::string RegistrationSummaryText(bool aborted, int added, int changed, int registered, int shpInf, int nohin,
                                    const std::string& runNote = {});
// Message 95 (aborted) or 14 with the summary of the counters.
void ShowRegistrationSummary(bool aborted, const std::string& runNote = {});

} // namespace entry

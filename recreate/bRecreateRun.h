// The re-creation run behind the list's 再作成: the EDI output of lines that
// are already shipped is written once more, exactly as the change program's
// writers build it from the database, so that a customer can be sent its
// shipment information again and delivery slips can be printed again.
//
// What it changes: nothing in the database. No table is written and the
// list is not read again; the list keeps its rows and its selection. Each
// selected line gets, in grid order, its shipment-information record
// (processing kind 1, only when the user asked for it) and then its
// delivery-information record, appended to the customer's files under the
// files' hold (bEdiWriters.h), waiting for a file another desk has.
//
// Several desks share the database, and the list may be stale: another
// desk may have cancelled, changed or deleted a line since it was listed.
// Right before it writes a row's records the run therefore takes the
// database's write lock (a transaction that changes nothing and is rolled
// back after the row's records) and checks through the shared line guard
// (bLineGuard.h) that the line still stands as listed: live, shipped, with
// the listed quantity. Under the lock the line cannot change until its
// records are written. A changed line stops the run before anything is
// written for it, with message 95 and the note that names the line and how
// it stands now, as the write runs do.
//
// The first writer that fails stops the run too: the rows after it are not
// touched, and the records appended before it stay in their files. They
// copy what the database holds for a shipped line, so nothing is taken
// back. A delivery file written here is handed to the delivery-slip form
// program when the program ends (NohinHandOver.h).
//
// The functions work on plain values (the selected rows as the list read
// them) so that they run without a screen; the list reads its grid, asks
// the question, runs RecreateRows and shows the result.
#pragma once

#include "bEdiWriters.h"
#include "bListRow.h"

#include <string>
#include <vector>

// The question of every run: "出荷情報も再作成しますか？", Yes and No, the
// question icon, No the default, titled "出荷・納品情報再作成". True for Yes.
bool AskRecreateShipmentInfo();

// How a run ended.
struct RecreateOutcome {
    bool completed = false;    // every row was written
    int rowsProcessed = 0;     // rows whose records were all written
    // The line found changed since it was listed (ChangedLineNote), when
    // that stopped the run.
    std::string changedLine;
};

// Writes the rows' records in order, each row under the database's write
// lock once its line was found as listed (shipped, live, the loaded
// quantity of column 17): with withShipmentInfo the shipment-information
// record (WriteShipmentInfoRecord, the processing kind being the
// program-wide ShpInfProcKind, which the list's row read sets to 1), then
// the delivery-information record (WriteDeliveryInfoRecord). A changed
// line, a lock not had (the database layer's box) and the first writer
// that fails stop the run. ShpInfCount and NohinInfCount are set to 0
// first and then hold what was written (shipment-information records, and
// delivery-writer calls that wrote something).
RecreateOutcome RecreateRows(const std::vector<ListRowValues>& rows, bool withShipmentInfo,
                             const EdiWriterSetup& setup);

// The result text: a line break, the run's note and two line breaks when
// there is one (a line changed since it was listed), the heading
// ("ここまでの処理結果は、以下の通りです。" when aborted, else
// "処理結果は、以下の通りです。"), three line breaks, then the delivery and
// shipment-information counts, each line ended by a line break; line breaks
// are a carriage return alone.
std::string RecreateResultText(bool aborted, int nohinCount, int shpInfCount, const std::string& runNote = {});

// The result box of the run's counters: aborted, message 95 with the text;
// otherwise "出荷情報を再作成しました", a line break and the text (blanks at
// its ends trimmed), the information icon, OK, titled "情報". The
// completion reads so also when only delivery information was written.
void ShowRecreateResult(bool aborted, const std::string& runNote = {});

// 出荷登録 of the entry list: the grid's rows go through the registration
// run as plain values, and the grid then takes what the run wrote (a copy's
// new line number, the values saved as loaded) or is read again.
#include "SC030111Entry.h"

#include "GridControl.h"
#include "StatusPanels.h"
#include "bEdiWriters.h"
#include "bListRow.h"
#include "bMessage.h"
#include "bRegistration.h"
#include "bSC030111.h"
#include "bStartup.h"

#include <QApplication>

#include <vector>

namespace {

// The columns a row's save changes: its line number, the values as loaded
// (the row no longer counts as changed) and its source line.
constexpr int kWrittenCols[] = {ColShpSubNo,      ColOrgShpKBN, ColOrgPayKeyNo, ColOrgShpDate,
                                ColOrgArvExpDate, ColOrgShpVal, ColSrcShpSubNo};

// Every row of the grid as ReadGridRow reads it, with its selection.
std::vector<entry::EntryRow> GridRows(SC030111Entry& list)
{
    std::vector<entry::EntryRow> rows;
    rows.reserve(static_cast<std::size_t>(list.RowCount()));
    for (int r = 1; r <= list.RowCount(); ++r) {
        list.ReadGridRow(static_cast<std::int16_t>(r));
        entry::EntryRow row;
        row.gridRow = r;
        row.values = RowValues;
        row.selected = list.spdDetail->IsSelected(1, r);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

void SC030111Entry::cmdRegist_Click()
{
    if (RowCount() == 0) {
        ShowMsg(22);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);

    std::vector<entry::EntryRow> rows = GridRows(*this);

    entry::RegistrationSetup setup;
    setup.writers = EntryProgramEdiWriters();
    setup.company.CloseDay = CompanyInfo.CloseDay;
    setup.company.TaxPer = CompanyInfo.TaxPer;
    // The cursor goes to the cell a message of the run is about while that
    // message is shown.
    setup.showCell = [this](const entry::EntryCell& c) {
        spdList.ActiveCell(c.gridRow, c.col);
        spdDetail->setFocus();
    };
    const entry::RegistrationOutcome out = entry::RegisterShipments(rows, setup);

    for (const entry::EntryRow& r : rows)
        if (r.written)
            for (int c : kWrittenCols)
                SetCellValue(c, r.gridRow, r.values.Text(c));

    // Something was written: the list shows what the database now holds.
    // Copies not saved and edits of rows after a stop existed only here.
    if (out.reload) {
        // A second 出荷登録 right after finds nothing to do and says so.
        if (ReadListAgainAfterRun())
            ShowOrderRemain(spdDetail->ActiveRow());
        ShowRecordCount(RowCount());
    }
    if (out.stopped) {
        // The row whose check failed, found again by its keys in the list as
        // it now stands; a copy not saved has no line number to find it by.
        if (out.validationStop && RowCount() > 0 && out.failedAccNo != 0 && out.failedAccSubNo != 0
            && out.failedShpSubNo != 0) {
            const int found =
                entry::FindRowByKeys(GridRows(*this), out.failedAccNo, out.failedAccSubNo, out.failedShpSubNo);
            if (found > 0) {
                spdList.ActiveCell(found, out.failedCol);
                ShowOrderRemain(found);
            }
        }
        stbMain->SetText("MSG", "");
        ShowRecordCount(RowCount());
    }
    QApplication::restoreOverrideCursor();

    // Everything shipped: back to the search screen.
    if (RowCount() == 0) {
        DetailRequested = 0;
        Unload();
    }
}

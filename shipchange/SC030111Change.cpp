#include "SC030111Change.h"

#include "GridControl.h"
#include "bEditedLines.h"
#include "SjisText.h"
#include "StatusPanels.h"
#include "bDAO.h"
#include "bListRow.h"
#include "bLookup.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "bRecords.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bShipList.h"
#include "bValue.h"
#include "bDate.h"
#include "bChangeList.h"
#include "bConfirmRun.h"
#include "bConfirmState.h"
#include "bEditedLines.h"
#include "bEdiWriters.h"
#include "bShipment.h"
#include "bStartup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Formats a number through DecimalText for the SQL texts built in spdDetail_Change.
std::string Num(double v) { return DecimalText(v); }

}  // namespace

SC030111Change::SC030111Change(QWidget* parent) : ShipListScreen(parent) { Form_Load(); }

void SC030111Change::InitListScreen() { SetUpShippedList(); }

void SC030111Change::LoadShipmentList()
{
    // Every load, the first and the reload after a run, drops the pending
    // detail edits.
    ClearEditedLines();
    LoadShippedLines("変更/取消対象", "荷変更/取消対象");
}

void SC030111Change::ReadGridRow(std::int16_t row) { ::ReadGridRow(spdDetail, row); }

void SC030111Change::RefreshRowFromDetail(std::int16_t row) { RebuildRowFromLine(row); }

void SC030111Change::cmdDetail_Click()
{
    if (!HandActiveRowToDetail())
        return;
    // A state text of "0" opens the detail screen in view mode, and any other text opens it in
    // edit mode.
    const bool change = RowValues.Text(ColRowState) != "0";
    EntryMode = change ? EntryModeEdit : EntryModeView;
    if (change)
        SeedPendingEdit(LineAccNo, LineAccSubNo, LineShpSubNo, LineShpVal, LineShpDate, LineArvExpDate);
    hide();
}

void SC030111Change::cmdCancel_Click() { RunConfirm(); }

void SC030111Change::RunConfirm()
{
    // ExecuteConfirm resets CancelCount itself but not ReshipCount, so the reshipment count of the
    // result box starts at zero here.
    ReshipCount = 0;
    ShpInfProcKind = 3;
    std::vector<int> selected;
    // Grid rows are 1-based, and selection is tested on column 1.
    for (int r = 1; r <= RowCount(); ++r)
        if (spdDetail->IsSelected(1, r))
            selected.push_back(r);
    if (selected.empty()) {
        ShowMsg(22);
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<ConfirmRow> rows;
    for (int r : selected) {
        // ReadGridRow overwrites RowValues, so each row's values are copied into its ConfirmRow
        // before the next row is read.
        ReadGridRow(static_cast<std::int16_t>(r));
        rows.push_back(ConfirmRow{r, RowValues});
    }
    // The check may set a ship date that is later than the arrival date to the arrival date.
    // Corrected dates go back into the grid even when a later row fails, so the grid matches the
    // values that were checked.
    const std::optional<RowCheckFailure> failure = CheckChangedRows(rows);
    for (const ConfirmRow& row : rows)
        if (row.shipDateCorrected)
            SetCellValue(ColShpDate, row.gridRow, row.values.Text(ColShpDate));
    // On a failure nothing is run: the cursor goes to the failing cell, its message is shown and
    // the grid is left in edit mode, with the wait cursor restored on this path too.
    if (failure) {
        spdList.ActiveCell(failure->cell.gridRow, failure->cell.col);
        ShowMsg(failure->msgNo);
        spdDetail->setFocus();
        spdDetail->SetEditMode(true);
        QApplication::restoreOverrideCursor();
        return;
    }

    ConfirmSetup setup;
    setup.writers = ChangeProgramEdiWriters();
    setup.company.CloseDay = CompanyInfo.CloseDay;
    setup.company.TaxPer = CompanyInfo.TaxPer;
    setup.editedLines = EditedLines;
    // The cursor goes to the cell a message of the run is about while that
    // message is shown.
    setup.showCell = [this](const ConfirmCell& c) {
        spdList.ActiveCell(c.gridRow, c.col);
        spdDetail->setFocus();
    };
    ShowRecordCount(RowCount());
    ExecuteConfirm(rows, setup);

    // The list keeps nothing of the run: it is read again from the database
    // (which also drops the pending edits).
    if (!ReadListAgainAfterRun()) {
        cmdDetail->setEnabled(false);
        cmdRegist->setEnabled(false);
        cmdCancel->setEnabled(false);
        ShowMsg(0, "全て出荷取り消ししました");
        DetailRequested = 0;
        Unload();
    }
    QApplication::restoreOverrideCursor();
}

// Leaving the screen discards every pending detail edit.
void SC030111Change::OnBackButton() { ClearEditedLines(); }

void SC030111Change::spdDetail_Change(int col, int row)
{
    // The row taken is the grid's active row, not the row argument. Col and row are only passed on
    // to ApplyDateCellChange.
    const int active = spdDetail->ActiveRow();
    if (active < 1)
        return;
    const double state = Variant(CellValue(ColRowState, active)).toDouble();
    // A row whose state is not 1 gets its ship date, arrival date and quantity, and their Org
    // copies, read back from the stored live line, with those cells locked, so its edits are
    // dropped.
    if (state != 1) {
        ReadGridRow(static_cast<std::int16_t>(active));
        RecordsetPtr line = DBOpenRecordset(
            "Select ShpDate, ArvExpDate, ShpVal From QVSP0010 Where CustCD = '" +
                SqlQuote(RowValues.Text(ColCustCD)) + "' And AccNo = " + Num(RowValues.Number(ColAccNo)) +
                " And ShpSubNo = " + Num(Variant(RowValues.Text(ColShpSubNo)).toDouble()) +
                " And AccSubNo = " + Num(RowValues.Number(ColAccSubNo)) + " And DpoFlg = 0",
            true);
        // The cells are locked even when the stored line is not found.
        SetRowCellsLocked(active, ColShpDate, ColShpVal, true);
        // A line gone meanwhile leaves the row as it is.
        if (line && !RsEOF(line)) {
            const std::string shpDate = line->Field("ShpDate").toString();
            const std::string arvDate = line->Field("ArvExpDate").toString();
            const std::string shpVal = Num(line->Field("ShpVal").toDouble());
            SetCellValue(ColShpDate, active, shpDate);
            SetCellValue(ColOrgShpDate, active, shpDate);
            SetCellValue(ColArvExpDate, active, arvDate);
            SetCellValue(ColOrgArvExpDate, active, arvDate);
            SetCellValue(ColShpVal, active, shpVal);
            SetCellValue(ColOrgShpVal, active, shpVal);
        }
        RsClose(line);
    } else {
        ReadGridRow(static_cast<std::int16_t>(active));
        bool found = false;
        Variant ignored;
        // A state-1 row is unlocked only while its order is still live. A failed query or a
        // missing order returns before ApplyDateCellChange runs.
        if (!DBScalar("Select AccNo From QVAC0010 Where AccNo = " + Num(RowValues.Number(ColAccNo)) +
                          " And DpoFlg = 0",
                      ignored, &found) ||
            !found)
            return;
        SetRowCellsLocked(active, ColShpDate, ColShpVal, false);
    }

    ApplyDateCellChange(col, row);
}

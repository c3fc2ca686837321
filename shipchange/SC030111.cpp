/*
 * Implements the change/cancel list screen: the grid of shipped lines, the detail request, the
 * confirm run and the handling of cell changes. InitListScreen clears the grid, locks every cell
 * but the 処理 column and copies the search globals into the header. LoadShipmentList builds ListSQL
 * from the conditions only when it is blank, then fills the grid from it. cmdDetail_Click hands
 * the active row to the detail screen through the Line* globals and hides the list, and
 * RefreshRowFromDetail rebuilds that row from those globals afterwards. RunConfirm checks and runs
 * the selected rows, then reloads the whole list from the database.
 */
#include "SC030111.h"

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

// Used both for the grid's row text and for the number literals in SQL.
std::string Num(double v) { return DecimalText(v); }

}  // namespace

SC030111::SC030111(QWidget* parent) : ShipListScreen(parent) { Form_Load(); }

void SC030111::InitListScreen()
{
    txtCustCD->clear();
    txtCustName->clear();
    txtFromDate->clear();
    txtToDate->clear();
    txtRecCnt->setText("0");
    stbMain->SetText("DATE", "");

    // Every cell locked and light yellow but the 処理 column.
    spdDetail->SetBlockMode(false);
    // Column and row -1 address every cell, so the lock and colour cover the whole grid before the
    // 処理 column is reopened.
    spdDetail->SetCol(-1);
    spdDetail->SetRow(-1);
    spdDetail->SetLock(true);
    spdDetail->SetBackColor(LockedCellColor());
    spdDetail->SetCol(ColRowState);
    spdDetail->SetLock(false);
    spdDetail->SetBackColor(EditableCellColor());
    for (int c = 1; c <= kListColCount; ++c) {
        spdDetail->SetCol(c);
        // Hides ColZanVal and every column from ColAccNo up to the one before the last; the last
        // column stays visible.
        spdDetail->SetColHidden(c == ColZanVal || (c >= ColAccNo && c <= kListColCount - 1));
    }

    cmdCancel->setEnabled(true);
    cmdDelRow->setEnabled(false);
    cmdAddRow->setEnabled(false);
    cmdRegist->setEnabled(false);
    cmdShpSet->setEnabled(false);
    lblMSG->hide();
    spdList.Clear();

    txtCustCD->setText(QString::fromStdString(ListCustCD));
    txtCustName->setText(QString::fromStdString(ListCustName));
    txtFromDate->setText(QString::fromStdString(ListFromDate));
    txtToDate->setText(QString::fromStdString(ListToDate));
    // Any other ListDateKind leaves lblDate as it was.
    if (ListDateKind == "SHPDATE")
        lblDate->setText(QString::fromUtf8("出荷(予定)"));
    else if (ListDateKind == "LIMDATE")
        lblDate->setText(QString::fromUtf8("指定納期"));
    else if (ListDateKind == "ACCDATE")
        lblDate->setText(QString::fromUtf8("受注日"));
    stbMain->SetText("DATE", TodayString());
}

void SC030111::LoadShipmentList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Image1->show();
    setWindowTitle(QString::fromUtf8("変更/取消対象"));
    lblTitle->setText(QString::fromUtf8("荷変更/取消対象"));
    ClearEditedLines();

    // Built only when blank, so a reload after a run or after the detail screen repeats the same
    // query; a new search must clear ListSQL first.
    if (TrimAsciiBlanks(ListSQL).empty())
        ListSQL = BuildShipmentListSql(CurrentListConditions(), ListSortKeys);
    std::vector<std::string> rows;
    LoadShipmentRows(ListSQL, rows);   // a refused query has shown its box and counts as empty

    if (rows.empty()) {
        spdList.Clear();
        QApplication::restoreOverrideCursor();
        // The status text tells a reload from a first showing: RunConfirm puts "再表示しています．．．" there
        // before reloading. An empty reload therefore reports that all were cancelled, instead of
        // showing message 13 and leaving.
        if (stbMain->Text("MSG").find("再表示") == std::string::npos) {
            ShowMsg(13);
            cmdExit_Click();
        } else {
            cmdExit->setFocus();
            stbMain->SetText("MSG", "全て取り消しました");
        }
        return;
    }

    // Redraw is off while the rows are added, so the grid is painted once at the end.
    spdDetail->SetReDraw(false);
    spdList.Clear();
    for (const std::string& text : rows)
        spdList.AddItem(text);
    spdDetail->SetReDraw(true);
    stbMain->SetText("MSG", "");
    txtRecCnt->setText(QString::fromStdString(FormatThousands(static_cast<double>(rows.size()))));
    QApplication::restoreOverrideCursor();
}

void SC030111::ReadGridRow(std::int16_t row) { ::ReadGridRow(spdDetail, row); }

void SC030111::RefreshRowFromDetail(std::int16_t row)
{
    // Rows outside 1..RowCount are ignored.
    if (row < 1 || row > RowCount())
        return;
    ReadGridRow(row);
    spdDetail->SetReDraw(false);
    const ListRowValues& v = RowValues;
    // Builds the 22 tab-separated fields in column order. Fields 1, 10–12, 15–19, 21 and 22 come
    // from the grid row, the others from the Line* values left by the detail screen; fields 13 and
    // 14 repeat the values of fields 1 and 2.
    const std::string text =
        Num(v.Number(1)) + "\t" + RTrimAsciiBlanks(LinePayKeyNo) + "\t" + RTrimAsciiBlanks(LineAccHinCD) + "\t" + RTrimAsciiBlanks(LineLimDate) +
        "\t" + Num(LineIndVal) + "\t" + Num(LineZanVal) + "\t" + RTrimAsciiBlanks(LineShpDate) + "\t" +
        RTrimAsciiBlanks(LineArvExpDate) + "\t" + Num(LineShpVal) + "\t" + Num(v.Number(10)) + "\t" + Num(v.Number(11)) +
        "\t" + Num(v.Number(12)) + "\t" + Num(v.Number(1)) + "\t" + RTrimAsciiBlanks(LinePayKeyNo) + "\t" +
        RTrimAsciiBlanks(v.Text(15)) + "\t" + RTrimAsciiBlanks(v.Text(16)) + "\t" + Num(v.Number(17)) + "\t" + Num(v.Number(18)) +
        "\t" + RTrimAsciiBlanks(v.Text(19)) + "\t" + RTrimAsciiBlanks(LinePayDstCD) + "\t" + Num(v.Number(21)) + "\t" +
        Num(v.Number(22));

    // The new text is inserted at row, which pushes the old row down to row + 1. Its fore colour
    // is read there before the old row is removed.
    spdList.AddItem(text, row);
    spdDetail->SetCol(1);
    spdDetail->SetRow(row + 1);
    const QColor old = spdDetail->ForeColor();
    // An unset colour counts as black; any other colour gives the new row blue (0, 0, 190).
    const bool black = !old.isValid() || old == QColor(0, 0, 0);
    spdList.SetForeColor(black ? QColor(0, 0, 0) : QColor(0, 0, 190), row);
    // A blank or "0" state keeps the row locked; any other state unlocks the cells from ship date
    // to quantity.
    if (RowValues.Text(ColRowState) != "0" && RowValues.Number(ColRowState) != 0)
        SetRowCellsLocked(row, ColShpDate, ColShpVal, false);
    spdList.RemoveItem(row + 1);
    spdDetail->SetReDraw(true);
    spdList.ActiveCell(row);
}

void SC030111::cmdDetail_Click()
{
    // An empty list shows message 22 before the selection is checked.
    if (RowCount() == 0) {
        ShowMsg(22);
        return;
    }
    if (!CheckSingleSelection())
        return;
    ReadGridRow(static_cast<std::int16_t>(spdDetail->ActiveRow()));
    // A row without a shipment sub-number has no shipment to open, so it shows message 76.
    if (TrimAsciiBlanks(RowValues.Text(ColShpSubNo)).empty()) {
        ShowMsg(76);
        return;
    }
    // DetailRequested 1 and the hidden list ask the caller to run the detail screen; the list is
    // not unloaded, so it can be shown again.
    DetailRequested = 1;
    DetailListGrid = spdDetail;
    const ListRowValues& v = RowValues;
    LinePayDstCD = v.Text(ColPayDstCD);
    LineAccHinCD = v.Text(ColAccHinCD);
    LineLimDate = v.Text(ColLimDate);
    LineIndVal = v.Number(ColIndVal);
    LineZanVal = v.Number(ColZanVal);
    LineShpDate = v.Text(ColShpDate);
    LineArvExpDate = v.Text(ColArvExpDate);
    LineShpVal = v.Number(ColShpVal);
    LinePayKeyNo = v.Text(ColPayKeyNo);
    LineAccNo = v.Number(ColAccNo);
    LineAccSubNo = v.Number(ColAccSubNo);
    LineShpSubNo = v.Number(ColShpSubNo);
    // Any state other than the text "0" opens the row for editing and seeds a pending edit from
    // it; "0" opens it view-only and seeds nothing.
    const bool change = v.Text(ColRowState) != "0";
    EntryMode = change ? EntryModeEdit : EntryModeView;
    if (change)
        SeedPendingEdit(LineAccNo, LineAccSubNo, LineShpSubNo, LineShpVal, LineShpDate, LineArvExpDate);
    hide();
}

void SC030111::cmdCancel_Click() { RunConfirm(); }

void SC030111::RunConfirm()
{
    // Both are reset before the empty-selection check, so they change even when message 22 ends
    // the call.
    ReshipCount = 0;
    ShpInfProcKind = 3;
    std::vector<int> selected;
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
        ReadGridRow(static_cast<std::int16_t>(r));
        rows.push_back(ConfirmRow{r, RowValues});
    }
    // The check may correct ship dates in the rows it is given. Those corrections reach the grid
    // even when a row fails.
    const std::optional<RowCheckFailure> failure = CheckChangedRows(rows);
    for (const ConfirmRow& row : rows)
        if (row.shipDateCorrected)
            SetCellValue(ColShpDate, row.gridRow, row.values.Text(ColShpDate));
    // On failure, the cursor goes to the failing cell and the grid stays in edit mode there;
    // nothing is run.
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
    // The record count is refreshed from the grid before the run starts.
    txtRecCnt->setText(QString::fromStdString(FormatThousands(RowCount())));
    ExecuteConfirm(rows, setup);

    // The list keeps nothing of the run: it is read again from the database
    // (which also drops the pending edits).
    spdList.Clear(-1, -1, -1, -1);
    stbMain->SetText("MSG", "再表示しています．．．");
    LoadShipmentList();
    // An empty reload means every line was cancelled: the buttons are disabled, and the screen
    // unloads with DetailRequested 0.
    if (RowCount() == 0) {
        cmdDetail->setEnabled(false);
        cmdRegist->setEnabled(false);
        cmdCancel->setEnabled(false);
        ShowMsg(0, "全て出荷取り消ししました");
        DetailRequested = 0;
        Unload();
    } else {
        spdList.ActiveCell(1, 1);
    }
    QApplication::restoreOverrideCursor();
}

void SC030111::OnBackButton() { ClearEditedLines(); }

void SC030111::spdDetail_Change(int col, int row)
{
    const int active = spdDetail->ActiveRow();
    if (active < 1)
        return;
    const double state = Variant(CellValue(ColRowState, active)).toDouble();
    // For any state but 1, the row is reset from the line's current database values and locked.
    // State 1 unlocks the date and quantity cells, but only while the row's order is still
    // undeleted in QVAC0010.
    if (state != 1) {
        ReadGridRow(static_cast<std::int16_t>(active));
        RecordsetPtr line = DBOpenRecordset(
            "Select ShpDate, ArvExpDate, ShpVal From QVSP0010 Where CustCD = '" +
                SqlQuote(RowValues.Text(ColCustCD)) + "' And AccNo = " + Num(RowValues.Number(ColAccNo)) +
                " And ShpSubNo = " + Num(Variant(RowValues.Text(ColShpSubNo)).toDouble()) +
                " And AccSubNo = " + Num(RowValues.Number(ColAccSubNo)) + " And DpoFlg = 0",
            true);
        // Locked before the lookup result is known, so a line that is gone still leaves the row
        // locked.
        SetRowCellsLocked(active, ColShpDate, ColShpVal, true);
        // A line gone meanwhile leaves the row as it is.
        if (line && !RsEOF(line)) {
            const std::string shpDate = line->Field("ShpDate").toString();
            const std::string arvDate = line->Field("ArvExpDate").toString();
            const std::string shpVal = Num(line->Field("ShpVal").toDouble());
            SetCellValue(ColShpDate, active, shpDate);
            // Both the shown and the Org columns get the database values, so they agree again.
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
        // A failed query, or an order that is missing or flagged deleted, returns before any date
        // handling.
        if (!DBScalar("Select AccNo From QVAC0010 Where AccNo = " + Num(RowValues.Number(ColAccNo)) +
                          " And DpoFlg = 0",
                      ignored, &found) ||
            !found)
            return;
        SetRowCellsLocked(active, ColShpDate, ColShpVal, false);
    }

    // col and row name the changed cell, which may differ from the active row handled above.
    if (col == ColShpDate) {
        ReadGridRow(static_cast<std::int16_t>(row));
        const std::string shpDate = TrimAsciiBlanks(RowValues.Text(ColShpDate));
        // A blank or invalid ship date clears both dates. A valid one sets the arrival date from
        // the customer and the order's pay destination.
        if (shpDate.empty() || !IsDate8(shpDate)) {
            SetCellValue(ColShpDate, row, "");
            SetCellValue(ColArvExpDate, row, "");
        } else {
            const std::string payDst = GetOrderPayDstCD(RowValues.Number(ColAccNo));
            SetCellValue(ColArvExpDate, row, AddDeliveryDays(shpDate, TrimAsciiBlanks(RowValues.Text(ColCustCD)), payDst));
        }
    } else if (col == ColArvExpDate) {
        ReadGridRow(static_cast<std::int16_t>(row));
        const std::string shp = TrimAsciiBlanks(RowValues.Text(ColShpDate));
        const std::string arv = TrimAsciiBlanks(RowValues.Text(ColArvExpDate));
        // Dates compare as strings. An arrival date before the ship date pulls the ship date back
        // to it, and a blank arrival date compares lower than any ship date, so it blanks the ship
        // date too.
        if (shp > arv)
            SetCellValue(ColShpDate, row, arv);
    }
}

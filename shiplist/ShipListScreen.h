// The shipment list screen SC030111 as the change, entry and re-creation
// programs share it: the form, and the procedures all three run (load,
// activation, key press, key down, double-click, edit mode, leave cell,
// 戻　る, the single-selection check and the remainder hint). Each program's
// version derives from it and supplies InitListScreen, LoadShipmentList,
// RefreshRowFromDetail, ReadGridRow and the 詳　細 handler.
//
// Shown modally by the program's Main. The screen leaves by hiding itself
// (to open the detail screen; Main shows it again afterwards) or by
// unloading itself (Unloaded() then says so and Main lets it go).
#pragma once

#include "SpreadX.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class GridControl;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class StatusPanels;

// Background of a locked cell (light yellow) and of an editable one.
QColor LockedCellColor();
QColor EditableCellColor();

class ShipListScreen : public QDialog {
public:
    explicit ShipListScreen(QWidget* parent = nullptr);

    // ---- controls, named as on the form ------------------------------------
    QLabel* Label1_2;
    QLabel* lblTitle;
    QLabel* Image1;
    QLabel* lblDate;
    QLineEdit* txtFromDate;
    QLineEdit* txtToDate;
    QLineEdit* txtCustCD;
    QLineEdit* txtCustName;
    QLineEdit* txtRecCnt;
    GridControl* spdDetail;
    QPushButton* cmdDetail;
    QPushButton* cmdCancel;
    QPushButton* cmdExit;
    QPushButton* cmdRegist;
    QPushButton* cmdShpSet;
    QPushButton* cmdAddRow;
    QPushButton* cmdDelRow;
    QLabel* lblMSG1111_1;
    QLabel* lblMSG;
    StatusPanels* stbMain;
    SpreadX spdList;   // the grid's rows as a list

    // ---- each version's own ----------------------------------------------------
    virtual void InitListScreen() = 0;
    virtual void LoadShipmentList() = 0;
    virtual void RefreshRowFromDetail(std::int16_t row) = 0;
    virtual void ReadGridRow(std::int16_t row) = 0;
    virtual void cmdDetail_Click() = 0;
    virtual void cmdCancel_Click() {}
    virtual void spdDetail_Change(int /*col*/, int /*row*/) {}

    // ---- shared -------------------------------------------------------------------
    void Form_Load();        // the version's constructor calls it last
    void Form_Activate();    // after every modal showing
    void Form_KeyPress(std::int16_t& keyAscii);
    void cmdExit_Click();
    void spdDetail_DblClick(int col, int row);
    void spdDetail_EditMode(int col, int row, int mode, bool changeMade);
    virtual void spdDetail_KeyDown(int& keyCode, int shift);
    virtual void spdDetail_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    bool CheckSingleSelection();
    void ShowOrderRemain(int row);

    // The rows in use (the list's rows).
    int RowCount() const { return const_cast<SpreadX&>(spdList).Lines(); }
    // Value of a cell as text.
    std::string CellValue(int col, int row) const;
    void SetCellValue(int col, int row, const std::string& value);
    // Locks or unlocks cells col..col2 of a row with the matching background.
    void SetRowCellsLocked(int row, int col, int col2, bool locked);
    bool Unloaded() const { return unloaded_; }

    // The ship date the leave-cell rule compares against: the one of the
    // active row when the list became active or the cursor entered the ship
    // date cell, or the one the detail screen handed back.
    std::string ShpDateOnReturn;

protected:
    void Unload();
    // The buttons of the bottom row: `left` from the left edge, `right` at
    // the right edge, each in its order; Tab follows the same order.
    void PlaceButtons(const std::vector<QPushButton*>& left, const std::vector<QPushButton*>& right);
    // The arrival date that leaving a changed ship date of `row` sets: the
    // ship date plus the lead days of the row's destination (column 20) by
    // the change list's rule (AddDeliveryDays). The entry list has its own.
    virtual std::string LeaveCellArrivalDate(const std::string& shpDate, int row);
    // What the version drops when the list is left with 戻　る.
    virtual void OnBackButton() {}
    // The grid change event's rules of the two date columns of `row`, the
    // same in every version whose dates may be typed: a ship date blank or
    // no calendar date empties both dates, any other takes the arrival
    // date of ChangeEventArrivalDate; an arrival date before the ship date
    // moves the ship date back to it. Other columns: nothing.
    void ApplyDateCellChange(int col, int row);
    // The arrival date the change event gives the typed ship date
    // "YYYYMMDD" of the row just read into RowValues: plus the lead days of
    // the ORDER's destination by the change list's rule (AddDeliveryDays).
    virtual std::string ChangeEventArrivalDate(const std::string& shipYmd);
    // The header boxes and the date kind's caption from the List variables,
    // and today's date in the status bar.
    void ShowListConditions();

    // ---- the list of shipped lines, as the change and re-creation versions
    // set it up, load it, rebuild a row and hand a row to the detail screen --

    // Header emptied and then filled from the List variables, every cell
    // locked and light yellow but the 処理 column, columns 6 and 10 to 21
    // hidden, only 詳　細, the run button and 戻　る enabled, the grid empty.
    void SetUpShippedList();
    // Reads the shipped lines of the search into the grid with the version's
    // window caption and title. The query is built into ListSQL on the first
    // load of a search and reused after. No row: message 13 and back to the
    // search screen, unless the MSG panel says "再表示" (a reload after a run
    // that left no row), which puts "全て取り消しました" there instead.
    void LoadShippedLines(const char* caption, const char* title);
    // Replaces grid row `row` by one built from the Line variables the
    // detail screen leaves (and the row's hidden columns), keeping its text
    // colour rule and unlocking cells 7 to 9 of a 変更 row.
    void RebuildRowFromLine(std::int16_t row);
    // 詳　細 up to the hand-over: message 22 without rows, the single-selection
    // check, message 76 for a row without ShpSubNo; else the active row goes
    // into the Line variables, DetailListGrid is the grid, DetailRequested 1,
    // and the result is true. The version then sets EntryMode and hides.
    bool HandActiveRowToDetail();
    // 件数: the row count formatted "#,##0".
    void ShowRecordCount(int count);
    // Rows read anew are not chosen yet: a selection made on the rows shown
    // before would otherwise stay on whatever lines now stand in its place.
    void ChooseNoRow();
    // After a run that wrote something: "再表示しています．．．" in the MSG
    // panel and the list read again from the database; when rows are left,
    // the cursor on the first cell and the focus in the grid, no row chosen,
    // so a second press of the run's button right after asks for a choice
    // instead of running on a line. False when no row is left.
    bool ReadListAgainAfterRun();

    void showEvent(QShowEvent* e) override;
    // Esc: no control box, and the change and re-creation lists have no
    // cancel button, so nothing closes; a version with one presses it.
    void reject() override {}

private:
    // Widens the grid (and the form) to the columns the set-up shows.
    void FitGridToColumns();

    bool unloaded_ = false;
    QHBoxLayout* buttonRow_ = nullptr;
};

// SC030210 出荷状況一覧: the shipment lines the inquiry conditions select,
// one row a line with its status mark, late lines in red, and their count.
// Main shows it modally after 一 覧 and shows the condition screen again
// when it closes; each showing is a new screen with a new query.
//
// The list fills itself on its first activation only; a screen with no
// matching line says so and closes. Coming back from the read-only view
// changes nothing. The query and the rows are bSC030210's.
//
// 詳　細, Enter outside a button and a double-click on a cell hand the
// active row's line to the read-only view (DtlAccNo, DtlAccSubNo,
// DtlShpSubNo) and open it only while ViewOpening is 0, so two requests
// arriving together open one view. 印　刷 prints the reports ticked on the
// condition screen.
#pragma once

#include "SpreadX.h"

#include <QDialog>

#include <array>
#include <cstdint>

class GridControl;
class QLabel;
class QLineEdit;
class QPushButton;
class StatusPanels;

class SC030210 : public QDialog {
public:
    explicit SC030210(QWidget* parent = nullptr);

    // Controls, named as on the form.
    QLabel* lblTitle1;                       // 出
    QLabel* lblTitle2;                       // 荷状況一覧
    QWidget* picTitle;                       // the picture behind the title
    QLabel* lblDateKind;                     // caption: CondDateKindName
    std::array<QLineEdit*, 2> txtShpDate{};  // From, To of the range the header shows
    QLineEdit* txtCustCD;
    QLineEdit* txtCustName;
    QLineEdit* txtKensu;                     // rows listed
    GridControl* spdShp;
    QLabel* imgLegend;
    QLabel* lblLegend;
    QPushButton* cmdDetail;
    QPushButton* cmdPrint;
    QPushButton* cmdExit;
    StatusPanels* stbMain;
    SpreadX spdList;   // the grid's rows as a list

    // True from loading until the first activation has filled the list.
    bool ListPending = true;

    // Header from the condition record, empty grid.
    void InitListForm();
    // Query, rows and count; false when the screen must close (no line
    // matched, after message 13).
    bool LoadStatusList();

    void Form_Activate();
    void Form_KeyPress(std::int16_t& keyAscii);
    void cmdDetail_Click();
    void cmdPrint_Click();
    void cmdExit_Click();
    void spdShp_DblClick(int col, int row);

    // The rows listed.
    int RowCount() const { return const_cast<SpreadX&>(spdList).Lines(); }
    bool Unloaded() const { return unloaded_; }

protected:
    void showEvent(QShowEvent* e) override;
    // No control box: Esc and the window's close do nothing.
    void reject() override {}

private:
    void buildForm();
    void formatGrid();
    void Unload();

    bool unloaded_ = false;
};

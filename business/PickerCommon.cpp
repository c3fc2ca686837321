/*
 * Builds what the pickers share: query conditions made from user text through SqlQuote and
 * SqlLikeEscape, grid items with no tab or line break, a wait cursor held for a scope, and a
 * locked whole-row grid. ShowPickMatch reads MaxCols and MaxRows, so it acts on the grid as loaded
 * when it is called.
 */
#include "PickerCommon.h"

#include "GridControl.h"
#include "bDAO.h"
#include "bScreen.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>

std::string PickPrefixCondition(const std::string& column, const std::string& prefix)
{
    // The "*" is added after escaping, so it is the only wildcard in the pattern.
    return column + " Like '" + SqlLikeEscape(SqlQuote(prefix)) + "*'";
}

std::string PickKeyCondition(const std::string& column, const std::string& value)
{
    return "RTrim(" + column + ") = '" + SqlQuote(value) + "'";
}

std::string PickRowItem(const std::string& value)
{
    std::string out = value;
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return out;
}

PickBusyPointer::PickBusyPointer()
{
    // Without a QApplication no cursor is pushed and on_ stays false, so release restores nothing.
    if (qApp) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        on_ = true;
    }
}

PickBusyPointer::~PickBusyPointer() { release(); }

void PickBusyPointer::release()
{
    // on_ makes a second release, or the destructor after one, do nothing, so pushes and restores
    // stay paired.
    if (on_) {
        QApplication::restoreOverrideCursor();
        on_ = false;
    }
}

void SetUpPickGrid(GridControl* grid, const QStringList& titles, const std::vector<double>& widths)
{
    const int cols = int(titles.size());
    grid->SetMaxCols(cols);
    grid->SetMaxRows(0);
    grid->SetOperationMode(GridOpRowMode);
    grid->SetBlockMode(false);
    for (int c = 1; c <= cols; ++c) {
        grid->SetCol(c);
        grid->SetRow(0);
        grid->SetValue(titles[c - 1]);
        // A missing or non-positive width leaves that column at its default: widths {10, 0} with
        // three titles sets column 1 only.
        if (size_t(c - 1) < widths.size() && widths[size_t(c - 1)] > 0)
            grid->SetColWidth(c, widths[size_t(c - 1)]);
    }
    // Locked as the columns' default, so every row added later is locked too.
    grid->SetCol(-1);
    grid->SetRow(-1);
    grid->SetLock(true);
    grid->SetCol(1);
    grid->SetRow(1);
}

void ShowPickMatch(GridControl* grid, int matchedRow)
{
    // Block mode is restored at the end, so showing the match leaves the grid's later selection
    // behaviour as it was.
    const bool block = grid->BlockMode();
    if (matchedRow > 0) {
        grid->SetBlockMode(true);
        grid->SetCol(1);
        grid->SetCol2(grid->MaxCols());
        grid->SetRow(matchedRow);
        grid->SetRow2(matchedRow);
        grid->Action(GridAction::SelectBlock);
    } else {
        grid->SetSelectedRows({});
        grid->SetBlockMode(false);
        grid->SetCol(1);
        grid->SetRow(1);
        // An empty grid has no row 1 to activate.
        if (grid->MaxRows() > 0)
            grid->Action(GridAction::ActivateCell);
    }
    grid->SetBlockMode(block);
}

void InstallPickerEnterKey(QDialog* screen)
{
    KeyPreview keys;
    keys.keyPress = [](int16_t& keyAscii) {
        if (keyAscii != 13)
            return;
        if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget()))
            button->click();
        else
            MoveNextControl();
        // Setting keyAscii to 0 consumes the Enter key so it goes no further.
        keyAscii = 0;
    };
    InstallKeyPreview(screen, std::move(keys));
}

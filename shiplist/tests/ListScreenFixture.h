// A list screen of one of the list programs on a test's database, as Main
// shows it: the List variables the search screen hands over, the screen
// shown and activated, its grid and cells, rows selected as the user does.
#pragma once

#include "ScreenTestUtil.h"

#include "bEditedLines.h"
#include "bRecords.h"
#include "bSC030111.h"
#include "bSC030310.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The List variables of a search of one customer (custCD; custName as the
// search screen showed it): no other condition, the default sort order, a
// first showing, no detail asked for, no line edited.
inline void SetListConditions(const std::string& custCD, const std::string& custName = {})
{
    ListCustCD = custCD;
    ListCustName = custName;
    ListDateKind = "SHPDATE";
    ListFromDate.clear();
    ListToDate.clear();
    ListOdrNo.clear();
    ListMFactNo.clear();
    LineAccHinCD.clear();
    LinePayKeyNo.clear();
    ListSortKeys = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};
    ListSQL.clear();
    ListFirstShow = VbTrue;
    DetailRequested = -1;
    ClearEditedLines();
}

// The keys of the line a list opens, as it hands them to the detail
// screen in the Line variables.
inline void HandLineKeys(const ShipmentRec& line)
{
    LineAccNo = line.AccNo;
    LineAccSubNo = line.AccSubNo;
    LineShpSubNo = line.ShpSubNo;
}

// The program's list screen (Screen), mixed into the test's fixture; the
// fixture's TearDown resets `list` before its database goes.
template <class Screen>
class ShownList {
protected:
    // Shown as Main shows it; the activation has run.
    void open()
    {
        list = std::make_unique<Screen>();
        list->show();
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
        Pump(20);
    }
    // Shown again after the detail screen, whose window had the activation
    // meanwhile: the list is the active window again, keys reach its grid.
    void reopen()
    {
        ListFirstShow = VbFalse;
        {
            QWidget detail;
            detail.show();
            detail.activateWindow();
            (void)QTest::qWaitForWindowActive(&detail);
        }
        list->show();
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
        Pump(20);
    }
    GridControl* grid() { return list->spdDetail; }
    std::string cell(int c, int r) { return CellValueOf(grid(), c, r); }
    // Exactly these rows selected, as with Ctrl and the mouse.
    void selectRows(std::initializer_list<int> rows) { SelectRows(grid(), rows); }
    // Enter pressed `presses` times in the grid, the list's only stop of
    // Enter: each press moves the cursor one row down, from the last row
    // round to the first, and the row it comes to is the one row chosen.
    void enterRound(int presses)
    {
        for (int i = 1; i <= presses; ++i) {
            const int want = grid()->ActiveRow() % list->RowCount() + 1;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            Pump();
            ASSERT_EQ(grid()->ActiveRow(), want) << "press " << i;
            ASSERT_EQ(grid()->SelectedRows(), std::vector<int>{want}) << "press " << i;
        }
    }

    std::unique_ptr<Screen> list;
};

// A test database fixture (Db) with the list screen shown on it; the
// screen goes before the database.
template <class Db, class Screen>
class ListScreenDb : public Db, protected ShownList<Screen> {
protected:
    using Db::Db;

    void TearDown() override
    {
        this->list.reset();
        Db::TearDown();
    }
};

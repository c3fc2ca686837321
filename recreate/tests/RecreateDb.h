// The re-creation list on a fixture database, shown offscreen as Main shows
// it: the fixture is filled by the test through the demo-data inserters,
// the list lists one customer's shipped lines (or every customer's), and a
// test selects rows and presses 再作成 with the answer to its question.
#pragma once

#include "ListRunDb.h"
#include "SC030111Recreate.h"
#include "ListScreenFixture.h"

#include "GridControl.h"
#include "bEditedLines.h"
#include "bListRow.h"
#include "bRunState.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bShipment.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>

class RecreateDb : public ListScreenDb<ListRunDb, SC030111Recreate> {
protected:
    RecreateDb() : ListScreenDb("QV030601") {}

    void SetUp() override
    {
        ListRunDb::SetUp();
        SetListConditions("");
        ShpInfProcKind = 0;
        ShpInfCount = -1;
        NohinInfCount = -1;
    }

    // The customer's lines (every customer's for "") listed as on the
    // first showing after a search; the activation has run.
    void openList(const std::string& custCD)
    {
        list.reset();
        ListCustCD = custCD;
        ListSQL.clear();
        ListFirstShow = VbTrue;
        open();
    }

    // Selects grid rows from..to (and only them) as a block.
    void selectRows(int from, int to)
    {
        grid()->clearSelection();
        grid()->SetBlockMode(true);
        grid()->SetCol(1);
        grid()->SetCol2(kListColCount);
        grid()->SetRow(from);
        grid()->SetRow2(to);
        grid()->Action(GridAction::SelectBlock);
        grid()->SetBlockMode(false);
    }
    void selectAll() { selectRows(1, list->RowCount()); }

    // 再作成, the question answered.
    void recreate(MsgAnswer answer)
    {
        MsgBoxService::setNextAnswer(answer);
        list->cmdCancel->click();
    }

    static const MsgBoxRecord& LastBox()
    {
        static const MsgBoxRecord none;
        const auto& shown = MsgBoxService::shown();
        return shown.empty() ? none : shown.back();
    }

    // Values of a grid column, top to bottom.
    std::vector<std::string> column(int col)
    {
        std::vector<std::string> out;
        for (int r = 1; r <= list->RowCount(); ++r)
            out.push_back(CellValueOf(grid(), col, r));
        return out;
    }
};

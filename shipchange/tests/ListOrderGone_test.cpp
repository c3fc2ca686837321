// A listed line whose order row is flagged deleted: the list shows it, but
// it cannot be switched to editing.
#include "SC030111Change.h"
#include "ListScreenFixture.h"
#include "ShipListDb.h"
#include "StatusPanels.h"
#include "bEditedLines.h"
#include "bListRow.h"
#include "bSC030111.h"

namespace {

class ListOrderGoneTest : public ListScreenDb<ShipListDb, SC030111Change> {
protected:
    void SetUp() override
    {
        ShipListDb::SetUp();
        SetListConditions("C1");   // line 4-1-1; its order 4 is flagged deleted
    }
};

TEST_F(ListOrderGoneTest, ChangeKeepsTheEditableCellsLockedAndTheStoredValues)
{
    open();
    GridControl* grid = list->spdDetail;
    ASSERT_EQ(list->RowCount(), 1);
    EXPECT_EQ(CellValueOf(grid, ColAccNo, 1), "4");
    // The order is not live: its remainder counts as 0.
    EXPECT_EQ(list->stbMain->Text("MSG"), "この注文の注残数は、0 です");

    ChooseRowState(grid, 1, 1);
    EXPECT_EQ(CellValueOf(grid, ColRowState, 1), "1");
    for (int c : {ColShpDate, ColArvExpDate, ColShpVal}) {
        EXPECT_TRUE(CellLocked(grid, c, 1)) << c;
        EXPECT_EQ(CellBack(grid, c, 1), QColor(255, 255, 192)) << c;
    }
    EXPECT_EQ(CellValueOf(grid, ColShpDate, 1), "20240110");
    EXPECT_EQ(CellValueOf(grid, ColArvExpDate, 1), "20240110");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

}  // namespace

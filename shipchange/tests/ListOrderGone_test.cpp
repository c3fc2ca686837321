// A listed line whose order row is flagged deleted: the list shows it, but
// it cannot be switched to editing.
#include "SC030111.h"
#include "ScreenTestUtil.h"
#include "ShipListDb.h"
#include "StatusPanels.h"
#include "bEditedLines.h"
#include "bListRow.h"
#include "bSC030111.h"

namespace {

class ListOrderGoneTest : public ShipListDb {
protected:
    void SetUp() override
    {
        ShipListDb::SetUp();
        ListCustCD = "C1";   // line 4-1-1; its order 4 is flagged deleted
        ListCustName.clear();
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
    void TearDown() override
    {
        list.reset();
        ShipListDb::TearDown();
    }
    std::unique_ptr<SC030111> list;
};

TEST_F(ListOrderGoneTest, ChangeKeepsTheEditableCellsLockedAndTheStoredValues)
{
    list = std::make_unique<SC030111>();
    list->show();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    Pump(20);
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

// The ways into the detail screen from the list, and the row it refuses.
#include "SC030111Change.h"
#include "ListScreenFixture.h"
#include "ShipListDb.h"
#include "bEditedLines.h"
#include "bListRow.h"
#include "bSC030111.h"
#include "bSC030310.h"

#include <QHeaderView>
#include <QPushButton>

namespace {

// Customer B1's three listed rows, with the list screen opened on them.
class ListDetailPathsTest : public ListScreenDb<ShipListDb, SC030111Change> {
protected:
    void SetUp() override
    {
        ShipListDb::SetUp();
        SetListConditions("B1");   // rows 3-1-1, 3-2-1, 3-1-2
        // -1 tells whether the list handed a row over; the refused-row test expects it unchanged.
        LineAccSubNo = -1;
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_EQ(list->RowCount(), 3);
    }
    // Grid columns and rows count from 1, model indices from 0: cellCentre(3, 2) takes index(1,
    // 2).
    QPoint cellCentre(int c, int r)
    {
        GridControl* g = list->spdDetail;
        return g->visualRect(g->model()->index(r - 1, c - 1)).center();
    }
};

TEST_F(ListDetailPathsTest, DoubleClickOnARowOpensItsDetail)
{
    GridControl* g = list->spdDetail;
    // The single click makes row 2 current before the double click.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(3, 2));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(3, 2));
    Pump();
    EXPECT_EQ(DetailRequested, 1);
    EXPECT_DOUBLE_EQ(LineAccNo, 3);
    EXPECT_DOUBLE_EQ(LineAccSubNo, 2);
    EXPECT_DOUBLE_EQ(LineShpSubNo, 1);
    EXPECT_EQ(EntryMode, EntryModeView);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ListDetailPathsTest, DoubleClickOnTheColumnTitlesDoesNothing)
{
    QHeaderView* header = list->spdDetail->horizontalHeader();
    // Section index 2 is the third column, counted from 0; the point lies 5 pixels into its title,
    // halfway down.
    const QPoint p(header->sectionViewportPosition(2) + 5, header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    Pump();
    // Stays -1: neither an opened detail (1) nor a closed list (0).
    EXPECT_EQ(DetailRequested, -1);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ListDetailPathsTest, ARowWithoutShipmentSubNumberIsRefusedWithMessage76)
{
    // Without a shipment sub number the row counts as unregistered, even after it is switched to
    // change.
    list->SetCellValue(ColShpSubNo, 2, "");
    ChooseRowState(list->spdDetail, 2, 1);
    ActivateCell(list->spdDetail, 1, 2);
    list->cmdDetail->click();
    Pump();
    EXPECT_TRUE(BoxShownWith("まだ未登録のデータなので、詳細を表示できません"));
    EXPECT_EQ(DetailRequested, -1);
    EXPECT_DOUBLE_EQ(LineAccSubNo, -1);   // nothing handed over
    EXPECT_EQ(EditedLineCount(), 0);
    EXPECT_TRUE(list->isVisible());
}

}  // namespace

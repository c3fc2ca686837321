// The ways into the detail screen from the list, and the row it refuses.
#include "SC030111.h"
#include "ScreenTestUtil.h"
#include "ShipListDb.h"
#include "bEditedLines.h"
#include "bListRow.h"
#include "bSC030111.h"
#include "bSC030310.h"

#include <QHeaderView>
#include <QPushButton>

namespace {

class ListDetailPathsTest : public ShipListDb {
protected:
    void SetUp() override
    {
        ShipListDb::SetUp();
        ListCustCD = "B1";   // rows 3-1-1, 3-2-1, 3-1-2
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
        LineAccSubNo = -1;
        ClearEditedLines();
        list = std::make_unique<SC030111>();
        list->show();
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
        Pump(20);
        ASSERT_EQ(list->RowCount(), 3);
    }
    void TearDown() override
    {
        list.reset();
        ShipListDb::TearDown();
    }
    QPoint cellCentre(int c, int r)
    {
        GridControl* g = list->spdDetail;
        return g->visualRect(g->model()->index(r - 1, c - 1)).center();
    }
    std::unique_ptr<SC030111> list;
};

TEST_F(ListDetailPathsTest, DoubleClickOnARowOpensItsDetail)
{
    GridControl* g = list->spdDetail;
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
    const QPoint p(header->sectionViewportPosition(2) + 5, header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    Pump();
    EXPECT_EQ(DetailRequested, -1);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ListDetailPathsTest, ARowWithoutShipmentSubNumberIsRefusedWithMessage76)
{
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

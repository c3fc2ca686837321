// The re-creation version of the list screen: its set-up, its row read, the
// Enter key that opens the detail screen read-only, and 再作成 without a
// selected row. Order 1001's shipped line and order 2002's of customer C100
// (road fixture) are rows 1 and 2.
#include "RecreateDb.h"

#include "RoadFixture.h"
#include "StatusPanels.h"
#include "WindowManagerSteps.h"

#include <QLabel>

namespace {

// Tests the re-creation list screen on the road fixture, whose shipment and delivery files are
// SHP100.TXT and NOH100.TXT in the test folder. Each test opens the list through openList, or
// shows a fresh screen directly, and then drives it by keys sent to the grid or by 再作成 through
// recreate. It then checks the widgets, the Line* and mode globals the list fills for the detail
// screen, and the boxes MsgBoxService recorded. The key helper focuses the grid first so that the
// key reaches it, then pumps events so that its handlers have run before the checks.
class RecreateList : public RecreateDb {
protected:
    void Populate(DbConnection& db) override
    {
        PopulateRoadOrders(db, dir.file("SHP100.TXT"), dir.file("NOH100.TXT"));
    }

    void key(Qt::Key k)
    {
        grid()->setFocus();
        QTest::keyClick(grid(), k);
        Pump();
    }
};

TEST_F(RecreateList, ShowsShippedLinesForViewingAndReCreation)
{
    openList("C100");
    ASSERT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->windowTitle().toStdString(), "EIAJ出荷情報・標準納品書再作成対象一覧");
    EXPECT_EQ(list->lblTitle->text().toStdString(), "荷/納品書再作成一覧");
    EXPECT_TRUE(list->Image1->isVisible());
    EXPECT_EQ(list->txtRecCnt->text().toStdString(), "2");
    // Columns 1 to 5 and 7 to 9 must be visible; column 6 and every column past 9 must be hidden.
    for (int c = 1; c <= kListColCount; ++c) {
        grid()->SetCol(c);
        const bool shown = (c >= 1 && c <= 5) || (c >= 7 && c <= 9);
        EXPECT_EQ(grid()->ColHidden(), !shown) << "column " << c;
    }
    EXPECT_DOUBLE_EQ(grid()->ColWidth(ColAccHinCD), 21);
    EXPECT_FALSE(list->lblMSG1111_1->isVisible());
    EXPECT_FALSE(list->lblMSG->isVisible());
    EXPECT_EQ(list->cmdCancel->text().toStdString(), "再作成");
    EXPECT_EQ(list->cmdCancel->toolTip().toStdString(),
              "出荷変更取消時は変更処理または取消処理を行い、出荷情報再作成時は選択行の出荷情報を作成します。"
              "出荷情報とは発注者に送信する出荷ﾃﾞｰﾀです。");
    for (QPushButton* b : {list->cmdDetail, list->cmdCancel, list->cmdExit})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton* b : {list->cmdRegist, list->cmdShpSet, list->cmdAddRow, list->cmdDelRow})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Both rows carry "0" in the 処理 column, the state that cmdDetail treats as view-only rather
    // than change.
    EXPECT_EQ(column(ColRowState), (std::vector<std::string>{"0", "0"}));
    for (int c : {ColShpDate, ColArvExpDate, ColShpVal, ColRowState})
        EXPECT_TRUE(CellLocked(grid(), c, 1)) << "column " << c;

    // A row read is of processing kind 1, as a first registration.
    ShpInfProcKind = 3;
    list->ReadGridRow(2);
    EXPECT_EQ(ShpInfProcKind, 1);
    EXPECT_DOUBLE_EQ(RowValues.Number(ColAccNo), 2002);
}

TEST_F(RecreateList, EnterOpensTheActiveRowForViewingAndDeleteEmptiesNothing)
{
    openList("C100");
    // Delete on the locked quantity cell leaves its 100 in place, and DetailRequested stays -1, so
    // no detail was requested.
    ActivateCell(grid(), ColShpVal, 2);
    key(Qt::Key_Delete);
    EXPECT_EQ(CellValueOf(grid(), ColShpVal, 2), "100");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(DetailRequested, -1);

    // Edit beforehand, so that the check below proves Enter switched the mode to view.
    EntryMode = EntryModeEdit;
    key(Qt::Key_Return);
    EXPECT_EQ(DetailRequested, 1);
    EXPECT_EQ(EntryMode, EntryModeView);
    // Hidden but not unloaded: the list must be shown again when the detail screen returns.
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(list->Unloaded());
    EXPECT_DOUBLE_EQ(LineAccNo, 2002);
    EXPECT_DOUBLE_EQ(LineShpSubNo, 1);
    EXPECT_DOUBLE_EQ(LineShpVal, 100);
    EXPECT_EQ(LinePayKeyNo, "KB+007");
    EXPECT_EQ(DetailListGrid, grid());
    // Opening a row for viewing seeds no edited line.
    EXPECT_EQ(EditedLineCount(), 0);
    // The key went no further: the row the detail screen hands back is
    // still the active one.
    EXPECT_EQ(grid()->ActiveRow(), 2);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(RecreateList, NeitherEscNorAWindowsCloseLeavesTheList)
{
    openList("C100");
    ExpectFixedDialogHints(list.get());
    // Both Escape and a window-manager close are tried; after either one, the list must still be
    // shown and loaded.
    key(Qt::Key_Escape);
    CloseAsTheWindowManagerDoes(list.get());
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(list->Unloaded());
}

TEST_F(RecreateList, RecreateWithoutASelectedRowShowsMessage22AndAsksNothing)
{
    openList("C100");
    // With no row selected, 再作成 must show message 22 before it asks its question.
    grid()->clearSelection();
    recreate(MsgAnswer::Yes);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(LastBox().text, "有効な行を選択してください\r");
    // The run stops before writing, so no delivery file appears.
    EXPECT_FALSE(std::filesystem::exists(dir.file("NOH100.TXT")));
    EXPECT_TRUE(list->isVisible());
}

TEST_F(RecreateList, ASearchWithoutLinesShowsMessage13AndGoesBack)
{
    // The screen is built directly so that its first showing, which finds no lines, can be
    // watched; Pump(20) gives the activation time to show message 13 and unload.
    ListCustCD = "NOBODY";
    ListSQL.clear();
    ListFirstShow = VbTrue;
    list = std::make_unique<SC030111Recreate>();
    list->show();
    Pump(20);
    EXPECT_TRUE(list->Unloaded());
    EXPECT_EQ(DetailRequested, 0);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(LastBox().text, "データが存在しません\r");
}

}  // namespace

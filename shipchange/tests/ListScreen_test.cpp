#include "bDAO.h"
#include "bEditedLines.h"
#include "SC030111Change.h"
#include "ListScreenFixture.h"
#include "ShipListDb.h"
#include "StatusPanels.h"
#include "WindowManagerSteps.h"
#include "bListRow.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bShipment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ListScreenTest : public ListScreenDb<ShipListDb, SC030111Change> {
protected:
    void SetUp() override
    {
        ShipListDb::SetUp();
        SetListConditions("B1", "得意先B1");
    }
};

// Customer B1 lists 3-1-1, 3-2-1 and 3-1-2 in that order (ShipListDb.h).

TEST_F(ListScreenTest, LoadsTheRowsOfTheConditionsLockedButTheStateColumn)
{
    open();
    EXPECT_EQ(list->RowCount(), 3);
    EXPECT_EQ(list->txtRecCnt->text(), "3");
    EXPECT_EQ(list->windowTitle(), QString::fromUtf8("変更/取消対象"));
    EXPECT_EQ(list->lblTitle->text(), QString::fromUtf8("荷変更/取消対象"));
    EXPECT_TRUE(list->Image1->isVisible());
    EXPECT_EQ(list->txtCustCD->text(), "B1");
    EXPECT_EQ(list->lblDate->text(), QString::fromUtf8("出荷(予定)"));
    EXPECT_FALSE(ListSQL.empty());
    EXPECT_EQ(cell(ColShpSubNo, 3), "2");
    EXPECT_EQ(cell(ColRowState, 1), "0");
    for (int c = 1; c <= kListColCount; ++c) {
        grid()->SetCol(c);
        const bool hidden = c == 6 || (c >= 10 && c <= 21);
        EXPECT_EQ(grid()->ColHidden(), hidden) << c;
        EXPECT_EQ(CellLocked(grid(), c, 2), c != ColRowState) << c;
        EXPECT_EQ(CellBack(grid(), c, 2), c == ColRowState ? QColor(255, 255, 255) : QColor(255, 255, 192)) << c;
    }
    EXPECT_FALSE(list->cmdRegist->isEnabled());
    EXPECT_TRUE(list->cmdCancel->isEnabled());
    EXPECT_FALSE(list->lblMSG->isVisible());
    // The remainder of the active row's order (order 3: 5).
    EXPECT_EQ(list->stbMain->Text("MSG"), "この注文の注残数は、5 です");
}

TEST_F(ListScreenTest, AnEmptyResultShowsMessage13AndCloses)
{
    ListCustCD = "NOBODY";
    list = std::make_unique<SC030111Change>();
    list->show();
    Pump(50);
    EXPECT_TRUE(BoxShownWith("データが存在しません"));
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(list->Unloaded());
    EXPECT_EQ(DetailRequested, 0);
}

TEST_F(ListScreenTest, SwitchingToChangeUnlocksAndBackToCancelRestoresTheStoredValues)
{
    open();
    ChooseRowState(grid(), 2, 1);
    EXPECT_EQ(cell(ColRowState, 2), "1");
    for (int c : {ColShpDate, ColArvExpDate, ColShpVal}) {
        EXPECT_FALSE(CellLocked(grid(), c, 2)) << c;
        EXPECT_EQ(CellBack(grid(), c, 2), QColor(255, 255, 255)) << c;
    }
    EXPECT_TRUE(CellLocked(grid(), ColShpDate, 1));   // other rows untouched

    TypeIntoCell(grid(), ColShpVal, 2, "7");
    EXPECT_EQ(cell(ColShpVal, 2), "7");
    TypeIntoCell(grid(), ColShpDate, 2, "24/02/20");
    EXPECT_EQ(cell(ColShpDate, 2), "20240220");

    ChooseRowState(grid(), 2, 0);
    for (int c : {ColShpDate, ColArvExpDate, ColShpVal}) {
        EXPECT_TRUE(CellLocked(grid(), c, 2)) << c;
        EXPECT_EQ(CellBack(grid(), c, 2), QColor(255, 255, 192)) << c;
    }
    // Line 3-2-1 as stored: shipped 2024-01-05, 10 pieces.
    EXPECT_EQ(cell(ColShpDate, 2), "20240105");
    EXPECT_EQ(cell(ColOrgShpDate, 2), "20240105");
    EXPECT_EQ(cell(ColArvExpDate, 2), "20240105");
    EXPECT_EQ(cell(ColShpVal, 2), "10");
    EXPECT_EQ(cell(ColOrgShpVal, 2), "10");
}

TEST_F(ListScreenTest, ATypedShipDateMovesTheArrivalDateByTheLeadDays)
{
    open();
    ChooseRowState(grid(), 1, 1);
    TypeIntoCell(grid(), ColShpDate, 1, "24/01/30");
    EXPECT_EQ(cell(ColShpDate, 1), "20240130");
    EXPECT_EQ(cell(ColArvExpDate, 1), "20240202");   // destination D1: 3 days

    // An arrival date typed afterwards stays when the ship date cell is
    // passed through unchanged.
    TypeIntoCell(grid(), ColArvExpDate, 1, "24/02/10");
    ActivateCell(grid(), ColShpDate, 1);
    ActivateCell(grid(), ColShpVal, 1);
    EXPECT_EQ(cell(ColArvExpDate, 1), "20240210");

    // An arrival date before the ship date moves the ship date back.
    TypeIntoCell(grid(), ColArvExpDate, 1, "24/01/20");
    ActivateCell(grid(), ColShpVal, 1);
    EXPECT_EQ(cell(ColShpDate, 1), "20240120");

    // A ship date that is no date empties both dates.
    TypeIntoCell(grid(), ColShpDate, 1, "24/02/31");
    EXPECT_EQ(cell(ColShpDate, 1), "");
    EXPECT_EQ(cell(ColArvExpDate, 1), "");
}

TEST_F(ListScreenTest, DeleteLeavesZeroInAQuantityAndNothingChangesTheStateColumn)
{
    open();
    ChooseRowState(grid(), 1, 1);
    grid()->setFocus();
    ActivateCell(grid(), ColShpVal, 1);
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(cell(ColShpVal, 1), "0");
    ActivateCell(grid(), ColRowState, 1);
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(cell(ColRowState, 1), "1");
}

TEST_F(ListScreenTest, CursorHintsFollowTheColumn)
{
    open();
    grid()->setFocus();
    ActivateCell(grid(), 3, 2);
    list->stbMain->SetText("MSG", "");
    ActivateCell(grid(), 1, 2);
    EXPECT_EQ(list->stbMain->Text("MSG"), "区（出荷区分）は、1=売上、2=取消、3=返品、4=不良品");
    ActivateCell(grid(), 3, 1);
    EXPECT_EQ(list->stbMain->Text("MSG"), "この注文の注残数は、5 です");
}

TEST_F(ListScreenTest, DetailHandsTheRowOverAndSeedsOnePendingEditForAChangeRow)
{
    open();
    ChooseRowState(grid(), 3, 1);
    TypeIntoCell(grid(), ColShpVal, 3, "6");
    ActivateCell(grid(), ColShpVal, 3);
    list->cmdDetail->click();
    Pump();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(DetailRequested, 1);
    EXPECT_EQ(DetailListGrid, grid());
    EXPECT_EQ(EntryMode, EntryModeEdit);
    EXPECT_DOUBLE_EQ(LineAccNo, 3);
    EXPECT_DOUBLE_EQ(LineAccSubNo, 1);
    EXPECT_DOUBLE_EQ(LineShpSubNo, 2);
    EXPECT_DOUBLE_EQ(LineShpVal, 6);
    EXPECT_EQ(LineShpDate, "20240301");
    EXPECT_EQ(LineAccHinCD, "HX3");
    EXPECT_EQ(LinePayDstCD, "D1");
    ASSERT_EQ(EditedLineCount(), 1);
    const ShipmentRec& e = EditedLine(1);
    EXPECT_DOUBLE_EQ(e.ShpVal, 6);
    EXPECT_DOUBLE_EQ(e.Tan, 100);             // the line's own price (kind 0)
    EXPECT_EQ(e.AccBiko, "HX3");              // remark source 0: the product code
    EXPECT_EQ(e.CustCD, "B1");

    // The detail screen changed the line; the list rebuilds only that row.
    LineShpDate = "20240305";
    LineArvExpDate = "20240308";
    LineShpVal = 4;
    reopen();
    EXPECT_EQ(list->RowCount(), 3);
    EXPECT_EQ(cell(ColShpDate, 3), "20240305");
    EXPECT_EQ(cell(ColArvExpDate, 3), "20240308");
    EXPECT_EQ(cell(ColShpVal, 3), "4");
    EXPECT_EQ(cell(ColOrgShpDate, 3), "20240301");   // as loaded
    EXPECT_EQ(cell(ColRowState, 3), "1");
    EXPECT_FALSE(CellLocked(grid(), ColShpVal, 3));
    EXPECT_EQ(list->ShpDateOnReturn, "20240305");

    // Opened again: still one pending edit, following the row.
    list->cmdDetail->click();
    Pump();
    ASSERT_EQ(EditedLineCount(), 1);
    EXPECT_DOUBLE_EQ(EditedLine(1).ShpVal, 4);
    EXPECT_EQ(EditedLine(1).ShpDate, "20240305");
}

TEST_F(ListScreenTest, ARebuiltRowWhoseTextWasNotBlackTurnsBlue)
{
    open();
    list->spdList.SetForeColor(QColor(200, 0, 0), 1);
    ActivateCell(grid(), 1, 1);
    list->cmdDetail->click();
    reopen();
    grid()->SetCol(3);
    grid()->SetRow(1);
    EXPECT_EQ(grid()->ForeColor(), QColor(0, 0, 190));
    EXPECT_TRUE(CellLocked(grid(), ColShpDate, 1));   // a 取消 row stays locked
    grid()->SetRow(2);
    EXPECT_NE(grid()->ForeColor(), QColor(0, 0, 190));
}

TEST_F(ListScreenTest, DetailOfACancelRowIsViewOnlyWithoutPendingEdit)
{
    open();
    ActivateCell(grid(), 1, 2);
    list->cmdDetail->click();
    EXPECT_EQ(EntryMode, EntryModeView);
    EXPECT_EQ(EditedLineCount(), 0);
    EXPECT_EQ(DetailRequested, 1);
}

TEST_F(ListScreenTest, DetailRefusesSeveralSelectedRows)
{
    open();
    grid()->SetBlockMode(true);
    grid()->SetCol(1);
    grid()->SetCol2(kListColCount);
    grid()->SetRow(1);
    grid()->SetRow2(2);
    grid()->Action(GridAction::SelectBlock);
    grid()->SetBlockMode(false);
    list->cmdDetail->click();
    EXPECT_TRUE(BoxShownWith("複数行の指定は出来ません"));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(DetailRequested, -1);
}

TEST_F(ListScreenTest, ConfirmWithoutASelectedRowShowsMessage22)
{
    open();
    grid()->clearSelection();
    list->cmdCancel->click();
    EXPECT_TRUE(BoxShownWith("有効な行を選択してください"));
    EXPECT_TRUE(list->isVisible());
}

TEST_F(ListScreenTest, EnterOnAFocusedButtonPressesNothing)
{
    open();
    ClickCell(grid(), 1, 1);   // row 1 selected: 確　定 would cancel its line
    ASSERT_TRUE(grid()->IsSelected(1, 1));
    MsgBoxService::clear();
    for (QPushButton* b : {list->cmdCancel, list->cmdDetail, list->cmdExit}) {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        QTest::keyClick(b, Qt::Key_Enter);
        Pump();
        EXPECT_TRUE(list->isVisible()) << b->objectName().toStdString();
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_FALSE(list->Unloaded());
    EXPECT_EQ(DetailRequested, -1);
    Variant sts;
    ASSERT_TRUE(DBScalar("Select ShpSts From QVSP0010 Where AccNo = 3 And AccSubNo = 1 And ShpSubNo = 1", sts));
    EXPECT_EQ(sts.toInt64(), 3);   // not cancelled

    // The space bar still presses a button.
    list->cmdExit->setFocus();
    QTest::keyClick(list->cmdExit, Qt::Key_Space);
    Pump();
    EXPECT_TRUE(list->Unloaded());
}

// Back from the detail screen the row is rebuilt with the cursor on it:
// the rows the user chose stay chosen, and no other is chosen for him.
TEST_F(ListScreenTest, BackFromTheDetailChoosesNoRowForTheUser)
{
    open();
    grid()->clearSelection();
    ActivateCell(grid(), 1, 2);   // the cursor alone
    list->cmdDetail->click();
    ASSERT_EQ(DetailRequested, 1);
    reopen();
    EXPECT_EQ(grid()->ActiveRow(), 2);
    EXPECT_TRUE(grid()->SelectedRows().empty());
    MsgBoxService::clear();
    list->cmdCancel->click();
    EXPECT_TRUE(BoxShownWith("有効な行を選択してください"));

    ClickCell(grid(), 1, 3);
    list->cmdDetail->click();
    reopen();
    EXPECT_EQ(grid()->ActiveRow(), 3);
    EXPECT_EQ(grid()->SelectedRows(), std::vector<int>{3});
}

// Enter walks the rows, round from the last to the first, choosing each row
// it comes to: 詳　細 opens the row the clerk sees highlighted, also just
// after the round, and back from the detail screen Enter goes on choosing.
TEST_F(ListScreenTest, EnterChoosesEachRowItComesToAndDetailOpensThatRow)
{
    open();
    ASSERT_EQ(list->RowCount(), 3);
    ASSERT_TRUE(grid()->SelectedRows().empty());
    ASSERT_NO_FATAL_FAILURE(enterRound(6));   // rows 2, 3, 1, 2, 3, 1
    list->cmdDetail->click();
    Pump();
    ASSERT_EQ(DetailRequested, 1);
    EXPECT_DOUBLE_EQ(LineAccNo, 3);   // row 1: 3-1-1
    EXPECT_DOUBLE_EQ(LineAccSubNo, 1);
    EXPECT_DOUBLE_EQ(LineShpSubNo, 1);

    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(grid()->SelectedRows(), std::vector<int>{1});   // the clerk's choice stays
    ASSERT_NO_FATAL_FAILURE(enterRound(1));   // row 2: 3-2-1
    list->cmdDetail->click();
    Pump();
    EXPECT_DOUBLE_EQ(LineAccSubNo, 2);
    EXPECT_DOUBLE_EQ(LineShpSubNo, 1);
}

TEST_F(ListScreenTest, NeitherEscNorAWindowsCloseLeavesTheList)
{
    // 戻　る is no cancel button here: only a click on it leaves the list.
    open();
    ExpectFixedDialogHints(list.get());
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Escape);
    CloseAsTheWindowManagerDoes(list.get());
    EXPECT_FALSE(list->close());
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(list->Unloaded());
    EXPECT_EQ(DetailRequested, -1);
}

TEST_F(ListScreenTest, BackButtonClosesAndDropsPendingEdits)
{
    open();
    ChooseRowState(grid(), 1, 1);
    ActivateCell(grid(), 1, 1);
    list->cmdDetail->click();
    ASSERT_EQ(EditedLineCount(), 1);
    reopen();
    list->cmdExit->click();
    EXPECT_TRUE(list->Unloaded());
    EXPECT_EQ(DetailRequested, 0);
    EXPECT_DOUBLE_EQ(LineAccNo, 0);
    EXPECT_DOUBLE_EQ(LineShpSubNo, 0);
    EXPECT_EQ(EditedLineCount(), 0);
}

}  // namespace

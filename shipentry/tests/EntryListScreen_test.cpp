// The entry list on the screen: its rows, colours and locks, the grid's
// change event and the leave-cell rule, 出荷日設定, 詳　細 and the row
// rebuilt after the detail screen.
#include "EntryListDb.h"

#include "SC030111Entry.h"
#include "ListScreenFixture.h"
#include "StatusPanels.h"
#include "WindowManagerSteps.h"
#include "bListRow.h"
#include "bSC030111.h"
#include "bSC030111Entry.h"
#include "bSC030310.h"
#include "bShipment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// Customer E1 lists, in this order (EntryListDb.h):
//   row 1 1-1-1 item-added, instruction 12   row 4 2-1-1 basic, instruction 0 (locked)
//   row 2 1-1-2 item-added, instruction 0    row 5 3-1-1 item-added, order without destination
//   row 3 2-1-2 basic, instruction 8         row 6 5-1-1 customer E12
class EntryListScreen : public ListScreenDb<EntryListDb, SC030111Entry> {
protected:
    void SetUp() override
    {
        EntryListDb::SetUp();
        SetListConditions("E1", "得意先E1");
        ListShippedMode = 0;
        DetailUpdated = VbFalse;
        DtlAccNo = 99;
    }
    QColor fore(int c, int r)
    {
        grid()->SetCol(c);
        grid()->SetRow(r);
        return grid()->ForeColor();
    }
    // Writes a date as code would and raises the change event as the grid
    // does after the user's commit.
    void changeCell(int c, int r, const std::string& value)
    {
        list->SetCellValue(c, r, value);
        list->spdDetail_Change(c, r);
    }
};

const QColor kBlue(0, 0, 190);
const QColor kBlack(0, 0, 0);

TEST_F(EntryListScreen, LoadsTheLinesToShipWithTheirColoursAndLocks)
{
    open();
    ASSERT_EQ(list->RowCount(), 6);
    EXPECT_EQ(list->txtRecCnt->text(), "6");
    EXPECT_EQ(list->windowTitle(), QString::fromUtf8("出荷対象一覧"));
    EXPECT_EQ(list->lblTitle->text(), QString::fromUtf8("荷対象一覧"));
    EXPECT_TRUE(list->Image1->isVisible());
    EXPECT_EQ(list->txtCustCD->text(), "E1");
    EXPECT_EQ(list->lblDate->text(), QString::fromUtf8("出荷(予定)"));
    EXPECT_EQ(list->cmdShpSet->toolTip(),
              QString::fromUtf8("選択した行の出荷日を入力します。複数行選択することで、複数行の出荷日を入力できます。"));
    EXPECT_TRUE(list->cmdCancel->toolTip().isEmpty());
    EXPECT_FALSE(list->cmdCancel->isEnabled());
    for (QPushButton* b : {list->cmdRegist, list->cmdDetail, list->cmdShpSet, list->cmdAddRow, list->cmdDelRow})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(list->lblMSG->isVisible());
    EXPECT_TRUE(list->lblMSG1111_1->isVisible());
    EXPECT_EQ(cell(ColZanVal, 1), "0");   // the order's remainder is -3
    EXPECT_EQ(cell(ColRowState, 1), "0");
    EXPECT_EQ(ShpInfProcKind, 1);

    for (int c = 1; c <= kListColCount; ++c) {
        grid()->SetCol(c);
        EXPECT_EQ(grid()->ColHidden(), c >= ColAccNo) << c;
    }
    struct RowLook { int row; QColor fore; bool locked; };
    for (const RowLook& x : {RowLook{1, kBlack, false}, RowLook{2, kBlack, false}, RowLook{3, kBlue, false},
                             RowLook{4, kBlue, true}, RowLook{5, kBlack, false}}) {
        for (int c = 1; c <= kListColCount; ++c) {
            const bool locked = c <= ColZanVal || c >= ColAccNo || x.locked;
            EXPECT_EQ(CellLocked(grid(), c, x.row), locked) << x.row << "," << c;
            if (c <= ColShpVal)
                EXPECT_EQ(CellBack(grid(), c, x.row) == LockedCellColor(), locked) << x.row << "," << c;
        }
        EXPECT_EQ(fore(3, x.row), x.fore) << x.row;
        EXPECT_EQ(list->RowIsEditable(x.row), !x.locked) << x.row;
    }
    EXPECT_EQ(list->stbMain->Text("MSG"), "この注文の注残数は、0 です");   // the active row's order
    // The load always ends drawing and with the default pointer.
    EXPECT_TRUE(grid()->ReDraw());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EntryListScreen, NoLineShowsMessage13DisablesTheButtonsAndCloses)
{
    ListCustCD = "NOBODY";
    list = std::make_unique<SC030111Entry>();
    list->show();
    Pump(50);
    EXPECT_TRUE(BoxShownWith("データが存在しません"));
    EXPECT_TRUE(list->Unloaded());
    for (QPushButton* b : {list->cmdRegist, list->cmdDetail, list->cmdShpSet, list->cmdAddRow, list->cmdDelRow})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(list->cmdExit->isEnabled());

    // A query the database refuses counts as empty, after its error box.
    list.reset();
    MsgBoxService::clear();
    ListSQL = "Select * From NoSuchTable";
    list = std::make_unique<SC030111Entry>();
    list->show();
    Pump(50);
    EXPECT_TRUE(BoxShownWith("データが存在しません"));
    EXPECT_GE(MsgBoxService::shown().size(), 2u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
    EXPECT_TRUE(list->Unloaded());
    EXPECT_FALSE(list->cmdRegist->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EntryListScreen, AReloadThatFindsNothingSaysAllWereShipped)
{
    open();
    Exec("UPDATE QVSP0010 SET ShpSts = 3");
    list->spdList.Clear();
    list->stbMain->SetText("MSG", "再表示しています．．．");
    MsgBoxService::clear();
    list->LoadShipmentList();
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "全て出荷しました");
    EXPECT_FALSE(list->cmdRegist->isEnabled());
    EXPECT_EQ(list->RowCount(), 0);
}

TEST_F(EntryListScreen, ChangeEventOfTheShipDateSetsTheArrivalByTheOrdersDestination)
{
    open();
    // Order 1's destination D2: 5 days (the line's own D1 would give 2).
    changeCell(ColShpDate, 1, "20240130");
    EXPECT_EQ(cell(ColArvExpDate, 1), "20240204");
    // An order without a destination: the ship date itself.
    changeCell(ColShpDate, 5, "20240228");
    EXPECT_EQ(cell(ColArvExpDate, 5), "20240228");
    // No such day: both dates emptied.
    list->SetCellValue(ColArvExpDate, 1, "20240210");
    grid()->SetCol(ColShpDate);
    grid()->SetRow(1);
    grid()->SetText("24/04/31");
    list->spdDetail_Change(ColShpDate, 1);
    EXPECT_EQ(cell(ColShpDate, 1), "");
    EXPECT_EQ(cell(ColArvExpDate, 1), "");
    // An arrival date before the ship date moves the ship date back.
    list->SetCellValue(ColShpDate, 3, "20240215");
    changeCell(ColArvExpDate, 3, "20240212");
    EXPECT_EQ(cell(ColShpDate, 3), "20240212");
    changeCell(ColArvExpDate, 3, "20240220");
    EXPECT_EQ(cell(ColShpDate, 3), "20240212");
}

TEST_F(EntryListScreen, ATypedShipDateEndsWithTheArrivalOfTheLinesOwnDestination)
{
    open();
    // The change event gives order 1's D2 (5 days); leaving the cell then
    // the line's own D1 (2 days), which stays.
    TypeIntoCell(grid(), ColShpDate, 1, "24/01/30");
    EXPECT_EQ(cell(ColShpDate, 1), "20240130");
    EXPECT_EQ(cell(ColArvExpDate, 1), "20240201");
    // Typed into the arrival date: earlier than the ship date moves it.
    TypeIntoCell(grid(), ColArvExpDate, 1, "24/01/25");
    ActivateCell(grid(), ColShpVal, 1);
    EXPECT_EQ(cell(ColShpDate, 1), "20240125");
    // A locked row takes no typing.
    grid()->setFocus();
    ActivateCell(grid(), ColShpDate, 4);
    QTest::keyClicks(grid(), "2");
    EXPECT_EQ(QApplication::focusWidget(), grid());
    EXPECT_EQ(cell(ColShpDate, 4), "20240201");
}

TEST_F(EntryListScreen, ADeletedCustomerMakesTheTwoArrivalRulesDiffer)
{
    ListCustCD = "EX";
    open();
    ASSERT_EQ(list->RowCount(), 1);
    // Change event: the destination's lead days whatever the customer's flag.
    changeCell(ColShpDate, 1, "20240301");
    EXPECT_EQ(cell(ColArvExpDate, 1), "20240305");
    // Leaving the cell: a live customer only, so no lead days.
    grid()->setFocus();
    ActivateCell(grid(), ColShpDate, 1);
    list->SetCellValue(ColShpDate, 1, "20240310");
    ActivateCell(grid(), ColArvExpDate, 1);
    EXPECT_EQ(cell(ColArvExpDate, 1), "20240310");
}

TEST_F(EntryListScreen, ShipKindAndDeliveryKeyKeepOnlyTheirCharacters)
{
    open();
    grid()->setFocus();
    ActivateCell(grid(), ColPayKeyNo, 1);
    grid()->SetCol(ColPayKeyNo);
    grid()->SetRow(1);
    grid()->SetText(QString::fromUtf8("K１A"));
    list->spdDetail_Change(ColPayKeyNo, 1);
    EXPECT_EQ(cell(ColPayKeyNo, 1), "KA");
}

TEST_F(EntryListScreen, ShipDateSettingChangesTheSelectedEditableRows)
{
    open();
    const std::string lockedArrival = cell(ColArvExpDate, 4);
    selectRows({1, 4, 6});
    MsgBoxService::setNextInput("240305");
    list->cmdShpSet->click();
    ASSERT_EQ(MsgBoxService::shownInputPrompts().size(), 1u);
    EXPECT_EQ(MsgBoxService::shownInputPrompts()[0], ShipDateSettingPrompt());
    EXPECT_TRUE(MsgBoxService::shown().empty());
    // Each arrival date from the row's own destination D1 (2 days).
    EXPECT_EQ(cell(ColShpDate, 1), "20240305");
    EXPECT_EQ(cell(ColArvExpDate, 1), "20240307");
    EXPECT_EQ(cell(ColShpDate, 6), "20240305");
    EXPECT_EQ(cell(ColArvExpDate, 6), "20240307");
    // The locked basic-method row is left as it was; so are unselected rows.
    EXPECT_EQ(cell(ColShpDate, 4), "20240201");
    EXPECT_EQ(cell(ColArvExpDate, 4), lockedArrival);
    EXPECT_EQ(cell(ColShpDate, 2), "20240116");
    EXPECT_TRUE(grid()->ReDraw());
    // The status bar shows the remainder of the last changed row's order.
    EXPECT_EQ(list->stbMain->Text("MSG"), "この注文の注残数は、10 です");
}

TEST_F(EntryListScreen, ShipDateSettingAnswers)
{
    open();
    struct Answer { std::optional<std::string> input; std::string shpDate; bool message8; };
    const Answer answers[] = {
        {"991231", "19991231", false},
        {"500101", "20500101", false},
        {"510101", "19510101", false},
        {"20240105", "", true},     // eight digits: ten once the century is in front
        {"240231", "", true},
        {"24/03/05", "", true},
        {"", "", false},            // empty: nothing happens
        {std::nullopt, "", false},  // Cancel
    };
    for (const Answer& a : answers) {
        list->SetCellValue(ColShpDate, 1, "20240115");
        selectRows({1});
        MsgBoxService::clear();
        MsgBoxService::setNextInput(a.input);
        list->cmdShpSet->click();
        const std::string label = a.input.value_or("<cancel>");
        EXPECT_EQ(cell(ColShpDate, 1), a.shpDate.empty() ? "20240115" : a.shpDate) << label;
        EXPECT_EQ(BoxShownWith("日付の入力が間違っています"), a.message8) << label;
        EXPECT_EQ(MsgBoxService::shown().size(), a.message8 ? 1u : 0u) << label;
    }
}

TEST_F(EntryListScreen, ShipDateSettingWithoutAnEditableSelectedRow)
{
    open();
    selectRows({4});
    list->cmdShpSet->click();
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text,
              "納期回答で作成された、基本方式の明細しか、選択されていません\r\nこのデータの変更は出来ません");
    EXPECT_EQ(MsgBoxService::shown()[0].title, "注意");
    EXPECT_TRUE(MsgBoxService::shownInputPrompts().empty());

    MsgBoxService::clear();
    grid()->clearSelection();
    list->cmdShpSet->click();
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("出荷日を設定したい行を選択してください"), std::string::npos);
    EXPECT_EQ(MsgBoxService::shown()[0].icon, MsgIcon::Information);
    EXPECT_TRUE(MsgBoxService::shownInputPrompts().empty());
}

TEST_F(EntryListScreen, DetailHandsTheRowOverEditableOrReadOnly)
{
    struct Case { int row; double dtlAccNo; };
    // Row 2: item-added with instruction 0, editable; row 4: the locked
    // basic-method row, read-only; row 3: basic method with an instruction.
    for (const Case& c : {Case{2, -1}, Case{4, 2}, Case{3, -1}}) {
        open();
        DetailUpdated = VbTrue;
        ActivateCell(grid(), ColShpVal, c.row);
        list->cmdDetail->click();
        Pump();
        EXPECT_FALSE(list->isVisible()) << c.row;
        EXPECT_EQ(DetailRequested, 1);
        EXPECT_EQ(DetailUpdated, VbFalse);
        EXPECT_EQ(DetailListGrid, grid());
        EXPECT_DOUBLE_EQ(DtlAccNo, c.dtlAccNo) << c.row;
        EXPECT_DOUBLE_EQ(LineAccNo, c.row == 2 ? 1 : 2);
        EXPECT_EQ(LineShpDate, cell(ColShpDate, c.row));
        EXPECT_EQ(LinePayDstCD, "D1");
        list.reset();
    }
}

TEST_F(EntryListScreen, DetailRefusesAnEmptyGridSeveralRowsAndACopiedRowNotYetSaved)
{
    open();
    selectRows({1, 2});
    list->cmdDetail->click();
    EXPECT_TRUE(BoxShownWith("複数行の指定は出来ません"));
    EXPECT_TRUE(list->isVisible());

    MsgBoxService::clear();
    ClickCell(grid(), 1, 3);
    list->SetCellValue(ColShpSubNo, 3, "");
    list->cmdDetail->click();
    EXPECT_TRUE(BoxShownWith("まだ未登録のデータなので、詳細を表示できません"));

    MsgBoxService::clear();
    list->spdList.Clear();
    list->cmdDetail->click();
    EXPECT_TRUE(BoxShownWith("有効な行を選択してください"));
    EXPECT_EQ(DetailRequested, -1);
    EXPECT_DOUBLE_EQ(DtlAccNo, 99);
}

// The clerk chose the last row; Enter goes round through every row to the
// first, choosing each row it comes to, and 行複写 copies the row shown
// chosen, not the last one.
TEST_F(EntryListScreen, EnterChoosesEachRowItComesToAndRowCopyTakesThatRow)
{
    open();
    ClickCell(grid(), ColShpVal, 6);
    ASSERT_NO_FATAL_FAILURE(enterRound(7));   // rows 1 to 6, then 1
    list->cmdAddRow->click();
    Pump();
    ASSERT_EQ(list->RowCount(), 7);
    EXPECT_EQ(cell(ColAccNo, 2), "1");   // the copy of row 1 (1-1-1)
    EXPECT_EQ(cell(ColAccSubNo, 2), "1");
    EXPECT_EQ(cell(ColShpSubNo, 2), "");
    EXPECT_EQ(cell(ColShpSubNo, 3), "2");   // 1-1-2 moved down
    EXPECT_EQ(cell(ColAccNo, 7), "5");      // the last row as it was
}

TEST_F(EntryListScreen, TheRebuiltRowKeepsItsPlaceColourAndStateAndShowsTheSavedValues)
{
    open();
    ActivateCell(grid(), ColShpVal, 3);
    list->cmdDetail->click();
    Pump();
    ASSERT_DOUBLE_EQ(DtlAccNo, -1);
    // The detail screen saved the line.
    LinePayKeyNo = "K2-NEW  ";
    LineShpDate = "20240220";
    LineArvExpDate = "20240222";
    LineShpVal = 6.5;
    LineZanVal = -4;
    DetailUpdated = VbTrue;
    reopen();
    ASSERT_EQ(list->RowCount(), 6);
    EXPECT_EQ(grid()->ActiveRow(), 3);
    EXPECT_EQ(cell(ColAccNo, 3), "2");
    EXPECT_EQ(cell(ColShpSubNo, 3), "2");
    EXPECT_EQ(cell(ColPayKeyNo, 3), "K2-NEW");
    EXPECT_EQ(cell(ColShpDate, 3), "20240220");
    EXPECT_EQ(cell(ColArvExpDate, 3), "20240222");
    EXPECT_EQ(cell(ColShpVal, 3), "6.5");
    EXPECT_EQ(cell(ColZanVal, 3), "0");
    // As saved, so the registration does not count the row as changed.
    EXPECT_EQ(cell(ColOrgPayKeyNo, 3), "K2-NEW");
    EXPECT_EQ(cell(ColOrgShpDate, 3), "20240220");
    EXPECT_EQ(cell(ColOrgArvExpDate, 3), "20240222");
    EXPECT_EQ(cell(ColOrgShpVal, 3), "6.5");
    EXPECT_EQ(cell(ColOrgShpKBN, 3), "1");
    EXPECT_EQ(cell(ColRemainInd, 3), "12.5");
    EXPECT_EQ(cell(ColRowState, 3), "0");
    EXPECT_EQ(fore(3, 3), kBlue);
    EXPECT_EQ(fore(3, 1), kBlack);
    EXPECT_FALSE(CellLocked(grid(), ColShpDate, 3));
    EXPECT_TRUE(CellLocked(grid(), ColIndVal, 3));
    EXPECT_EQ(cell(ColShpDate, 4), "20240201");   // the neighbours stay
    EXPECT_EQ(cell(ColShpDate, 2), "20240116");
    EXPECT_EQ(list->ShpDateOnReturn, "20240220");
    EXPECT_EQ(list->stbMain->Text("MSG"), "この注文の注残数は、10 です");

    // Closed without an update: the row stays as it is.
    list->cmdDetail->click();
    Pump();
    LineShpDate = "20991231";
    reopen();
    EXPECT_EQ(cell(ColShpDate, 3), "20240220");

    // A black row in another state keeps both.
    list->SetCellValue(ColRowState, 1, "1");
    ActivateCell(grid(), ColShpVal, 1);
    list->cmdDetail->click();
    Pump();
    LineShpVal = 3;
    DetailUpdated = VbTrue;
    reopen();
    EXPECT_EQ(grid()->ActiveRow(), 1);
    EXPECT_EQ(cell(ColShpVal, 1), "3");
    EXPECT_EQ(cell(ColRowState, 1), "1");
    EXPECT_EQ(fore(3, 1), kBlack);
    EXPECT_EQ(cell(ColAccNo, 2), "1");   // the next row stays next
    EXPECT_EQ(cell(ColShpSubNo, 2), "2");
}

TEST_F(EntryListScreen, EscAndAWindowsCloseLeaveAsBackDoesEnterOnAButtonDoesNothing)
{
    for (bool windowClose : {false, true}) {
        SCOPED_TRACE(windowClose ? "window's close" : "Esc");
        open();
        selectRows({1});
        list->cmdShpSet->setFocus();
        QTest::keyClick(list->cmdShpSet, Qt::Key_Return);
        Pump();
        EXPECT_TRUE(MsgBoxService::shownInputPrompts().empty());
        EXPECT_TRUE(list->isVisible());

        grid()->setFocus();
        if (windowClose) {
            ExpectFixedDialogHints(list.get());
            CloseAsTheWindowManagerDoes(list.get());
        } else {
            QTest::keyClick(grid(), Qt::Key_Escape);
            Pump();
        }
        EXPECT_TRUE(list->Unloaded());
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(DetailRequested, 0);
        EXPECT_DOUBLE_EQ(LineAccNo, 0);
    }
}

}  // namespace

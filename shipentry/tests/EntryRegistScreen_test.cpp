// 出荷登録 on the entry list: the grid's rows go through the run, the result
// box is shown, the list is read again with the cursor on its first cell, a
// row that failed its check is found again by its keys, and a run that
// ships the last rows closes the list back to the search screen.
#include "EntryDb.h"
#include "ScreenTestUtil.h"

#include "GridControl.h"
#include "SC030111Entry.h"
#include "StatusPanels.h"
#include "bSC030111.h"
#include "bSC030310.h"

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <utility>

namespace {

// The grid's cursor at each box.
SC030111Entry* g_list = nullptr;
std::vector<std::pair<int, int>> g_cursors;
void NoteCursor(const MsgBoxRecord&)
{
    if (g_list)
        g_cursors.emplace_back(g_list->spdDetail->ActiveRow(), g_list->spdDetail->ActiveCol());
}

// Customer C1 sends both EDI files; orders 1001, 2002 and 3003 each have
// one unshipped line of their whole quantity 10, listed in that order.
class EntryRegistScreen : public EntryDb {
protected:
    void Populate(DbConnection& db) override
    {
        InsertCustomerC1(db, dir.file("SHP.TXT"), dir.file("NOH.TXT"));
        for (int i = 1; i <= 3; ++i)
            InsertOrderC1(db, 1001 * i, "ODR-" + std::to_string(i), {{10, ShipmentOf(10, "K" + std::to_string(i))}});
    }

    void SetUp() override
    {
        EntryDb::SetUp();
        ListCustCD = "C1";
        ListCustName = "得意先";
        ListDateKind = "SHPDATE";
        ListFromDate = ListToDate = ListOdrNo = ListMFactNo = "";
        LineAccHinCD = LinePayKeyNo = "";
        ListSortKeys = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};
        ListSQL.clear();
        DetailRequested = 1;
        g_cursors.clear();
    }

    void Load(SC030111Entry& list)
    {
        list.InitListScreen();
        list.LoadShipmentList();
        ASSERT_EQ(list.RowCount(), 3);
        EXPECT_EQ(list.CellValue(ColAccNo, 2), "2002");
    }

    static std::vector<std::string> Texts()
    {
        std::vector<std::string> t;
        for (const auto& b : MsgBoxService::shown())
            t.push_back(b.text);
        return t;
    }

    std::uintmax_t Size(const char* name) const
    {
        std::error_code ec;
        const auto n = std::filesystem::file_size(dir.file(name), ec);
        return ec ? 0 : n;
    }
};

// Rows 1 and 3 selected and row 2's quantity edited: the edit is saved, the
// two rows registered with both records each, and the list shows row 2
// alone as the database now holds it. Then row 2 is registered too (its
// remainder of 4 a basic-method line waiting for its instruction, never
// listed), and the list says so and closes.
TEST_F(EntryRegistScreen, RegistersTheSelectionReadsTheListAgainAndClosesWhenAllAreShipped)
{
    SC030111Entry list;
    // Nothing listed yet: message 22 and nothing else.
    list.cmdRegist->click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"有効な行を選択してください\r"});
    MsgBoxService::clear();

    ASSERT_NO_FATAL_FAILURE(Load(list));
    list.SetCellValue(ColShpVal, 2, "6");
    SelectRows(list.spdDetail, {1, 3});
    list.cmdRegist->click();

    EXPECT_EQ(Texts(), std::vector<std::string>{Summary(false, 0, 1, 2, 2, 2)});
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 1001") + "/"
                  + Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 3003") + "/"
                  + Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 2002") + "/"
                  + Value("SELECT ShpVal FROM QVSP0010 WHERE AccNo = 2002"),
              "3/3/1/6");
    EXPECT_EQ(Size("SHP.TXT"), 2u * (1438 + 2));
    EXPECT_EQ(Size("NOH.TXT"), 2u * (2000 + 2));
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.CellValue(ColAccNo, 1), "2002");
    EXPECT_EQ(Variant(list.CellValue(ColShpVal, 1)).toDouble(), 6);
    EXPECT_EQ(Variant(list.CellValue(ColOrgShpVal, 1)).toDouble(), 6);
    EXPECT_EQ(list.spdDetail->ActiveRow(), 1);
    EXPECT_EQ(list.spdDetail->ActiveCol(), 1);
    EXPECT_EQ(list.stbMain->Text("MSG"), "この注文の注残数は、10 です");
    EXPECT_EQ(list.txtRecCnt->text(), "1");
    EXPECT_FALSE(list.Unloaded());
    EXPECT_EQ(DetailRequested, 1);

    MsgBoxService::clear();
    SelectRows(list.spdDetail, {1});
    list.cmdRegist->click();
    EXPECT_EQ(Texts(), (std::vector<std::string>{Summary(false, 1, 0, 1, 1, 1), "全て出荷しました"}));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSts = 3"), "3");
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_FALSE(list.cmdRegist->isEnabled());
    EXPECT_TRUE(list.Unloaded());
    EXPECT_EQ(DetailRequested, 0);
}

// Row 1 registered, then row 2 (selected, quantity 0) fails its check: the
// cursor is on its quantity while message 9 is shown, the summary says
// where the run stopped, and in the list read again the row, now the first,
// gets the cursor on the failing column; the MSG panel is emptied.
TEST_F(EntryRegistScreen, AStoppedRunFindsTheFailingRowAgainInTheReadList)
{
    SC030111Entry list;
    ASSERT_NO_FATAL_FAILURE(Load(list));
    list.SetCellValue(ColShpVal, 2, "0");
    SelectRows(list.spdDetail, {1, 2, 3});
    g_list = &list;
    MsgBoxService::setObserver(&NoteCursor);
    list.cmdRegist->click();
    MsgBoxService::setObserver(nullptr);
    g_list = nullptr;

    EXPECT_EQ(Texts(), (std::vector<std::string>{"数値の入力が間違っています\r", Summary(true, 0, 0, 1, 1, 1)}));
    ASSERT_EQ(g_cursors.size(), 2u);
    EXPECT_EQ(g_cursors[0], std::make_pair(2, ColShpVal));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSts = 3"), "1");
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.CellValue(ColAccNo, 1), "2002");
    // The quantity typed existed only in the grid.
    EXPECT_EQ(Variant(list.CellValue(ColShpVal, 1)).toDouble(), 10);
    EXPECT_EQ(list.spdDetail->ActiveRow(), 1);
    EXPECT_EQ(list.spdDetail->ActiveCol(), ColShpVal);
    // The cursor on the failing row chooses it for nothing.
    EXPECT_TRUE(list.spdDetail->SelectedRows().empty());
    EXPECT_EQ(list.stbMain->Text("MSG"), "");
    EXPECT_EQ(list.txtRecCnt->text(), "2");
    EXPECT_FALSE(list.Unloaded());
}

// A check that stops the run before anything was written leaves the list
// as it stands: the cursor goes to the failing cell, the rows the user
// chose stay chosen.
TEST_F(EntryRegistScreen, AStopBeforeAnyWriteKeepsTheUsersChoice)
{
    SC030111Entry list;
    ASSERT_NO_FATAL_FAILURE(Load(list));
    list.SetCellValue(ColShpVal, 1, "0");
    SelectRows(list.spdDetail, {1, 2});
    list.cmdRegist->click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"数値の入力が間違っています\r"});
    EXPECT_EQ(list.spdDetail->ActiveRow(), 1);
    EXPECT_EQ(list.spdDetail->ActiveCol(), ColShpVal);
    EXPECT_EQ(list.spdDetail->SelectedRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSts = 3"), "0");
}

// A second 出荷登録 right after a run, as a clerk presses it (Space on the
// focused button): the list read again has no row chosen and the focus in
// the grid, so the run finds nothing to do, says so and writes nothing.
TEST_F(EntryRegistScreen, ASecondPressRightAfterTheRunFindsNothingToDo)
{
    ListFirstShow = VbTrue;
    SC030111Entry list;
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    Pump(20);
    ASSERT_EQ(list.RowCount(), 3);

    SelectRows(list.spdDetail, {1, 3});
    list.cmdRegist->setFocus();
    QTest::keyClick(list.cmdRegist, Qt::Key_Space);
    Pump();
    EXPECT_EQ(Texts(), std::vector<std::string>{Summary(false, 0, 0, 2, 2, 2)});
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.CellValue(ColAccNo, 1), "2002");
    EXPECT_TRUE(list.spdDetail->SelectedRows().empty());
    EXPECT_EQ(list.spdDetail->ActiveRow(), 1);
    EXPECT_EQ(list.spdDetail->ActiveCol(), 1);
    EXPECT_EQ(QApplication::focusWidget(), list.spdDetail);

    const std::string database = ReadFileBytes(path);
    const std::uintmax_t shipmentInfo = Size("SHP.TXT"), delivery = Size("NOH.TXT");
    MsgBoxService::clear();
    list.cmdRegist->setFocus();
    QTest::keyClick(list.cmdRegist, Qt::Key_Space);
    Pump();
    EXPECT_EQ(Texts(), std::vector<std::string>{"追加、変更されたもの、出荷選択されたものはありません"});
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 2002"), "1");
    EXPECT_EQ(ReadFileBytes(path), database);
    EXPECT_EQ(Size("SHP.TXT"), shipmentInfo);
    EXPECT_EQ(Size("NOH.TXT"), delivery);
    EXPECT_EQ(list.RowCount(), 1);
    EXPECT_FALSE(list.Unloaded());
}

} // namespace

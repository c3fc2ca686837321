// The 確　定 button of the change list on a fixture database: the selected
// rows are confirmed, the result box shown, the list read again; when no
// shipped line is left the list says so and closes.
#include "ConfirmListDb.h"
#include "ScreenTestUtil.h"
#include "ShippedDemoLine.h"

#include "GridControl.h"
#include "SC030111Change.h"
#include "StatusPanels.h"
#include "bEditedLines.h"
#include "bSC030111.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ConfirmScreen : public ConfirmListDb {
protected:
    void Populate(DbConnection& db) override
    {
        InsertListCustomer(db);
        std::string e;
        for (int i = 1; i <= 3; ++i) {
            DemoOrder o;
            o.accNo = 1000 + i;
            o.custCD = "C1";
            o.hinCD = "H1";
            o.unitPrice = 10;
            o.odrType = 0;
            DemoOrderLine l;
            l.indVal = 10;
            l.limDate = "20241110";
            DemoShipment s = ShippedDemoLine("K" + std::to_string(i));
            s.shpNo = 100 + i;
            l.shipments = {s};
            o.lines = {l};
            Ok(InsertDemoOrder(db, o, &e), e);
        }
    }

    void SetUp() override
    {
        ConfirmListDb::SetUp();
    }
};

TEST_F(ConfirmScreen, ConfirmsTheSelectedRowsReadsTheListAgainAndClosesWhenNothingIsLeft)
{
    SC030111Change screen;
    screen.InitListScreen();
    screen.LoadShipmentList();
    ASSERT_EQ(screen.RowCount(), 3);

    // Nothing selected: message 22, nothing changed.
    screen.spdDetail->clearSelection();
    screen.cmdCancel->click();
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "有効な行を選択してください\r");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSts = 3"), "3");

    // Rows 1 and 3 cancelled; the list shows the one left.
    MsgBoxService::clear();
    SelectRows(screen.spdDetail, {1, 3});
    screen.cmdCancel->click();
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, ResultBox(false, 2, 0, 0, 2, 0));
    EXPECT_EQ(Value("SELECT AccNo FROM QVSP0010 WHERE ShpSts = 3"), "1002");
    EXPECT_EQ(screen.RowCount(), 1);
    EXPECT_EQ(screen.CellValue(ColAccNo, 1), "1002");
    EXPECT_FALSE(screen.Unloaded());

    // The last row: the result box, then the list says so and closes.
    MsgBoxService::clear();
    SelectRows(screen.spdDetail, {1});
    screen.cmdCancel->click();
    ASSERT_EQ(MsgBoxService::shown().size(), 2u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, ResultBox(false, 1, 0, 0, 1, 0));
    EXPECT_EQ(MsgBoxService::shown()[1].text, "全て出荷取り消ししました");
    EXPECT_TRUE(screen.Unloaded());
    EXPECT_EQ(DetailRequested, 0);
    EXPECT_FALSE(screen.cmdCancel->isEnabled());
}

TEST_F(ConfirmScreen, AnInvalidChangedRowStopsBeforeAnyChangeWithTheCursorOnItsCell)
{
    SC030111Change screen;
    screen.InitListScreen();
    screen.LoadShipmentList();
    ASSERT_EQ(screen.RowCount(), 3);
    screen.SetCellValue(ColRowState, 2, "1");
    screen.SetCellValue(ColShpVal, 2, "0");
    SelectRows(screen.spdDetail, {1, 2});
    screen.cmdCancel->click();
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "必須入力です\r");
    EXPECT_EQ(screen.spdDetail->ActiveRow(), 2);
    EXPECT_EQ(screen.spdDetail->ActiveCol(), ColShpVal);
    // The cursor on the faulty cell leaves the user's choice as it was.
    EXPECT_EQ(screen.spdDetail->SelectedRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSts = 3"), "3");
    EXPECT_FALSE(std::filesystem::exists(dir.file("SHP.TXT")));
}

// A second 確　定 right after a run, as a clerk presses it (Space on the
// focused button): the list read again has no row chosen and the focus in
// the grid, so the press asks for a choice and changes nothing.
TEST_F(ConfirmScreen, ASecondPressRightAfterTheRunChoosesNothing)
{
    ListFirstShow = VbTrue;
    SC030111Change screen;
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    Pump(20);
    ASSERT_EQ(screen.RowCount(), 3);

    SelectRows(screen.spdDetail, {1, 2});
    screen.cmdCancel->setFocus();
    QTest::keyClick(screen.cmdCancel, Qt::Key_Space);
    Pump();
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, ResultBox(false, 2, 0, 0, 2, 0));
    ASSERT_EQ(screen.RowCount(), 1);
    EXPECT_EQ(screen.CellValue(ColAccNo, 1), "1003");
    EXPECT_TRUE(screen.spdDetail->SelectedRows().empty());
    EXPECT_EQ(screen.spdDetail->ActiveRow(), 1);
    EXPECT_EQ(screen.spdDetail->ActiveCol(), 1);
    EXPECT_EQ(QApplication::focusWidget(), screen.spdDetail);

    const std::string database = ReadFileBytes(path);
    const std::string shipmentInfo = ReadFileBytes(dir.file("SHP.TXT"));
    MsgBoxService::clear();
    screen.cmdCancel->setFocus();
    QTest::keyClick(screen.cmdCancel, Qt::Key_Space);
    Pump();
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "有効な行を選択してください\r");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSts = 3"), "1");
    EXPECT_EQ(ReadFileBytes(path), database);
    EXPECT_EQ(ReadFileBytes(dir.file("SHP.TXT")), shipmentInfo);
    EXPECT_EQ(screen.RowCount(), 1);
}

} // namespace

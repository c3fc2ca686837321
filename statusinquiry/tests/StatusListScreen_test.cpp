// The status list screen offscreen: its header from the conditions, the
// screen closing after message 13, the hand-over to the view (詳　細, Enter,
// double-click) with its guard, the list unchanged after the view, 印　刷
// and the failures that leave the list open.
#include "GridControl.h"
#include "InquiryTestUtil.h"
#include "SC030210.h"
#include "StatusListDb.h"
#include "StatusPanels.h"
#include "WindowManagerSteps.h"
#include "bSC030210.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

const QColor kRed(255, 0, 0);

class StatusListScreen : public StatusListDb {
protected:
    void SetUp() override
    {
        StatusListDb::SetUp();
        AddOrder(100, 2);
        TestLine l;
        l.accNo = 100;
        l.odrNo = "O1";
        l.shpSts = 1;
        l.shpVal = 5;
        for (int i = 1; i <= 3; ++i) {
            l.shpSubNo = i;
            l.accSubNo = i;
            l.payKeyNo = "K" + std::to_string(i);
            l.limDate = i == 2 ? "20261201" : "20261220";   // the second is late
            AddLine(l);
        }
        CondCustCD = "A1";
        MsgBoxService::clear();
    }

    // Shows the list modally as Main does; `step` runs once the list has
    // filled itself (or closed). The list is left with 戻　る afterwards, and
    // after 20 s whatever happens.
    void runList(const std::function<void(SC030210&)>& step)
    {
        SC030210 list;
        screen = &list;
        bool done = false;
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (done || list.ListPending || !list.isVisible())
                return;
            done = true;
            list.activateWindow();   // keys go to the focus widget of the active window
            EXPECT_TRUE(QTest::qWaitForWindowActive(&list));
            step(list);
            list.cmdExit->click();
        });
        QTimer::singleShot(20000, &list, [&] { list.done(QDialog::Rejected); });
        driver.start();
        list.exec();
        driver.stop();
        stepRan = done;
        screen = nullptr;
    }

    static std::vector<std::string> Column(SC030210& list, int col)
    {
        std::vector<std::string> out;
        for (int r = 1; r <= list.RowCount(); ++r) {
            QString t;
            list.spdShp->GetText(col, r, t);
            out.push_back(t.toStdString());
        }
        return out;
    }
    static std::vector<bool> RedRows(SC030210& list)
    {
        std::vector<bool> out;
        for (int r = 1; r <= list.RowCount(); ++r) {
            list.spdShp->SetCol(ColStsShpVal);
            list.spdShp->SetRow(r);
            out.push_back(list.spdShp->ForeColor() == kRed);
        }
        return out;
    }

    SC030210* screen = nullptr;
    bool stepRan = false;
};

TEST_F(StatusListScreen, HeaderShowsTheSelectedRangeOfSeveralThatRestrict)
{
    CondDateKind = DateKindLimit;
    CondDateKindName = "指定納期";
    CondShpDate = {"26/11/01", "26/12/31"};
    CondLimDate = {"26/12/01", "26/12/20"};
    SC030210 list;
    EXPECT_EQ(list.lblDateKind->text().toStdString(), "指定納期");
    EXPECT_EQ(list.txtShpDate[0]->text().toStdString(), "26/12/01");
    EXPECT_EQ(list.txtShpDate[1]->text().toStdString(), "26/12/20");
    EXPECT_EQ(list.txtCustCD->text().toStdString(), "A1");
    EXPECT_EQ(list.txtCustName->text().toStdString(), "エース商事");
    EXPECT_EQ(list.stbMain->Text("DATE"), "26/12/14");
    EXPECT_TRUE(list.ListPending);
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_TRUE(list.txtCustName->isReadOnly());

    // Another date kind shows no range; a customer prefix shows no name.
    CondDateKind = 0;
    CondCustCD = "A";
    SC030210 other;
    EXPECT_EQ(other.txtShpDate[0]->text().toStdString(), "");
    EXPECT_EQ(other.txtShpDate[1]->text().toStdString(), "");
    EXPECT_EQ(other.txtCustName->text().toStdString(), "");
}

TEST_F(StatusListScreen, FillsOnFirstActivationAndKeepsItsRowsAfterTheView)
{
    std::vector<std::string> keysBefore, keysAfter;
    std::vector<bool> redBefore, redAfter;
    std::string countBefore, countAfter, panel;
    int views = 0;
    double accNo = 0;
    int accSubNo = 0, shpSubNo = 0;
    RunShipmentView = [&] {
        ++views;
        accNo = DtlAccNo;
        accSubNo = DtlAccSubNo;
        shpSubNo = DtlShpSubNo;
        // A line added meanwhile is not listed: the list is not read again.
        TestLine l;
        l.accNo = 100;
        l.shpSubNo = 9;
        l.payKeyNo = "NEW";
        l.odrNo = "O1";
        AddLine(l);
        ViewOpening = 0;   // as the view does once it is filled
    };
    runList([&](SC030210& list) {
        keysBefore = Column(list, ColStsPayKeyNo);
        redBefore = RedRows(list);
        countBefore = list.txtKensu->text().toStdString();
        panel = list.stbMain->Text("MSG");
        list.spdList.ActiveCell(2, 1);
        list.cmdDetail->click();
        list.Form_Activate();   // the list is active again once the view closed
        keysAfter = Column(list, ColStsPayKeyNo);
        redAfter = RedRows(list);
        countAfter = list.txtKensu->text().toStdString();
    });
    ASSERT_TRUE(stepRan);
    EXPECT_EQ(keysBefore, (std::vector<std::string>{"K1", "K2", "K3"}));
    EXPECT_EQ(redBefore, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(countBefore, "3");
    EXPECT_EQ(panel, "");
    EXPECT_EQ(views, 1);
    EXPECT_EQ(accNo, 100);
    EXPECT_EQ(accSubNo, 2);
    EXPECT_EQ(shpSubNo, 2);
    EXPECT_EQ(keysAfter, keysBefore);
    EXPECT_EQ(redAfter, redBefore);
    EXPECT_EQ(countAfter, countBefore);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(StatusListScreen, NeitherEscNorAWindowsCloseLeavesTheList)
{
    // Only 戻　る leaves it; Esc does nothing here, and a close does what Esc does.
    runList([&](SC030210& list) {
        ExpectFixedDialogHints(&list);
        QTest::keyClick(list.spdShp, Qt::Key_Escape);
        CloseAsTheWindowManagerDoes(&list);
        EXPECT_FALSE(list.close());
        EXPECT_TRUE(list.isVisible());
    });
    ASSERT_TRUE(stepRan);
}

TEST_F(StatusListScreen, NoMatchingLineSaysSoAndCloses)
{
    CondCustCD = "ZZ";
    bool viewOrStep = false;
    RunShipmentView = [&] { viewOrStep = true; };
    runList([&](SC030210&) { viewOrStep = true; });
    EXPECT_FALSE(viewOrStep);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"データが存在しません"});
}

TEST_F(StatusListScreen, TwoQuickRequestsOpenOneView)
{
    int views = 0;
    bool opening = false;
    RunShipmentView = [&] {
        ++views;
        if (!opening) {
            // While this view is being opened, a double-click and an Enter arrive.
            opening = true;
            screen->spdShp_DblClick(2, 1);
            screen->spdShp->setFocus();
            QTest::keyClick(screen->spdShp, Qt::Key_Return);
            opening = false;
        }
        ViewOpening = 0;
    };
    int later = 0;
    runList([&](SC030210& list) {
        list.cmdDetail->click();
        const int first = views;
        // Once the view has been filled, the next request opens one again.
        list.cmdDetail->click();
        later = views - first;
    });
    ASSERT_TRUE(stepRan);
    EXPECT_EQ(views, 2);
    EXPECT_EQ(later, 1);
}

TEST_F(StatusListScreen, EnterAndDoubleClickOnACellOpenTheView)
{
    std::vector<int> opened;
    RunShipmentView = [&] {
        opened.push_back(DtlShpSubNo);
        ViewOpening = 0;
    };
    bool exitByEnter = false;
    runList([&](SC030210& list) {
        list.spdList.ActiveCell(3, 2);
        list.spdShp->setFocus();
        QTest::keyClick(list.spdShp, Qt::Key_Return);        // Enter in the grid
        const QRect cell = list.spdShp->visualRect(list.spdShp->model()->index(0, ColStsPayKeyNo - 1));
        QTest::mouseClick(list.spdShp->viewport(), Qt::LeftButton, {}, cell.center());    // a cell of row 1:
        QTest::mouseDClick(list.spdShp->viewport(), Qt::LeftButton, {}, cell.center());   // its first click
        list.spdShp_DblClick(ColStsMark, 0);                   // the header row: nothing
        list.spdShp_DblClick(0, 1);                            // the row header: nothing
        list.cmdExit->setFocus();
        QTest::keyClick(list.cmdExit, Qt::Key_Return);         // Enter on a button presses it
        exitByEnter = list.Unloaded();
    });
    ASSERT_TRUE(stepRan);
    EXPECT_EQ(opened, (std::vector<int>{3, 1}));
    EXPECT_TRUE(exitByEnter);
}

TEST_F(StatusListScreen, PrintRunsTheTickedReportsInOrderOrSaysNoneIsTicked)
{
    std::vector<std::string> printed;
    PrintDelayList = [&] { printed.push_back("delay"); };
    PrintScheduleList = [&] { printed.push_back("schedule"); };
    PrintShippedList = [&] { printed.push_back("shipped"); };
    runList([&](SC030210& list) {
        list.cmdPrint->click();
        CondPrintShipped = 1;
        CondPrintDelay = 1;
        list.cmdPrint->click();
        CondPrintSchedule = 1;
        list.cmdPrint->click();
    });
    ASSERT_TRUE(stepRan);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"出力する帳票を選択してください"});
    EXPECT_EQ(printed, (std::vector<std::string>{"delay", "shipped", "delay", "schedule", "shipped"}));
}

TEST_F(StatusListScreen, AllLinesLeftOutKeepsTheListOpenEmpty)
{
    Exec("Update QVAC0010 Set ShpSts = 3");   // every line is of a shipped order
    int views = 0;
    RunShipmentView = [&] { ++views; };
    std::string count;
    int rows = -1;
    runList([&](SC030210& list) {
        count = list.txtKensu->text().toStdString();
        rows = list.RowCount();
        list.cmdDetail->click();
    });
    ASSERT_TRUE(stepRan);
    EXPECT_EQ(count, "0");
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(views, 0);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"有効な行を選択してください"});
}

TEST_F(StatusListScreen, AQueryThatCannotRunLeavesTheListOpenEmpty)
{
    SC030210 list;
    Exec("Drop Table QVAC0010");
    MsgBoxService::clear();
    EXPECT_TRUE(list.LoadStatusList());
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(list.txtKensu->text().toStdString(), "0");
    ASSERT_FALSE(MsgBoxService::shown().empty());
    EXPECT_EQ(MsgBoxService::shown()[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
}

}  // namespace

// Tab and Enter through the sort grid of the search screen.
#include "SC030010.h"
#include "ScreenTestUtil.h"
#include "ShipListDb.h"
#include "bSC030010.h"
#include "bSearchConditions.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class SearchSortFocusTest : public ShipListDb, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(SearchSortFocusTest, EachColumnIsEnteredAtTheKeyItHoldsAndKeepsIt)
{
    ResetSearchConditions();
    // With the order reversed, column c holds row 5-c. Each Tab or Enter from txtPayKeyNo is
    // expected to land on that selected button, optSortKey[c-1][5-c], for example row 4 in column
    // 1.
    SrchSortKeys = {"SHPDATE", "LIMDATE", "MFACTNO", "ODRNO", "ACCHINCD"};
    SC030010 s;
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    s.txtPayKeyNo->setFocus();
    Pump();
    for (int col = 1; col <= 5; ++col) {
        SCOPED_TRACE(col);
        QTest::keyClick(QApplication::focusWidget(), GetParam());
        Pump(5);
        EXPECT_EQ(QApplication::focusWidget(), s.optSortKey[col - 1][5 - col]);
    }
    // Focus passing through the grid must leave every column's selection as it was.
    EXPECT_EQ(s.SelectedSortRow(1), 4);
    EXPECT_EQ(s.SelectedSortRow(2), 3);
    EXPECT_EQ(s.SelectedSortRow(5), 0);
    // Tab from the fifth column is expected to leave the grid for the 一 覧 button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Pump(5);
    EXPECT_EQ(QApplication::focusWidget(), s.cmdList);
}

INSTANTIATE_TEST_SUITE_P(Keys, SearchSortFocusTest, ::testing::Values(Qt::Key_Tab, Qt::Key_Return),
                         [](const auto& info) { return std::string(info.param == Qt::Key_Tab ? "Tab" : "Enter"); });

TEST(SearchSortFocusClick, AClickedKeyIsSelectedWhereItWasClicked)
{
    ResetSearchConditions();
    SrchSortKeys = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};
    SC030010 s;
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    // Clicking row 0 in column 3 selects it there. Column 1, which held row 0, takes column 3's
    // old row 2.
    QTest::mouseClick(s.optSortKey[2][0], Qt::LeftButton);
    Pump(5);
    EXPECT_EQ(QApplication::focusWidget(), s.optSortKey[2][0]);
    EXPECT_EQ(s.SelectedSortRow(3), 0);
    EXPECT_EQ(s.SelectedSortRow(1), 2);

    // An arrow key moves the column's key with the focus.
    QTest::keyClick(s.optSortKey[2][0], Qt::Key_Down);
    Pump(5);
    EXPECT_EQ(QApplication::focusWidget(), s.optSortKey[2][1]);
    // Down moves column 3 to row 1, and column 2, which held row 1, takes row 0.
    EXPECT_EQ(s.SelectedSortRow(3), 1);
    EXPECT_EQ(s.SelectedSortRow(2), 0);
}

}  // namespace

#include "bScreen.h"

#include "GridControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QComboBox* openComboIn(QWidget* w)
{
    for (auto* cb : w->findChildren<QComboBox*>())
        if (cb->view()->isVisible())
            return cb;
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->view()->isVisible())
        return cb;
    return nullptr;
}

// A form whose tab order differs from the order its controls were made in.
class EnterKeyForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* lay = new QVBoxLayout(&form);
        last = new QLineEdit(&form);
        first = new QLineEdit(&form);
        button = new QPushButton("OK", &form);
        hidden = new QLineEdit(&form);
        disabled = new QLineEdit(&form);
        noTab = new QLineEdit(&form);
        label = new QLabel("label", &form);
        combo = new QComboBox(&form);
        combo->addItems({"a", "b"});
        grid = new GridControl(&form);
        check = new QCheckBox("c", &form);
        for (QWidget* w : std::initializer_list<QWidget*>{first, button, hidden, disabled, noTab, label, combo,
                                                          grid, last, check})
            lay->addWidget(w);
        QWidget::setTabOrder(first, button);
        QWidget::setTabOrder(button, hidden);
        QWidget::setTabOrder(hidden, disabled);
        QWidget::setTabOrder(disabled, noTab);
        QWidget::setTabOrder(noTab, combo);
        QWidget::setTabOrder(combo, grid);
        QWidget::setTabOrder(grid, last);
        QWidget::setTabOrder(last, check);
        disabled->setEnabled(false);
        noTab->setFocusPolicy(Qt::ClickFocus);
        form.resize(500, 700);
        form.show();
        hidden->hide();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

        // 3 x 3 grid: (2,1), row 2 but (2,2), and (2,3) locked; (3,1) a combo-box cell.
        grid->SetMaxCols(3);
        grid->SetMaxRows(3);
        grid->SetCol(-1);
        grid->SetRow(-1);
        grid->SetLock(true);
        for (auto [c, r] : {std::pair{1, 1}, {3, 1}, {2, 2}, {1, 3}, {3, 3}}) {
            grid->SetCol(c);
            grid->SetRow(r);
            grid->SetLock(false);
        }
        grid->SetCol(3);
        grid->SetRow(1);
        grid->SetCellType(GridCellType::ComboBox);
        grid->SetTypeComboBoxList("x\ty");
    }

    // Enter as the screens' key preview handles it.
    void enter()
    {
        MoveNextControl();
        QCoreApplication::processEvents();
    }
    QWidget* focusedControl()
    {
        QWidget* f = QApplication::focusWidget();
        while (f && f->parentWidget() != &form)
            f = f->parentWidget();
        return f;
    }
    void closePopups()
    {
        if (QComboBox* cb = openComboIn(&form))
            cb->hidePopup();
        QCoreApplication::processEvents();
    }
    std::pair<int, int> active() { return {grid->ActiveCol(), grid->ActiveRow()}; }

    QWidget form;
    QLineEdit *first, *last, *hidden, *disabled, *noTab;
    QPushButton* button;
    QLabel* label;
    QComboBox* combo;
    GridControl* grid;
    QCheckBox* check;
};

TEST_F(EnterKeyForm, WalksControlsAndUnlockedCellsAndWraps)
{
    first->setFocus();
    enter();
    EXPECT_EQ(focusedControl(), combo);
    EXPECT_EQ(openComboIn(&form), combo);   // moving onto a combo box opens its list
    closePopups();

    enter();   // into the grid's first unlocked cell, editing
    EXPECT_EQ(focusedControl(), grid);
    EXPECT_EQ(active(), std::pair(1, 1));
    EXPECT_TRUE(grid->EditMode());

    enter();   // past the locked (2,1) to the combo-box cell, list open
    EXPECT_EQ(active(), std::pair(3, 1));
    EXPECT_TRUE(grid->EditMode());
    ASSERT_NE(openComboIn(grid), nullptr);
    closePopups();

    const std::pair<int, int> path[] = {{2, 2}, {1, 3}, {3, 3}};
    for (auto want : path) {
        enter();
        EXPECT_EQ(active(), want);
        EXPECT_EQ(focusedControl(), grid);
    }
    enter();   // last unlocked cell of the last row: on to the next control
    EXPECT_EQ(focusedControl(), last);
    enter();
    EXPECT_EQ(focusedControl(), check);
    enter();   // wraps past the button, hidden, disabled and click-only boxes
    EXPECT_EQ(focusedControl(), first);
}

TEST_F(EnterKeyForm, LastColumnTriesOnlyTheNextRow)
{
    for (int c = 1; c <= 3; ++c) {   // row 2 wholly locked now
        grid->SetCol(c);
        grid->SetRow(2);
        grid->SetLock(true);
    }
    grid->setFocus();
    grid->SetCol(3);
    grid->SetRow(1);
    grid->Action(GridAction::ActivateCell);
    enter();
    EXPECT_EQ(active(), std::pair(3, 1));
    EXPECT_EQ(focusedControl(), grid);
}

// Each Enter in a row-mode grid chooses the row it moves to, the first
// row too when Enter enters the grid, so the chosen row is always the one
// the cursor is on; from the last row Enter leaves the grid.
TEST_F(EnterKeyForm, RowModeChoosesEachRowItMovesToThenLeaves)
{
    grid->SetOperationMode(GridOpRowMode);
    combo->setFocus();
    const auto chosen = [this] { return grid->SelectedRows(); };
    for (int row = 1; row <= 3; ++row) {
        enter();
        EXPECT_EQ(focusedControl(), grid);
        EXPECT_EQ(active().second, row);
        EXPECT_EQ(chosen(), std::vector<int>{row});
    }
    enter();
    EXPECT_EQ(focusedControl(), last);
    EXPECT_EQ(chosen(), std::vector<int>{3});   // leaving keeps the choice

    // The grid as the screen's only stop: Enter on the last row comes round
    // to the first row and chooses it instead of the last.
    for (QWidget* w : std::initializer_list<QWidget*>{first, combo, last, check})
        w->setEnabled(false);
    grid->setFocus();
    for (int row : {1, 2, 3, 1, 2}) {
        enter();
        EXPECT_EQ(focusedControl(), grid);
        EXPECT_EQ(active().second, row);
        EXPECT_EQ(chosen(), std::vector<int>{row});
    }

    // A leave-cell handler that keeps the cursor keeps the choice as well.
    grid->OnLeaveCell = [](int, int, int, int, bool& cancel) { cancel = true; };
    enter();
    EXPECT_EQ(active().second, 2);
    EXPECT_EQ(chosen(), std::vector<int>{2});
}

TEST_F(EnterKeyForm, ButtonsAndLoneControlsStayPut)
{
    button->setFocus();
    MoveNextControlFrom(button);
    EXPECT_EQ(QApplication::focusWidget(), button);

    MoveNextControlFrom(nullptr);   // nothing focused: nothing happens

    // The only candidate keeps the focus.
    for (QWidget* w : std::initializer_list<QWidget*>{combo, grid, last, check})
        w->setEnabled(false);
    first->setFocus();
    enter();
    EXPECT_EQ(QApplication::focusWidget(), first);

    // A grid without rows is passed like any other control.
    for (QWidget* w : std::initializer_list<QWidget*>{grid, last})
        w->setEnabled(true);
    grid->SetMaxRows(0);
    grid->setFocus();
    enter();
    EXPECT_EQ(focusedControl(), last);
}

// Enter handled the way the list screens do it: in the screen's key preview,
// after the grid's own key-down event, with the key swallowed.
TEST_F(EnterKeyForm, KeyPreviewSeesEnterAfterTheGridAndMovesOn)
{
    std::vector<std::string> log;
    InstallKeyPreview(&form, {[&](int& code, int) { log.push_back("form down " + std::to_string(code)); },
                              [&](int16_t& ascii) {
                                  log.push_back("form press " + std::to_string(ascii));
                                  if (ascii == 13) {
                                      MoveNextControl();
                                      ascii = 0;
                                  }
                              }});
    grid->OnKeyDown = [&](int& code, int) { log.push_back("grid down " + std::to_string(code)); };
    grid->OnChange = [&](int c, int r) { log.push_back("change " + std::to_string(c) + "," + std::to_string(r)); };
    grid->OnLeaveCell = [&](int c, int r, int nc, int nr, bool&) {
        log.push_back("leave " + std::to_string(c) + "," + std::to_string(r) + " -> " + std::to_string(nc) + ","
                      + std::to_string(nr));
    };
    grid->setFocus();
    grid->SetCol(1);
    grid->SetRow(1);
    grid->Action(GridAction::ActivateCell);
    QTest::keyClick(grid, Qt::Key_Q);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid);
    log.clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    const std::vector<std::string> want = {"form down 13", "grid down 13", "form press 13", "change 1,1",
                                           "leave 1,1 -> 3,1"};
    EXPECT_EQ(log, want);
    grid->SetCol(1);
    grid->SetRow(1);
    EXPECT_EQ(grid->Value(), "q");
    EXPECT_EQ(active(), std::pair(3, 1));
    closePopups();

    // Keys of another window pass the preview by.
    log.clear();
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    elsewhere.setFocus();
    QTest::keyClicks(&elsewhere, "x");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(elsewhere.text(), "x");
}

TEST(EnterKeyLoneForm, AFormWithoutAnyCandidateDoesNotCrash)
{
    QWidget form;
    auto* lay = new QVBoxLayout(&form);
    auto* b = new QPushButton("x", &form);
    auto* l = new QLabel("y", &form);
    lay->addWidget(b);
    lay->addWidget(l);
    form.show();
    MoveNextControlFrom(l);
    MoveNextControlFrom(&form);
    SUCCEED();
}

} // namespace

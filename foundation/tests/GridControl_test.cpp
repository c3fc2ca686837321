/*
 * Tests GridControl both through its own calls and through simulated keys and clicks on a shown
 * window. GridTest puts a grid of 6 columns and 5 rows into an active window and logs its change,
 * edit-mode, leave-cell and leave-row events as strings such as "leavecell 2,1 -> 2,2". Its flags
 * cancelLeaveCell and cancelLeaveRow let a test refuse moves. The grid's own calls count columns
 * and rows from 1, and -1 widens a setting to every row or column, while Qt model indexes count
 * from 0: model index(r-1, c-1) is cell c,r. GridComboTest reuses the fixture with a date column
 * and a combo column.
 */
#include "GridControl.h"
#include "bScreen.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A shown, active window with one grid of 6 columns and 5 rows; every event
// the grid raises is written into a log.
class GridTest : public ::testing::Test {
protected:
    // Sizes are set before the handlers are connected. The window must be active before the test
    // runs, and the ASSERT aborts the test if it is not. Focus is put on the grid last, so
    // simulated keys reach it.
    void SetUp() override
    {
        auto* lay = new QVBoxLayout(&window);
        grid = new GridControl(&window);
        lay->addWidget(grid);
        window.resize(700, 400);
        grid->SetMaxCols(6);
        grid->SetMaxRows(5);
        grid->OnChange = [this](int c, int r) { log.push_back("change " + pos(c, r)); };
        // Mode 1 is logged when editing starts and mode 0 when it ends. " changed" is added only
        // when the edit altered the cell, as in "edit 2,1 0 changed".
        grid->OnEditMode = [this](int c, int r, int mode, bool changed) {
            log.push_back("edit " + pos(c, r) + " " + std::to_string(mode) + (changed ? " changed" : ""));
        };
        // The handler sets cancel from the fixture's flag on every call, so a test can switch
        // vetoing on and off between steps.
        grid->OnLeaveCell = [this](int c, int r, int nc, int nr, bool& cancel) {
            log.push_back("leavecell " + pos(c, r) + " -> " + pos(nc, nr));
            cancel = cancelLeaveCell;
        };
        grid->OnLeaveRow = [this](int r, bool, bool changed, int nr, bool, bool& cancel) {
            log.push_back("leaverow " + std::to_string(r) + " -> " + std::to_string(nr)
                          + (changed ? " changed" : ""));
            cancel = cancelLeaveRow;
        };
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }

    // Formats column then row, e.g. pos(5, 4) gives "5,4", to match the log and double-click
    // strings.
    static std::string pos(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }

    // Moves the grid's current column and row by code, then activates that cell. The activation
    // still asks leave-cell, so a veto can stop it.
    void activate(int c, int r)
    {
        grid->SetCol(c);
        grid->SetRow(r);
        grid->Action(GridAction::ActivateCell);
    }

    // Types text into the active cell and ends the edit with Enter.
    void typeIntoActiveCell(const QString& text)
    {
        // The first character goes to the grid and opens its editor with that character. The rest
        // is typed into the editor that now has focus, and Return commits it. processEvents
        // delivers the events the commit queues before the caller checks them.
        grid->setFocus();
        QTest::keyClicks(grid, text.left(1));
        QWidget* ed = QApplication::focusWidget();
        ASSERT_NE(ed, grid) << "no editor opened";
        QTest::keyClicks(ed, text.mid(1));
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // GetText's return value is ignored, so a cell out of range reads as an empty string.
    std::string text(int c, int r)
    {
        QString t;
        grid->GetText(c, r, t);
        return t.toStdString();
    }
    // Moves the current column and row, which raises no event (see
    // CodeWritesAndReadsRaiseNoEventAndLeaveTheFocus), and then reads the stored value.
    std::string value(int c, int r)
    {
        grid->SetCol(c);
        grid->SetRow(r);
        return grid->Value().toStdString();
    }

    QWidget window;
    GridControl* grid = nullptr;
    std::vector<std::string> log;
    bool cancelLeaveCell = false;
    bool cancelLeaveRow = false;
};

TEST_F(GridTest, CellTypesStoreValuesAndShowText)
{
    // Row -1 applies each cell type to a whole column: 1 date, 2 float with three decimals and
    // separators, 3 combo with the list items 0 and 1, 4 integer; 5 keeps the default.
    grid->SetRow(-1);
    grid->SetCol(1);
    grid->SetCellType(GridCellType::Date);
    grid->SetCol(2);
    grid->SetCellType(GridCellType::Float);
    grid->SetTypeFloatDecimalPlaces(3);
    grid->SetTypeFloatSeparator(true);
    grid->SetCol(3);
    grid->SetCellType(GridCellType::ComboBox);
    grid->SetTypeComboBoxList(QStringLiteral("取消\t変更"));
    grid->SetCol(4);
    grid->SetCellType(GridCellType::Integer);

    struct Case { int col; const char* written; bool asText; const char* value; const char* shown; };
    // Date values are yyyymmdd and shown as yy/mm/dd: "510101" is stored as 19510101, while the
    // four-digit 2051 is kept. Floats are stored trimmed and rounded to three places, so "1.23456"
    // becomes 1.235. The value "12345678901234567" comes back as ...568, as a double holds it.
    // Integers round "12.6" to 13. A combo stores the item's index, and "9" is out of range, so
    // both value and text stay empty.
    const Case cases[] = {
        {1, "20240105", false, "20240105", "24/01/05"},
        {1, "24/1/5", true, "20240105", "24/01/05"},
        {1, "2051/12/31", true, "20511231", "51/12/31"},
        {1, "510101", true, "19510101", "51/01/01"},
        {1, "03/04/", true, "", "03/04/"},      // incomplete: shown as typed, no value
        {1, "20240230", false, "", "20240230"}, // no such day
        {1, "21000101", false, "", "21000101"}, // outside 1900..2099
        {1, "", false, "", ""},
        {2, "1234567.5", false, "1234567.5", "1,234,567.500"},
        {2, "1,234", true, "1234", "1,234.000"},
        {2, "0.0004", false, "0", "0.000"},
        {2, "-5.25", false, "-5.25", "-5.250"},
        // Numbers already in their stored form are kept; any other form is
        // read and written again.
        {2, "12.50", false, "12.5", "12.500"},
        {2, "007", false, "7", "7.000"},
        {2, "-0", false, "0", "0.000"},
        {2, "-0.5", false, "-0.5", "-0.500"},
        {2, "+5", false, "5", "5.000"},
        {2, " 5 ", false, "5", "5.000"},
        {2, "1.23456", false, "1.235", "1.235"},
        {2, "123456789012345", false, "123456789012345", "123,456,789,012,345.000"},
        {2, "12345678901234567", false, "12345678901234568", "12,345,678,901,234,568.000"},
        {2, "1e3", false, "1000", "1,000.000"},
        {2, "5.", false, "5", "5.000"},
        {2, "abc", false, "", "abc"},
        {4, "12.6", false, "13", "13"},
        {4, "-0", false, "0", "0"},
        {4, "0042", false, "42", "42"},
        {3, "1", false, "1", "変更"},
        {3, "取消", true, "0", "取消"},
        {3, "9", false, "", ""},
        {4, "1,200", false, "1200", "1200"},
        {5, "a\rb", false, "a\rb", "a\rb"},
    };
    // Every case writes the same cell on row 2, overwriting the previous case.
    for (const auto& c : cases) {
        grid->SetCol(c.col);
        grid->SetRow(2);
        if (c.asText)
            grid->SetText(QString::fromUtf8(c.written));
        else
            grid->SetValue(QString::fromUtf8(c.written));
        EXPECT_EQ(value(c.col, 2), c.value) << c.written;
        EXPECT_EQ(text(c.col, 2), c.shown) << c.written;
    }
    grid->SetCol(3);
    grid->SetRow(2);
    // Selecting by index shows that item's text, and SetText with a list item's text moves the
    // current selection back to that item's index, 0.
    grid->SetTypeComboBoxCurSel(1);
    EXPECT_EQ(text(3, 2), "変更");
    EXPECT_EQ(grid->TypeComboBoxCurSel(), 1);
    grid->SetText(3, 2, QStringLiteral("取消"));
    EXPECT_EQ(grid->TypeComboBoxCurSel(), 0);
}

TEST_F(GridTest, CodeWritesAndReadsRaiseNoEventAndLeaveTheFocus)
{
    activate(2, 3);
    log.clear();
    // These are code writes, including a block over columns 1 to 3 of row 2 whose SetClip puts "b"
    // into 2,2. None of them may log an event or move the active cell away from 2,3.
    grid->SetCol(5);
    grid->SetRow(1);
    grid->SetValue("x");
    grid->SetText(4, 4, "y");
    grid->SetBlockMode(true);
    grid->SetCol(1);
    grid->SetCol2(3);
    grid->SetRow(2);
    grid->SetRow2(2);
    grid->SetClip("a\tb\tc");
    grid->SetLock(true);
    grid->SetBackColor(Qt::red);
    grid->SetBlockMode(false);
    QString t;
    EXPECT_TRUE(grid->GetText(2, 2, t));
    EXPECT_EQ(t, "b");
    // Reads beyond the 6 columns or 5 rows fail.
    EXPECT_FALSE(grid->GetText(7, 1, t));
    EXPECT_FALSE(grid->GetText(1, 6, t));
    (void)value(5, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(grid->ActiveCol(), 2);
    EXPECT_EQ(grid->ActiveRow(), 3);
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST_F(GridTest, TypingIntoACellRaisesEditModeThenChange)
{
    activate(2, 1);
    log.clear();
    typeIntoActiveCell("abc");
    EXPECT_EQ(value(2, 1), "abc");
    // The first typing logs the edit start, the edit end with a change, then the change event.
    // Typing the same text again logs the two edit events only.
    const std::vector<std::string> want = {"edit 2,1 1", "edit 2,1 0 changed", "change 2,1"};
    EXPECT_EQ(log, want);
    EXPECT_FALSE(grid->EditMode());

    // The same text typed again is no change.
    log.clear();
    typeIntoActiveCell("abc");
    const std::vector<std::string> same = {"edit 2,1 1", "edit 2,1 0"};
    EXPECT_EQ(log, same);

    // Moving on after an edit: the edit ends before the leave events.
    log.clear();
    grid->setFocus();
    QTest::keyClicks(grid, "z");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    // The Down key ends the edit first, with its change, and only then asks leave-cell and
    // leave-row; the leave-row reports the changed row.
    const std::vector<std::string> moved = {"edit 2,1 1", "edit 2,1 0 changed", "change 2,1",
                                            "leavecell 2,1 -> 2,2", "leaverow 1 -> 2 changed"};
    EXPECT_EQ(log, moved);
    EXPECT_EQ(value(2, 1), "z");
    EXPECT_EQ(grid->ActiveRow(), 2);
}

TEST_F(GridTest, PastedControlCharactersAreCommittedAsBlanks)
{
    activate(2, 1);
    grid->setFocus();
    QTest::keyClicks(grid, "a");
    QWidget* ed = QApplication::focusWidget();
    ASSERT_NE(ed, grid) << "no editor opened";
    // The cell's editor is a plain line edit: it pastes from the system's
    // clipboard itself.
    QApplication::clipboard()->setText(QStringLiteral("b\x01\x1b\tc"));
    auto* box = qobject_cast<QLineEdit*>(ed);
    ASSERT_NE(box, nullptr);
    box->paste();   // as the editor's context menu does
    EXPECT_EQ(box->text().toStdString(), "ab\x01\x1b\tc");
    QTest::keyClick(ed, Qt::Key_Return);
    QCoreApplication::processEvents();
    // On commit each of the three control characters becomes one blank: "ab", three spaces, "c".
    EXPECT_EQ(value(2, 1), "ab   c");
}

TEST_F(GridTest, TypedDateIsStoredAsItsValue)
{
    grid->SetCol(1);
    grid->SetRow(-1);
    grid->SetCellType(GridCellType::Date);
    activate(1, 1);
    // A date in a leap year is accepted; "03/04/" is incomplete, so it is shown as typed and
    // stores no value.
    typeIntoActiveCell("24/02/29");
    EXPECT_EQ(value(1, 1), "20240229");
    EXPECT_EQ(text(1, 1), "24/02/29");
    activate(1, 2);
    typeIntoActiveCell("03/04/");
    EXPECT_EQ(value(1, 2), "");
    EXPECT_EQ(text(1, 2), "03/04/");
}

TEST_F(GridTest, LockedCellsCannotBeTyped)
{
    // Every cell is locked, then only cell 3,2 is unlocked again. A key on locked 2,2 therefore
    // opens no editor and the focus stays on the grid.
    grid->SetCol(-1);
    grid->SetRow(-1);
    grid->SetLock(true);
    grid->SetCol(3);
    grid->SetRow(2);
    grid->SetLock(false);
    activate(2, 2);
    log.clear();
    QTest::keyClicks(grid, "q");
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(value(2, 2), "");
    activate(3, 2);
    typeIntoActiveCell("ok");
    EXPECT_EQ(value(3, 2), "ok");
}

TEST_F(GridTest, CancelledLeaveKeepsTheActiveCell)
{
    activate(2, 2);
    log.clear();
    cancelLeaveCell = true;
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    // Model index(3, 4) is cell 5,4 and index(1, 1) is cell 2,2. Right, Down and the click each
    // ask leave-cell once and are refused, so log[1] is the Down's request to 2,3.
    const QRect cell = grid->visualRect(grid->model()->index(3, 4));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid->ActiveCol(), 2);
    EXPECT_EQ(grid->ActiveRow(), 2);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
    EXPECT_FALSE(grid->IsSelected(5, 4));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "leavecell 2,2 -> 3,2");
    EXPECT_EQ(log[2], "leavecell 2,2 -> 5,4");

    // Leave cell allowed, leave row cancelled: still no move.
    cancelLeaveCell = false;
    cancelLeaveRow = true;
    log.clear();
    // Down asks leave-cell, which is allowed, then leave-row, which is refused, so the row stays
    // 2. Right stays on the row, so it asks leave-cell only and the move goes through.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->ActiveRow(), 2);
    const std::vector<std::string> want = {"leavecell 2,2 -> 2,3", "leaverow 2 -> 3"};
    EXPECT_EQ(log, want);
    QTest::keyClick(grid, Qt::Key_Right);   // same row: no leave-row event
    EXPECT_EQ(grid->ActiveCol(), 3);

    // A code activation asks too.
    cancelLeaveCell = true;
    // With leave-cell refused again, the code activation of 1,1 leaves the cursor on 3,2.
    activate(1, 1);
    EXPECT_EQ(grid->ActiveCol(), 3);
    EXPECT_EQ(grid->ActiveRow(), 2);
}

TEST_F(GridTest, KeyDownSeesKeysAndCanDropThem)
{
    std::vector<int> codes;
    // The key code arrives by reference, and setting it to 0 drops the key. Each key is logged as
    // code * 10 + shift.
    grid->OnKeyDown = [&](int& code, int shift) {
        codes.push_back(code * 10 + shift);
        if (code == 'X')
            code = 0;
    };
    activate(1, 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::keyClick(grid, Qt::Key_X);
    EXPECT_EQ(QApplication::focusWidget(), grid);   // dropped: no editor
    QTest::keyClick(grid, 'A', Qt::ShiftModifier);
    QWidget* ed = QApplication::focusWidget();
    ASSERT_NE(ed, grid);
    QTest::keyClick(ed, Qt::Key_X);                  // dropped inside the editor too
    QTest::keyClick(ed, Qt::Key_Return);
    QCoreApplication::processEvents();
    // In key order: 460 is Delete's code 46 with shift 0. Then comes X. 161 is the Shift press
    // itself, code 16 with shift 1, ahead of Shift+A (`'A' * 10 + 1`). The X inside the editor
    // follows, and 130 is Return, code 13. Only "A" is stored because X was dropped.
    const std::vector<int> want = {460, 'X' * 10, 16 * 10 + 1, 'A' * 10 + 1, 'X' * 10, 130};
    EXPECT_EQ(codes, want);
    EXPECT_EQ(value(1, 1), "A");
}

TEST_F(GridTest, RowActionsKeepTheRowCount)
{
    for (int r = 1; r <= 5; ++r)
        grid->SetText(1, r, QString::number(r));
    grid->SetCol(2);
    grid->SetRow(3);
    grid->SetLock(true);   // a setting of its own travels with its row

    grid->SetRow(2);
    // Deleting row 2 moves the rows below up and adds an empty row 5, so the row count stays 5.
    // The lock set on 2,3 moves with its row to 2,2.
    grid->Action(GridAction::DeleteRow);
    EXPECT_EQ(grid->MaxRows(), 5);
    EXPECT_EQ(value(1, 2), "3");
    EXPECT_EQ(value(1, 4), "5");
    EXPECT_EQ(value(1, 5), "");
    grid->SetCol(2);
    grid->SetRow(2);
    EXPECT_TRUE(grid->Lock());

    grid->SetRow(1);
    // Inserting at row 1 pushes rows down and empties row 1; the empty last row falls off, so 1..5
    // read "", 1, 3, 4, 5.
    grid->Action(GridAction::InsertRow);
    EXPECT_EQ(grid->MaxRows(), 5);
    EXPECT_EQ(value(1, 1), "");
    EXPECT_EQ(value(1, 2), "1");
    EXPECT_EQ(value(1, 5), "5");

    grid->SetBlockMode(true);
    grid->SetCol(1);
    grid->SetCol2(1);
    grid->SetRow(2);
    grid->SetRow2(3);
    // Rows of a block's clip text are joined by CR LF.
    EXPECT_EQ(grid->Clip(), "1\r\n3");
    grid->SetDestCol(2);
    grid->SetDestRow(4);
    // CopyBlock copies the block (column 1, rows 2 to 3) to the destination 2,4. ClearText then
    // empties the source block, so 2,4 and 2,5 hold 1 and 3 while 1,2 and 1,3 are empty.
    grid->Action(GridAction::CopyBlock);
    grid->Action(GridAction::ClearText);
    grid->SetBlockMode(false);
    EXPECT_EQ(value(2, 4), "1");
    EXPECT_EQ(value(2, 5), "3");
    EXPECT_EQ(value(1, 2), "");
    EXPECT_EQ(value(1, 3), "");

    // Clip text across rows and columns, a lone CR staying in its cell.
    grid->SetBlockMode(true);
    grid->SetCol(4);
    grid->SetCol2(5);
    grid->SetRow(1);
    grid->SetRow2(2);
    // A tab separates cells and CR LF separates rows, while a lone CR stays inside its cell. Text
    // beyond the block's two columns and two rows is dropped, so 6,2 and 4,3 stay empty.
    grid->SetClip("a\tb\r\nc\rd\te\tignored\r\nignored");
    grid->SetBlockMode(false);
    EXPECT_EQ(value(4, 1), "a");
    EXPECT_EQ(value(5, 1), "b");
    EXPECT_EQ(value(4, 2), "c\rd");
    EXPECT_EQ(value(5, 2), "e");
    EXPECT_EQ(value(6, 2), "");
    EXPECT_EQ(value(4, 3), "");
}

TEST_F(GridTest, RedrawOffBatchesRowsAndKeepsTheView)
{
    grid->SetOperationMode(GridOpRowMode);
    grid->SetCol(3);
    grid->SetRow(-1);
    // Hides grid column 3, which is model column 2 in the check below.
    grid->SetColHidden(true);
    activate(2, 4);
    grid->SetSelectedRows({4});
    // With redraw off the writes reach the grid but not its model: after 2000 rows and an insert,
    // the model still reports 5 rows.
    grid->SetReDraw(false);
    grid->SetMaxRows(2000);
    for (int r = 1; r <= 2000; ++r) {
        grid->SetText(1, r, QString::number(r));
        grid->SetRowHeight(r, 30);
    }
    grid->SetRow(1);
    grid->Action(GridAction::InsertRow);
    EXPECT_EQ(grid->model()->rowCount(), 5);   // the view hears of it later
    // Turning redraw back on brings the model up to date. The row heights (section 1999 is row
    // 2000), the hidden column, the current cell (index(3, 1) is 2,4) and the chosen row all
    // survive.
    grid->SetReDraw(true);
    EXPECT_EQ(grid->model()->rowCount(), 2000);
    EXPECT_EQ(value(1, 2), "1");
    EXPECT_EQ(grid->verticalHeader()->sectionSize(1999), 30);
    EXPECT_TRUE(grid->isColumnHidden(2));
    EXPECT_EQ(grid->ActiveRow(), 4);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(3, 1));
    EXPECT_TRUE(grid->IsSelected(0, 4));   // the row's selection survives
}

TEST_F(GridTest, LoadRowsWritesValuesColoursLocksAndBordersInOneStep)
{
    grid->SetRow(-1);
    grid->SetCol(2);
    grid->SetCellType(GridCellType::Float);
    grid->SetTypeFloatDecimalPlaces(3);
    grid->SetCol(3);
    grid->SetCellType(GridCellType::Date);
    grid->SetCol(1);
    grid->SetRow(3);
    grid->SetValue("old");
    // A back colour set on 1,3 before the load; the load's own colours must not wipe it.
    grid->SetBackColor(QColor(1, 2, 3));   // a setting of the row stays

    std::vector<GridRowLoad> rows(2);
    // Row 3 gets only three values, so 4,3 to 6,3 are emptied. "12.50" is stored as 12.5 and
    // "240105" as 20240105.
    rows[0].values = "a\t12.50\t240105";   // fewer values than columns: the rest empty
    rows[0].fore = QColor(0, 0, 190);
    // Row 4 has seven values for six columns, so "extra" is dropped. Its block settings apply to
    // columns 2 to 4 only.
    rows[1].values = "b\t7\t20240230\tx\ty\tz\textra";
    rows[1].blockCol1 = 2;
    rows[1].blockCol2 = 4;
    rows[1].blockLock = true;
    rows[1].blockBack = QColor(255, 255, 192);
    rows[1].blockBorderType = GridBorderAll;
    grid->SetReDraw(false);
    // Starts at row 3 with a row height of 30, so section 3 (row 4) measures 30. The load raises
    // no events.
    grid->LoadRows(3, rows, 30);
    EXPECT_TRUE(log.empty());
    grid->SetReDraw(true);

    EXPECT_EQ(value(1, 3), "a");
    EXPECT_EQ(value(2, 3), "12.5");
    EXPECT_EQ(value(3, 3), "20240105");
    EXPECT_EQ(value(4, 3), "");
    EXPECT_EQ(text(3, 4), "20240230");   // no date: shown as written
    EXPECT_EQ(value(6, 4), "z");
    grid->SetRow(3);
    // The fore colour of row 3's load reaches all six cells, and row 4 does not get it.
    for (int c = 1; c <= 6; ++c) {
        grid->SetCol(c);
        EXPECT_EQ(grid->ForeColor(), QColor(0, 0, 190)) << c;
    }
    grid->SetCol(1);
    EXPECT_EQ(grid->BackColor(), QColor(1, 2, 3));
    grid->SetRow(4);
    for (int c = 1; c <= 6; ++c) {
        grid->SetCol(c);
        const bool inBlock = c >= 2 && c <= 4;
        EXPECT_EQ(grid->Lock(), inBlock) << c;
        if (inBlock)
            EXPECT_EQ(grid->BackColor(), QColor(255, 255, 192)) << c;
        EXPECT_NE(grid->ForeColor(), QColor(0, 0, 190)) << c;
    }
    EXPECT_EQ(grid->verticalHeader()->sectionSize(3), 30);
    // Cell 2,4 is model index(3, 1); its value 7 is displayed with the column's three decimals.
    EXPECT_EQ(grid->model()->data(grid->model()->index(3, 1), Qt::DisplayRole).toString(), "7.000");
}

// A row of a bulk load reads as SetClip reads the same text, stray bytes
// included: a byte order mark inside the row stays a character of its cell
// (one at the row's start is no character), ill-formed bytes become what
// the text's reading makes of them.
TEST_F(GridTest, LoadRowsReadsARowAsSetClipReadsIt)
{
    grid->SetMaxRows(6);
    grid->SetRow(-1);
    grid->SetCol(2);
    grid->SetCellType(GridCellType::Date);
    grid->SetCol(3);
    grid->SetCellType(GridCellType::Float);
    grid->SetTypeFloatDecimalPlaces(3);
    grid->SetCol(4);
    grid->SetCellType(GridCellType::ComboBox);
    grid->SetTypeComboBoxList(QStringLiteral("取消\t変更"));

    // Each text is loaded into rows 1 to 3 and also written by SetClip into rows 4 to 6, one row
    // at a time across all six columns. SetMaxRows(6) makes room for the second copy.
    const std::vector<std::string> texts = {
        "出荷\t20240105\t12.50\t1\t\xEF\xBB\xBFkey\tend",
        "\xEF\xBB\xBFlead\t24/1/5\tabc\t9\t\xE3\x81\tz",
        "\xC0\xAF\t2024\xEF\xBB\xBF" "0105\t7\t\t\xED\xA0\x80\t\xF4\x90\x80\x80",
    };
    std::vector<GridRowLoad> rows(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        rows[i].values = texts[i];
    grid->LoadRows(1, rows);
    grid->SetBlockMode(true);
    grid->SetCol(1);
    grid->SetCol2(6);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        grid->SetRow(int(i) + 4);
        grid->SetRow2(int(i) + 4);
        grid->SetClip(QString::fromStdString(texts[i]));
    }
    grid->SetBlockMode(false);

    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 6; ++c) {
            // Every cell c,r must match c,r+3 in both value and text, so the two ways of reading
            // stay the same.
            EXPECT_EQ(value(c, r), value(c, r + 3)) << c << "," << r;
            EXPECT_EQ(text(c, r), text(c, r + 3)) << c << "," << r;
        }
    EXPECT_EQ(value(1, 1), "出荷");
    EXPECT_EQ(text(2, 1), "24/01/05");
    EXPECT_EQ(value(3, 1), "12.5");
    EXPECT_EQ(text(4, 1), "変更");
    EXPECT_EQ(value(5, 1), "\xEF\xBB\xBFkey");
    EXPECT_EQ(value(1, 2), "lead");
    EXPECT_EQ(value(2, 2), "20240105");
    EXPECT_EQ(text(3, 2), "abc");
    EXPECT_EQ(value(2, 3), "");   // no date with a mark among its digits
}

// In row mode a selected row is one the user chose for a run: the program
// putting its cursor on a cell chooses nothing and keeps what the user chose.
TEST_F(GridTest, RowModeSelectsWholeRowsOnlyByTheUserOrOnRequest)
{
    grid->SetOperationMode(GridOpRowMode);
    // A code activation in row mode moves the cursor but selects no row.
    activate(3, 2);
    EXPECT_EQ(grid->ActiveRow(), 2);
    for (int r = 1; r <= 5; ++r)
        EXPECT_FALSE(grid->IsSelected(0, r)) << r;
    const QRect r2 = grid->visualRect(grid->model()->index(1, 0));
    // A click on row 2 selects that row; the Ctrl-click on row 4 adds it without dropping row 2,
    // and makes row 4 the active row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r2.center());
    EXPECT_TRUE(grid->IsSelected(0, 2));
    EXPECT_TRUE(grid->IsSelected(1, 2));
    const QRect r4 = grid->visualRect(grid->model()->index(3, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, r4.center());
    EXPECT_TRUE(grid->IsSelected(0, 2));
    EXPECT_TRUE(grid->IsSelected(0, 4));
    EXPECT_FALSE(grid->IsSelected(0, 3));
    EXPECT_EQ(grid->ActiveRow(), 4);

    grid->SetBlockMode(true);
    grid->SetCol(1);
    grid->SetCol2(1);
    grid->SetRow(1);
    grid->SetRow2(3);
    // SelectBlock over rows 1 to 3 replaces the selection and puts the cursor on row 1.
    grid->Action(GridAction::SelectBlock);
    grid->SetBlockMode(false);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(grid->IsSelected(0, r), r <= 3) << r;
    EXPECT_EQ(grid->ActiveRow(), 1);

    // The cursor put on another row (after a reload, on a faulty cell)
    // leaves rows 1 to 3 chosen and row 5 not.
    activate(2, 5);
    EXPECT_EQ(grid->ActiveRow(), 5);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(grid->IsSelected(0, r), r <= 3) << r;
    // The keys choose: Up moves the cursor and the selection to row 4.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->ActiveRow(), 4);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(grid->IsSelected(0, r), r == 4) << r;
}

// Tab leaves the grid for the next control, also from a cell being edited
// (which it commits); Shift+Tab for the previous one. Neither moves the
// cursor nor the rows the user chose.
TEST_F(GridTest, TabLeavesTheGridWithTheCursorAndTheSelectionWhereTheyAre)
{
    // before stays outside the layout while after is added to it; the tab order runs before, grid,
    // after.
    auto* before = new QLineEdit(&window);
    auto* after = new QLineEdit(&window);
    window.layout()->addWidget(after);
    QWidget::setTabOrder(before, grid);
    QWidget::setTabOrder(grid, after);
    before->show();
    after->show();
    grid->SetOperationMode(GridOpRowMode);
    grid->SetSelectedRows({2});
    activate(6, 2);   // the last cell of the row

    grid->setFocus();
    // From the row's last cell, Tab moves to the next control and leaves the cursor and the chosen
    // row unchanged.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(grid->ActiveRow(), 2);
    EXPECT_EQ(grid->ActiveCol(), 6);
    EXPECT_EQ(grid->SelectedRows(), std::vector<int>{2});

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_EQ(grid->SelectedRows(), std::vector<int>{2});

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Q);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid);
    log.clear();
    // The editor was opened before the log was cleared, so only the edit end with its change and
    // the change event are logged, and no leave events.
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(value(6, 2), "q");
    EXPECT_EQ(log, (std::vector<std::string>{"edit 6,2 0 changed", "change 6,2"}));
    EXPECT_EQ(grid->ActiveRow(), 2);
    EXPECT_EQ(grid->ActiveCol(), 6);
    EXPECT_EQ(grid->SelectedRows(), std::vector<int>{2});
}

TEST_F(GridTest, DoubleClickReportsTheCellAndTheHeaderAsRowZero)
{
    std::vector<std::string> clicks;
    grid->OnDblClick = [&](int c, int r) { clicks.push_back(pos(c, r)); };
    grid->SetCol(-1);
    grid->SetRow(-1);
    grid->SetLock(true);
    // Model index(2, 1) is cell 2,3. The header click is 5 pixels inside model section 3, so it
    // reports column 4 with row 0.
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QHeaderView* h = grid->horizontalHeader();
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {},
                       QPoint(h->sectionViewportPosition(3) + 5, h->height() / 2));
    const std::vector<std::string> want = {"2,3", "4,0"};
    EXPECT_EQ(clicks, want);
}

TEST_F(GridTest, ComboCellEditorCommitsOnChoice)
{
    grid->SetCol(6);
    grid->SetRow(-1);
    grid->SetCellType(GridCellType::ComboBox);
    grid->SetTypeComboBoxList(QStringLiteral("取消\t変更"));
    grid->SetText(6, 1, QStringLiteral("取消"));
    activate(6, 1);
    log.clear();
    // Opens the combo editor by code; it takes focus.
    grid->SetEditMode(true);
    ASSERT_TRUE(grid->EditMode());
    auto* cb = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(cb, nullptr);
    cb->setCurrentIndex(1);
    // Sets the index, then emits activated as a user's choice would; the commit stores the item's
    // index, "1".
    emit cb->activated(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(value(6, 1), "1");
    const std::vector<std::string> want = {"edit 6,1 1", "edit 6,1 0 changed", "change 6,1"};
    EXPECT_EQ(log, want);
}

} // namespace

// A combo-box cell the user may change shows its drop-down button and opens
// its list on a click on the button, on Enter into the cell (also out of a
// cell being edited) and on Alt+Down; a locked one shows none and stays shut.
class GridComboTest : public GridTest {
protected:
    void SetUp() override
    {
        // Column 5 is a date column and column 6 a combo set to item 0 in every row. Because
        // column 6 is still current when row 2 is chosen, only cell 6,2 is locked. Model column 5
        // is grid column 6.
        GridTest::SetUp();
        grid->SetCol(5);
        grid->SetRow(-1);
        grid->SetCellType(GridCellType::Date);
        grid->SetCol(6);
        grid->SetCellType(GridCellType::ComboBox);
        grid->SetTypeComboBoxList(QStringLiteral("取消\t変更"));
        for (int r = 1; r <= 5; ++r)
            grid->SetText(6, r, QStringLiteral("取消"));
        grid->SetRow(2);
        grid->SetLock(true);
        grid->setColumnWidth(5, 90);
    }
    bool listOpen() const
    {
        // The list counts as open only when the editor is a combo and its popup view is visible.
        auto* cb = qobject_cast<QComboBox*>(grid->EditorWidget());
        return cb && cb->view()->isVisible();
    }
    void closeList()
    {
        if (auto* cb = qobject_cast<QComboBox*>(grid->EditorWidget()))
            cb->hidePopup();
        // Ends edit mode after hiding the popup, so the next step starts without an editor.
        grid->SetEditMode(false);
    }
    QRect cellRect(int c, int r) const { return grid->visualRect(grid->model()->index(r - 1, c - 1)); }
    // The right end of a cell, where its drop-down button stands.
    QPoint buttonPoint(int c, int r) const
    {
        const QRect cell = cellRect(c, r);
        return {cell.right() - 6, cell.center().y()};
    }
    // Pixels of the right end of a cell that differ from the cell's middle.
    int inkAtRightEnd(int c, int r)
    {
        const QImage image = grid->viewport()->grab().toImage();
        const QRect cell = cellRect(c, r);
        const QRgb back = image.pixel(cell.left() + 3, cell.top() + 2);
        int ink = 0;
        for (int x = cell.right() - 14; x < cell.right() - 1; ++x)
            for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
                ink += image.pixel(x, y) != back;
        return ink;
    }
};

TEST_F(GridComboTest, OnlyAComboCellTheUserMayChangeShowsItsButton)
{
    activate(1, 1);
    // More than 20 differing pixels count as a drawn button; locked cell 6,2 and date cell 5,1
    // must show none.
    EXPECT_GT(inkAtRightEnd(6, 1), 20);    // the button and its arrow
    EXPECT_EQ(inkAtRightEnd(6, 2), 0);     // locked
    EXPECT_EQ(inkAtRightEnd(5, 1), 0);     // a date cell
}

TEST_F(GridComboTest, AClickOnTheButtonOpensTheList)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, buttonPoint(6, 1));
    EXPECT_EQ(grid->ActiveCol(), 6);
    EXPECT_TRUE(listOpen());
    closeList();
    // Elsewhere in the cell a click only makes it the active cell; on a
    // locked cell's end nothing opens.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellRect(6, 3).center() - QPoint(20, 0));
    EXPECT_EQ(grid->ActiveRow(), 3);
    EXPECT_FALSE(listOpen());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, buttonPoint(6, 2));
    EXPECT_EQ(grid->ActiveRow(), 2);
    EXPECT_FALSE(listOpen());
}

TEST_F(GridComboTest, EnterIntoTheCellAndAltDownOpenTheList)
{
    activate(5, 1);
    // Moving on from 5,1 lands on the combo cell 6,1 and opens its list.
    MoveNextControlFrom(grid);
    EXPECT_EQ(grid->ActiveCol(), 6);
    EXPECT_TRUE(listOpen());
    closeList();

    // Out of a date cell being edited: its edit ends before the move, and
    // the choice in the list is a change of its own.
    activate(5, 3);
    grid->SetEditMode(true);
    QWidget* editor = grid->EditorWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("240401"));
    log.clear();
    // Moving out of the date editor commits 20240401 and its change before leave-cell. The combo
    // then opens as an editor ("edit 6,3 1"), and choosing item 1 logs a change of its own.
    MoveNextControlFrom(editor);
    EXPECT_EQ(grid->ActiveCol(), 6);
    EXPECT_EQ(grid->ActiveRow(), 3);
    ASSERT_TRUE(listOpen());
    auto* cb = qobject_cast<QComboBox*>(grid->EditorWidget());
    cb->hidePopup();
    cb->setCurrentIndex(1);
    emit cb->activated(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(value(5, 3), "20240401");
    EXPECT_EQ(value(6, 3), "1");
    const std::vector<std::string> want = {"edit 5,3 0 changed", "change 5,3", "leavecell 5,3 -> 6,3",
                                           "edit 6,3 1", "edit 6,3 0 changed", "change 6,3"};
    EXPECT_EQ(log, want);

    activate(6, 4);
    EXPECT_FALSE(listOpen());
    // Alt+Down opens the list of an unlocked combo cell; on locked 6,2 it stays shut.
    QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(listOpen());
    closeList();

    // A locked combo cell stays shut.
    activate(6, 2);
    QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(listOpen());
}

/*
 * Exercises SpreadX, a list layer over a GridControl that keeps the rows in use (Lines) apart from
 * a minimum count of blank rows (MinLines), and reports bad arguments by showing boxes through
 * MsgBoxService. SetUp builds a 5-column, 25-row grid and binds the list to it with Create before
 * any other call. Error checks read MsgBoxService's recorded boxes and then clear them, so each
 * check sees only its own boxes. A random walk compares the row counts and column-1 values against
 * a plain vector. The later tests cover named item layouts that pack several lines of items into
 * one cell.
 */
#include "SpreadX.h"

#include "MsgBox.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// gtest builds a fresh fixture for each test, so grid size, colours, locks and MinLines never
// carry over from one test to the next.
class SpreadXTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetMaxCols(5);
        grid.SetMaxRows(25);
        // The grid is sized before Create binds to it, so the list starts from 5 x 25; the first
        // Clear then cuts the row count to MinLines.
        list.Create(&grid);
    }

    // Rows in use hold "r<n>" in column 1.
    void fill(int n)
    {
        // The tab splits the text into columns: "r<i>" goes into column 1 and "x" into column 2,
        // each appended after the rows in use.
        for (int i = 1; i <= n; ++i)
            list.AddItem("r" + std::to_string(i) + "\tx");
    }

    // GetValue takes the column first and the row second, both counted from 1.
    std::string col1(int row) { return list.GetValue(1, row); }

    // Asserts that exactly one box was shown since the last clear, with the error title, the
    // critical icon and an OK button. It then clears the record so that the next check starts from
    // none.
    void expectOneError(const std::string& text)
    {
        ASSERT_EQ(MsgBoxService::shown().size(), 1u);
        const MsgBoxRecord& box = MsgBoxService::shown()[0];
        EXPECT_EQ(box.title, "エラー");
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_EQ(box.buttons, MsgButtons::OK);
        EXPECT_EQ(box.text, text);
        MsgBoxService::clear();
    }

    GridControl grid;
    SpreadX list;
};

TEST_F(SpreadXTest, CreateRefusesAWidgetThatIsNoGrid)
{
    SpreadX other;
    QWidget notAGrid;
    other.Create(&notAGrid);
    expectOneError("コンポーネントの指定に誤りがあります");
    EXPECT_EQ(other.Client(), nullptr);
    other.AddItem("a");   // unbound: nothing happens, nothing crashes
    EXPECT_EQ(other.Lines(), 0);

    EXPECT_EQ(list.Client(), &grid);
    // A bound list reports a positive line height before any LineHeight call.
    EXPECT_GT(list.LineHeight(), 0.0f);
}

TEST_F(SpreadXTest, ClearLeavesMinLinesBlankRows)
{
    fill(18);
    ASSERT_EQ(grid.MaxRows(), 25);   // before the first Clear the grid keeps its rows
    // With 18 rows in use, MinLines(10) trims the grid from 25 rows to 18, not to 10: the grid
    // keeps max(Lines, MinLines) rows.
    list.MinLines(10);
    EXPECT_EQ(grid.MaxRows(), 18);   // shrinking MinLines keeps the rows in use
    // Clear drops every row in use and leaves MinLines blank rows, here 10.
    list.Clear();
    EXPECT_EQ(list.Lines(), 0);
    EXPECT_EQ(grid.MaxRows(), 10);
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(col1(r), "") << r;

    fill(3);
    // With MinLines 0 the grid follows the rows in use alone: 3 rows now, and none after Clear.
    list.MinLines(0);
    EXPECT_EQ(grid.MaxRows(), 3);
    list.Clear();
    EXPECT_EQ(grid.MaxRows(), 0);
}

TEST_F(SpreadXTest, AddItemAppendsInsertsAndRefusesRowsPastTheEnd)
{
    list.MinLines(10);
    list.Clear();
    fill(3);
    // AddItem without a row appends after the last row in use. It fills a blank row before it
    // grows the grid, so this item lands in row 4 of 10.
    list.AddItem("new4");
    EXPECT_EQ(col1(4), "new4");
    EXPECT_EQ(grid.MaxRows(), 10);
    for (int i = 5; i <= 10; ++i)
        list.AddItem("n" + std::to_string(i));
    EXPECT_EQ(grid.MaxRows(), 10);
    // No blank row is left for the eleventh item, so the grid grows by one, to 11 rows.
    list.AddItem("n11");
    EXPECT_EQ(grid.MaxRows(), 11);
    EXPECT_EQ(list.Lines(), 11);
    EXPECT_TRUE(MsgBoxService::shown().empty());

    list.Clear();
    fill(3);
    // Inserting at row 2 moves r2 and r3 down one row; the tab puts "m2" in column 2.
    list.AddItem("mid\tm2", 2);
    EXPECT_EQ(col1(1), "r1");
    EXPECT_EQ(col1(2), "mid");
    EXPECT_EQ(list.GetValue(2, 2), "m2");
    EXPECT_EQ(col1(3), "r2");
    EXPECT_EQ(col1(4), "r3");
    EXPECT_EQ(list.Lines(), 4);

    // Insert positions run from 1 to Lines + 1. With 4 rows in use, 6 is refused with one box, and
    // the rows and the grid size stay as they were.
    list.AddItem("bad", 6);
    expectOneError("挿入行指定エラー");
    EXPECT_EQ(list.Lines(), 4);
    EXPECT_EQ(col1(5), "");
    EXPECT_EQ(grid.MaxRows(), 10);

    // 5 is Lines + 1, so this insert acts as an append and shows no box.
    list.AddItem("end", 5);
    EXPECT_EQ(col1(5), "end");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(SpreadXTest, AddItemIntoAnInsertedRowDropsValuesOfTheOldRow)
{
    list.Clear();
    // Five values fill all five columns of row 1, which the insert below pushes down to row 2.
    list.AddItem("a\tb\tc\td\te");
    list.AddItem("x", 1);   // fewer values than columns: the rest stay empty
    EXPECT_EQ(list.GetValue(1, 1), "x");
    EXPECT_EQ(list.GetValue(2, 1), "");
    EXPECT_EQ(list.GetValue(5, 2), "e");
    // More values than columns: the extra ones are dropped.
    list.UpdateItem("1\t2\t3\t4\t5\t6\t7", 2);
    EXPECT_EQ(list.GetValue(5, 2), "5");
    // Dropped extra values never widen the grid.
    EXPECT_EQ(grid.MaxCols(), 5);
}

TEST_F(SpreadXTest, AddItemsAppendsAsAddItemDoesIntoBlankRowsAndBeyond)
{
    list.MinLines(4);
    list.Clear();
    fill(2);
    // Each GridRowLoad carries a row's tab-separated values and may carry a foreground colour;
    // only the second load sets one.
    std::vector<GridRowLoad> rows(3);
    for (int i = 0; i < 3; ++i)
        rows[size_t(i)].values = "n" + std::to_string(i + 3) + "\tv";
    rows[1].fore = QColor(0, 0, 190);
    // AddItems appends after the rows in use as AddItem does: it fills blank rows first and adds
    // rows only past them.
    list.AddItems(rows);
    EXPECT_EQ(list.Lines(), 5);
    EXPECT_EQ(grid.MaxRows(), 5);   // one blank row used, one added
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(col1(r), r <= 2 ? "r" + std::to_string(r) : "n" + std::to_string(r)) << r;
    EXPECT_EQ(list.GetValue(2, 4), "v");
    // Colours are read through the grid's current cell, so SetCol and SetRow pick the cell first;
    // rows[1] landed in row 4.
    grid.SetCol(1);
    grid.SetRow(4);
    EXPECT_EQ(grid.ForeColor(), QColor(0, 0, 190));
    // Rows that the batch added get the list's line height, and redrawing is switched back on once
    // the batch is done.
    EXPECT_EQ(grid.RowHeight(5), list.LineHeight());
    EXPECT_TRUE(grid.ReDraw());
    list.AddItem("after");
    EXPECT_EQ(col1(6), "after");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(SpreadXTest, UpdateItemReplacesTheWholeRowOrRefuses)
{
    list.Clear();
    fill(2);
    // UpdateItem replaces the whole row, so column 2 is emptied: "u" carries no second value.
    list.UpdateItem("u", 2);
    EXPECT_EQ(col1(2), "u");
    EXPECT_EQ(list.GetValue(2, 2), "");
    // Only rows 1 to Lines can be updated; 0, 3 and -1 each show one box and change no row.
    for (int bad : {0, 3, -1}) {
        list.UpdateItem("z", bad);
        expectOneError("更新行指定エラー");
    }
    EXPECT_EQ(col1(1), "r1");
    EXPECT_EQ(col1(2), "u");
}

TEST_F(SpreadXTest, RemoveItemKeepsMinLinesOrShrinks)
{
    list.MinLines(10);
    list.Clear();
    fill(3);
    // Removing row 2 moves r3 up and empties the freed row. With MinLines 10 the grid keeps its 10
    // rows.
    list.RemoveItem(2);
    EXPECT_EQ(col1(1), "r1");
    EXPECT_EQ(col1(2), "r3");
    EXPECT_EQ(col1(3), "");
    EXPECT_EQ(list.GetValue(2, 3), "");
    EXPECT_EQ(grid.MaxRows(), 10);
    EXPECT_EQ(list.Lines(), 2);

    list.Clear();
    fill(12);
    // Above MinLines the grid shrinks along with the rows in use, from 12 rows to 11.
    list.RemoveItem(1);
    EXPECT_EQ(grid.MaxRows(), 11);
    EXPECT_EQ(col1(1), "r2");
    EXPECT_EQ(col1(11), "r12");

    // An out-of-range remove, unlike a bad insert or update, is ignored without a box and leaves
    // the row counts as they were.
    for (int bad : {0, 12, -3}) {
        list.RemoveItem(bad);
        EXPECT_EQ(list.Lines(), 11);
        EXPECT_EQ(grid.MaxRows(), 11);
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(SpreadXTest, NegativeMinLinesChangesNothing)
{
    list.MinLines(7);
    list.Clear();
    fill(2);
    // A negative count is ignored, and the getter still gives 7.
    list.MinLines(-1);
    EXPECT_EQ(list.MinLines(), 7);
    EXPECT_EQ(grid.MaxRows(), 7);
    // Raising MinLines adds blank rows, and they take the list's line height.
    list.MinLines(12);
    EXPECT_EQ(grid.MaxRows(), 12);
    EXPECT_DOUBLE_EQ(grid.RowHeight(12), list.LineHeight());
}

TEST_F(SpreadXTest, LineHeightGoesToEveryRowAndToRowsAddedLater)
{
    list.MinLines(3);
    list.Clear();
    // A LineHeight set after Clear reaches the blank rows that exist already, and also rows
    // appended later, such as row 5 from fill.
    list.LineHeight(31);
    for (int r = 1; r <= 3; ++r)
        EXPECT_DOUBLE_EQ(grid.RowHeight(r), 31) << r;
    fill(5);
    EXPECT_DOUBLE_EQ(grid.RowHeight(5), 31);
}

TEST_F(SpreadXTest, ComboFindIndexMatchesTheStartOfAnItemExactly)
{
    list.Clear();
    fill(1);
    // Row -1 addresses the whole column, so every cell of column 3 becomes a combo box with the
    // same three items.
    grid.SetCol(3);
    grid.SetRow(-1);
    grid.SetCellType(GridCellType::ComboBox);
    grid.SetTypeComboBoxList(QStringLiteral("01:東京\t02:大阪\t12:福岡"));

    struct Case { const char* key; int index; };
    // A key matches at the start of an item: "1" finds the item that starts with "12", while "2"
    // and "大阪" start no item and give -1, and so does the empty key.
    const Case cases[] = {{"02", 1}, {"01:東", 0}, {"1", 2}, {"2", -1}, {"大阪", -1}, {"02:大阪\t1", 1}, {"", -1}};
    for (const auto& c : cases) {
        // Selecting "12" first shows that a key with no match sets the selection to -1 and does
        // not leave the earlier one in place.
        list.SetComboFindIndex(3, 1, "12");   // something selected before
        list.SetComboFindIndex(3, 1, c.key);
        grid.SetCol(3);
        grid.SetRow(1);
        EXPECT_EQ(grid.TypeComboBoxCurSel(), c.index) << c.key;
    }
}

TEST_F(SpreadXTest, SelRangeReportsTheFirstRunOfSelectedRows)
{
    grid.SetOperationMode(GridOpRowMode);
    list.Clear();
    fill(8);
    int32_t s = 99, e = 99;
    EXPECT_FALSE(list.SelRange(s, e));
    EXPECT_EQ(s, -1);
    EXPECT_EQ(e, 0);

    auto* sm = grid.selectionModel();
    // Model indexes count from 0 while list rows count from 1, hence r - 1. Rows 3, 4 and 7 form
    // two runs, and only the first, 3 to 4, is reported.
    for (int r : {3, 4, 7})
        sm->select(grid.model()->index(r - 1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(list.SelRange(s, e));
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 4);
}

TEST_F(SpreadXTest, LockColoursAndValuesAddressCellsRowsAndColumns)
{
    list.Clear();
    fill(3);
    list.SetLockCell(true);                 // everything, rows to come included
    // Unlocking after the lock of everything leaves only this one cell editable.
    list.SetLockCell(false, 2, 2, 2, 2);
    // The test expects VbColor(0xC0FFFF) to read as (255, 255, 192), so the low byte is taken as
    // red.
    list.SetBackColor(VbColor(0xC0FFFF));   // whole grid
    list.SetForeColor(Qt::blue, 3);         // row 3
    auto lockOf = [&](int c, int r) { grid.SetCol(c); grid.SetRow(r); return grid.Lock(); };
    EXPECT_TRUE(lockOf(1, 1));
    EXPECT_FALSE(lockOf(2, 2));
    EXPECT_TRUE(lockOf(2, 3));
    // Row 4 is added after the whole-grid lock and colour were set, and it still gets both.
    list.AddItem("r4");
    EXPECT_TRUE(lockOf(5, 4));
    grid.SetCol(1);
    grid.SetRow(4);
    EXPECT_EQ(grid.BackColor(), QColor(255, 255, 192));
    grid.SetRow(3);
    EXPECT_EQ(grid.ForeColor(), QColor(Qt::blue));
    grid.SetRow(2);
    EXPECT_NE(grid.ForeColor(), QColor(Qt::blue));

    // SetValue stores the Variant's text form: "12.5", and "7" for an integer, with no decimal
    // part.
    list.SetValue(4, 2, Variant(12.5));
    EXPECT_EQ(list.GetValue(4, 2), "12.5");
    list.SetValue(4, 2, Variant(7));
    EXPECT_EQ(list.GetValue(4, 2), "7");
}

TEST_F(SpreadXTest, CopyItemDuplicatesTheActiveRowBelowIt)
{
    list.Clear();
    list.AddItem("a\t1");
    list.AddItem("b\t2");
    list.AddItem("c\t3");
    list.ActiveCell(2, 2);
    // CopyItem(n) inserts a copy of the active row at row n + 1 and makes the copy active, keeping
    // the active column: row 2 is copied to row 3.
    list.CopyItem(2);
    EXPECT_EQ(list.Lines(), 4);
    EXPECT_EQ(col1(2), "b");
    EXPECT_EQ(col1(3), "b");
    EXPECT_EQ(list.GetValue(2, 3), "2");
    EXPECT_EQ(col1(4), "c");
    EXPECT_EQ(grid.ActiveRow(), 3);
    EXPECT_EQ(grid.ActiveCol(), 2);

    // A row number past the rows in use: one box, and no row overwritten.
    list.CopyItem(9);
    expectOneError("挿入行指定エラー");
    EXPECT_EQ(list.Lines(), 4);
    EXPECT_EQ(col1(4), "c");

    // Another row than the active one: the copy goes into the inserted row
    // and leaves every row in use as it was.
    list.ActiveCell(1, 1);   // a
    list.CopyItem(3);        // blank row 4, the copy of a lands there
    const char* want[] = {"a", "b", "b", "a", "c"};
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(col1(r), want[r - 1]) << r;
    EXPECT_EQ(grid.ActiveRow(), 4);
    list.ActiveCell(4, 1);   // a
    list.CopyItem(1);        // inserted above the active row, which moves down
    const char* want2[] = {"a", "a", "b", "b", "a", "c"};
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(col1(r), want2[r - 1]) << r;
    // The copy becomes the active row, here row 2, even though the copied row sat below it.
    EXPECT_EQ(grid.ActiveRow(), 2);
}

// The grid keeps max(Lines, MinLines) rows whatever sequence of calls comes.
TEST_F(SpreadXTest, RandomOperationsKeepTheRowCountInvariant)
{
    // The fixed seed makes every run take the same steps, so a failing step number can be
    // reproduced.
    std::mt19937 rng(20261214);
    list.MinLines(4);
    list.Clear();
    std::vector<std::string> model;   // expected column-1 values of the rows in use
    int serial = 0;
    for (int step = 0; step < 3000; ++step) {
        const int op = int(rng() % 100);
        const int lines = list.Lines();
        std::string what;
        if (op < 40) {
            const std::string v = "v" + std::to_string(++serial);
            if (rng() % 2) {
                list.AddItem(v);
                model.push_back(v);
                what = "append";
            } else {
                // Positions are drawn up to lines + 2. 0 and lines + 2 test the refusals, which
                // must leave the model untouched.
                const int at = int(rng() % (lines + 3));   // sometimes out of range
                list.AddItem(v, at);
                if (at >= 1 && at <= lines + 1)
                    model.insert(model.begin() + (at - 1), v);
                what = "insert " + std::to_string(at);
            }
        } else if (op < 75) {
            const int at = int(rng() % (lines + 2));
            list.RemoveItem(at);
            if (at >= 1 && at <= lines)
                model.erase(model.begin() + (at - 1));
            what = "remove " + std::to_string(at);
        } else if (op < 85) {
            const int m = int(rng() % 15) - 1;
            list.MinLines(m);
            what = "minlines " + std::to_string(m);
        } else if (op < 88) {
            list.Clear();
            model.clear();
            what = "clear";
        } else if (op < 93) {
            // The source is whatever row the grid has active, and earlier copies move it. A source
            // outside the rows in use makes the model expect an empty row.
            const int src = grid.ActiveRow();
            const int at = int(rng() % (lines + 2));   // copy after row `at`
            const std::string copied = src >= 1 && src <= lines ? model[size_t(src - 1)] : "";
            list.CopyItem(int16_t(at));
            // CopyItem(at) inserts at row at + 1, so only values of at from 0 to lines are
            // accepted.
            if (at + 1 >= 1 && at + 1 <= lines + 1) {
                model.insert(model.begin() + at, copied);
                ASSERT_EQ(grid.ActiveRow(), at + 1) << "step " << step;
            }
            what = "copy after " + std::to_string(at) + " from " + std::to_string(src);
        } else {
            const int at = int(rng() % (lines + 2));
            const std::string v = "u" + std::to_string(++serial);
            list.UpdateItem(v, at);
            if (at >= 1 && at <= lines)
                model[size_t(at - 1)] = v;
            what = "update " + std::to_string(at);
        }
        // Refusals show boxes, and clearing them on every step keeps the record from growing over
        // the 3000 steps.
        MsgBoxService::clear();
        ASSERT_EQ(list.Lines(), int(model.size())) << "step " << step << " " << what;
        ASSERT_EQ(grid.MaxRows(), std::max(list.Lines(), list.MinLines())) << "step " << step << " " << what;
        // Full row contents are compared every 50 steps and after each remove, because a remove
        // shifts rows up and must leave the freed row empty.
        if (step % 50 == 0 || what.rfind("remove", 0) == 0) {
            for (int r = 1; r <= grid.MaxRows(); ++r)
                ASSERT_EQ(col1(r), r <= int(model.size()) ? model[size_t(r - 1)] : "")
                    << "step " << step << " " << what << " row " << r;
        }
    }
}

// ---- named items ------------------------------------------------------------

class SpreadXLayoutTest : public SpreadXTest {};

TEST_F(SpreadXLayoutTest, LayoutTextSplitsIntoLinesAndNames)
{
    struct Case {
        const char* layout;
        int lines;
        std::vector<std::vector<std::string>> names;   // [line][col] for columns 1..3
        std::string header1;
    };
    // A tab separates names on a line, and a carriage return starts a new line. A semicolon splits
    // a line only when that line holds no tab. Names are trimmed, a trailing carriage return adds
    // no line, and at most three lines are kept. Header 1 joins column 1's names with carriage
    // returns.
    const Case cases[] = {
        {"A\tB\rC;D", 2, {{"A", "B", ""}, {"C", "D", ""}}, "A\rC"},
        {"A;B\tC", 1, {{"A;B", "C", ""}}, "A;B"},
        {"A\tLONGNAME", 1, {{"A", "LONGNAME", ""}}, "A"},
        {" A \t\tC\r", 1, {{"A", "", "C"}}, "A"},
        {"a\rb\rc\rd", 3, {{"a", "", ""}, {"b", "", ""}, {"c", "", ""}}, "a\rb\rc"},
        {"", 0, {}, ""},
        {"1\t2\t3\t4\t5\t6\t7", 1, {{"1", "2", "3"}}, "1"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(list.InitRowLayout(c.layout)) << c.layout;
        for (int line = 1; line <= 3; ++line)
            for (int col = 1; col <= 3; ++col) {
                const std::string want = line <= int(c.names.size()) ? c.names[size_t(line - 1)][size_t(col - 1)] : "";
                EXPECT_EQ(list.GetItemNameAtRow(int16_t(col), int16_t(line)), want)
                    << c.layout << " @" << col << "," << line;
            }
        QString header;
        // Row 0 addresses the column header.
        ASSERT_TRUE(grid.GetText(1, 0, header));
        EXPECT_EQ(header.toStdString(), c.header1) << c.layout;
    }
    EXPECT_EQ(list.GetItemNameAtRow(6, 1), "");   // outside the layout
}

TEST_F(SpreadXLayoutTest, ItemLookupIgnoresCaseAndReportsUnknownNames)
{
    list.InitRowLayout("A\tB\rC;D");
    int16_t x = 9, y = 9;
    list.GetItemPosAtRow("b", x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(list.GetColPosAtRow("d"), 2);
    EXPECT_EQ(list.GetLinePosAtRow("D"), 2);
    EXPECT_TRUE(MsgBoxService::shown().empty());

    // An unknown name sets both outputs to 0 and shows one box naming the caller and the name.
    list.GetItemPosAtRow("ZZ", x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    expectOneError("GetItemPosAtRow\r項目名 'ZZ' は存在しません。");

    // An empty name finds the first slot without a name.
    list.GetItemPosAtRow("", x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 1);
}

TEST_F(SpreadXLayoutTest, SecondLineItemsMakeTheCellHoldThreeLines)
{
    list.InitRowLayout("A\tB\rC;D");
    list.Clear();
    list.AddItem("");
    Variant x("X   ");
    std::optional<int32_t> row = 1;
    // The row is passed as an optional that is set here, and x comes back trimmed.
    list.SetItemIntoRow("c", x, row);
    EXPECT_EQ(x.toString(), "X");   // given back trimmed
    // Line-2 items live in the same cell as the line-1 item, as three parts split by carriage
    // returns, so C alone gives "\rX\r".
    EXPECT_EQ(list.GetValue(1, 1), "\rX\r");
    EXPECT_EQ(list.GetItemFromRow("C", 1), "X");
    EXPECT_EQ(list.GetItemFromRow("A", 1), "");

    list.SetItemIntoRow("A", Variant("top"), 1);
    EXPECT_EQ(list.GetValue(1, 1), "top\rX\r");
    // Emptying the only line-2 item shrinks the cell to its line-1 text, and emptying that as well
    // leaves the cell empty.
    list.SetItemIntoRow("C", Variant(""), 1);
    EXPECT_EQ(list.GetValue(1, 1), "top");
    list.SetItemIntoRow("A", Variant(""), 1);
    EXPECT_EQ(list.GetValue(1, 1), "");

    // A third line in the cell that a two-line layout does not know is dropped.
    list.SetValue(2, 1, "b\rd\rstray");
    list.SetItemIntoRow("D", Variant("d2"), 1);
    // The write rebuilds the cell from the lines the layout knows, so "stray" is gone.
    EXPECT_EQ(list.GetValue(2, 1), "b\rd2\r");
}

TEST_F(SpreadXLayoutTest, RowsOutsideTheRowsInUseAreRefused)
{
    list.InitRowLayout("A\tB");
    list.Clear();
    list.AddItem("a\tb");
    // A row outside 1 to Lines gives an empty result and one box; row 2 is past the single row in
    // use.
    EXPECT_EQ(list.GetItemFromRow("A", 2), "");
    expectOneError("行指定エラー");
    list.SetItemIntoRow("A", Variant("z"), 0);
    expectOneError("行指定エラー");
    EXPECT_EQ(list.GetAllItemsFromRow(5), "");
    expectOneError("行指定エラー");
    list.SetAllItemsIntoRow("q", 2);
    expectOneError("行指定エラー");
    // An unknown name is reported through GetItemPosAtRow, and the cell keeps its "a".
    list.SetItemIntoRow("nope", Variant("z"), 1);
    expectOneError("GetItemPosAtRow\r項目名 'nope' は存在しません。");
    EXPECT_EQ(list.GetValue(1, 1), "a");

    // Row left out: the grid's current row is meant and handed back.
    grid.SetRow(1);
    // An empty optional means the grid's current row, and that row number is written back into it.
    std::optional<int32_t> row;
    EXPECT_EQ(list.GetItemFromRow("B", row), "b");
    EXPECT_EQ(row, 1);
}

TEST_F(SpreadXLayoutTest, AllItemsRoundTripThroughAMultiLineRow)
{
    list.InitRowLayout("A\tB\tC\rD\tE");
    list.Clear();
    // AddMultilineRow splits the text by the layout's lines and tabs and packs each column's lines
    // into one cell. Column 3 has no line-2 item, so it holds just "3".
    list.AddMultilineRow("1\t2\t3\r4\t5");
    ASSERT_EQ(list.Lines(), 1);
    EXPECT_EQ(list.GetValue(1, 1), "1\r4\r");
    EXPECT_EQ(list.GetValue(3, 1), "3");
    // Three lines of MaxCols items; unnamed slots give the first unnamed
    // slot's text (line 2, column 3: empty here).
    EXPECT_EQ(list.GetAllItemsFromRow(1), "1\t2\t3\t\t\t\r4\t5\t\t\t\t\r\t\t\t\t\t\r");

    // Inserted at row 1, the new row pushes the earlier row down to row 2. A line without a tab
    // splits on its semicolon, which puts "y" in B.
    list.AddMultilineRow("x;y", 1);
    EXPECT_EQ(list.Lines(), 2);
    EXPECT_EQ(list.GetItemFromRow("B", 1), "y");
    EXPECT_EQ(list.GetItemFromRow("A", 2), "1");

    // Row 7 is past Lines + 1, so the insert shows its error and the write that follows shows a
    // row error: two boxes, and no row is added.
    list.AddMultilineRow("bad", 7);
    ASSERT_EQ(MsgBoxService::shown().size(), 2u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "挿入行指定エラー");
    EXPECT_EQ(MsgBoxService::shown()[1].text, "行指定エラー");
    EXPECT_EQ(list.Lines(), 2);
}

} // namespace

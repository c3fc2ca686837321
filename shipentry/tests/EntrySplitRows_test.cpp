// Split deliveries on the entry list: 行複写 and 行削除 click by click, the
// delete of a saved copy's line with its attached rows, and a copy
// registered by 出荷登録 together with its source.
//
// The base, customer C1 (no EDI output), every line shipping 2024-11-05,
// arriving 2024-11-06; the list shows, in this order:
//   row 1  1001-1-1  item-added, order line instruction 10, the line's
//                    instruction 10, shipping 3
//   row 2  1001-1-2  a saved copy of it: instruction 0, shipping 0, two
//                    attached QVSP0012 rows
//   row 3  1002-1-1  basic method, instruction 5, shipping 5
//   row 4  1003-1-1  item-added, the only line of its order line,
//                    instruction 0, shipping 0
// Column 18 (what a row may ship) is 10 on rows 1 and 2, 5 and 0 below.
#include "EntryDb.h"

#include "SC030111Entry.h"
#include "ListScreenFixture.h"
#include "bListRow.h"
#include "bSC030111.h"
#include "bSC030111Entry.h"
#include "bSC030310.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace {

class SplitRows : public ListScreenDb<EntryDb, SC030111Entry> {
protected:
    void Populate(DbConnection& db) override
    {
        AddCompanyAndC1(db);
        struct OrderSpec { double accNo; const char* product; int odrType; std::vector<double> lines; };
        for (const OrderSpec& os : {OrderSpec{1001, "A-1", 1, {3, 0}}, OrderSpec{1002, "B-2", 0, {5}},
                                    OrderSpec{1003, "C-3", 1, {0}}}) {
            const DemoProduct p = ProductOf("C1", std::string("H") + os.product, "PART", os.product, 100);
            Add(db, p);
            DemoOrderLine l = OrderLineOf(os.accNo == 1003 ? 0 : os.lines.front() == 3 ? 10 : 5, {});
            l.payNo = "PN";
            for (double qty : os.lines) {
                DemoShipment s = ShipmentOf(qty, std::string("K") + os.product);
                s.indVal = qty == 0 ? 0 : -1;
                s.attachedRows = os.accNo == 1001 && qty == 0 ? 2 : 0;
                l.shipments.push_back(s);
            }
            DemoOrder o = OrderOf(p, os.accNo, os.odrType, std::string("ODR-") + os.product, {l});
            o.accDate = "20241101";
            if (os.accNo == 1003)
                o.accVal = 1;
            Add(db, o);
        }
        for (const std::string& sql : setup)
            ASSERT_TRUE(db.ExecuteNative(sql)) << sql;
    }

    void SetUp() override
    {
        EntryDb::SetUp();
        SetListConditions("C1", "得意先一");
        ListShippedMode = 0;
    }
    void TearDown() override
    {
        SetTransactionHookForTest({});
        ListScreenDb::TearDown();
    }

    void open()
    {
        ShownList::open();
        MsgBoxService::clear();
    }
    // The row as the user picks it: active and the only one selected.
    void pick(int r) { ClickCell(grid(), ColShpDate, r); }
    std::vector<int> selectedRows()
    {
        std::vector<int> rows;
        for (int r = 1; r <= list->RowCount(); ++r)
            if (grid()->IsSelected(1, r))
                rows.push_back(r);
        return rows;
    }
    // Instruction, quantity, ShpSubNo, what the row may ship, source line.
    std::string rowLook(int r)
    {
        return cell(ColIndVal, r) + "/" + cell(ColShpVal, r) + "/" + cell(ColShpSubNo, r) + "/"
               + cell(ColRemainInd, r) + "/" + cell(ColSrcShpSubNo, r);
    }
    std::vector<std::string> rowLooks()
    {
        std::vector<std::string> looks;
        for (int r = 1; r <= list->RowCount(); ++r)
            looks.push_back(cell(ColAccNo, r) + ":" + rowLook(r));
        return looks;
    }
    std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (const MsgBoxRecord& b : MsgBoxService::shown())
            texts.push_back(b.text);
        return texts;
    }
    static std::string Lines(double accNo)
    {
        std::string all;
        for (const std::string& r : Rows("SELECT ShpSubNo, IndVal, ShpVal, ShpSts, DpoFlg FROM QVSP0010 WHERE AccNo = "
                                         + DecimalText(accNo) + " ORDER BY ShpSubNo"))
            all += r + "\n";
        return all;
    }

    std::vector<std::string> setup;   // native statements before the database opens
};

// The rows as the list loads them (ShpSubNo, source and row state as text).
const std::vector<std::string> kLoaded = {"1001:10/3/1/10/1", "1001:0/0/2/10/2", "1002:5/5/1/5/1",
                                          "1003:0/0/1/0/1"};

struct Step {
    enum Kind { Copy, Delete, Qty, Sql } kind;
    int row = 0;
    double qty = 0;
    MsgAnswer answer = MsgAnswer::None;   // the confirmation's answer
    const char* sql = "";
};

struct SplitCase {
    const char* name;
    std::vector<std::string> setup;
    std::vector<Step> steps;
    std::vector<std::string> boxes;   // texts shown, in order ("" for a box not checked)
    std::vector<std::string> rows;    // rowLooks afterwards
    int active;                       // active row afterwards
    std::string lines1001;            // live and deleted lines of order 1001 afterwards, "" unchanged
    int attached;                     // QVSP0012 rows of 1001-1-2 afterwards
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Catalogue messages end with the carriage return before their extra text.
const char* const k73 = "複写したもので、出荷数=0のもののみ、削除可能です\r";
const char* const kAnswered = "このデータは納期回答済です。\r\n削除すると納期回答からも削除されますがよろしいですか？";
const std::string kLinesWithout2 = "ShpSubNo=1|IndVal=10|ShpVal=3|ShpSts=1|DpoFlg=0|\n";

const SplitCase kCases[] = {
    {.name = "CopyTakesTheInstructionNoRowPlans",
     .steps = {{Step::Copy, 1}},
     .rows = {"1001:10/3/1/10/1", "1001:0/7//7/1", "1001:0/0/2/10/2", "1002:5/5/1/5/1", "1003:0/0/1/0/1"},
     .active = 2,
     .attached = 2},
    {.name = "CopyOfRowsPlanningAllGetsNothing",
     .steps = {{Step::Copy, 1}, {Step::Copy, 1}},
     .rows = {"1001:10/3/1/10/1", "1001:0/0//0/1", "1001:0/7//7/1", "1001:0/0/2/10/2", "1002:5/5/1/5/1",
              "1003:0/0/1/0/1"},
     .active = 2,
     .attached = 2},
    {.name = "CopyOfRowsPlanningMoreGetsNothing",
     .steps = {{Step::Copy, 1}, {Step::Qty, 1, 8}, {Step::Copy, 1}},
     .rows = {"1001:10/8/1/10/1", "1001:0/0//0/1", "1001:0/7//7/1", "1001:0/0/2/10/2", "1002:5/5/1/5/1",
              "1003:0/0/1/0/1"},
     .active = 2,
     .attached = 2},
    {.name = "BasicMethodIsNotCopied",
     .steps = {{Step::Copy, 3}},
     .boxes = {"選択されたデータは基本方式の為、行複写はできません"},
     .rows = kLoaded,
     .active = 3,
     .attached = 2},
    {.name = "UnsavedCopyOfZeroGoesWithoutAWrite",
     .steps = {{Step::Copy, 1}, {Step::Qty, 2, 0}, {Step::Delete, 2}},
     .rows = {"1001:10/3/1/10/1", "1001:0/0/2/17/2", "1002:5/5/1/5/1", "1003:0/0/1/0/1"},
     .active = 2,
     .attached = 2},
    {.name = "UnsavedCopyGoesOnlyOnceItShipsNothing",
     .steps = {{Step::Copy, 1}, {Step::Delete, 2}, {Step::Qty, 2, 0}, {Step::Delete, 2}},
     .boxes = {k73},
     .rows = {"1001:10/3/1/10/1", "1001:0/0/2/17/2", "1002:5/5/1/5/1", "1003:0/0/1/0/1"},
     .active = 2,
     .attached = 2},
    {.name = "LoadedRowWithInstructionStays",
     .steps = {{Step::Delete, 1}},
     .boxes = {k73},
     .rows = kLoaded,
     .active = 1,
     .attached = 2},
    // Row 2 copied (its copy is row 3, allotted 10 - 3), then row 2 refused
    // while that copy waits; once the copy is gone, row 2 and its line go,
    // the attached rows with it, and nothing is left to pass its share to.
    {.name = "SavedRowWaitsForItsUnsavedCopy",
     .steps = {{Step::Copy, 2}, {Step::Delete, 2}, {Step::Qty, 3, 0}, {Step::Delete, 3}, {Step::Delete, 2}},
     .boxes = {k73},
     .rows = {"1001:10/3/1/10/1", "1002:5/5/1/5/1", "1003:0/0/1/0/1"},
     .active = 2,
     .lines1001 = kLinesWithout2,
     .attached = 0},
    {.name = "LoneSavedRowStays",
     .steps = {{Step::Delete, 4}},
     .boxes = {"他に同一の注文データがない為、これ以上削除できません\r"},
     .rows = kLoaded,
     .active = 4,
     .attached = 2},
    {.name = "AnsweredLineKeptOnNo",
     .setup = {"UPDATE QVSP0010 SET AnsLimUmu = 3 WHERE AccNo = 1001 AND ShpSubNo = 2"},
     .steps = {{Step::Delete, 2, 0, MsgAnswer::No}},
     .boxes = {kAnswered},
     .rows = kLoaded,
     .active = 2,
     .attached = 2},
    // The share of the deleted row goes nowhere: the row below is of
    // another order.
    {.name = "AnsweredLineDeletedOnYes",
     .setup = {"UPDATE QVSP0010 SET AnsLimUmu = 3 WHERE AccNo = 1001 AND ShpSubNo = 2"},
     .steps = {{Step::Delete, 2, 0, MsgAnswer::Yes}},
     .boxes = {kAnswered},
     .rows = {"1001:10/3/1/10/1", "1002:5/5/1/5/1", "1003:0/0/1/0/1"},
     .active = 2,
     .lines1001 = kLinesWithout2,
     .attached = 0},
    // Instructed by another desk after the list was read: the line stays
    // and the row goes, as a row the list may no longer plan.
    {.name = "LineInstructedMeanwhileLeavesTheList",
     .steps = {{Step::Sql, 0, 0, MsgAnswer::None, "UPDATE QVSP0010 SET IndVal = 4 WHERE AccNo = 1001 AND ShpSubNo = 2"},
               {Step::Delete, 2}},
     .rows = {"1001:10/3/1/10/1", "1002:5/5/1/5/1", "1003:0/0/1/0/1"},
     .active = 2,
     .lines1001 = "ShpSubNo=1|IndVal=10|ShpVal=3|ShpSts=1|DpoFlg=0|\n"
                  "ShpSubNo=2|IndVal=4|ShpVal=0|ShpSts=1|DpoFlg=0|\n",
     .attached = 2},
    {.name = "RefusedDeleteKeepsLineRowsAndRow",
     .setup = {"CREATE TRIGGER F BEFORE DELETE ON QVSP0012 BEGIN SELECT RAISE(ABORT, 'QVSP0012 held'); END"},
     .steps = {{Step::Delete, 2}},
     .boxes = {""},
     .rows = kLoaded,
     .active = 2,
     .attached = 2},
};

class SplitRowsCase : public SplitRows, public ::testing::WithParamInterface<SplitCase> {
protected:
    void SetUp() override
    {
        setup = GetParam().setup;
        SplitRows::SetUp();
    }
};

TEST_P(SplitRowsCase, RowsBoxesAndLines)
{
    const SplitCase& c = GetParam();
    open();
    ASSERT_EQ(rowLooks(), kLoaded);
    const std::string before = Lines(1001);
    for (const Step& s : c.steps) {
        switch (s.kind) {
        case Step::Copy:
            pick(s.row);
            list->cmdAddRow->click();
            break;
        case Step::Delete:
            pick(s.row);
            if (s.answer != MsgAnswer::None)
                MsgBoxService::setNextAnswer(s.answer);
            list->cmdDelRow->click();
            break;
        case Step::Qty:
            list->SetCellValue(ColShpVal, s.row, DecimalText(s.qty));
            break;
        case Step::Sql:
            ASSERT_TRUE(DBExecute(s.sql));
            break;
        }
    }
    const std::vector<MsgBoxRecord>& shown = MsgBoxService::shown();
    ASSERT_EQ(shown.size(), c.boxes.size()) << ::testing::PrintToString(boxTexts());
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (!c.boxes[i].empty())
            EXPECT_EQ(shown[i].text, c.boxes[i]) << i;
    EXPECT_EQ(rowLooks(), c.rows);
    EXPECT_EQ(list->txtRecCnt->text().toStdString(), std::to_string(c.rows.size()));
    EXPECT_EQ(grid()->ActiveRow(), c.active);
    EXPECT_EQ(Lines(1001), c.lines1001.empty() ? before : c.lines1001);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0012 WHERE AccNo = 1001 AND ShpSubNo = 2"),
              std::to_string(c.attached));
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitRowsCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SplitCase>& i) { return std::string(i.param.name); });

// Order 1003 of neither method: its row without instruction is blue and
// locked, and may be copied.
class SplitRowsOtherMethod : public SplitRows {
protected:
    SplitRowsOtherMethod() { setup = {"UPDATE QVAC0010 SET OdrType = 2 WHERE AccNo = 1003"}; }
};

TEST_F(SplitRowsOtherMethod, CopyShowsAsItsSourceAndIsTheOneRowChosen)
{
    open();
    // The copy's instruction shows with three decimals; both rows look
    // like the source: black and editable, or blue, locked and bordered.
    pick(1);
    list->cmdAddRow->click();
    grid()->SetCol(ColIndVal);
    grid()->SetRow(2);
    EXPECT_EQ(grid()->Text().toStdString(), "0.000");
    for (int r : {1, 2}) {
        grid()->SetCol(1);
        grid()->SetRow(r);
        EXPECT_EQ(grid()->ForeColor(), QColor(0, 0, 0)) << r;
        EXPECT_FALSE(CellLocked(grid(), ColShpVal, r)) << r;
    }
    EXPECT_EQ(selectedRows(), std::vector<int>({2}));
    pick(5);
    list->cmdAddRow->click();
    for (int r : {5, 6}) {
        grid()->SetCol(1);
        grid()->SetRow(r);
        EXPECT_EQ(grid()->ForeColor(), EntryBasicMethodColor()) << r;
        EXPECT_TRUE(CellLocked(grid(), ColShpVal, r)) << r;
        EXPECT_EQ(CellBack(grid(), ColShpDate, r), LockedCellColor()) << r;
    }

    // Whatever was chosen before, the copy is the one row chosen after.
    for (bool anotherChosen : {true, false}) {
        pick(1);
        if (anotherChosen)
            selectRows({4});
        else
            selectRows({});
        list->cmdAddRow->click();
        EXPECT_EQ(grid()->ActiveRow(), 2);
        EXPECT_EQ(selectedRows(), std::vector<int>({2}));
    }
    EXPECT_EQ(list->txtRecCnt->text(), "8");

    // Several rows selected, or none in the list: nothing is copied.
    selectRows({1, 5});
    list->cmdAddRow->click();
    list->cmdDelRow->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>(2, "複数行の指定は出来ません"));
    EXPECT_EQ(list->RowCount(), 8);
    list->spdList.Clear();
    MsgBoxService::clear();
    list->cmdAddRow->click();
    list->cmdDelRow->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>(2, "有効な行を選択してください\r"));
}

// After a copy the highlight is on the copy, and what acts on the chosen
// row acts on it: 詳　細 refuses it as not saved yet, 行削除 refuses it while
// it ships something and takes it once it ships nothing, and Enter goes on
// from it. Row 2, a saved line, is copied; its copy is row 3.
TEST_F(SplitRows, AfterACopyTheButtonsAndEnterActOnTheCopy)
{
    open();
    pick(2);
    list->cmdAddRow->click();
    ASSERT_EQ(rowLook(3), "0/7//7/2");
    EXPECT_EQ(grid()->ActiveRow(), 3);
    EXPECT_EQ(selectedRows(), std::vector<int>({3}));

    DetailRequested = 0;
    list->cmdDetail->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>({"まだ未登録のデータなので、詳細を表示できません\r"}));
    EXPECT_EQ(DetailRequested, 0);
    EXPECT_TRUE(list->isVisible());

    MsgBoxService::clear();
    list->cmdDelRow->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>({k73}));
    list->SetCellValue(ColShpVal, 3, "0");
    MsgBoxService::clear();
    list->cmdDelRow->click();
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(rowLooks(), kLoaded);

    pick(2);
    list->cmdAddRow->click();
    enterRound(1);
    EXPECT_EQ(grid()->ActiveRow(), 4);
}

// The last row deleted: the grid's active row falls back on a row still in
// the list, and the share goes nowhere.
class SplitRowsLastRow : public SplitRows {
protected:
    SplitRowsLastRow()
    {
        setup = {"INSERT INTO QVSP0012 (AccNo, AccSubNo, ShpSubNo) VALUES (1003, 1, 1)",
             "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, AccHinCD, PayKeyNo, IndVal, ShpVal, "
             "ShpDate, ArvExpDate, LimDate, DenKBN, ShpKBN, ShpSts, AnsLimUmu, DpoFlg) SELECT AccNo, 2, AccSubNo, "
             "CustCD, OdrNo, AccHinCD, PayKeyNo, IndVal, ShpVal, ShpDate, ArvExpDate, LimDate, DenKBN, ShpKBN, "
             "ShpSts, AnsLimUmu, DpoFlg FROM QVSP0010 WHERE AccNo = 1003"};
    }
};

TEST_F(SplitRowsLastRow, DeletingTheLastRow)
{
    open();
    ASSERT_EQ(list->RowCount(), 5);
    pick(5);
    list->cmdDelRow->click();
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(list->RowCount(), 4);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE AccNo = 1003"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0012 WHERE AccNo = 1003"), "1");
    EXPECT_LE(grid()->ActiveRow(), 4);
    // The one left is now alone.
    pick(4);
    list->cmdDelRow->click();
    EXPECT_EQ(boxTexts(), std::vector<std::string>({"他に同一の注文データがない為、これ以上削除できません\r"}));
}

// ---- the line of a saved copy, without a window ------------------------------

struct DeleteCase {
    const char* name;
    const char* native;       // statement before the delete ("" none)
    int refuseBegin, refuseCommit;
    CopiedLineDeletion result;
    int lines, attached;      // rows of 1001-1-2 and its QVSP0012 rows afterwards
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

const DeleteCase kDeletes[] = {
    {"LineAndAttachedRowsGo", "", 0, 0, CopiedLineDeletion::Deleted, 0, 0},
    {"RefusedLineDeleteKeepsAll",
     "CREATE TRIGGER F BEFORE DELETE ON QVSP0010 BEGIN SELECT RAISE(ABORT, 'held'); END", 0, 0,
     CopiedLineDeletion::Refused, 1, 2},
    {"RefusedAttachedDeleteKeepsAll",
     "CREATE TRIGGER F BEFORE DELETE ON QVSP0012 BEGIN SELECT RAISE(ABORT, 'held'); END", 0, 0,
     CopiedLineDeletion::Refused, 1, 2},
    {"RefusedBeginKeepsAll", "", 1, 0, CopiedLineDeletion::Refused, 1, 2},
    {"RefusedCommitKeepsAll", "", 0, 1, CopiedLineDeletion::Refused, 1, 2},
    {"ShippedLineIsNotDeleted", "UPDATE QVSP0010 SET ShpSts = 3 WHERE AccNo = 1001 AND ShpSubNo = 2", 0, 0,
     CopiedLineDeletion::NotDeletable, 1, 2},
    {"InstructedLineIsNotDeleted", "UPDATE QVSP0010 SET IndVal = 1 WHERE AccNo = 1001 AND ShpSubNo = 2", 0, 0,
     CopiedLineDeletion::NotDeletable, 1, 2},
    {"DeletedLineIsNotDeleted", "UPDATE QVSP0010 SET DpoFlg = 1 WHERE AccNo = 1001 AND ShpSubNo = 2", 0, 0,
     CopiedLineDeletion::NotDeletable, 1, 2},
};

class CopiedLineDelete : public SplitRows, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(CopiedLineDelete, OneTransaction)
{
    const DeleteCase& c = GetParam();
    if (*c.native)
        Native(c.native);
    int begins = 0, commits = 0;
    SetTransactionHookForTest([&](TransactionStep s) {
        return s == TransactionStep::Begin ? ++begins != c.refuseBegin : ++commits != c.refuseCommit;
    });
    EXPECT_EQ(DeleteCopiedShipmentRecord(1001, 1, 2), c.result);
    SetTransactionHookForTest({});
    EXPECT_FALSE(DBInTransaction());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE AccNo = 1001 AND ShpSubNo = 2"), std::to_string(c.lines));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0012 WHERE AccNo = 1001 AND ShpSubNo = 2"),
              std::to_string(c.attached));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM QVSP0010 WHERE AccNo = 1001 AND ShpSubNo = 1"), "1");
    EXPECT_EQ(MsgBoxService::shown().empty(), c.result != CopiedLineDeletion::Refused);
}

INSTANTIATE_TEST_SUITE_P(Cases, CopiedLineDelete, ::testing::ValuesIn(kDeletes),
                         [](const ::testing::TestParamInfo<DeleteCase>& i) { return std::string(i.param.name); });

// ---- a copy registered with its source ------------------------------------------

// Order 1001 also holds line 2 of order line 2 (not selected) and line 5,
// deleted: the saved copy takes 6. The source row is registered first; the
// copy below it is of the same order line, so no remainder line is made
// for it, and the copy's own registration leaves no instruction over.
class SplitRowsRegistered : public SplitRows {
protected:
    SplitRowsRegistered()
    {
        setup = {"DELETE FROM QVSP0012", "DELETE FROM QVSP0010 WHERE AccNo IN (1002, 1003) OR ShpSubNo = 2",
             "INSERT INTO QVAC0020 (AccNo, AccSubNo, LimDate, IndVal, ShpVal, DpoFlg) "
             "VALUES (1001, 2, '20241110', 5, 0, 0)",
             "UPDATE QVAC0010 SET AccVal = 15, ZanVal = 15 WHERE AccNo = 1001",
             "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, AccHinCD, PayKeyNo, PayDstCD, IndVal, "
             "ShpVal, ShpDate, ArvExpDate, LimDate, DenKBN, ShpKBN, ShpSts, AnsLimUmu, CurrCD, DpoFlg) "
             "SELECT AccNo, 2, 2, CustCD, OdrNo, AccHinCD, 'KB', PayDstCD, 5, 5, ShpDate, ArvExpDate, LimDate, "
             "DenKBN, ShpKBN, ShpSts, AnsLimUmu, CurrCD, DpoFlg FROM QVSP0010 WHERE AccNo = 1001",
             "INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, OdrNo, ShpSts, DpoFlg) "
             "VALUES (1001, 5, 1, 'C1', 'ODR-A-1', 1, 1)"};
    }
};

TEST_F(SplitRowsRegistered, CopyAndSourceRegisteredTogether)
{
    open();
    ASSERT_EQ(rowLooks(), std::vector<std::string>({"1001:10/3/1/10/1", "1001:5/5/2/5/2"}));

    pick(1);
    list->cmdAddRow->click();
    ASSERT_EQ(rowLook(2), "0/7//7/1");
    list->SetCellValue(ColShpVal, 1, "4");
    list->SetCellValue(ColShpVal, 2, "6");
    selectRows({1, 2});
    list->cmdRegist->click();

    ASSERT_EQ(MsgBoxService::shown().size(), 1u) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(MsgBoxService::shown()[0].text, Summary(false, 1, 1, 2, 0, 0));
    EXPECT_EQ(Lines(1001), "ShpSubNo=1|IndVal=10|ShpVal=4|ShpSts=3|DpoFlg=0|\n"
                           "ShpSubNo=2|IndVal=5|ShpVal=5|ShpSts=1|DpoFlg=0|\n"
                           "ShpSubNo=5|IndVal=0|ShpVal=0|ShpSts=1|DpoFlg=1|\n"
                           "ShpSubNo=6|IndVal=0|ShpVal=6|ShpSts=3|DpoFlg=0|\n");
    EXPECT_EQ(Value("SELECT ShpVal FROM QVAC0020 WHERE AccNo = 1001 AND AccSubNo = 1"), "10");
    EXPECT_EQ(Value("SELECT ZanVal FROM QVAC0010 WHERE AccNo = 1001"), "5");
    EXPECT_EQ(Value("SELECT AccSubNo FROM QVSP0010 WHERE AccNo = 1001 AND ShpSubNo = 6"), "1");
    // The list read again: only line 2 is left to ship.
    EXPECT_EQ(rowLooks(), std::vector<std::string>({"1001:5/5/2/5/2"}));
}

// 出荷登録 right after a copy registers the copy, the row chosen: it is
// saved as a line of its own and shipped, and the source, not chosen,
// stays a line to ship as it was.
TEST_F(SplitRowsRegistered, TheChosenCopyIsSavedAndRegistered)
{
    open();
    pick(1);
    list->cmdAddRow->click();
    ASSERT_EQ(rowLook(2), "0/7//7/1");
    ASSERT_EQ(selectedRows(), std::vector<int>({2}));
    list->cmdRegist->click();

    ASSERT_EQ(MsgBoxService::shown().size(), 1u) << ::testing::PrintToString(boxTexts());
    EXPECT_EQ(MsgBoxService::shown()[0].text, Summary(false, 1, 0, 1, 0, 0));
    EXPECT_EQ(Lines(1001), "ShpSubNo=1|IndVal=10|ShpVal=3|ShpSts=1|DpoFlg=0|\n"
                           "ShpSubNo=2|IndVal=5|ShpVal=5|ShpSts=1|DpoFlg=0|\n"
                           "ShpSubNo=5|IndVal=0|ShpVal=0|ShpSts=1|DpoFlg=1|\n"
                           "ShpSubNo=6|IndVal=0|ShpVal=7|ShpSts=3|DpoFlg=0|\n");
    EXPECT_EQ(Value("SELECT ShpVal FROM QVAC0020 WHERE AccNo = 1001 AND AccSubNo = 1"), "7");
    // Read again: the source may now ship what the copy left of the line.
    EXPECT_EQ(rowLooks(), std::vector<std::string>({"1001:10/3/1/3/1", "1001:5/5/2/5/2"}));
}

} // namespace

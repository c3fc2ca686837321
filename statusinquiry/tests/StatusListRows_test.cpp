// The status list's rows and query: one line per row of the mark table and
// its boundaries as the grid shows them (mark, quantity, red or not), and
// the conditions matched literally, together, in the list's order.
#include "GridControl.h"
#include "SC030210.h"
#include "StatusListDb.h"
#include "bSC030210.h"

#include <QLineEdit>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The foreground colour that marks a row as red in the grid.
const QColor kRed(255, 0, 0);

// Lines named by their delivery key; today is 2026-12-14.
class StatusMarks : public StatusListDb {
protected:
    // Order 100 is open and order 200 is shipped in full. Account number 300 gets no order row.
    // Lines go on order 100 unless they are changed after line().
    void SetUp() override
    {
        StatusListDb::SetUp();
        AddOrder(100, 2);
        AddOrder(200, 3);   // shipped in full
        int sub = 0;
        // sub is captured by reference and raised on each call. The 21 lines therefore get
        // ShpSubNo 1 to 21 in insertion order, with NO-ORDER last at 21.
        auto line = [&](const char* key, int sts, int den, double val, const char* lim, const char* shp) {
            TestLine l;
            l.accNo = 100;
            l.shpSubNo = ++sub;
            l.odrNo = "O1";
            l.payKeyNo = key;
            l.shpSts = sts;
            l.denKBN = den;
            l.shpVal = val;
            l.limDate = lim;
            l.shpDate = shp;
            return l;
        };
        AddLine(line("DUE-TODAY", 1, 2, 5, "20261214", "20261215"));
        AddLine(line("OVERDUE", 1, 2, 5, "20261213", "20261215"));
        AddLine(line("WAIT-LATE", 1, 0, 5, "20261210", "20261215"));
        AddLine(line("WAIT", 1, 0, 5, "20261220", "20261218"));
        AddLine(line("NO-DUE", 1, 2, 5, "", "20261218"));
        AddLine(line("IN-SHIP", 2, 2, 7, "20261201", "20261210"));
        AddLine(line("ON-DUE", 3, 2, 1.23456, "20261210", "20261210"));
        AddLine(line("SHIP-LATE", 3, 2, 1234.5, "20261209", "20261210"));
        AddLine(line("SUBST-LATE", 3, 15, 0, "20261201", "20261205"));
        AddLine(line("RETURN-LATE", 3, 15, -3, "20261201", "20261205"));
        AddLine(line("SUBST", 3, 15, 4, "20261210", "20261210"));
        AddLine(line("ACCEPTED", 4, 2, 8, "20261201", "20261205"));
        AddLine(line("BOUGHT", 5, 2, 9, "20261201", "20261205"));
        AddLine(line("STATUS-6", 6, 2, 9, "20261201", "20261205"));
        TestLine answered = line("ANSWERED", 1, 2, 3, "20261230", "20261228");
        // AnsLimUmu 3 is the only case in which the answer date appears in the grid.
        answered.ansLimUmu = 3;
        answered.ansLimDate = "20261229";
        AddLine(answered);
        TestLine unanswered = line("UNANSWERED", 1, 2, 3, "20261230", "20261228");
        unanswered.ansLimDate = "20261229";   // AnsLimUmu 1: not shown
        AddLine(unanswered);
        TestLine kind16 = line("KIND-16", 1, 16, 1, "20261201", "20261205");
        AddLine(kind16);
        TestLine deleted = line("DELETED", 3, 2, 1, "20261201", "20261205");
        // DpoFlg 1 marks the line as deleted, so it is not listed.
        deleted.dpoFlg = 1;
        AddLine(deleted);

        // Both lines on order 200 are added: the status-1 line is left out and the shipped one is
        // listed.
        TestLine done = line("ORDER-DONE", 1, 2, 5, "20261201", "20261205");
        done.accNo = 200;
        done.odrNo = "O2";
        AddLine(done);
        TestLine doneShipped = line("ORDER-DONE-SHIPPED", 3, 2, 5, "20261201", "20261201");
        doneShipped.accNo = 200;
        doneShipped.odrNo = "O2";
        AddLine(doneShipped);
        TestLine orphan = line("NO-ORDER", 1, 2, 5, "20261220", "20261218");
        orphan.accNo = 300;
        orphan.odrNo = "O3";
        AddLine(orphan);
    }

    // What one grid row shows, as read back by ShownRows.
    struct Shown {
        std::string mark, quantity, ansLimDate, shpDate;
        bool red = false;
        bool uniform = true;   // every cell of the row in the same colour
    };

    // Reads the cell text at column col and row row of the grid.
    static std::string Cell(GridControl* g, int col, int row)
    {
        QString t;
        g->GetText(col, row, t);
        return t.toStdString();
    }

    // Walks rows 1 to RowCount and keys each row by its delivery-key cell. A repeated key would
    // overwrite an earlier row, so the keys must differ. The row counts as red when column 1 is
    // kRed. It is uniform only if columns 2 to kStatusListColumns share column 1's colour.
    static std::map<std::string, Shown> ShownRows(SC030210& list)
    {
        std::map<std::string, Shown> out;
        GridControl* g = list.spdShp;
        for (int r = 1; r <= list.RowCount(); ++r) {
            Shown s{Cell(g, ColStsMark, r), Cell(g, ColStsShpVal, r), Cell(g, ColStsAnsLimDate, r),
                    Cell(g, ColStsShpDate, r)};
            // SetRow and SetCol pick the cell that ForeColor reads.
            g->SetRow(r);
            g->SetCol(1);
            const QColor first = g->ForeColor();
            s.red = first == kRed;
            for (int c = 2; c <= kStatusListColumns; ++c) {
                g->SetCol(c);
                s.uniform = s.uniform && g->ForeColor() == first;
            }
            out[Cell(g, ColStsPayKeyNo, r)] = s;
        }
        return out;
    }
};

TEST_F(StatusMarks, EachLineShowsItsMarkQuantityAndColour)
{
    SC030210 list;
    ASSERT_TRUE(list.LoadStatusList());
    const auto shown = ShownRows(list);

    struct Expect {
        const char* key;
        const char* mark;
        const char* quantity;
        bool red;
    };
    // Quantities show three decimals with thousands separators. ON-DUE holds 1.23456 and shows
    // 1.234, so the value is cut, not rounded to 1.235. SHIP-LATE holds 1234.5 and shows
    // 1,234.500; it is red because it shipped on 12/10 after its 12/09 due date. Unshipped
    // status-1 lines show 0.000 even though they hold 5.
    const Expect table[] = {
        {"DUE-TODAY", "未", "0.000", false},       // due today is not yet late
        {"OVERDUE", "未", "0.000", true},
        {"WAIT-LATE", "待", "0.000", true},        // waiting lines are late like the others
        {"WAIT", "待", "0.000", false},
        {"NO-DUE", "未", "0.000", true},           // a blank due date counts as passed
        {"IN-SHIP", "中", "7.000", false},         // status 2 is never red
        {"ON-DUE", "出", "1.234", false},          // shipped on the due date; decimals cut
        {"SHIP-LATE", "出", "1,234.500", true},
        {"SUBST-LATE", "代", "0.000", true},       // 0 counts as a substitute
        {"RETURN-LATE", "返", "-3.000", true},
        {"SUBST", "代", "4.000", false},
        {"ACCEPTED", "検", "8.000", false},
        {"BOUGHT", "買", "9.000", false},
        {"STATUS-6", "", "", false},
        {"ANSWERED", "未", "0.000", false},
        {"UNANSWERED", "未", "0.000", false},
        {"ORDER-DONE-SHIPPED", "出", "5.000", false},
        {"NO-ORDER", "未", "0.000", false},        // no order row: listed with its mark
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.key);
        const auto it = shown.find(e.key);
        ASSERT_NE(it, shown.end());
        EXPECT_EQ(it->second.mark, e.mark);
        EXPECT_EQ(it->second.quantity, e.quantity);
        EXPECT_EQ(it->second.red, e.red);
        EXPECT_TRUE(it->second.uniform);
    }
    // Together with the finds above, an equal size means no other key is listed.
    EXPECT_EQ(shown.size(), std::size(table));
    // Left out: slip kind 16, a deleted line, a line to ship of an order
    // shipped in full; the count is of the rows listed.
    for (const char* absent : {"KIND-16", "DELETED", "ORDER-DONE"})
        EXPECT_EQ(shown.count(absent), 0u) << absent;
    // The count field shows the 18 rows listed.
    EXPECT_EQ(list.txtKensu->text().toStdString(), std::to_string(std::size(table)));

    // Dates show as yy/mm/dd, so 20261229 becomes 26/12/29.
    EXPECT_EQ(shown.at("ANSWERED").ansLimDate, "26/12/29");
    EXPECT_EQ(shown.at("UNANSWERED").ansLimDate, "");
    EXPECT_EQ(shown.at("ANSWERED").shpDate, "26/12/28");
}

TEST_F(StatusMarks, RowsCarryTheLineKeyAndTheQueryCountsLeftOutLines)
{
    StatusListRows list;
    ASSERT_TRUE(LoadStatusRows(BuildStatusListSql(), "20261214", list));
    // recordCount still counts ORDER-DONE, which is why it is one more than the 18 rows kept.
    EXPECT_EQ(list.recordCount, 19);   // 21 lines less kind 16 and the deleted one
    ASSERT_EQ(list.rows.size(), 18u);
    // The ten columns of the first line (order O1, shipment line 1).
    EXPECT_EQ(list.rows[0].text, "未\tDUE-TODAY\t\t\t\t20261215\t0\t100\t1\t1");
    // Its tail 300, 1, 21 holds AccNo 300 and ShpSubNo 21 from the sub counter. The ship date is
    // written raw, not as yy/mm/dd.
    EXPECT_EQ(list.rows.back().text, "未\tNO-ORDER\t\t\t\t20261218\t0\t300\t1\t21");
}

TEST_F(StatusMarks, AListFullToItsLimitSaysSoWhenALineIsNotShown)
{
    StatusListRows list;
    // The fourth argument caps the rows kept. With 18 every line fits; with 17 one line is cut and
    // one message is shown.
    ASSERT_TRUE(LoadStatusRows(BuildStatusListSql(), "20261214", list, 18));
    EXPECT_EQ(list.rows.size(), 18u);
    EXPECT_TRUE(MsgBoxService::shown().empty());   // every line fits

    ASSERT_TRUE(LoadStatusRows(BuildStatusListSql(), "20261214", list, 17));
    EXPECT_EQ(list.rows.size(), 17u);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    // rfind at position 0 returning 0 checks that the message starts with this text.
    EXPECT_EQ(MsgBoxService::shown()[0].text.rfind("該当する明細が17件を超えました。", 0), 0u);
}

// The arguments are status, slip kind and quantity. Status 3 with slip kind 15 gives 代 at 0 and 返
// below 0. Status 0 gives an empty mark.
TEST(StatusMark, ByStatusSlipKindAndSign)
{
    EXPECT_EQ(StatusMark(1, 2, 0), "未");
    EXPECT_EQ(StatusMark(1, 0, 0), "待");
    EXPECT_EQ(StatusMark(3, 14, -1), "出");
    EXPECT_EQ(StatusMark(3, 15, 0), "代");
    EXPECT_EQ(StatusMark(3, 15, -0.001), "返");
    EXPECT_EQ(StatusMark(0, 2, 1), "");
}

// Five lines over two orders and a line without an order:
//   L1 A1  O'1 PK-1  H[1]#*?-9 ship 12/01 due 12/05 order 11/20
//   L2 A1  O1  PK-2  H1-2      ship 12/10 due 12/15 order 11/20
//   L3 A2  O2  PK*3  H2        ship 12/05 due 12/05 order 12/01
//   L5 AB1 O#5 PK[5] H[1]x     ship 12/11 due 12/20 order 12/01
//   L4 B1  O3  PK?4  H3        ship 12/03 due 12/04 no order
class StatusConditions : public StatusListDb {
protected:
    // Every line is status 3 with quantity 1, so no line is left out by status. AccHinCD is "SP-"
    // plus the line's name, which lets Listed map a row back to L1 to L5.
    void SetUp() override
    {
        StatusListDb::SetUp();
        AddOrder(100, 2, "20261120");
        AddOrder(200, 2, "20261201");
        auto line = [](const char* name, double acc, int shp, const char* cust, const char* odr, const char* key,
                       const char* hin, const char* ship, const char* due) {
            TestLine l;
            l.accNo = acc;
            l.shpSubNo = shp;
            l.custCD = cust;
            l.odrNo = odr;
            l.payKeyNo = key;
            l.hinCD = hin;
            l.accHinCD = "SP-" + std::string(name);
            l.shpSts = 3;
            l.shpVal = 1;
            l.shpDate = ship;
            l.limDate = due;
            return l;
        };
        AddLine(line("L1", 100, 1, "A1", "O'1", "PK-1", "H[1]#*?-9", "20261201", "20261205"));
        AddLine(line("L2", 100, 2, "A1", "O1", "PK-2", "H1-2", "20261210", "20261215"));
        AddLine(line("L3", 200, 1, "A2", "O2", "PK*3", "H2", "20261205", "20261205"));
        AddLine(line("L4", 300, 1, "B1", "O3", "PK?4", "H3", "20261203", "20261204"));
        AddLine(line("L5", 200, 2, "AB1", "O#5", "PK[5]", "H[1]x", "20261211", "20261220"));
    }

    // The lines listed, by their product's supplier code without "SP-".
    static std::vector<std::string> Listed()
    {
        StatusListRows list;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(LoadStatusRows(BuildStatusListSql(), "20261214", list));
        std::vector<std::string> out;
        for (const StatusListRow& r : list.rows) {
            const QStringList cells = QString::fromStdString(r.text).split(u'\t');
            // Rows are tab-separated and counted from 0, while grid columns count from 1. mid(3)
            // drops the "SP-".
            out.push_back(cells.at(ColStsAccHinCD - 1).mid(3).toStdString());
        }
        return out;
    }
};

TEST_F(StatusConditions, MatchLiterallyAndTogether)
{
    using Set = std::function<void()>;
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        Set set;
        V expected;
    };
    // Expected lists follow customer code order: A1, A1, A2, AB1, then B1, which is why L5 comes
    // before L4. The prefix "A" matches A1, A2 and AB1 but not B1. Brackets are plain characters,
    // so H[1] matches L1 and L5 but not L2's H1-2.
    const Case cases[] = {
        {"none: every line, by customer, order number, lines", [] {}, V{"L1", "L2", "L3", "L5", "L4"}},
        {"one-letter customer prefix", [] { CondCustCD = "A"; }, V{"L1", "L2", "L3", "L5"}},
        {"whole customer code", [] { CondCustCD = "A1"; }, V{"L1", "L2"}},
        {"blank customer", [] { CondCustCD = "   "; }, V{"L1", "L2", "L3", "L5", "L4"}},
        {"brackets in the product", [] { CondAccHinCD = "H[1]"; }, V{"L1", "L5"}},
        {"# * ? in the product", [] { CondAccHinCD = "H[1]#*?"; }, V{"L1"}},
        {"product on the customer's code", [] { CondAccHinCD = "H1"; }, V{"L2"}},
        {"our code is not the product condition", [] { CondAccHinCD = "SP-L"; }, V{}},
        {"apostrophe in the order number", [] { CondOdrNo = "O'"; }, V{"L1"}},
        {"# in the order number", [] { CondOdrNo = "O#"; }, V{"L5"}},
        {"* in the key", [] { CondPayKeyNo = "PK*"; }, V{"L3"}},
        {"? in the key", [] { CondPayKeyNo = "PK?"; }, V{"L4"}},
        {"[ ] in the key", [] { CondPayKeyNo = "PK[5]"; }, V{"L5"}},
        {"ship-date and due-date ranges together, header on the ship date",
         [] {
             // Ship date from 12/03 keeps L2, L3, L4 and L5; due date up to 12/05 keeps L1, L3 and
             // L4. Both conditions together leave only L3 and L4.
             CondDateKind = DateKindShip;
             CondShpDate = {"26/12/03", ""};
             CondLimDate = {"", "26/12/05"};
         },
         V{"L3", "L4"}},
        {"ship-date range with both bounds", [] { CondShpDate = {"26/12/05", "26/12/10"}; }, V{"L2", "L3"}},
        {"order-date bound: a line without an order fails it",
         [] { CondAccDate = {"26/11/01", ""}; }, V{"L1", "L2", "L3", "L5"}},
        {"order-date range", [] { CondAccDate = {"26/11/01", "26/11/30"}; }, V{"L1", "L2"}},
        {"blank bounds restrict nothing", [] { CondLimDate = {"  ", " "}; }, V{"L1", "L2", "L3", "L5", "L4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clear the previous case's conditions so each case is judged on its own.
        ResetConditionRecord();
        c.set();
        EXPECT_EQ(Listed(), c.expected);
    }
    // None of the cases raises a message box.
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

}  // namespace

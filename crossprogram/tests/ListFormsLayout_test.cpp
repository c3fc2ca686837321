// The search screen and the change and entry lists: every box holds its
// designed value whole, the lists' titles stand in their large faces and
// the entry list's buttons in their order.
#include "EntryListDb.h"

#include "../../business/tests/BoxFit.h"

#include "SC030010.h"
#include "SC030111Change.h"
#include "SC030111Entry.h"
#include "bSC030010.h"
#include "bSearchConditions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs each test with the EntryListDb fixture's setup and teardown.
class ListFormsLayout : public EntryListDb {};

TEST_F(ListFormsLayout, EverySearchBoxShowsItsDesignedValueWhole)
{
    // Reset once before the loop, so all three screen kinds are built after the same reset of the
    // search conditions.
    ResetSearchConditions();
    for (SearchScreenKind kind : {SearchScreenKind::Change, SearchScreenKind::Entry, SearchScreenKind::Recreate}) {
        // Failures are tagged with the kind's number.
        SCOPED_TRACE(static_cast<int>(kind));
        SC030010 s(kind);
        std::vector<DesignedValue> t = {
            {s.txtFromDate, QStringLiteral("26/12/24")}, {s.txtToDate, QStringLiteral("26/12/24")},
            {s.txtCustCD, Half(12)},                      {s.txtCustName, Wide(20)},
            {s.txtAccHinCD, Half(25)},                    {s.txtOdrNo, Half(23)},
            {s.txtMfactNo, Half(19)},                     {s.txtPayKeyNo, Half(23)},
        };
        // The product name of 60 bytes; the entry program shows one beyond
        // 40 bytes at 9 pt.
        if (kind == SearchScreenKind::Entry) {
            // Both values are listed for the one box, so each must show whole in it.
            t.push_back({s.txtAccHinName, Wide(40)});
            t.push_back({s.txtAccHinName, Wide(60)});
        } else if (kind == SearchScreenKind::Change) {
            t.push_back({s.txtAccHinName, Wide(60)});
        }
        ExpectDesignedValuesShowWhole(&s, t);
    }
}

TEST_F(ListFormsLayout, TheListsHeaderBoxesShowTheirDesignedValuesWhole)
{
    // Takes the shared ShipListScreen base, so the change and entry lists go through one check of
    // their header boxes; eight nines stand for the largest record count.
    auto expectHeader = [](ShipListScreen& s) {
        ExpectDesignedValuesShowWhole(&s, {{s.txtFromDate, QStringLiteral("26/12/24")},
                                           {s.txtToDate, QStringLiteral("26/12/24")},
                                           {s.txtCustCD, Half(12)},
                                           {s.txtCustName, Wide(20)},
                                           {s.txtRecCnt, QStringLiteral("99999999")}});
    };
    {
        SC030111Change s;
        SCOPED_TRACE("change list");
        expectHeader(s);
    }
    {
        SC030111Entry s;
        SCOPED_TRACE("entry list");
        expectHeader(s);
    }
}

TEST_F(ListFormsLayout, TitlesStandInTheirLargeFaces)
{
    SC030111Change change;
    SC030111Entry entry;
    // The casts give the initializer list one element type for both screens.
    for (ShipListScreen* s : {static_cast<ShipListScreen*>(&change), static_cast<ShipListScreen*>(&entry)}) {
        // Label1_2 must be at 36 points and lblTitle at 24, both bold and in the Mincho face.
        EXPECT_EQ(s->Label1_2->font().pointSizeF(), 36);
        EXPECT_EQ(s->lblTitle->font().pointSizeF(), 24);
        for (QLabel* l : {s->Label1_2, s->lblTitle}) {
            EXPECT_TRUE(l->font().bold());
            EXPECT_TRUE(InFace(l, kMinchoFace));
        }
    }
}

TEST_F(ListFormsLayout, TheEntryListsButtonsStandInTheirOrder)
{
    SC030111Entry s;
    // Positions are read only after the window is exposed, once the layout has placed the buttons.
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    const std::vector<QPushButton*> order = {s.cmdRegist, s.cmdDetail, s.cmdShpSet, s.cmdAddRow,
                                             s.cmdDelRow, s.cmdCancel, s.cmdExit};
    // Each button's right edge must lie left of the next one's left edge, so the buttons run left
    // to right without overlapping.
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1]->geometry().right(), order[i]->geometry().left())
            << NameOf(order[i - 1]) << " before " << NameOf(order[i]);
    // Tab from the grid goes along them in the same order.
    QWidget* w = s.spdDetail;
    // Walks the focus chain from the grid, skipping widgets that take no focus or are hidden, so
    // each next reachable widget must be the next button in order.
    for (QPushButton* b : order) {
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(&s))
            w = w->nextInFocusChain();
        EXPECT_EQ(w, b) << NameOf(b);
    }
}

} // namespace

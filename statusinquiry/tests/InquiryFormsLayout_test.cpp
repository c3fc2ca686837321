// The inquiry's screens: its read-only view laid out as the entry detail
// screen, and every box of the view, the condition screen and the status
// list's header holding its designed value whole.
#include "ConditionScreenDb.h"
#include "ShipmentViewDb.h"
#include "StatusListDb.h"

#include "../../business/tests/BoxFit.h"

#include "InquiryLinks.h"
#include "SC030020.h"
#include "SC030210.h"
#include "SC030310View.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class InquiryViewLayout : public ShipmentViewDb {};

TEST_F(InquiryViewLayout, StandsWhereTheEntryDetailScreenStands)
{
    Insert(Line());
    HandOver(Line());
    SC030310View v;
    ExpectAtEntryDetailPlaces(&v);
    EXPECT_TRUE(v.txtShpNo->isVisibleTo(&v));
}

TEST_F(InquiryViewLayout, EveryBoxShowsTheLineFromItsStartAndItsDesignedValueWhole)
{
    Insert(Line());
    HandOver(Line());
    SC030310View v;
    for (QLineEdit* box : v.findChildren<QLineEdit*>())
        EXPECT_EQ(box->cursorPosition(), 0) << NameOf(box);
    // The view's own rules: a product name beyond 50 bytes 10.5 pt, a
    // destination beyond 30 bytes 8 pt, a kanji remark beyond 60 bytes 10 pt.
    ExpectDesignedValuesShowWhole(&v, DetailFormDesignedValues(v, {10.5, 8, 10}));
    ExpectPlateCaptionsShowWhole(&v);
    ExpectMasterDestinationShowsWhole(v.lblMstPayDstName);
}

class InquiryConditionLayout : public ConditionScreenDb {};

TEST_F(InquiryConditionLayout, EveryBoxShowsItsDesignedValueWhole)
{
    SC030020 s;
    ExpectDesignedValuesShowWhole(&s, {{s.txtDate[0], QStringLiteral("26/12/24")},
                                       {s.txtDate[1], QStringLiteral("26/12/24")},
                                       {s.txtCustCD, Half(12)},
                                       {s.txtCustName, Wide(20)},
                                       {s.txtOdrNo, Half(23)},
                                       {s.txtPayKeyNo, Half(23)},
                                       {s.txtAccHinCD, Half(25)},
                                       {s.txtAccHinName, Wide(40)},     // 12 pt
                                       {s.txtAccHinName, Wide(60)}});   // 10.5 pt
    EXPECT_TRUE(s.txtCustCD->font().bold());
}

class InquiryListLayout : public StatusListDb {};

TEST_F(InquiryListLayout, HeaderBoxesShowTheirDesignedValuesWholeUnderTheTitle)
{
    SC030210 s;
    ExpectDesignedValuesShowWhole(&s, {{s.txtShpDate[0], QStringLiteral("26/12/24")},
                                       {s.txtShpDate[1], QStringLiteral("26/12/24")},
                                       {s.txtCustCD, Half(12)},
                                       {s.txtCustName, Wide(20)},
                                       {s.txtKensu, QStringLiteral("32,767")}});
    EXPECT_EQ(s.lblTitle1->font().pointSizeF(), 36);
    EXPECT_EQ(s.lblTitle2->font().pointSizeF(), 24);
    for (QLabel* l : {s.lblTitle1, s.lblTitle2}) {
        EXPECT_TRUE(l->font().bold());
        EXPECT_TRUE(InFace(l, kMinchoFace));
    }
}

} // namespace

// The entry detail screen SC030130 laid out by its control table, the
// change program's SC030310 in the same places for every control the two
// share, and every box of both holding its designed value whole.
#include "EntryDetailDb.h"

#include "../../business/tests/BoxFit.h"

#include "SC030130.h"
#include "SC030310.h"
#include "bSC030310.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DetailScreensLayout : public EntryDetailDb {
protected:
    std::unique_ptr<SC030130> OpenEntry()
    {
        Hand(YenLine());
        return std::make_unique<SC030130>();
    }
    std::unique_ptr<SC030310> OpenChange()
    {
        Hand(YenLine());
        EntryMode = 0;
        return std::make_unique<SC030310>();
    }
};

TEST_F(DetailScreensLayout, EntryDetailStandsWhereItsControlTablePutsIt)
{
    const auto s = OpenEntry();
    ExpectAtEntryDetailPlaces(s.get());
    EXPECT_EQ(s->cmdRegist->geometry(), QRect(Px(8940), Px(7260), Px(1635), Px(375)));
    EXPECT_TRUE(s->txtShpNo->isHidden());
    // Labels and the two EDI kind boxes in the form's font, the other boxes
    // and the buttons in the boxes' font; the kanji remark box several
    // lines high.
    for (QWidget* w : std::initializer_list<QWidget*>{s->lblAccTan, s->txtF014, s->txtF082, s->lblShpVal})
        EXPECT_TRUE(InFace(w, kMinchoFace)) << NameOf(w);
    for (QWidget* w : std::initializer_list<QWidget*>{s->txtPayNo, s->txtShpKin, s->cmdRegist, s->cmdExit})
        EXPECT_TRUE(InFace(w, kGothicFace)) << NameOf(w);
    EXPECT_TRUE(s->lblShpVal->font().bold());
    EXPECT_NE(qobject_cast<MultiLineBox*>(s->txtKanBiko), nullptr);
}

TEST_F(DetailScreensLayout, ChangeDetailSharesThePlacesOfTheEntryDetail)
{
    const auto entry = OpenEntry();
    const auto change = OpenChange();
    int shared = 0;
    for (QWidget* w : entry->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        auto* twin = change->findChild<QWidget*>(w->objectName());
        if (!twin)
            continue;
        ++shared;
        EXPECT_EQ(twin->geometry(), w->geometry()) << NameOf(w);
    }
    EXPECT_GT(shared, 60);
    EXPECT_EQ(change->size(), entry->size());
    // Its slip number stands in the quantity column, where the entry screen
    // has none.
    EXPECT_EQ(change->txtShpNo->geometry().left(), change->txtShpVal->geometry().left());
    EXPECT_TRUE(change->txtShpNo->isVisibleTo(change.get()));
}

TEST_F(DetailScreensLayout, EveryBoxOfBothDetailScreensShowsItsDesignedValueWhole)
{
    {
        const auto s = OpenEntry();
        SCOPED_TRACE("SC030130");
        ExpectDesignedValuesShowWhole(s.get(), DetailFormDesignedValues(*s, {11, 9, 11}));
        ExpectPlateCaptionsShowWhole(s.get());
        ExpectMasterDestinationShowsWhole(s->lblMstPayDstName);
    }
    {
        const auto s = OpenChange();
        SCOPED_TRACE("SC030310");
        ExpectDesignedValuesShowWhole(s.get(), DetailFormDesignedValues(*s, {11, 9, 11}));
        ExpectPlateCaptionsShowWhole(s.get());
    }
}

TEST_F(DetailScreensLayout, TheLinesValuesShowFromTheirFirstCharacter)
{
    const auto s = OpenEntry();
    s->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
    for (QLineEdit* box : s->findChildren<QLineEdit*>())
        if (!box->hasFocus())
            EXPECT_EQ(box->cursorPosition(), 0) << NameOf(box);
    // A value longer than its box written by a rule shows its beginning; the
    // box being edited keeps the cursor where the user has it.
    s->txtZanVal->setText(QStringLiteral("1,234,567,890,123,456,789.123"));
    EXPECT_EQ(s->txtZanVal->cursorPosition(), 0);
    s->txtCustSecName->setFocus();
    s->txtCustSecName->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"));
    EXPECT_EQ(s->txtCustSecName->cursorPosition(), 40);
}

} // namespace

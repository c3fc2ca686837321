// The entry program's search screen: 戻　る is its cancel button.
#include "SC030010.h"
#include "ScreenTestUtil.h"
#include "ShipListDb.h"
#include "bSC030010.h"
#include "bSearchConditions.h"

#include <QLineEdit>

namespace {

using SearchEntryKindTest = ShipListDb;

TEST_F(SearchEntryKindTest, EscapePressesBackWhichStoresTheFields)
{
    ResetSearchConditions();
    SrchSortKeys = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};
    // -5 is neither 0 nor 1, so the check on GoToList shows that the back path really wrote it.
    GoToList = -5;
    SC030010 screen(SearchScreenKind::Entry);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.txtOdrNo->setText("O-9");
    screen.txtOdrNo->setFocus();
    QTest::keyClick(screen.txtOdrNo, Qt::Key_Escape);
    Pump();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(GoToList, 0);
    EXPECT_EQ(SrchOdrNo, "O-9");
}

}  // namespace

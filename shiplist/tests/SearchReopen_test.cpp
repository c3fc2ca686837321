// The search screen opened again from the list: a product name kept from
// the last search belongs to no pick made on this opening.
#include "SC030010.h"
#include "ScreenTestUtil.h"
#include "ShipListDb.h"
#include "bSC030010.h"
#include "bSearchConditions.h"

#include <QLineEdit>

namespace {

// One reopening: the stored customer and product codes, and the product name expected after focus
// enters and leaves the product code box. An empty string means the name was cleared.
struct ReopenCase {
    const char* name;
    const char* custCD;
    const char* accHinCD;
    const char* nameAfterLeaving;
};

class SearchReopenTest : public ShipListDb, public ::testing::WithParamInterface<ReopenCase> {
protected:
    void TearDown() override
    {
        // The screen is destroyed before the base fixture tears down, so it never outlives
        // ShipListDb's cleanup.
        screen.reset();
        ShipListDb::TearDown();
    }
    std::unique_ptr<SC030010> screen;
};

TEST_P(SearchReopenTest, LeavingTheProductCodeBoxKeepsTheNameOnlyWhenBothCodesAreEmpty)
{
    const ReopenCase& c = GetParam();
    ResetSearchConditions();
    SrchSortKeys = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};
    SrchCustCD = c.custCD;
    SrchAccHinCD = c.accHinCD;
    SrchAccHinName = "前回の商品名";
    screen = std::make_unique<SC030010>();
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    EXPECT_EQ(screen->txtAccHinName->text(), QString::fromUtf8("前回の商品名"));

    // Focus only passes in and out of the product code box, and no pick is made. Only the
    // BothEmpty case below expects the stored name to survive this.
    screen->txtAccHinCD->setFocus();
    Pump();
    screen->txtOdrNo->setFocus();
    Pump();
    EXPECT_EQ(screen->txtAccHinName->text().toStdString(), c.nameAfterLeaving);
}

// Any non-empty code, customer or product, is expected to clear the name kept from the last
// search.
const ReopenCase kReopenCases[] = {
    {"ProductAndCustomer", "B1", "HX3", ""},
    {"ProductOnly", "", "HX3", ""},
    {"CustomerOnly", "B1", "", ""},
    {"BothEmpty", "", "", "前回の商品名"},
};

INSTANTIATE_TEST_SUITE_P(Reopened, SearchReopenTest, ::testing::ValuesIn(kReopenCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

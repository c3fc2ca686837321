// The entry program's search screen: the product-name box's font follows
// the length of the name in Shift-JIS bytes.
#include "EntryListDb.h"

#include "SC030010.h"
#include "ScreenTestUtil.h"
#include "bSC030010.h"
#include "bSearchConditions.h"

#include <QLineEdit>

namespace {

class EntrySearch : public EntryListDb {};

TEST_F(EntrySearch, ProductNameOfMoreThan40BytesShowsAt9Points)
{
    ResetSearchConditions();
    SrchAccHinName = std::string(41, 'A');
    SC030010 screen(SearchScreenKind::Entry);
    ASSERT_NE(screen.txtAccHinName, nullptr);
    EXPECT_EQ(screen.txtAccHinName->font().pointSize(), 9);   // the stored name as the screen opens

    struct Name { std::string text; int points; };
    const Name names[] = {
        {std::string(40, 'A'), 12},
        {std::string(41, 'A'), 9},
        {"部品名称部品名称部品名称部品名称部品名称", 12},     // 20 full-width: 40 bytes
        {"部品名称部品名称部品名称部品名称部品名称品", 9},   // 21 full-width: 42 bytes
        {"ﾌﾞﾋﾝ" + std::string(34, 'A'), 12},                // half-width kana count one byte each
        {"", 12},
    };
    for (const Name& n : names) {
        screen.txtAccHinName->setText(QString::fromStdString(n.text));
        EXPECT_EQ(screen.txtAccHinName->font().pointSize(), n.points) << n.text;
    }
    SrchAccHinName.clear();
}

}  // namespace

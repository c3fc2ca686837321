/*
 * Checks the customer picker screen SC040230R and LoadCustomerPickList against five seeded
 * customers, comparing the loaded list, which row is matched, and the CustPickCD and CustPickName
 * results. Open stores the prefix preset in CustPickCD, shows a new screen and processes events so
 * the list, filled once the window appears, is in place before the grid is read. The same prefix
 * rule as the product picker is checked both on the loaded list and on the screen: several matches
 * list only them, one match lists everyone with it selected, none lists everyone. Confirming by
 * button or double-click fills both results; every way of backing out empties them. A second
 * fixture checks that quotes and pattern characters in the prefix match literally.
 */
#include "PickerFixture.h"
#include "SC040230R.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The full list in code order, though SetUp inserts the customers out of order; it includes the
// flagged X900.
const std::vector<std::string> kAllCodes = {"C001", "C002", "C010", "D001", "X900"};

class CustomerPickerTest : public PickerDbFixture {
protected:
    void SetUp() override
    {
        PickerDbFixture::SetUp();
        AddCustomer("C002", "大阪機工株式会社", "06-2345-6789");
        AddCustomer("C001", "東京精密株式会社", "03-1234-5678");
        AddCustomer("C010", "名古屋部品有限会社", "052-111-2222");
        AddCustomer("D001", "福岡電装株式会社", "092-333-4444");
        AddCustomer("X900", "削除済み商事", "", 1);   // flagged rows are listed too
    }

    // Opens the screen as its caller would (shown, filled when it appears).
    std::unique_ptr<SC040230R> Open(const std::string& prefix)
    {
        CustPickCD = prefix;
        auto s = std::make_unique<SC040230R>();
        s->show();
        // Event passes let the fill that runs when the screen appears finish before the test reads
        // the grid.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return s;
    }

    std::vector<std::string> Codes(SC040230R& s) { return Column(s.spdTokui, 1, s.Spread().Lines()); }
};

TEST_F(CustomerPickerTest, ScreenHasItsCaptionButtonsAndColumns)
{
    auto s = Open("");
    EXPECT_EQ(s->windowTitle().toStdString(), "得意先一覧");
    EXPECT_EQ(s->cmdKakute->text().toStdString(), "確 定");
    EXPECT_EQ(s->cmdEnd->text().toStdString(), "戻 る");
    EXPECT_EQ(Titles(s->spdTokui), (std::vector<std::string>{"得意先ｺｰﾄﾞ", "得意先名", "電話番号"}));
    EXPECT_FALSE(s->windowFlags() & Qt::WindowCloseButtonHint);
    // Only the first two rows are read; C001 leads although C002 was inserted first.
    EXPECT_EQ(Column(s->spdTokui, 2, 2), (std::vector<std::string>{"東京精密株式会社", "大阪機工株式会社"}));
    EXPECT_EQ(Column(s->spdTokui, 3, 1), (std::vector<std::string>{"03-1234-5678"}));
    s->cmdEnd_Click();
}

TEST_F(CustomerPickerTest, PrefixListsItsMatchesOrFallsBackToEveryCustomer)
{
    struct Case {
        std::string prefix;
        std::vector<std::string> listed;
        int matchedRow;
    };
    // matchedRow is 1-based with 0 for none: "C01" matches only C010 (row 3) and "X" only X900
    // (row 5).
    const Case cases[] = {
        {"C0", {"C001", "C002", "C010"}, 0},   // many: only they
        {"C00", {"C001", "C002"}, 0},
        {"C01", kAllCodes, 3},                 // one: everyone, that one selected
        {"X", kAllCodes, 5},
        {"Z", kAllCodes, 0},                   // none: everyone, none selected
        {"", kAllCodes, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("prefix " + c.prefix);
        const CustomerPickList list = LoadCustomerPickList(c.prefix);
        std::vector<std::string> codes;
        for (const auto& r : list.rows)
            codes.push_back(r.custCD);
        EXPECT_EQ(codes, c.listed);
        EXPECT_EQ(list.matchedRow, c.matchedRow);

        auto s = Open(c.prefix);
        EXPECT_EQ(Codes(*s), c.listed);
        for (int r = 1; r <= s->Spread().Lines(); ++r)
            EXPECT_EQ(s->spdTokui->IsSelected(1, r), r == c.matchedRow) << "row " << r;
        if (c.matchedRow)
            EXPECT_EQ(s->spdTokui->ActiveRow(), c.matchedRow);
        s->cmdEnd_Click();
    }
}

TEST_F(CustomerPickerTest, ConfirmTakesTheSelectedRowAndCloses)
{
    // "C01" leaves C010 selected, so confirming needs no further choice.
    auto s = Open("C01");
    s->cmdKakute->click();
    EXPECT_EQ(CustPickCD, "C010");
    EXPECT_EQ(CustPickName, "名古屋部品有限会社");
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->result(), QDialog::Accepted);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(CustomerPickerTest, DoubleClickOnACellOrARowTitleConfirmsThatRow)
{
    {
        auto s = Open("");
        // Model index (1, 1) is the name cell of row 2, the C002 row.
        const QRect cell = s->spdTokui->visualRect(s->spdTokui->model()->index(1, 1));
        QTest::mouseClick(s->spdTokui->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(s->spdTokui->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(CustPickCD, "C002");
        EXPECT_FALSE(s->isVisible());
    }
    {
        auto s = Open("");
        QHeaderView* rows = s->spdTokui->verticalHeader();
        // Row title 3 is grid row 4, D001; here a row title double-click does confirm.
        const int y = rows->sectionViewportPosition(3) + rows->sectionSize(3) / 2;
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(rows->width() / 2, y));
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, QPoint(rows->width() / 2, y));
        EXPECT_EQ(CustPickCD, "D001");
        EXPECT_EQ(CustPickName, "福岡電装株式会社");
        EXPECT_FALSE(s->isVisible());
    }
}

TEST_F(CustomerPickerTest, DoubleClickOnTheTitleRowDoesNothing)
{
    auto s = Open("C0");
    QHeaderView* titles = s->spdTokui->horizontalHeader();
    QTest::mouseDClick(titles->viewport(), Qt::LeftButton, {},
                       QPoint(titles->sectionViewportPosition(1) + 10, titles->height() / 2));
    EXPECT_TRUE(s->isVisible());
    // CustPickCD keeps the preset because nothing was chosen.
    EXPECT_EQ(CustPickCD, "C0");
    EXPECT_TRUE(MsgBoxService::shown().empty());
    s->cmdEnd_Click();
}

TEST_F(CustomerPickerTest, KeyboardMovesThroughTheRowsAndConfirmsWithTheButton)
{
    auto s = Open("");
    // The window must be active for the key clicks to reach the grid.
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    s->spdTokui->setFocus();
    QTest::keyClick(s->spdTokui, Qt::Key_Down);
    QTest::keyClick(s->spdTokui, Qt::Key_Down);
    EXPECT_EQ(s->spdTokui->ActiveRow(), 3);
    // Enter walks on to the next row; it does not confirm.
    QTest::keyClick(s->spdTokui, Qt::Key_Return);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->spdTokui->ActiveRow(), 4);
    s->cmdKakute->setFocus();
    QTest::keyClick(s->cmdKakute, Qt::Key_Return);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(CustPickCD, "D001");
}

TEST_F(CustomerPickerTest, BackEscapeAndAWindowsCloseEmptyBothResults)
{
    for (const Leave leave : {Leave::Back, Leave::EscapeKey, Leave::WindowClose}) {
        SCOPED_TRACE(static_cast<int>(leave));
        // Set before Open, so the check shows leaving clears a name the screen never wrote.
        CustPickName = "前の名前";
        auto s = Open("C0");
        LeavePicker(s.get(), s->cmdEnd, s->spdTokui, leave);
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(CustPickCD, "");
        EXPECT_EQ(CustPickName, "");
    }
}

TEST_F(CustomerPickerTest, ShownModallyItReturnsTheChoice)
{
    AnswerModal<SC040230R>([](SC040230R* s) {
        EXPECT_EQ(s->Spread().Lines(), 5);
        // "D" matches only D001, row 4 of the five, which is made the current row.
        EXPECT_EQ(s->spdTokui->ActiveRow(), 4);
        s->cmdKakute->click();
    });
    CustPickCD = "D";
    EXPECT_TRUE(ShowCustomerPicker());
    EXPECT_EQ(CustPickCD, "D001");

    AnswerModal<SC040230R>([](SC040230R* s) { s->cmdEnd->click(); });
    CustPickCD = "D";
    EXPECT_FALSE(ShowCustomerPicker());
    // Backing out returns false and clears the preset code.
    EXPECT_EQ(CustPickCD, "");

    AnswerModal<SC040230R>([](SC040230R* s) {
        EXPECT_EQ(s->Spread().Lines(), 3);
        s->cmdKakute->click();
    });
    // The prefix argument becomes the preset: three C0 customers, nothing selected, and confirming
    // takes the first.
    EXPECT_TRUE(ShowCustomerPicker(nullptr, "C0"));
    EXPECT_EQ(CustPickCD, "C001");
}

TEST_F(CustomerPickerTest, EmptyCustomerMasterShowsMessage13AndCloses)
{
    // With the customer table empty the screen shows its message and closes without user input.
    Exec("Delete * From QVMT0040");
    CustPickCD = "C0";
    CustPickName = "前の名前";
    EXPECT_FALSE(ShowCustomerPicker());   // closes by itself
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text.rfind("データが存在しません", 0), 0u);
    EXPECT_EQ(CustPickCD, "");
    EXPECT_EQ(CustPickName, "");
}

TEST_F(CustomerPickerTest, FailedQueryShowsTheDatabaseErrorAndCountsAsNoCustomer)
{
    Exec("Drop Table QVMT0040");
    EXPECT_FALSE(ShowCustomerPicker(nullptr, "C0"));
    const auto& boxes = MsgBoxService::shown();
    // The failed query shows the database error first and the no-data message last; the exact
    // count in between is left open.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes.front().title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
    EXPECT_EQ(boxes.back().text.rfind("データが存在しません", 0), 0u);
    EXPECT_EQ(CustPickCD, "");
}

// Quotes and pattern characters in the prefix are searched as themselves.
class CustomerPickerWildcardTest : public PickerDbFixture {
protected:
    void SetUp() override
    {
        PickerDbFixture::SetUp();
        // Codes with quotes and pattern characters, plus WA1 and WA2, which "_" or "?" would match
        // as patterns.
        for (const char* cd : {"W%1", "W%2", "W'1", "W'2", "W*1", "W*2", "W?1", "W?2", "WA1", "WA2", "W[1",
                               "W[2", "W]1", "W]2", "W_1", "W_2"})
            AddCustomer(cd, std::string("得意先") + cd);
    }
};

TEST_F(CustomerPickerWildcardTest, PrefixCharactersAreLiteral)
{
    const struct {
        std::string prefix;
        std::vector<std::string> listed;
    } cases[] = {
        {"W%", {"W%1", "W%2"}}, {"W'", {"W'1", "W'2"}}, {"W*", {"W*1", "W*2"}}, {"W?", {"W?1", "W?2"}},
        {"W[", {"W[1", "W[2"}}, {"W]", {"W]1", "W]2"}}, {"W_", {"W_1", "W_2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("prefix " + c.prefix);
        CustPickCD = c.prefix;
        SC040230R s;
        s.show();
        // The list is filled directly instead of through Open's event passes.
        s.FillCustomerList();
        EXPECT_EQ(Column(s.spdTokui, 1, s.Spread().Lines()), c.listed);
        s.cmdEnd_Click();
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());   // no database error box either

    // A single literal match falls back to everyone with that row selected.
    const CustomerPickList one = LoadCustomerPickList("W'2");
    ASSERT_EQ(one.rows.size(), 16u);
    // matchedRow is 1-based, so one is subtracted to index rows.
    EXPECT_EQ(one.rows[size_t(one.matchedRow - 1)].custCD, "W'2");
}

} // namespace

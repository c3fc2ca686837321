/*
 * Drives the product picker screen SC040220R against a seeded test database and checks what it
 * lists, selects and writes back into the shared Pick* result variables. The fixture seeds
 * customers and products and fixes the clock. Open clears the results, copies the customer and
 * product-code presets into PickCustCD and PickAccHinCD, then shows and activates a new screen, so
 * any preset a test needs must go through Open or be set before ShowProductPicker. The helpers
 * read the grid with 1-based rows and columns and gather the eight results in one fixed order. A
 * second fixture adds codes holding quotes and pattern characters to show that prefixes match
 * literally.
 */
#include "PickerFixture.h"
#include "SC040220R.h"
#include "SC040230R.h"
#include "bPlovan.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <memory>

namespace {

using Strings = std::vector<std::string>;

// Shared data: C001 has four products, C002 has two that differ only in the orderer's name, D001
// has one and C010 has none, so each listing rule has a case.
class ProductPickerTest : public PickerDbFixture {
protected:
    // AddProduct fields run customer, product code, orderer's code, orderer's name, currency,
    // half-width name, Japanese name, Japanese orderer's name, as the expected rows and results
    // below show.
    void SetUp() override
    {
        PickerDbFixture::SetUp();
        AddCustomer("C001", "東京精密株式会社");
        AddCustomer("C002", "大阪機工株式会社");
        AddCustomer("C010", "名古屋部品有限会社");   // no products
        AddCustomer("D001", "福岡電装株式会社");
        // Inserted out of order: the list orders them.
        AddProduct({"C001", "B-310", "H310", "HN310", "", "ﾅｯﾄD", "ナットＤ", "ナット"});
        // A-200 has a currency but no Japanese names, so it shows the fallbacks in the grid and
        // the empty values in the results.
        AddProduct({"C001", "A-200", "H200", "HN200", "USD", "ｼｬﾌﾄB", "", ""});
        AddProduct({"C001", "A-100", "H100", "HN100", "", "ﾌﾞﾗｹｯﾄA", "ブラケットＡ", "受注ブラケット"});
        // A currency made only of blanks is treated like an empty one: it shows as yen and returns
        // an empty PickCurrCD.
        AddProduct({"C001", "B-300", "H300", "HN300", "   ", "ｷﾞｱC", "ギアＣ", "ギア"});
        AddProduct({"D001", "Z-9", "ZH9", "ZN9", "EUR", "ｿﾉﾀ", "その他", ""});
        // One product code, two orderer's names: only the four-part key tells them apart.
        AddProduct({"C002", "A-100", "K100", "新品名", "", "ﾎﾞﾙﾄ2", "ボルト新", "新ボルト"});
        // Listed before the row above, because rows with the same product code are ordered by
        // orderer's name.
        AddProduct({"C002", "A-100", "K100", "旧品名", "", "ﾎﾞﾙﾄ1", "ボルト旧", "旧ボルト"});
        // A fixed clock makes the date in status panel 3 predictable; tm_mon counts from zero, so
        // 11 is the twelfth month.
        std::tm now{};
        now.tm_year = 2026 - 1900;
        now.tm_mon = 11;
        now.tm_mday = 14;
        now.tm_hour = 9;
        SetClockForTest(now);
    }
    void TearDown() override
    {
        // Resetting the clock keeps the fixed time from leaking into later tests.
        SetClockForTest(std::nullopt);
        PickerDbFixture::TearDown();
    }

    // Results are cleared first so nothing left by an earlier test can pass for a pick, and the
    // window is activated and awaited because the keyboard tests need real focus; EXPECT rather
    // than ASSERT is used since the function returns a value.
    std::unique_ptr<SC040220R> Open(const std::string& custCD, const std::string& accHinPrefix)
    {
        ClearProductPickerResult();
        PickCustCD = custCD;
        PickAccHinCD = accHinPrefix;
        auto s = std::make_unique<SC040220R>();
        s->show();
        s->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(s.get()));
        return s;
    }

    // Reads one column for every line the grid currently holds.
    static Strings Col(SC040220R& s, int col) { return Column(s.spdPrdt, col, s.Spread().Lines()); }
    // Reads all seven columns, hidden ones included, so a row can be compared whole.
    static Strings Row(SC040220R& s, int row)
    {
        Strings out;
        for (int c = 1; c <= 7; ++c) {
            QString t;
            s.spdPrdt->GetText(c, row, t);
            out.push_back(t.toStdString());
        }
        return out;
    }
    // Returns 0 when no row is selected, the row number when exactly one is, and -1 when two or
    // more are: with rows 2 and 4 selected, found goes 2, then -1, and stays -1. Only column 1 is
    // checked.
    static int SelectedRow(SC040220R& s)
    {
        int found = 0;
        for (int r = 1; r <= s.Spread().Lines(); ++r)
            if (s.spdPrdt->IsSelected(1, r))
                found = found ? -1 : r;
        return found;
    }
    // The order here is the order of every expected eight-string vector in these tests.
    static Strings Results()
    {
        return {PickCustCD, PickAccHinCD, PickAccHinName, PickKanAccHinName,
                PickHinCD,  PickHinName,  PickKanHinName, PickCurrCD};
    }
    // Moving focus into the grid is what makes the customer box handle a typed code.
    static void LeaveCustomerBox(SC040220R& s) { s.spdPrdt->setFocus(Qt::TabFocusReason); }
};

TEST_F(ProductPickerTest, ScreenHasItsCaptionControlsAndColumns)
{
    auto s = Open("C001", "");
    EXPECT_EQ(s->windowTitle().toStdString(), "商品マスタメンテ");
    EXPECT_FALSE(s->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(s->Label7_1->text().toStdString(), "得意先");
    EXPECT_EQ(s->cmdTSansho->text().toStdString(), "参照");
    EXPECT_EQ(s->cmdSure->text().toStdString(), "確 定");
    EXPECT_EQ(s->cmdEnd->text().toStdString(), "戻 る");
    EXPECT_EQ(Titles(s->spdPrdt),
              (Strings{"商品ｺｰﾄﾞ", "商品名", "通貨ｺｰﾄﾞ", "得意先", "発注者品名ｺｰﾄﾞ", "発注者品名", "発注者商品名"}));
    // Column 4 (customer) has width 0 here so its width is not checked; column 6 is hidden but its
    // width is still checked.
    const double widths[] = {25.87, 31, 9.5, 0, 25.87, 19.5, 31};
    for (int c = 1; c <= 7; ++c) {
        // isColumnHidden takes Qt's 0-based index while ColWidth takes the grid's 1-based column.
        EXPECT_EQ(s->spdPrdt->isColumnHidden(c - 1), c == 4 || c == 6) << "column " << c;
        if (widths[c - 1] > 0)
            EXPECT_DOUBLE_EQ(s->spdPrdt->ColWidth(c), widths[c - 1]) << "column " << c;
    }
    // The Japanese name where there is one, "円 " for a blank currency.
    EXPECT_EQ(Row(*s, 1), (Strings{"A-100", "ブラケットＡ", "円 ", "C001", "H100", "HN100", "受注ブラケット"}));
    // With no Japanese names the product name falls back to the half-width one and the orderer's
    // product name to the orderer's name.
    EXPECT_EQ(Row(*s, 2), (Strings{"A-200", "ｼｬﾌﾄB", "USD", "C001", "H200", "HN200", "HN200"}));
    EXPECT_EQ(Row(*s, 3)[2], "円 ");
    // Panels 1 and 2 show the customer of the current row; panel 3 shows the date from the fixed
    // clock as two-digit year/month/day.
    EXPECT_EQ(s->PanelText(1).toStdString(), "C001");
    EXPECT_EQ(s->PanelText(2).toStdString(), "東京精密株式会社");
    EXPECT_EQ(s->PanelText(3).toStdString(), "26/12/14");
    s->cmdEnd_Click();
}

TEST_F(ProductPickerTest, KnownCustomerLocksTheCustomerAndListsByPrefix)
{
    // selected is the 1-based row expected to be selected and active, or 0 for none. A prefix
    // matching several products lists only them, one match lists everything with it selected, and
    // no match lists everything.
    const struct {
        std::string prefix;
        Strings listed;
        int selected;
    } cases[] = {
        {"A", {"A-100", "A-200"}, 0},                         // many: only they
        {"B-3", {"B-300", "B-310"}, 0},
        {"B-31", {"A-100", "A-200", "B-300", "B-310"}, 4},    // one: the whole list, it selected
        {"A-1", {"A-100", "A-200", "B-300", "B-310"}, 1},
        {"Z", {"A-100", "A-200", "B-300", "B-310"}, 0},       // none: the whole list
        {"", {"A-100", "A-200", "B-300", "B-310"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("prefix " + c.prefix);
        auto s = Open("C001", c.prefix);
        EXPECT_EQ(s->txtCustCD->text().toStdString(), "C001");
        EXPECT_EQ(s->txtCustName->text().toStdString(), "東京精密株式会社");
        // A preset that names an existing customer makes both customer boxes read-only and
        // disables the reference button.
        EXPECT_TRUE(s->txtCustCD->isReadOnly());
        EXPECT_TRUE(s->txtCustName->isReadOnly());
        EXPECT_FALSE(s->cmdTSansho->isEnabled());
        EXPECT_EQ(Col(*s, 1), c.listed);
        EXPECT_EQ(SelectedRow(*s), c.selected);
        if (c.selected)
            EXPECT_EQ(s->spdPrdt->ActiveRow(), c.selected);
        s->cmdEnd_Click();
    }
    // None of the listing cases raises a message box.
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A preset that is not an exact customer code is used as a customer-code prefix: "C00" takes C001
// and C002 but not C010. Rows come ordered by customer, then product code.
TEST_F(ProductPickerTest, UnknownCustomerListsEveryCustomerBeginningWithIt)
{
    const struct {
        std::string cust, prefix;
        Strings custs, codes;
        int selected;
    } cases[] = {
        {"C00", "", {"C001", "C001", "C001", "C001", "C002", "C002"},
         {"A-100", "A-200", "B-300", "B-310", "A-100", "A-100"}, 0},
        {"C00", "A-1", {"C001", "C002", "C002"}, {"A-100", "A-100", "A-100"}, 0},
        {"C00", "B-31", {"C001", "C001", "C001", "C001", "C002", "C002"},
         {"A-100", "A-200", "B-300", "B-310", "A-100", "A-100"}, 4},
        {"", "Z", {"C001", "C001", "C001", "C001", "C002", "C002", "D001"},
         {"A-100", "A-200", "B-300", "B-310", "A-100", "A-100", "Z-9"}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("customer " + c.cust + " prefix " + c.prefix);
        auto s = Open(c.cust, c.prefix);
        EXPECT_FALSE(s->txtCustCD->isReadOnly());
        EXPECT_TRUE(s->cmdTSansho->isEnabled());
        // The name box stays empty because no single customer was found.
        EXPECT_EQ(s->txtCustName->text().toStdString(), "");
        EXPECT_EQ(Col(*s, 4), c.custs);
        EXPECT_EQ(Col(*s, 1), c.codes);
        EXPECT_EQ(SelectedRow(*s), c.selected);
        s->cmdEnd_Click();
    }
    // Same product code: ordered by the product name after it.
    const ProductPickList list = LoadProductPickList("C002", true, "", "");
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].hinName, "旧品名");
    EXPECT_EQ(list.rows[1].hinName, "新品名");
}

TEST_F(ProductPickerTest, StatusBarFollowsTheCustomerOfTheRowInHand)
{
    // With no customer every product is listed, and the first row belongs to C001.
    auto s = Open("", "");
    EXPECT_EQ(s->PanelText(1).toStdString(), "C001");
    EXPECT_EQ(s->PanelText(2).toStdString(), "東京精密株式会社");
    s->spdPrdt->setFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(s->spdPrdt, Qt::Key_Down);
    // Four steps down from row 1 lands on row 5, the first C002 row.
    EXPECT_EQ(s->spdPrdt->ActiveRow(), 5);
    EXPECT_EQ(s->PanelText(1).toStdString(), "C002");
    EXPECT_EQ(s->PanelText(2).toStdString(), "大阪機工株式会社");
    // Row 7 is the only D001 product; the panels follow a cursor set from code as well as from
    // keys.
    s->Spread().ActiveCell(7, 1);
    EXPECT_EQ(s->PanelText(1).toStdString(), "D001");
    EXPECT_EQ(s->PanelText(2).toStdString(), "福岡電装株式会社");
    s->cmdEnd_Click();
}

TEST_F(ProductPickerTest, ConfirmReadsTheProductAgainByItsFourPartKey)
{
    // "A-2" matches only A-200, so row 2 is selected and the cursor stands on it.
    auto s = Open("C001", "A-2");   // one match, selected
    ASSERT_EQ(s->spdPrdt->ActiveRow(), 2);
    s->cmdSure->click();
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->result(), QDialog::Accepted);
    // The results carry the stored empty Japanese names, not the fallbacks the grid showed.
    EXPECT_EQ(Results(), (Strings{"C001", "A-200", "ｼｬﾌﾄB", "", "H200", "HN200", "", "USD"}));

    // Two rows of one product code: the names come from the row of the key,
    // as stored now, not as listed.
    s = Open("C002", "");
    // Changed after the list was loaded: confirming must read the row again by customer, product
    // code, orderer's code and orderer's name to pick up this value.
    Exec("Update QVMT0020 Set KanAccHinName = '改名後' Where HinName = '新品名'");
    // Row 2 is the 新品名 row, since 旧品名 sorts first.
    s->Spread().ActiveCell(2, 1);
    s->cmdSure->click();
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(Results(), (Strings{"C002", "A-100", "ﾎﾞﾙﾄ2", "改名後", "K100", "新品名", "新ボルト", ""}));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ProductPickerTest, YenProductReturnsAnEmptyCurrency)
{
    // Row 1 is A-100 with an empty currency and row 3 is B-300 with a currency of blanks; both
    // show yen in the grid.
    for (const int row : {1, 3}) {   // CurrCD "" and CurrCD of blanks
        SCOPED_TRACE(row);
        auto s = Open("C001", "");
        s->Spread().ActiveCell(row, 1);
        s->cmdSure->click();
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(PickCurrCD, "");
        EXPECT_EQ(PickAccHinCD, row == 1 ? "A-100" : "B-300");
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ProductPickerTest, ProductDeletedMeanwhileShowsMessage22AndStays)
{
    auto s = Open("C001", "A-2");
    // Removes the listed row behind the screen's back, so the re-read on confirm finds nothing.
    Exec("Delete * From QVMT0020 Where AccHinCD = 'A-200'");
    s->cmdSure->click();
    EXPECT_TRUE(s->isVisible());
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    // rfind with position 0 checks that the message text begins with the given words.
    EXPECT_EQ(MsgBoxService::shown()[0].text.rfind("有効な行を選択してください", 0), 0u);
    // What the row gave stays until 戻 る.
    EXPECT_EQ(Results(), (Strings{"C001", "A-200", "ｼｬﾌﾄB", "", "H200", "HN200", "", "USD"}));
    s->cmdEnd->click();
    EXPECT_FALSE(s->isVisible());
    // Leaving with 戻 る empties all eight results, including those the failed confirm had already
    // filled.
    EXPECT_EQ(Results(), Strings(8, ""));
}

TEST_F(ProductPickerTest, CustomerWithoutProductsShowsMessage13AndNoRowToConfirm)
{
    // C010 is an existing customer with no products, so the message comes while opening.
    auto s = Open("C010", "");
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text.rfind("データが存在しません", 0), 0u);
    EXPECT_EQ(s->Spread().Lines(), 0);
    EXPECT_TRUE(s->cmdTSansho->isEnabled());   // so another customer can be chosen
    // With no rows, confirming shows the select-a-row message and keeps the screen open.
    s->cmdSure->click();
    EXPECT_TRUE(s->isVisible());
    ASSERT_EQ(MsgBoxService::shown().size(), 2u);
    EXPECT_EQ(MsgBoxService::shown()[1].text.rfind("有効な行を選択してください", 0), 0u);
    s->cmdEnd_Click();
}

TEST_F(ProductPickerTest, BackEscapeAndAWindowsCloseEmptyEveryResultAlsoThePresets)
{
    // Leave picks the exit path inside LeavePicker: the back button, Escape in the grid, or the
    // window's close.
    for (const Leave leave : {Leave::Back, Leave::EscapeKey, Leave::WindowClose}) {
        SCOPED_TRACE(static_cast<int>(leave));
        auto s = Open("C001", "A");
        // Set after Open, so the check shows that leaving clears values set after the presets too.
        PickHinName = "前の値";
        LeavePicker(s.get(), s->cmdEnd, s->spdPrdt, leave);
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(Results(), Strings(8, ""));
    }
    // Also from the customer box, open for a customer not given.
    auto s = Open("", "");
    ASSERT_EQ(QApplication::focusWidget(), s->txtCustCD);
    QTest::keyClicks(s->txtCustCD, "C0");
    // Escape with a partly typed code closes at once and raises no customer lookup message.
    QTest::keyClick(s->txtCustCD, Qt::Key_Escape);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(Results(), Strings(8, ""));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ProductPickerTest, DoubleClickConfirmsADataCellButNotAHeader)
{
    auto s = Open("C001", "");
    QHeaderView* titles = s->spdPrdt->horizontalHeader();
    // Double-clicking the column titles must not confirm.
    QTest::mouseDClick(titles->viewport(), Qt::LeftButton, {},
                       QPoint(titles->sectionViewportPosition(0) + 10, titles->height() / 2));
    QHeaderView* rowTitles = s->spdPrdt->verticalHeader();
    const QPoint rowTitle(rowTitles->width() / 2, rowTitles->sectionViewportPosition(1) + 5);
    QTest::mouseClick(rowTitles->viewport(), Qt::LeftButton, {}, rowTitle);
    // Unlike the customer picker, a double-click on a row title does not confirm here.
    QTest::mouseDClick(rowTitles->viewport(), Qt::LeftButton, {}, rowTitle);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(PickAccHinCD, "");

    // Model index 2 is grid row 3, the B-300 row.
    const QRect cell = s->spdPrdt->visualRect(s->spdPrdt->model()->index(2, 0));
    QTest::mouseClick(s->spdPrdt->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(s->spdPrdt->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(PickAccHinCD, "B-300");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ProductPickerTest, KeyboardChoosesARowAndConfirms)
{
    auto s = Open("C001", "");
    // With a known customer, focus starts in the list rather than in the read-only customer box.
    EXPECT_EQ(QApplication::focusWidget(), s->spdPrdt);   // a known customer starts in the list
    QTest::keyClick(s->spdPrdt, Qt::Key_Down);
    // Return moves from row 2 to row 3 instead of confirming.
    QTest::keyClick(s->spdPrdt, Qt::Key_Return);   // Enter walks down the list
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->spdPrdt->ActiveRow(), 3);
    s->cmdSure->setFocus();
    QTest::keyClick(s->cmdSure, Qt::Key_Return);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(PickAccHinCD, "B-300");
}

TEST_F(ProductPickerTest, TypedCustomerCodeLoadsItsListWhenLeavingTheBox)
{
    auto s = Open("", "");
    ASSERT_EQ(QApplication::focusWidget(), s->txtCustCD);
    // With no customer all seven products are listed before anything is typed.
    ASSERT_EQ(s->Spread().Lines(), 7);

    QTest::keyClicks(s->txtCustCD, "C002");
    LeaveCustomerBox(*s);
    EXPECT_EQ(s->txtCustName->text().toStdString(), "大阪機工株式会社");
    EXPECT_EQ(Col(*s, 4), (Strings{"C002", "C002"}));
    // Column 6 holds the orderer's names, here in their sorted order.
    EXPECT_EQ(Col(*s, 6), (Strings{"旧品名", "新品名"}));

    // Leaving again with the same code reloads nothing.
    s->Spread().ActiveCell(2, 1);
    s->txtCustCD->setFocus(Qt::TabFocusReason);
    LeaveCustomerBox(*s);
    // The cursor staying on row 2 shows that leaving with an unchanged code skips the reload.
    EXPECT_EQ(s->spdPrdt->ActiveRow(), 2);

    // A code that is not a customer empties the box and the list.
    s->txtCustCD->setFocus(Qt::TabFocusReason);
    s->txtCustCD->clear();
    QTest::keyClicks(s->txtCustCD, "C00");
    LeaveCustomerBox(*s);
    // Only an exact code is accepted when typed: "C00" empties the box and the list and shows no
    // message.
    EXPECT_EQ(s->txtCustCD->text().toStdString(), "");
    EXPECT_EQ(s->txtCustName->text().toStdString(), "");
    EXPECT_EQ(s->Spread().Lines(), 0);

    s->txtCustCD->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(s->txtCustCD, "D001");
    QTest::keyClick(s->txtCustCD, Qt::Key_Return);   // Enter moves on, which leaves the box
    EXPECT_EQ(s->txtCustName->text().toStdString(), "福岡電装株式会社");
    EXPECT_EQ(Col(*s, 1), (Strings{"Z-9"}));
    EXPECT_TRUE(MsgBoxService::shown().empty());
    s->cmdEnd_Click();
}

TEST_F(ProductPickerTest, ReferenceChoosesTheCustomerFromTheCustomerPicker)
{
    auto s = Open("", "");
    // AnswerModal supplies the handling for the next modal SC040230R, which the reference button
    // opens.
    AnswerModal<SC040230R>([](SC040230R* c) {
        // The product screen passes an empty customer preset, so all four customers are listed and
        // row 2 is C002.
        EXPECT_EQ(c->Spread().Lines(), 4);   // preset "": every customer
        c->Spread().ActiveCell(2, 1);
        c->cmdKakute->click();
    });
    s->cmdTSansho->click();
    EXPECT_EQ(PickCustCD, "C002");
    EXPECT_EQ(s->txtCustCD->text().toStdString(), "C002");
    EXPECT_EQ(s->txtCustName->text().toStdString(), "大阪機工株式会社");
    // Choosing a customer fills both boxes and reloads the list with that customer's products
    // only.
    EXPECT_EQ(Col(*s, 4), (Strings{"C002", "C002"}));
    const QRect row2 = s->spdPrdt->visualRect(s->spdPrdt->model()->index(1, 0));
    QTest::mouseClick(s->spdPrdt->viewport(), Qt::LeftButton, {}, row2.center());
    ASSERT_EQ(SelectedRow(*s), 2);

    // 戻 る there empties the customer: every customer's products, none
    // of them chosen (the row chosen was one of the list before) and the
    // cursor on the first.
    AnswerModal<SC040230R>([](SC040230R* c) { c->cmdEnd->click(); });
    // Backing out of the customer picker clears the customer here too, so the list is reloaded for
    // everyone.
    s->cmdTSansho->click();
    EXPECT_EQ(PickCustCD, "");
    EXPECT_EQ(s->txtCustCD->text().toStdString(), "");
    EXPECT_EQ(s->Spread().Lines(), 7);
    EXPECT_EQ(SelectedRow(*s), 0);
    EXPECT_EQ(s->spdPrdt->ActiveRow(), 1);
    EXPECT_EQ(s->PanelText(1).toStdString(), "C001");
    s->cmdEnd_Click();
}

TEST_F(ProductPickerTest, ReferenceStartsFromThePresetCustomerNotTheTypedOne)
{
    // "C01" is not a customer; as a prefix it finds only C010, which has no products, hence one
    // message on opening.
    auto s = Open("C01", "");   // begins only C010, which has no products
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_TRUE(s->cmdTSansho->isEnabled());
    // Typed but never left, so the reference picker still starts from the preset "C01".
    s->txtCustCD->setText("D001");
    AnswerModal<SC040230R>([](SC040230R* c) {
        // In the full customer list C010 is row 3, selected because it is the one match.
        EXPECT_EQ(c->spdTokui->ActiveRow(), 3);   // C010, the one match of "C01"
        c->cmdKakute->click();
    });
    s->cmdTSansho->click();
    EXPECT_EQ(PickCustCD, "C010");
    s->cmdEnd_Click();
}

TEST_F(ProductPickerTest, ShownModallyItReturnsWhetherAProductWasChosen)
{
    ClearProductPickerResult();
    PickCustCD = "C001";
    // "B-31" matches only B-310, which is selected, so confirming at once returns it.
    PickAccHinCD = "B-31";
    AnswerModal<SC040220R>([](SC040220R* s) { s->cmdSure->click(); });
    EXPECT_TRUE(ShowProductPicker());
    EXPECT_EQ(PickAccHinCD, "B-310");
    EXPECT_EQ(PickKanAccHinName, "ナットＤ");

    PickCustCD = "C001";
    // Backing out makes ShowProductPicker return false and empties the product code.
    AnswerModal<SC040220R>([](SC040220R* s) { s->cmdEnd->click(); });
    EXPECT_FALSE(ShowProductPicker());
    EXPECT_EQ(PickAccHinCD, "");

    // The form with presets clears what an earlier pick left.
    PickKanHinName = "前の値";
    AnswerModal<SC040220R>([](SC040220R* s) {
        // Two matches leave nothing selected, yet confirming takes the first row, where the cursor
        // starts.
        EXPECT_EQ(Column(s->spdPrdt, 1, s->Spread().Lines()), (Strings{"A-100", "A-200"}));
        s->cmdSure->click();
    });
    // The presets given as arguments replace the Pick* values, and the earlier PickKanHinName is
    // overwritten by the pick.
    EXPECT_TRUE(ShowProductPicker(nullptr, "C001", "A"));
    EXPECT_EQ(Results(), (Strings{"C001", "A-100", "ﾌﾞﾗｹｯﾄA", "ブラケットＡ", "H100", "HN100", "受注ブラケット", ""}));
}

TEST_F(ProductPickerTest, ClearProductPickerResultEmptiesEverything)
{
    PickCustCD = PickAccHinCD = PickAccHinName = PickKanAccHinName = "x";
    PickHinCD = PickHinName = PickKanHinName = PickCurrCD = "y";
    // PickMode is also reset to 0.
    PickMode = 3;
    ClearProductPickerResult();
    EXPECT_EQ(Results(), Strings(8, ""));
    EXPECT_EQ(PickMode, 0);
}

// Quotes and pattern characters typed by the user are searched as themselves.
class ProductPickerWildcardTest : public ProductPickerTest {
protected:
    // WA1 holds sixteen products whose codes carry quotes and pattern characters; PA1 and PA2 are
    // what "_" or "?" would also match as patterns. Each W customer gets one product so customer
    // prefixes can be checked too.
    void SetUp() override
    {
        ProductPickerTest::SetUp();
        AddCustomer("WA1", "ワイルド商会");
        for (const char* code : {"P%1", "P%2", "P'1", "P'2", "P*1", "P*2", "P?1", "P?2", "PA1", "PA2", "P[1",
                                 "P[2", "P]1", "P]2", "P_1", "P_2"})
            AddProduct({"WA1", code, std::string("H") + code, "N", "", "", std::string("品") + code, ""});
        for (const char* cust : {"W%1", "W%2", "W'1", "W_1", "W*1", "W[1", "W?1", "WZ1"}) {
            AddCustomer(cust, std::string("得意先") + cust);
            AddProduct({cust, "Q1", "HQ", "N", "", "", "品Q", ""});
        }
    }
};

TEST_F(ProductPickerWildcardTest, ProductCodePrefixIsLiteral)
{
    const struct {
        std::string prefix;
        Strings listed;
    } cases[] = {
        {"P%", {"P%1", "P%2"}}, {"P'", {"P'1", "P'2"}}, {"P*", {"P*1", "P*2"}}, {"P?", {"P?1", "P?2"}},
        {"P[", {"P[1", "P[2"}}, {"P]", {"P]1", "P]2"}}, {"P_", {"P_1", "P_2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("prefix " + c.prefix);
        auto s = Open("WA1", c.prefix);
        EXPECT_EQ(Col(*s, 1), c.listed);
        s->cmdEnd_Click();
    }
    // One literal match: the whole list, that row selected and confirmed.
    auto s = Open("WA1", "P'2");
    EXPECT_EQ(s->Spread().Lines(), 16);
    s->cmdSure->click();
    EXPECT_EQ(PickAccHinCD, "P'2");
    EXPECT_EQ(PickKanAccHinName, "品P'2");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// Each prefix must list only the customers that literally start with it, never WZ1 or another
// pattern match.
TEST_F(ProductPickerWildcardTest, CustomerPrefixIsLiteral)
{
    const struct {
        std::string cust;
        Strings custs;
    } cases[] = {
        {"W%", {"W%1", "W%2"}},
        {"W'", {"W'1"}},
        {"W_", {"W_1"}},
        {"W*", {"W*1"}},
        {"W[", {"W[1"}},
        {"W?", {"W?1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("customer " + c.cust);
        auto s = Open(c.cust, "");
        EXPECT_EQ(Col(*s, 4), c.custs);
        s->cmdEnd_Click();
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(ProductPickerWildcardTest, TypedCustomerCodeIsTakenAsItIs)
{
    auto s = Open("", "");
    // An exact code holding a quote is looked up as typed and finds its customer and one product.
    QTest::keyClicks(s->txtCustCD, "W'1");
    LeaveCustomerBox(*s);
    EXPECT_EQ(s->txtCustName->text().toStdString(), "得意先W'1");
    EXPECT_EQ(Col(*s, 4), (Strings{"W'1"}));

    s->txtCustCD->setFocus(Qt::TabFocusReason);
    s->txtCustCD->clear();
    // A prefix of real codes is still not an exact code, so the box and list are emptied without a
    // message.
    QTest::keyClicks(s->txtCustCD, "W%");   // no customer has this code
    LeaveCustomerBox(*s);
    EXPECT_EQ(s->txtCustCD->text().toStdString(), "");
    EXPECT_EQ(s->Spread().Lines(), 0);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    s->cmdEnd_Click();
}

} // namespace

// The detail screen on fixture lines, opened the way the list opens it:
// hand-over variables set, and in change mode the line's pending edit made.
#include "DetailEscapeCases.h"
#include "DetailScreenTestUtil.h"
#include "ListScreenFixture.h"
#include "ShipDetailDb.h"

#include "GridControl.h"
#include "SC030310.h"
#include "SC030310Rules.h"
#include "ShipGauge.h"
#include "bEditedLines.h"
#include "bPlovan.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bScreen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises the detail screen on shipment lines from the database fixture, opened as the list
// opens it. SetUp builds a three-row list grid whose columns 7, 8 and 9 hold ship date, arrival
// date and quantity, and makes row 2 the active cell. Hand must run before Open: it sets the
// hand-over globals and, in change mode, writes a pending edit into the edited-lines store. Each
// test then reads the boxes, drives the leave and click handlers, and checks what 更新 wrote to the
// pending edit, to LineShpVal and the dates, and to the grid. TearDown destroys the screen before
// clearing the grid pointer and the store.
class DetailScreen : public ShipDetailDb, protected OpenedDetail<SC030310> {
protected:
    void SetUp() override
    {
        // The database fixture comes first. The edited-lines store is emptied afterwards, so
        // FindOrAppendEditedLine never finds an entry left by an earlier test.
        ShipDetailDb::SetUp();
        ClearEditedLines();
        grid = std::make_unique<GridControl>();
        // Columns 7 and 8 become date cells and 9 a float cell with three decimals. The update
        // test reads them back as ship date, arrival date and quantity.
        grid->SetMaxCols(22);
        grid->SetMaxRows(3);
        grid->SetCol(7);
        grid->SetRow(-1);
        grid->SetCellType(GridCellType::Date);
        grid->SetCol(8);
        grid->SetCellType(GridCellType::Date);
        grid->SetCol(9);
        grid->SetCellType(GridCellType::Float);
        grid->SetTypeFloatDecimalPlaces(3);
        // Every row gets the same values. A write meant for the active row then shows as a
        // difference from row 1.
        for (int row = 1; row <= 3; ++row) {
            grid->SetText(7, row, "20240131");
            grid->SetText(8, row, "20240202");
            grid->SetText(9, row, "3");
        }
        // Row 2 is made the active cell. The update test expects this row alone to change.
        grid->SetCol(1);
        grid->SetRow(2);
        grid->Action(GridAction::ActivateCell);
        // The list's hand-over results start at zero and empty. A test can then tell a stored
        // update, such as quantity 7, from none.
        LineShpVal = 0;
        LineShpDate.clear();
        LineArvExpDate.clear();
    }
    void TearDown() override
    {
        // The screen goes first, while the grid it was handed still exists. The grid member itself
        // is destroyed only after TearDown.
        screen.reset();
        DetailListGrid = nullptr;
        ClearEditedLines();
        ShipDetailDb::TearDown();
    }

    // What the list does when it opens a line: the Line and Dtl keys, the
    // mode, the grid, and in change mode the line's pending edit from the
    // database row.
    ShipmentRec* Hand(const ShipmentRec& line, bool change)
    {
        // The Line keys come from HandLineKeys. The Dtl keys below repeat the same three numbers
        // from the line.
        HandLineKeys(line);
        DtlAccNo = line.AccNo;
        DtlAccSubNo = line.AccSubNo;
        DtlShpSubNo = line.ShpSubNo;
        EntryMode = change ? EntryModeEdit : EntryModeView;
        DetailListGrid = grid.get();
        // View mode has no pending edit, so callers get nullptr and must not change one.
        if (!change)
            return nullptr;
        // FindOrAppendEditedLine yields the entry's index. The entry is overwritten with the whole
        // database row, and its address is returned so a test can change fields before Open, as an
        // edit the list already holds.
        ShipmentRec& e = EditedLine(FindOrAppendEditedLine(line.AccNo, line.ShpSubNo, line.AccSubNo));
        e = line;
        return &e;
    }
    // OpenScreen builds the screen from the globals set by Hand and keeps it in screen. Tests that
    // later call screen.reset() and Open again get a fresh screen on the same hand-over.
    SC030310& Open() { return OpenScreen(); }

    // Owned here. DetailListGrid only points at it and is nulled in TearDown.
    std::unique_ptr<GridControl> grid;
};

TEST_F(DetailScreen, ViewModeShowsTheYenLineFromTheDatabase)
{
    // View mode leaves no pending edit, so everything shown comes from the database row.
    Hand(YenLine(), false);
    SC030310& s = Open();
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(s.windowTitle().toStdString(), "出荷入力");

    // The expected texts include the trailing blanks the screen pads numeric boxes with, so
    // comparisons are exact. The box's object name is streamed on failure.
    struct Shown { QLineEdit* box; std::string text; };
    const Shown shown[] = {
        {s.txtCustCD, "C100"}, {s.txtCustName, "東京商事"}, {s.txtAccHinCD, "AH-001"},
        {s.txtAccHinName, "商品一号"}, {s.txtAccTan, "120      "}, {s.txtCurrCD1, "円"}, {s.txtUnit, "PCS"},
        {s.txtReadTime, " 5"}, {s.txtMfactNo, "MF-1"}, {s.txtF014, "1 確定"}, {s.txtF082, "2 別途協議による"},
        {s.txtCustSecCD, "S01"}, {s.txtCustSecName, "資材部"}, {s.txtKobaiTanto, "購買太郎"},
        {s.txtOdrNo, "ODR-1001"}, {s.txtPayKeyNo, "K-1001"}, {s.txtPayNo, "P001"}, {s.txtLimDate, "24/02/05"},
        {s.txtAnsLimDate, "24/02/03"}, {s.txtShpDate, "24/01/31"}, {s.txtArvExpDate, "24/02/02"},
        {s.txtPayDstCD, "D1"}, {s.txtPayDstName, "東エリア"}, {s.txtAccVal, "1,234.5  "}, {s.txtIndVal, "4    "},
        {s.txtShpVal, "3    "}, {s.txtZanVal, "7    "}, {s.txtShpKin, "360    "}, {s.txtCurrCD, "円"},
        {s.txtShpNo, "4321"}, {s.txtBarCD, "OBAR1"}, {s.txtBiko, "ODR KANA"}, {s.txtKanBiko, "発注ａｂｃ"},
    };
    for (const Shown& b : shown)
        EXPECT_EQ(T(b.box), b.text) << b.box->objectName().toStdString();
    EXPECT_EQ(s.txtAccHinCD->toolTip().toStdString(), "H1");
    EXPECT_EQ(s.txtAccHinName->toolTip().toStdString(), "品名1");
    EXPECT_EQ(T(s.lblAccTan), "単価");
    // The master area name sits in brackets, padded to 30 bytes: 第一倉庫 is 4 full-width characters,
    // 8 bytes, plus 22 blanks.
    EXPECT_EQ(T(s.lblMstPayDstName), "（第一倉庫" + std::string(22, ' ') + "）");
    EXPECT_EQ(s.lblMstPayDstName->font().pointSizeF(), 12);
    EXPECT_EQ(T(s.pnlDate), TodayString());
    // 125 per mille is 12.5 percent and is shown as 12. The half does not go up here, while 66.7
    // in the foreign test gives 67.
    EXPECT_EQ(s.ggeShpSts->Percent(), 12);   // 1 of 1 + 7: 125 per mille
    // CurrentRemarkTab is one-based: TabStrip1 index 0 is tab 1, and index 1 gives 2 in the
    // remark-tab test.
    EXPECT_EQ(s.CurrentRemarkTab, 1);
    // The formats read as integer digits and decimals. The quantity and price rules refuse 10
    // integer digits or a fourth decimal for a 9.3 price.
    EXPECT_EQ(s.GetKinFormat(), "10.0");
    EXPECT_EQ(s.GetTanFormat(), "9.3");

    // Nothing can be changed in view mode.
    for (QLineEdit* box : s.findChildren<QLineEdit*>()) {
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
        EXPECT_FALSE(box->focusPolicy() & Qt::TabFocus) << box->objectName().toStdString();
    }
    EXPECT_EQ(s.txtCustCD->palette().color(QPalette::Base), VbColor(kFixedBackColor));
    EXPECT_EQ(s.txtCustName->palette().color(QPalette::Base), VbColor(kFixedBackColor));
    EXPECT_TRUE(IsLocked(s.txtShpVal));
    // In view mode the 更新 button is hidden, not only disabled.
    EXPECT_TRUE(s.cmdRegist->isHidden());
    EXPECT_FALSE(s.lblShpVal->font().bold());
}

TEST_F(DetailScreen, ForeignCurrencyLineWithoutKanjiEdiRow)
{
    // A foreign-currency line without the kanji EDI rows in the fixture database.
    Hand(ForeignLine(), false);
    SC030310& s = Open();
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(T(s.txtCurrCD1), "USD");
    EXPECT_EQ(T(s.txtCurrCD), "USD");
    // A foreign line shows the foreign price and amount, with wider formats: 12.3 and 11.5 against
    // 10.0 and 9.3 for yen.
    EXPECT_EQ(T(s.txtAccTan), "1.5    ");   // GaiTan
    EXPECT_EQ(T(s.txtShpKin), "4.5  ");     // GaiKin
    EXPECT_EQ(s.GetKinFormat(), "12.3");
    EXPECT_EQ(s.GetTanFormat(), "11.5");
    // The EDI items need all three rows: none of them is shown.
    EXPECT_EQ(T(s.txtF082), " ");
    // The buyer stays empty. The section and area names are still filled, here in their half-width
    // kana forms.
    EXPECT_EQ(T(s.txtKobaiTanto), "");
    EXPECT_EQ(T(s.txtCustSecName), "ﾗｲﾝﾌﾞﾓﾝ");
    EXPECT_EQ(T(s.txtPayDstName), "ﾗｲﾝｴﾘｱ");
    // A blank kanji product name falls back to the kana one.
    EXPECT_EQ(T(s.txtAccHinName), "PRODUCT TWO");
    EXPECT_EQ(T(s.txtReadTime), "12");
    // AnsLimUmu 1: the answered date is not shown although stored.
    EXPECT_EQ(T(s.txtAnsLimDate), "");
    // 2 of 3 shipped is 66.7 percent, shown rounded to 67.
    EXPECT_EQ(s.ggeShpSts->Percent(), 67);   // 2 of 2 + 1: 667 per mille
}

TEST_F(DetailScreen, OverShippedOrderAndTheOrdersDestination)
{
    // The master-price line has shipped more than it ordered.
    Hand(MasterPriceLine(), false);
    SC030310& s = Open();
    // The gauge is not capped at 100.
    EXPECT_EQ(s.ggeShpSts->Percent(), 110);
    EXPECT_EQ(T(s.txtZanVal), "0    ");       // ZanVal -10 shows 0
    EXPECT_EQ(T(s.txtF014), " ");             // TanKBN blank
    EXPECT_EQ(T(s.txtF082), "4 その他交付書面による");
    EXPECT_EQ(T(s.txtPayDstCD), "D9");        // line blank: the order's code
    // The kana area name of 31 bytes gets the small font.
    EXPECT_EQ(T(s.txtPayDstName), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    // 31 bytes of area name takes the small font of 9 points. The bracketed master label in the
    // view test kept 12.
    EXPECT_EQ(s.txtPayDstName->font().pointSizeF(), 9);
    // No kanji master name: the kana one.
    EXPECT_EQ(T(s.lblMstPayDstName), "（ｵｵｻｶ" + std::string(26, ' ') + "）");
    EXPECT_EQ(T(s.txtKobaiTanto), "ﾀﾝﾄｳ3");     // blank kanji buyer
    EXPECT_EQ(T(s.txtCustSecName), "ﾌﾞﾓﾝ");     // blank F279
}

TEST_F(DetailScreen, MissingLineShowsMessage13AndNothingElse)
{
    ShipmentRec deleted = YenLine();
    // No row with ShpSubNo 2 exists in the fixture database, so the line counts as missing.
    deleted.ShpSubNo = 2;
    Hand(deleted, true);
    SC030310& s = Open();
    // Exactly one message: the screen stops after it and loads nothing else.
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, Msg("データが存在しません"));
    EXPECT_FALSE(s.cmdRegist->isEnabled());
    EXPECT_EQ(T(s.txtCustCD), "");
    EXPECT_EQ(T(s.txtShpVal), "");
    EXPECT_EQ(s.ggeShpSts->Percent(), 0);
    // 0 means no remark tab was loaded at all, against 1 after a normal open.
    EXPECT_EQ(s.CurrentRemarkTab, 0);
}

TEST_F(DetailScreen, MissingProductTurnsChangeModeIntoViewMode)
{
    ShipmentRec line = YenLine();
    // Order 1004 names a product the fixture database lacks.
    line.AccNo = 1004;
    ShipmentRec* e = Hand(line, true);
    // The pending edit differs from the database row, so what is shown tells which source was
    // read.
    e->ShpVal = 99;
    e->PayNo = "EDITED";
    SC030310& s = Open();
    EXPECT_EQ(Texts(), std::vector<std::string>{"商品が登録されてません"});
    // The screen writes the mode back to the global EntryMode, not only to itself.
    EXPECT_EQ(EntryMode, EntryModeView);
    EXPECT_EQ(T(s.txtAccHinCD), "HX");
    EXPECT_EQ(s.txtAccHinCD->toolTip().toStdString(), "HX");
    EXPECT_EQ(T(s.txtAccHinName), "未登録品");
    EXPECT_EQ(T(s.txtReadTime), "");
    // The database values, not the pending edit; the boxes stay unlocked.
    EXPECT_EQ(T(s.txtShpVal), "3    ");
    EXPECT_EQ(T(s.txtPayNo), "P001");
    EXPECT_TRUE(IsUnlocked(s.txtShpVal));
    EXPECT_TRUE(s.cmdRegist->isVisible() || !s.cmdRegist->isHidden());

    // 更新 stores nothing.
    MsgBoxService::clear();
    // In the mode that was downgraded, 更新 shows no message and writes neither the pending edit nor
    // LineShpVal.
    s.cmdRegistClick();
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(EditedLine(1).ShpVal, 99);
    EXPECT_EQ(LineShpVal, 0);
}

TEST_F(DetailScreen, MissingOrderLeavesTheOrdersValuesEmpty)
{
    ShipmentRec line = YenLine();
    // Order 1005 has no order row in the fixture database. The values taken from the order stay
    // empty, while the customer still comes from the line.
    line.AccNo = 1005;
    Hand(line, false);
    SC030310& s = Open();
    EXPECT_EQ(Texts(), std::vector<std::string>{"商品が登録されてません"});
    EXPECT_EQ(T(s.txtF014), " ");
    EXPECT_EQ(T(s.txtZanVal), "");
    EXPECT_EQ(T(s.txtAccHinCD), "");
    // With no master name the brackets hold 30 blanks.
    EXPECT_EQ(T(s.lblMstPayDstName), "（" + std::string(30, ' ') + "）");
    EXPECT_EQ(s.ggeShpSts->Percent(), 0);
    EXPECT_EQ(T(s.txtCustCD), "C100");
}

TEST_F(DetailScreen, ChangeModeShowsThePendingEditAndUnlocksTheEditableBoxes)
{
    // Each changed field below must appear in its box in place of the database value.
    ShipmentRec* e = Hand(YenLine(), true);
    e->ShpVal = 5;
    e->Tan = 130.5;
    e->PayNo = "PX";
    e->ShpDate = "20240301";
    e->ArvExpDate = "20240304";
    e->OdrBarCD = "EDITBAR";
    e->KanOdrBiko = "ﾍﾝｺｳ";
    SC030310& s = Open();
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(T(s.txtShpVal), "5    ");
    EXPECT_EQ(T(s.txtAccTan), "130.5    ");
    // 5 × 130.5 = 652.5, and FrcKBN "2" rounds the half up to 653.
    EXPECT_EQ(T(s.txtShpKin), "653    ");     // 652.5 rounded half up by FrcKBN "2"
    EXPECT_EQ(T(s.txtPayNo), "PX");
    EXPECT_EQ(T(s.txtShpDate), "24/03/01");
    EXPECT_EQ(T(s.txtArvExpDate), "24/03/04");
    EXPECT_EQ(T(s.txtBarCD), "EDITBAR");
    // The half-width kana of the pending edit is shown as full-width katakana.
    EXPECT_EQ(T(s.txtKanBiko), "ヘンコウ");

    // In change mode these boxes are editable.
    for (QLineEdit* box : {s.txtPayNo, s.txtShpVal, s.txtShpDate, s.txtArvExpDate, s.txtAccTan, s.txtBarCD,
                           s.txtBiko, s.txtKanBiko})
        EXPECT_TRUE(IsUnlocked(box)) << box->objectName().toStdString();
    // These boxes stay locked even in change mode.
    for (QLineEdit* box : {s.txtPayKeyNo, s.txtCustSecCD, s.txtLimDate, s.txtShpKin, s.txtPayDstCD})
        EXPECT_TRUE(IsLocked(box)) << box->objectName().toStdString();
    EXPECT_FALSE(s.cmdRegist->isHidden());
    EXPECT_TRUE(s.cmdRegist->isEnabled());
    // The labels of the editable quantity, price and date fields turn bold.
    for (QLabel* label : {s.lblAccTan, s.lblPayKeyNO, s.lblShpVal, s.lblShpDate, s.lblArvExpDate})
        EXPECT_TRUE(label->font().bold()) << T(label);
    EXPECT_EQ(s.lblShpVal->palette().color(QPalette::WindowText), VbColor(0x80FFFF));
    EXPECT_EQ(s.lblShpDate->palette().color(QPalette::WindowText), VbColor(0x0080FF));
}

TEST_F(DetailScreen, MasterPriceCustomerKeepsThePriceLocked)
{
    // This line's customer takes its price from the master, so the price box stays locked in
    // change mode.
    Hand(MasterPriceLine(), true);
    SC030310& s = Open();
    EXPECT_TRUE(IsLocked(s.txtAccTan));
    EXPECT_FALSE(s.lblAccTan->font().bold());
    EXPECT_TRUE(IsUnlocked(s.txtShpVal));
}

TEST_F(DetailScreen, RemarkTabsFollowTheRemarkSourceSetting)
{
    // AccBikoKBN decides which tab-2 remark boxes the user may edit. In the table, a ones digit of
    // 5 unlocks the kana box and a tens digit of 5 the kanji box: 25 gives kana only, 52 kanji
    // only, 55 both, 0 and 34 neither. The bar code box follows the mode alone.
    struct Case { int accBikoKBN; bool change; bool barTab2, kanaTab2, kanjiTab2; };
    const Case cases[] = {
        {55, true, true, true, true},
        {25, true, true, true, false},
        {0, true, true, false, false},
        {52, true, true, false, true},
        {34, true, true, false, false},
        {55, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Each case opens a new screen, so the previous pending edit is cleared first.
        ClearEditedLines();
        Hand(YenLine(), c.change);
        // Set after Hand but before Open, because the screen reads it when it opens.
        CompanyInfo.AccBikoKBN = static_cast<std::int16_t>(c.accBikoKBN);
        SC030310& s = Open();
        const std::string what = std::to_string(c.accBikoKBN) + (c.change ? " change" : " view");

        // Index 1 is tab 2, which shows the order's acceptance remarks whatever the mode.
        s.TabStrip1->setCurrentIndex(1);
        EXPECT_EQ(s.CurrentRemarkTab, 2) << what;
        EXPECT_EQ(T(s.txtBarCD), "ABAR1") << what;
        EXPECT_EQ(T(s.txtBiko), "ACC KANA") << what;
        EXPECT_EQ(T(s.txtKanBiko), "受注備考") << what;
        EXPECT_EQ(!s.txtBarCD->isReadOnly(), c.barTab2) << what;
        EXPECT_EQ(!s.txtBiko->isReadOnly(), c.kanaTab2) << what;
        EXPECT_EQ(!s.txtKanBiko->isReadOnly(), c.kanjiTab2) << what;
        // Tab 2 remark boxes take 50 characters each; tab 3 takes 30 kana and 60 kanji.
        EXPECT_EQ(TextBoxMaxLength(s.txtBiko), 50);
        EXPECT_EQ(TextBoxMaxLength(s.txtKanBiko), 50);

        s.TabStrip1->setCurrentIndex(2);
        EXPECT_EQ(T(s.txtBiko), "BIKO3") << what;
        EXPECT_EQ(T(s.txtKanBiko), "備考三") << what;
        EXPECT_EQ(T(s.txtBarCD), "") << what;
        EXPECT_EQ(TextBoxMaxLength(s.txtBiko), 30);
        EXPECT_EQ(TextBoxMaxLength(s.txtKanBiko), 60);
        // Tab 3 remarks are editable exactly in change mode, whatever AccBikoKBN is. Its bar code
        // box is never editable.
        EXPECT_EQ(!s.txtBiko->isReadOnly(), c.change) << what;
        EXPECT_EQ(!s.txtKanBiko->isReadOnly(), c.change) << what;
        EXPECT_TRUE(s.txtBarCD->isReadOnly()) << what;
    }
}

TEST_F(DetailScreen, TabThreeHidesTheBarCodeRowAndTab1KeepsWhatWasTyped)
{
    Hand(YenLine(), true);
    SC030310& s = Open();
    // The trailing blanks show that the bar code slot is right-trimmed when the tab changes.
    s.txtBarCD->setText("TYPED-BAR  ");
    s.txtBiko->setText("TYPED KANA");
    // Tab 3 has no bar code: its row and the third remark label are hidden, and the kana and kanji
    // labels of the shorter layout appear.
    s.TabStrip1->setCurrentIndex(2);
    EXPECT_TRUE(s.txtBarCD->isHidden());
    EXPECT_TRUE(s.lblBarCD->isHidden());
    EXPECT_TRUE(s.lblBarCD2->isHidden());
    EXPECT_TRUE(s.lblBiko[2]->isHidden());
    EXPECT_FALSE(s.lblBiko[0]->isHidden());
    EXPECT_FALSE(s.lblBiko[1]->isHidden());
    EXPECT_EQ(T(s.lblBiko[0]), "カ  ナ");
    EXPECT_EQ(T(s.lblBiko[1]), "漢  字");
    EXPECT_EQ(s.shpBiko[0]->height(), 24);   // 360 twips

    s.TabStrip1->setCurrentIndex(0);
    EXPECT_FALSE(s.txtBarCD->isHidden());
    EXPECT_FALSE(s.lblBiko[2]->isHidden());
    EXPECT_TRUE(s.lblBiko[0]->isHidden());
    EXPECT_EQ(s.shpBiko[0]->height(), 33);   // 500 twips
    // What was typed on tab 1 survives the switch to tab 3 and back.
    EXPECT_EQ(T(s.txtBarCD), "TYPED-BAR");   // right-trimmed into its slot
    EXPECT_EQ(T(s.txtBiko), "TYPED KANA");
}

TEST_F(DetailScreen, RemarkBoxFiltersAndFonts)
{
    Hand(YenLine(), true);
    SC030310& s = Open();
    s.txtBiko->setText(QString(30, 'x'));
    // Up to 30 characters the kana box keeps 12 points; one more drops it to 10.5.
    EXPECT_EQ(s.txtBiko->font().pointSizeF(), 12);
    s.txtBiko->setText(QString(31, 'x'));
    EXPECT_EQ(s.txtBiko->font().pointSizeF(), 10.5);
    // Full-width input is dropped, so only a and b remain.
    s.txtBiko->setText(QStringLiteral("aあb"));   // single-byte characters only
    EXPECT_EQ(T(s.txtBiko), "ab");
    s.txtBarCD->setText(QString(30, '1'));        // 23 bytes at most
    EXPECT_EQ(T(s.txtBarCD), std::string(23, '1'));

    // 25 full-width characters are 50 bytes and keep 12 points. 26 characters, 52 bytes, give 11.
    s.txtKanBiko->setText(QString(25, QChar(0x6F22)));   // 50 bytes
    EXPECT_EQ(s.txtKanBiko->font().pointSizeF(), 12);
    s.txtKanBiko->setText(QString(26, QChar(0x6F22)));
    EXPECT_EQ(s.txtKanBiko->font().pointSizeF(), 11);
    // 60 full-width characters would be 120 bytes. The box keeps 50 of them, 100 bytes.
    s.txtKanBiko->setText(QString(60, QChar(0x6F22)));   // cut to 100 bytes
    EXPECT_EQ(s.txtKanBiko->text().size(), 50);

    // Leaving the kanji box: one full-width line.
    s.txtKanBiko->setText(QStringLiteral("ab\r\nc "));
    // StoreRemarkBox copies a box into its slot. On tab 1 the kana box goes to RemarkSlots[4] and
    // the kanji box to [7]; tab 2 uses [5] and [8].
    s.StoreRemarkBox(s.txtKanBiko);
    // CR and LF each become a blank, and then every character is widened, so the two blanks turn
    // into two full-width spaces.
    EXPECT_EQ(T(s.txtKanBiko), "ａｂ　　ｃ　");
    EXPECT_EQ(s.RemarkSlots[7], "ａｂ　　ｃ　");   // full-width spaces are not trimmed
    s.txtBiko->setText("KANA  ");
    s.StoreRemarkBox(s.txtBiko);
    // The kana slot is right-trimmed, unlike the full-width blanks of the kanji slot.
    EXPECT_EQ(s.RemarkSlots[4], "KANA");
}

// However the tab changes while the kanji remark box has the focus, the box
// is left first and its text kept full-width: a click on a tab takes the
// focus, the mouse wheel over the tabs does not.
TEST_F(DetailScreen, ATabChangeLeavesTheKanjiRemarkFullWidth)
{
    // The same check runs once for a mouse click and once for a wheel turn over the tabs.
    for (const bool wheel : {false, true}) {
        ClearEditedLines();
        Hand(YenLine(), true);
        SC030310& s = Open();
        // The window must be shown and active for real focus changes to happen.
        ShowActive();
        s.txtKanBiko->setFocus(Qt::MouseFocusReason);
        s.txtKanBiko->selectAll();
        // TypeChars goes through input events, not setText, so the box's own filters apply.
        TypeChars(s.txtKanBiko, QStringLiteral("new ｶﾅ"));
        ASSERT_EQ(T(s.txtKanBiko), "new ｶﾅ");

        // The middle of tab index 1, tab 2.
        const QPoint at = s.TabStrip1->tabRect(1).center();
        if (wheel) {
            // One notch down, a delta of -120, moves the tab strip to the next tab without a
            // click.
            QWheelEvent down(at, s.TabStrip1->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(s.TabStrip1, &down);
        } else {
            QTest::mouseClick(s.TabStrip1, Qt::LeftButton, Qt::NoModifier, at);
        }
        const char* how = wheel ? "wheel" : "click";
        ASSERT_EQ(s.CurrentRemarkTab, 2) << how;
        // The click takes the focus from the box. The wheel leaves it there, yet the box's text
        // must still be stored.
        EXPECT_EQ(s.txtKanBiko->hasFocus(), wheel) << how;
        // The half-width text was widened and stored in tab 1's kanji slot before the tab changed.
        EXPECT_EQ(s.RemarkSlots[7], "ｎｅｗ　カナ") << how;
        // Tab 2's kanji remark now fills the same box.
        EXPECT_EQ(T(s.txtKanBiko), "受注備考") << how;
        s.TabStrip1->setCurrentIndex(0);
        EXPECT_EQ(T(s.txtKanBiko), "ｎｅｗ　カナ") << how;
    }
}

// A long kanji remark typed into its box stays wrapped over the box's three
// lines while the box has the focus, with the line of the cursor shown; the
// byte limit holds, and what is stored when the box is left is as before.
TEST_F(DetailScreen, TheKanjiRemarkWrapsWhileTypedAndIsStoredAsBefore)
{
    Hand(YenLine(), true);
    SC030310& s = Open();
    ShowActive();
    QLineEdit* box = s.txtKanBiko;
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    // The typing goes past the limit. 30 漢 are 60 bytes and ｶﾅ abc is 6, which leaves 34 bytes for
    // 17 字; the other 13 are refused.
    TypeChars(box, QString(30, u'漢') + QStringLiteral("ｶﾅ abc") + QString(30, u'字'));
    const QString typed = QString(30, u'漢') + QStringLiteral("ｶﾅ abc") + QString(17, u'字');   // 100 bytes
    ASSERT_EQ(box->text(), typed);
    ASSERT_TRUE(box->hasFocus());

    // The cursor after the last character, on the third line, inside the box.
    const QRect cursor = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Below three-fifths of the box height means the cursor sits on the third wrapped line.
    EXPECT_GT(cursor.top(), box->height() * 3 / 5);
    EXPECT_LT(cursor.bottom(), box->height());
    // Home: the start of that line; Ctrl+Home: the start of the remark.
    QTest::keyClick(box, Qt::Key_Home);
    const QRect lineStart = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(lineStart.top(), cursor.top());
    // A left edge within the first eighth of the width is taken as the start of that line.
    EXPECT_LT(lineStart.left(), box->width() / 8);
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().top(), box->height() / 3);

    // Left: full-width, then cut to the 100 bytes again.
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_FALSE(box->hasFocus());
    // Widening doubles the six half-width characters to 12 bytes. 60 + 12 leaves 28 bytes, so only
    // 14 字 are kept.
    const std::string wide =
        QString(QString(30, u'漢') + QStringLiteral("カナ　ａｂｃ") + QString(14, u'字')).toStdString();
    EXPECT_EQ(s.RemarkSlots[7], wide);
    MsgBoxService::clear();
    s.cmdRegistClick();
    // 更新 copies the stored slot, not the box, into the one pending edit.
    ASSERT_EQ(EditedLineCount(), 1);
    EXPECT_EQ(EditedLine(1).KanOdrBiko, wide);
}

TEST_F(DetailScreen, ShipDateRecomputesTheArrivalDateOnlyWhenChanged)
{
    Hand(YenLine(), true);
    SC030310& s = Open();
    // Changed: arrival by the destination's two lead days.
    s.ShpDateGotFocus();
    EXPECT_EQ(T(s.txtShpDate), "240131");
    EXPECT_EQ(s.ShpDateOnFocus, "20240131");
    s.txtShpDate->setText("240205");
    s.ShpDateLostFocus(s.txtArvExpDate);
    EXPECT_EQ(T(s.txtShpDate), "24/02/05");
    // The ship date moved to 24/02/05, and the destination's two lead days give 24/02/07.
    EXPECT_EQ(T(s.txtArvExpDate), "24/02/07");

    // Unchanged: a hand-typed arrival date stays.
    s.txtArvExpDate->setText("24/02/20");
    s.ShpDateGotFocus();
    // The ship date left as it was on entry does not overwrite an arrival date typed by hand.
    s.ShpDateLostFocus(s.txtArvExpDate);
    EXPECT_EQ(T(s.txtArvExpDate), "24/02/20");

    // Unchanged but the arrival date emptied: filled again.
    s.txtArvExpDate->clear();
    s.ShpDateGotFocus();
    s.ShpDateLostFocus(s.txtArvExpDate);
    EXPECT_EQ(T(s.txtArvExpDate), "24/02/07");

    // Leaving for 戻る, or an empty box: no rule.
    s.ShpDateGotFocus();
    s.txtShpDate->setText("999999");
    // Leaving for 戻る skips every rule, so even the bad text 999999 stays unformatted and
    // unreported.
    s.ShpDateLostFocus(s.cmdExit);
    EXPECT_EQ(T(s.txtShpDate), "999999");
    EXPECT_TRUE(MsgBoxService::shown().empty());
    s.txtShpDate->setText("  ");
    s.ShpDateLostFocus(s.txtArvExpDate);
    EXPECT_TRUE(MsgBoxService::shown().empty());

    // Not a date: message 8, nothing recomputed.
    s.txtShpDate->setText("240230");
    // February 30 is refused, and both dates keep their earlier values.
    s.ShpDateLostFocus(s.txtArvExpDate);
    EXPECT_EQ(Texts(), std::vector<std::string>{Msg("日付の入力が間違っています")});
    EXPECT_EQ(T(s.txtShpDate), "240230");
    EXPECT_EQ(T(s.txtArvExpDate), "24/02/07");
}

TEST_F(DetailScreen, ArrivalDateChecksAndMovesAnEarlierShipDate)
{
    Hand(YenLine(), true);
    SC030310& s = Open();
    // The arrival box also switches to its six-digit edit form on entry.
    s.ArvExpDateGotFocus();
    EXPECT_EQ(T(s.txtArvExpDate), "240202");
    s.txtArvExpDate->setText("");
    // Empty is refused as required, and month 13 as a bad date, one message each.
    s.ArvExpDateLostFocus(s.txtShpVal);
    s.txtArvExpDate->setText("241301");
    s.ArvExpDateLostFocus(s.txtShpVal);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Msg("必須入力です"), Msg("日付の入力が間違っています")}));

    MsgBoxService::clear();
    s.txtArvExpDate->setText("");
    s.ArvExpDateLostFocus(s.cmdExit);   // leaving with 戻る skips the check
    EXPECT_TRUE(MsgBoxService::shown().empty());

    // An arrival before the ship date pulls the ship date back to the same day.
    s.txtArvExpDate->setText("240120");
    s.ArvExpDateLostFocus(s.txtShpVal);
    EXPECT_EQ(T(s.txtArvExpDate), "24/01/20");
    EXPECT_EQ(T(s.txtShpDate), "24/01/20");   // the ship date never stays after it
    // Own-price customer: the price is not touched.
    EXPECT_EQ(T(s.txtAccTan), "120      ");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(DetailScreen, ArrivalDatePicksTheMasterPriceOfItsDay)
{
    // The master-price line's price changes on its switch day, 24/02/01.
    Hand(MasterPriceLine(), true);
    SC030310& s = Open();
    struct Case { const char* arrival; const char* price; const char* amount; };
    // Quantity 3 at each price gives the amounts 300 and 330.
    const Case cases[] = {
        {"240131", "100      ", "300    "},   // before SwichDay: AccTan
        {"240201", "110      ", "330    "},   // from SwichDay on: SwichTan
    };
    for (const Case& c : cases) {
        s.txtArvExpDate->setText(c.arrival);
        s.ArvExpDateLostFocus(s.txtShpVal);
        EXPECT_EQ(T(s.txtAccTan), c.price) << c.arrival;
        EXPECT_EQ(T(s.txtShpKin), c.amount) << c.arrival;
    }
    // The amount of the price switch is not rounded by the customer's kind.
    s.txtShpVal->setText("0.5");
    s.txtArvExpDate->setText("240201");
    s.ArvExpDateLostFocus(s.txtShpVal);
    // 0.5 × 110 = 55.
    EXPECT_EQ(T(s.txtShpKin), "55    ");
    s.txtShpVal->setText("0.123");
    s.ArvExpDateLostFocus(s.txtShpVal);
    // 0.123 × 110 = 13.53. It is shown with two decimals and not rounded to a whole amount.
    EXPECT_EQ(T(s.txtShpKin), "13.53 ");
}

TEST_F(DetailScreen, QuantityAndPriceRules)
{
    Hand(YenLine(), true);
    SC030310& s = Open();
    struct Refused { QLineEdit* box; const char* text; };
    // Each is refused on leaving: 10 integer digits where 9 are allowed, a fourth decimal, and a
    // negative value.
    const Refused refused[] = {
        {s.txtShpVal, "1234567890"}, {s.txtShpVal, "1.2345"}, {s.txtShpVal, "-1"},
        {s.txtAccTan, "1234567890"}, {s.txtAccTan, "1.2345"}, {s.txtAccTan, "-5"},
    };
    for (const Refused& r : refused) {
        MsgBoxService::clear();
        r.box->setText(r.text);
        if (r.box == s.txtShpVal)
            s.ShpValLostFocus(s.txtShpDate);
        else
            s.AccTanLostFocus(s.txtShpDate);
        EXPECT_EQ(Texts(), std::vector<std::string>{Msg("数値の入力が間違っています")}) << r.text;
        // The box is reset to a valid value, so the next case starts clean.
        r.box->setText("1");
    }

    // Quantity 3 at 12.5: 37.5 rounded half up by FrcKBN "2".
    MsgBoxService::clear();
    s.txtAccTan->setText("12.5");
    s.AccTanLostFocus(s.txtShpVal);
    s.txtShpVal->setText("3");
    s.ShpValLostFocus(s.txtShpDate);
    EXPECT_EQ(T(s.txtShpVal), "3    ");
    EXPECT_EQ(T(s.txtAccTan), "12.5    ");
    // 3 × 12.5 = 37.5, which becomes 38.
    EXPECT_EQ(T(s.txtShpKin), "38    ");
    s.txtShpVal->setText("1000");
    s.ShpValLostFocus(s.txtShpDate);
    // Digit grouping is applied. 1000 × 12.5 = 12,500.
    EXPECT_EQ(T(s.txtShpVal), "1,000    ");
    EXPECT_EQ(T(s.txtShpKin), "12,500    ");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(DetailScreen, ForeignPriceTakesElevenDigitsAndFiveDecimals)
{
    Hand(ForeignLine(), true);
    SC030310& s = Open();
    // Eleven integer digits with four decimals pass, and so do five decimals.
    s.txtAccTan->setText("12345678901.1234");
    s.AccTanLostFocus(s.txtShpVal);
    s.txtAccTan->setText("1.12345");
    s.AccTanLostFocus(s.txtShpVal);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(T(s.txtAccTan), "1.12345");
    // Twelve integer digits or a sixth decimal are refused, one message each.
    s.txtAccTan->setText("123456789012");
    s.AccTanLostFocus(s.txtShpVal);
    s.txtAccTan->setText("1.123456");
    s.AccTanLostFocus(s.txtShpVal);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Msg("数値の入力が間違っています"), Msg("数値の入力が間違っています")}));
    MsgBoxService::clear();
    s.txtAccTan->setText("2.25");
    s.AccTanLostFocus(s.txtShpVal);
    s.txtShpVal->setText("0.5");
    s.ShpValLostFocus(s.txtShpDate);
    // 2.25 × 0.5 = 1.125. The 12.3 amount format keeps three decimals, so rounding has nothing to
    // cut.
    EXPECT_EQ(T(s.txtShpKin), "1.125");   // 12.3 with FrcKBN "2"
}

TEST_F(DetailScreen, UpdateStoresThePendingEditAndTheListRowButWritesNoTable)
{
    // With 55 both tab-2 remarks are the user's, so those entered below are stored.
    CompanyInfo.AccBikoKBN = 55;
    Hand(YenLine(), true);
    // A dump of the tables before the screen opens. 更新 must leave it unchanged.
    const std::string before = TableDump();
    SC030310& s = Open();
    s.txtShpVal->setText("7");
    s.ShpValLostFocus(s.txtShpDate);
    s.txtAccTan->setText("125");
    s.AccTanLostFocus(s.txtShpDate);
    s.txtShpDate->setText("240301");
    s.ShpDateLostFocus(s.txtArvExpDate);
    // The blanks around the payment number are trimmed when it is stored.
    s.txtPayNo->setText(" PN9 ");
    s.txtBarCD->setText("NEWBAR");
    // Each remark box is stored into its slot before its tab changes, as leaving the box would do.
    s.StoreRemarkBox(s.txtBarCD);
    s.TabStrip1->setCurrentIndex(1);
    s.txtBiko->setText("NEW ACC");
    s.txtKanBiko->setText("new");
    s.StoreRemarkBox(s.txtKanBiko);
    s.TabStrip1->setCurrentIndex(2);
    s.txtBiko->setText("NEW BIKO");
    s.StoreRemarkBox(s.txtBiko);

    MsgBoxService::clear();
    s.cmdRegistClick();
    EXPECT_EQ(Texts(), std::vector<std::string>{Msg("登録されました")});
    EXPECT_EQ(s.result(), QDialog::Accepted);

    EXPECT_EQ(TableDump(), before);
    ASSERT_EQ(EditedLineCount(), 1);
    const ShipmentRec& e = EditedLine(1);
    EXPECT_EQ(e.AccNo, 1001);
    EXPECT_EQ(e.ShpSubNo, 1);
    EXPECT_EQ(e.AccSubNo, 1);
    EXPECT_EQ(e.ShpVal, 7);
    EXPECT_EQ(e.Tan, 125);
    // 7 × 125 = 875.
    EXPECT_EQ(e.ShpKin, 875);
    EXPECT_EQ(e.GaiTan, 0);
    EXPECT_EQ(e.ShpDate, "20240301");
    // Moving the ship date to 03/01 recomputed the arrival as 03/01 plus two lead days.
    EXPECT_EQ(e.ArvExpDate, "20240303");
    EXPECT_EQ(e.PayNo, "PN9");
    EXPECT_EQ(e.PayKeyNo, "K-1001");
    EXPECT_EQ(e.OdrBarCD, "NEWBAR");
    // Tab 1 remarks not typed over keep the line's values.
    EXPECT_EQ(e.OdrBiko, "ODR KANA");
    EXPECT_EQ(e.KanOdrBiko, "発注ａｂｃ");
    EXPECT_EQ(e.AccBiko, "NEW ACC");
    // The half-width kanji remark was widened when it was stored.
    EXPECT_EQ(e.KanAccBiko, "ｎｅｗ");
    EXPECT_EQ(e.Biko, "NEW BIKO");
    EXPECT_EQ(e.KanBiko, "備考三");
    EXPECT_EQ(e.CustCD, "C100");   // kept from the list's entry

    // Besides the pending edit, the list's hand-over variables and the active grid row receive the
    // quantity and both dates.
    EXPECT_EQ(LineShpVal, 7);
    EXPECT_EQ(LineShpDate, "20240301");
    EXPECT_EQ(LineArvExpDate, "20240303");
    QString v;
    grid->SetRow(2);
    grid->SetCol(7);
    EXPECT_EQ(grid->Value().toStdString(), "20240301");
    grid->SetCol(8);
    EXPECT_EQ(grid->Value().toStdString(), "20240303");
    grid->SetCol(9);
    EXPECT_EQ(grid->Value().toStdString(), "7");
    grid->SetRow(1);
    // Row 1 keeps the value SetUp wrote, so only the active row was written.
    EXPECT_EQ(grid->Value().toStdString(), "3");   // other rows untouched

    // A second 更新 of the same line overwrites the same entry.
    s.hide();
    screen.reset();
    SC030310& again = Open();
    EXPECT_EQ(T(again.txtShpVal), "7    ");
    EXPECT_EQ(T(again.txtShpKin), "875    ");
    again.txtShpVal->setText("8");
    again.ShpValLostFocus(again.txtShpDate);
    // 8 × 125 = 1000. The entry is updated in place, not appended.
    again.cmdRegistClick();
    ASSERT_EQ(EditedLineCount(), 1);
    EXPECT_EQ(EditedLine(1).ShpVal, 8);
    EXPECT_EQ(EditedLine(1).ShpKin, 1000);
    EXPECT_EQ(TableDump(), before);
}

// No control byte reaches the pending edit, which the confirm run stores,
// from any box: pasted ones arrive as blanks, and one that came with the
// line's values is stored as a blank.
TEST_F(DetailScreen, ControlBytesReachNoStoredText)
{
    CompanyInfo.AccBikoKBN = 55;   // every remark of tab 2 is the user's
    ShipmentRec* pending = Hand(YenLine(), true);
    // A DEL byte in the pending edit's remark must reach the store as a blank.
    pending->Biko = "B\x7f" "K";
    SC030310& s = Open();
    ShowActive();
    struct Case { int tab; QLineEdit* box; };
    const Case cases[] = {
        {1, s.txtPayNo}, {1, s.txtBarCD}, {1, s.txtBiko}, {1, s.txtKanBiko}, {2, s.txtBarCD},
        {2, s.txtBiko},  {2, s.txtKanBiko},
    };
    for (const Case& c : cases) {
        // The tab changes only when needed, and the focus moves off the remark box first, so its
        // text is stored before the switch.
        if (s.CurrentRemarkTab != c.tab) {
            s.txtPayNo->setFocus();   // the remark boxes are left first
            s.TabStrip1->setCurrentIndex(c.tab - 1);
        }
        ASSERT_TRUE(IsUnlocked(c.box)) << c.box->objectName().toStdString() << " on tab " << c.tab;
        c.box->setFocus();
        c.box->clear();
        // SOH, ESC and TAB each become one blank, giving P, three blanks, then 9.
        ClipboardSetText("P\x01\x1b\t9");
        QTest::keyClick(c.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(T(c.box), "P   9") << c.box->objectName().toStdString() << " on tab " << c.tab;
    }
    s.txtPayNo->setFocus();
    s.TabStrip1->setCurrentIndex(2);
    s.txtKanBiko->setFocus();
    s.txtKanBiko->clear();
    ClipboardSetText("\x7f" "x\x1f");
    QTest::keyClick(s.txtKanBiko, Qt::Key_V, Qt::ControlModifier);
    // Moving the focus stores and widens the tab-3 kanji text: DEL and the unit separator become
    // full-width blanks around ｘ.
    s.txtPayNo->setFocus();   // the kanji box is left

    MsgBoxService::clear();
    s.cmdRegistClick();
    EXPECT_EQ(Texts(), std::vector<std::string>{Msg("登録されました")});
    const ShipmentRec& e = EditedLine(1);
    // The kanji remarks hold the widened form of the same paste.
    const std::string blanked = "P   9", wide = "Ｐ　　　９";
    EXPECT_EQ(e.PayNo, blanked);
    EXPECT_EQ(e.OdrBarCD, blanked);
    EXPECT_EQ(e.OdrBiko, blanked);
    EXPECT_EQ(e.KanOdrBiko, wide);
    EXPECT_EQ(e.AccBarCD, blanked);
    EXPECT_EQ(e.AccBiko, blanked);
    EXPECT_EQ(e.KanAccBiko, wide);
    EXPECT_EQ(e.KanBiko, "　ｘ　");
    // The DEL from the line's value became a blank.
    EXPECT_EQ(e.Biko, "B K");
}

TEST_F(DetailScreen, UpdateStoresTheSupplierRemarksOnlyWhenTheirSourceIsTheLine)
{
    struct Case { int accBikoKBN; const char* kana; const char* kanji; };
    const Case cases[] = {
        {25, "KANA2", "一覧の漢字"},
        {52, "LIST KANA", "別の漢字"},
        {55, "KANA2", "別の漢字"},
        {43, "LIST KANA", "一覧の漢字"},
    };
    // The cases follow the same digits as the remark-tab test. A ones digit of 5 takes the kana
    // slot and a tens digit of 5 the kanji slot; otherwise the list's value stays.
    for (const Case& c : cases) {
        ClearEditedLines();
        CompanyInfo.AccBikoKBN = static_cast<std::int16_t>(c.accBikoKBN);
        ShipmentRec* e = Hand(YenLine(), true);
        e->AccBiko = "LIST KANA";
        e->KanAccBiko = "一覧の漢字";
        SC030310& s = Open();
        // Slots 5 and 8 are tab 2's kana and kanji, written directly instead of through the boxes.
        s.RemarkSlots[5] = "KANA2";
        s.RemarkSlots[8] = "別の漢字";
        s.cmdRegistClick();
        EXPECT_EQ(EditedLine(1).AccBiko, c.kana) << c.accBikoKBN;
        EXPECT_EQ(EditedLine(1).KanAccBiko, c.kanji) << c.accBikoKBN;
    }
}

TEST_F(DetailScreen, UpdateChecksInOrder)
{
    Hand(YenLine(), true);
    SC030310& s = Open();
    struct Case { const char* qty; const char* price; const char* ship; const char* arrival; std::string message; };
    // Each case fails at a different check, and every one reports the same required message, even
    // for a malformed date.
    const Case cases[] = {
        {"0", "0", "", "", Msg("必須入力です")},                 // quantity first, before the price question
        {"", "120", "24/01/31", "24/02/02", Msg("必須入力です")}, // empty quantity counts as 0
        {"3", "120", "240230", "24/02/02", Msg("必須入力です")},
        {"3", "120", "24/01/31", "", Msg("必須入力です")},
        {"3", "120", "24/01/31", "24/13/01", Msg("必須入力です")},
    };
    for (const Case& c : cases) {
        MsgBoxService::clear();
        s.txtShpVal->setText(c.qty);
        s.txtAccTan->setText(c.price);
        s.txtShpDate->setText(c.ship);
        s.txtArvExpDate->setText(c.arrival);
        s.cmdRegistClick();
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.qty << " " << c.ship << " " << c.arrival;
        // A refused 更新 leaves the list's hand-over values at zero.
        EXPECT_EQ(LineShpVal, 0);
    }
    EXPECT_EQ(EditedLine(1).ShpVal, 3);   // the list's entry, untouched

    // Price 0 asks; No keeps the screen open, Yes stores the price 0.
    MsgBoxService::clear();
    s.txtShpVal->setText("3");
    s.txtAccTan->setText("0");
    s.txtShpDate->setText("24/01/31");
    s.txtArvExpDate->setText("24/02/02");
    // The next question gets No, so the screen stays open with nothing stored.
    MsgBoxService::setNextAnswer(MsgAnswer::No);
    s.cmdRegistClick();
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    const MsgBoxRecord& q = MsgBoxService::shown()[0];
    EXPECT_EQ(q.text, "0 円の単価が設定されています。よろしいですか?");
    EXPECT_EQ(q.title, "確認");
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.icon, MsgIcon::None);
    // 0 means the dialog was not accepted.
    EXPECT_EQ(s.result(), 0);
    EXPECT_EQ(LineShpVal, 0);

    MsgBoxService::clear();
    MsgBoxService::setNextAnswer(MsgAnswer::Yes);
    s.cmdRegistClick();
    // The question comes before the success message in one run.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"0 円の単価が設定されています。よろしいですか?", Msg("登録されました")}));
    EXPECT_EQ(EditedLine(1).Tan, 0);
    EXPECT_EQ(s.result(), QDialog::Accepted);
}

TEST_F(DetailScreen, ClickOnUpdateAfterARefusedQuantityStoresNothing)
{
    Hand(YenLine(), true);
    Open();
    // The same screen Open returns, reached through the fixture's member.
    SC030310& s = *screen;
    ShowActive();
    struct Case { QLineEdit* box; const char* text; };
    const Case cases[] = {{s.txtShpVal, "1234567890"}, {s.txtShpVal, "1.2345"}, {s.txtAccTan, "1.2345"}};
    // Each case refuses a different quantity or price through a real click on 更新, so the box loses
    // its focus to the button.
    for (const Case& c : cases) {
        s.txtShpVal->setText("3");
        s.txtAccTan->setText("120");
        c.box->setFocus();
        c.box->setText(c.text);
        MsgBoxService::clear();
        // The leave rule refuses and puts the focus back; the click goes
        // with the refusal, and 更新 pressed all the same refuses again.
        QTest::mouseClick(s.cmdRegist, Qt::LeftButton);
        EXPECT_EQ(Texts(), std::vector<std::string>{Msg("数値の入力が間違っています")}) << c.text;
        // The refusal must not leave the button drawn as pressed.
        EXPECT_FALSE(s.cmdRegist->isDown()) << c.text;
        s.cmdRegistClick();
        EXPECT_EQ(Texts(), (std::vector<std::string>{Msg("数値の入力が間違っています"),
                                                     Msg("数値の入力が間違っています")}))
            << c.text;
        // The focus returns to the refused box, and neither the pending edit nor the list row
        // changes.
        EXPECT_EQ(QApplication::focusWidget(), c.box) << c.text;
        EXPECT_EQ(s.result(), 0) << c.text;
        EXPECT_EQ(EditedLine(1).ShpVal, 3) << c.text;
        EXPECT_EQ(EditedLine(1).Tan, 120) << c.text;
        EXPECT_EQ(LineShpVal, 0) << c.text;
    }
}

TEST_F(DetailScreen, LockedPriceOfZeroIsNotQuestioned)
{
    ShipmentRec line = MasterPriceLine();
    ShipmentRec* e = Hand(line, true);
    // With the master price locked, a price of 0 is stored without the question.
    e->Tan = 0;
    SC030310& s = Open();
    s.cmdRegistClick();
    EXPECT_EQ(Texts(), std::vector<std::string>{Msg("登録されました")});
}

TEST_F(DetailScreen, ExitStoresNothingAndKeepsAnEarlierEdit)
{
    ShipmentRec* e = Hand(YenLine(), true);
    e->ShpVal = 4;
    SC030310& s = Open();
    s.txtShpVal->setText("9");
    s.ShpValLostFocus(s.txtShpDate);
    // A real click on 戻る rejects the dialog. The quantity accepted on leaving the box never
    // reaches the pending edit or row 2 of the grid.
    QTest::mouseClick(s.cmdExit, Qt::LeftButton);
    EXPECT_EQ(s.result(), QDialog::Rejected);
    EXPECT_EQ(EditedLine(1).ShpVal, 4);
    EXPECT_EQ(LineShpVal, 0);
    grid->SetRow(2);
    grid->SetCol(9);
    EXPECT_EQ(grid->Value().toStdString(), "3");
}

// Esc from every kind of box presses 戻 る, and so does a window's close:
// the pending edit and the list row stay as they were, whatever the box held.
class DetailEscape : public DetailScreen, public ::testing::WithParamInterface<DetailEscapeParam> {};

// GetParam supplies a box kind and a way of leaving, either Esc or a window close.
TEST_P(DetailEscape, PressesBackFromTheBoxAndStoresNothing)
{
    ShipmentRec* e = Hand(YenLine(), true);
    e->ShpVal = 4;
    // A copy of the pending edit, compared field by field afterwards.
    const ShipmentRec before = *e;
    SC030310& s = Open();
    ShowActive();
    PressEscapeIn(s, s, GetParam());
    ASSERT_EQ(EditedLineCount(), 1);
    const ShipmentRec& after = EditedLine(1);
    EXPECT_EQ(after.ShpVal, before.ShpVal);
    EXPECT_EQ(after.Tan, before.Tan);
    EXPECT_EQ(after.ShpDate, before.ShpDate);
    EXPECT_EQ(after.ArvExpDate, before.ArvExpDate);
    EXPECT_EQ(after.PayNo, before.PayNo);
    EXPECT_EQ(after.Biko, before.Biko);
    EXPECT_EQ(after.KanBiko, before.KanBiko);
    EXPECT_EQ(LineShpVal, 0);
    // Row 2 keeps the ship date and quantity SetUp wrote.
    EXPECT_EQ(CellValueOf(grid.get(), 7, 2), "20240131");
    EXPECT_EQ(CellValueOf(grid.get(), 9, 2), "3");
}

// Every box kind from kDetailEscapeCases is run with both ways of leaving, and DetailEscapeName
// names each run.
INSTANTIATE_TEST_SUITE_P(EachBoxKind, DetailEscape,
                         ::testing::Combine(::testing::ValuesIn(kDetailEscapeCases),
                                            ::testing::Values(DetailLeave::EscapeKey, DetailLeave::WindowClose)),
                         DetailEscapeName);

TEST_F(DetailScreen, RealFocusRunsTheRulesAndSkipsLockedBoxes)
{
    Hand(YenLine(), true);
    Open();
    SC030310& s = *screen;
    ShowActive();

    // Enter walks the unlocked boxes only.
    s.txtPayNo->setFocus();
    // Enter goes to the next box that is not locked, and entering the date box switches it to six
    // digits.
    QTest::keyClick(s.txtPayNo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.txtShpDate);
    EXPECT_EQ(T(s.txtShpDate), "240131");   // the date's edit form

    // Typing: digits only, six at most.
    s.txtShpDate->selectAll();
    // The letter is dropped, so six digits remain.
    QTest::keyClicks(s.txtShpDate, "24a0205");
    EXPECT_EQ(T(s.txtShpDate), "240205");
    QTest::keyClick(s.txtShpDate, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.txtArvExpDate);
    EXPECT_EQ(T(s.txtShpDate), "24/02/05");
    EXPECT_EQ(T(s.txtArvExpDate), "240207");   // recomputed, then entered

    // A refused box keeps the focus.
    s.txtArvExpDate->selectAll();
    // Clearing the box makes the arrival date required, so Enter is refused and the focus stays.
    QTest::keyClick(s.txtArvExpDate, Qt::Key_Backspace);
    QTest::keyClick(s.txtArvExpDate, Qt::Key_Return);
    EXPECT_EQ(Texts(), std::vector<std::string>{Msg("必須入力です")});
    EXPECT_EQ(QApplication::focusWidget(), s.txtArvExpDate);

    // 戻る from the refused box: no message, the screen closes.
    MsgBoxService::clear();
    // 戻る still closes from the refused box without a message.
    QTest::mouseClick(s.cmdExit, Qt::LeftButton);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(s.result(), QDialog::Rejected);
}

TEST_F(DetailScreen, KanjiBoxDropsLineBreakKeysAndOtherBoxesTakeSingleByteOnly)
{
    Hand(YenLine(), true);
    Open();
    SC030310& s = *screen;
    ShowActive();
    s.txtBarCD->setFocus();
    s.txtBarCD->clear();
    // The full-width あ is dropped from the bar code box.
    TypeChars(s.txtBarCD, QStringLiteral("Aあ1"));
    EXPECT_EQ(T(s.txtBarCD), "A1");
    s.txtKanBiko->setFocus();
    s.txtKanBiko->clear();
    TypeChars(s.txtKanBiko, QStringLiteral("漢x"));
    // The kanji box takes both widths while it has the focus.
    EXPECT_EQ(T(s.txtKanBiko), "漢x");
    // Enter leaves the box instead of breaking the line; leaving widens it.
    QTest::keyClick(s.txtKanBiko, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), s.txtKanBiko);
    EXPECT_EQ(T(s.txtKanBiko), "漢ｘ");
    EXPECT_EQ(s.RemarkSlots[7], "漢ｘ");

}

TEST_F(DetailScreen, PastedKanjiRemarkWithLineBreaksBecomesOneLine)
{
    Hand(YenLine(), true);
    Open();
    SC030310& s = *screen;
    ShowActive();
    s.txtKanBiko->setFocus();
    s.txtKanBiko->clear();
    // CR and LF each become a blank, giving ab, two blanks, cd; they are widened only when the box
    // is left.
    ClipboardSetText("ab\r\ncd");
    QTest::keyClick(s.txtKanBiko, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(T(s.txtKanBiko), "ab  cd");
    s.txtBiko->setFocus();
    EXPECT_EQ(T(s.txtKanBiko), "ａｂ　　ｃｄ");
    EXPECT_EQ(s.RemarkSlots[7], "ａｂ　　ｃｄ");

    // Cut to the byte limit of the tab (100 bytes on tab 1).
    s.txtKanBiko->setFocus();
    s.txtKanBiko->clear();
    // 60 + 2 + 60 characters of one byte each. Tab 1's 100-byte limit keeps 60 x, two blanks and
    // 38 y.
    ClipboardSetText(std::string(60, 'x') + "\r\n" + std::string(60, 'y'));
    QTest::keyClick(s.txtKanBiko, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(T(s.txtKanBiko), std::string(60, 'x') + "  " + std::string(38, 'y'));
}

TEST(DetailHandlers, SetFieldLockedAndShowBarcodeRowWorkOnAnyScreen)
{
    // The helpers work on any widget tree, with no screen in it.
    QWidget area;
    auto* box = new QLineEdit(&area);
    // Locking makes the box read-only, gives it the fixed back color and limits it to click focus.
    // Unlocking restores white and tab focus.
    SetFieldLocked(box, true);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0xE6, 0xDF, 0xDB));
    EXPECT_EQ(box->focusPolicy(), Qt::ClickFocus);
    SetFieldLocked(box, false);
    EXPECT_FALSE(box->isReadOnly());
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(box->focusPolicy() & Qt::TabFocus);

    // ShowBarcodeRow finds its widgets under the area by object name.
    auto* bar = new QLineEdit(&area);
    bar->setObjectName("txtBarCD");
    auto* kana = new QLabel(&area);
    kana->setObjectName("lblBiko0");
    auto* shape = new QWidget(&area);
    shape->setObjectName("shpBiko0");
    shape->setGeometry(0, 0, 100, 33);
    // Without the bar code row the kana label shows and the remark shape shrinks from 33 to 24
    // pixels, as on tab 3.
    ShowBarcodeRow(&area, false);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(kana->isHidden());
    EXPECT_EQ(shape->height(), 24);
    ShowBarcodeRow(&area, true);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(kana->isHidden());
    EXPECT_EQ(shape->height(), 33);

    std::int16_t k = 13;
    // Key code 13, carriage return, is cleared to 0, so the kanji box never breaks a line. Other
    // keys pass through unchanged.
    KanBikoKeyPress(k);
    EXPECT_EQ(k, 0);
    k = 'a';
    KanBikoKeyPress(k);
    EXPECT_EQ(k, 'a');
}

} // namespace

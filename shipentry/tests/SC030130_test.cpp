// The entry detail screen on fixture lines, opened as the entry list opens
// it: the line's keys and the list's values in the Line variables, DtlAccNo
// -1 for an editable row.
#include "DetailEscapeCases.h"
#include "DetailScreenTestUtil.h"
#include "ScreenTestUtil.h"
#include "EntryDetailDb.h"

#include "GridControl.h"
#include "SC030130.h"
#include "SC030130Rules.h"
#include "ShipGauge.h"
#include "bDate.h"
#include "bPlovan.h"
#include "bScreen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class EntryDetailScreen : public EntryDetailDb, protected OpenedDetail<SC030130> {
protected:
    void TearDown() override
    {
        // The screen is destroyed before the database fixture tears down, so the dialog never
        // outlives the data it was opened on.
        screen.reset();
        EntryDetailDb::TearDown();
    }

    SC030130& Open()
    {
        // OpenScreen builds a fresh screen into `screen`; closed is cleared on every Open, so a
        // test that opens a second line does not inherit the first screen's close.
        SC030130& s = OpenScreen();
        closed = false;
        // The finished signal records that the dialog ended and with which code: Accepted after a
        // successful 更新, Rejected for 戻 る, Esc or a window close. Tests read these two fields
        // instead of running the dialog's event loop.
        QObject::connect(screen.get(), &QDialog::finished, [this](int r) {
            closed = true;
            closedWith = r;
        });
        return s;
    }
    // Reads the given columns of the first matching QVSP0010 row and joins them with '|'. Numbers
    // go through DecimalText and other values are taken as text, so ShpVal 7 and Tan 125 read as
    // "7|125". The default condition picks the fixture's order 1001, shipment 1.
    static std::string Line(const std::string& columns, const std::string& where = "AccNo = 1001 And ShpSubNo = 1")
    {
        RecordsetPtr rs = DBOpenRecordset("Select " + columns + " From QVSP0010 Where " + where, true);
        if (!rs || RsEOF(rs))
            return "<none>";
        std::string out;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const Variant v = rs->Field(i);
            // The separator goes only between fields, never before the first.
            out += (i ? "|" : "") + (v.isNumber() ? DecimalText(v.toDouble()) : v.toString());
        }
        RsClose(rs);
        return out;
    }

    // Set by the finished handler and cleared by each Open.
    bool closed = false;
    // -1 until the dialog finishes, so it is distinct from both QDialog::Accepted (1) and
    // QDialog::Rejected (0).
    int closedWith = -1;
};

// ---- display -------------------------------------------------------------------

TEST_F(EntryDetailScreen, EditableLineShowsTheListsValues)
{
    // The list's values are set after Hand and win over the stored line: the box shows K-LIST,
    // while the stored key of this line is K-1001, as the update test reads back.
    Hand(YenLine());
    LinePayKeyNo = "K-LIST";
    LineShpDate = "20240305";
    LineArvExpDate = "20240308";
    LineIndVal = 6;
    LineShpVal = 5;
    // Set to true first, so the check below proves that opening resets DetailUpdated to VbFalse.
    DetailUpdated = VbTrue;
    SC030130& s = Open();
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(s.windowTitle().toStdString(), "出荷入力");
    EXPECT_EQ(DetailUpdated, VbFalse);
    // The condition is built from the line's keys, plus AccSubNo and DpoFlg = 0, so a line flagged
    // deleted is not matched.
    EXPECT_EQ(s.LineCondition, "AccNo = 1001 And ShpSubNo = 1 And AccSubNo = 1 And DpoFlg = 0;");

    struct Shown { QLineEdit* box; std::string text; };
    // Numeric boxes show the screen's display form with trailing blanks, e.g. "120      " for the
    // price and "5    " for a quantity. The dates are shown as yy/mm/dd.
    const Shown shown[] = {
        {s.txtCustCD, "C100"}, {s.txtCustName, "東京商事"}, {s.txtAccHinCD, "AH-001"},
        {s.txtAccHinName, "商品一号"}, {s.txtAccTan, "120      "}, {s.txtCurrCD1, "円"}, {s.txtUnit, "PCS"},
        {s.txtReadTime, " 5"}, {s.txtMfactNo, "MF-1"}, {s.txtF014, "1 確定"}, {s.txtF082, "2 別途協議による"},
        {s.txtCustSecCD, "S01"}, {s.txtCustSecName, "資材部"}, {s.txtKobaiTanto, "購買太郎"},
        {s.txtOdrNo, "ODR-1001"}, {s.txtPayKeyNo, "K-LIST"}, {s.txtPayNo, "P001"}, {s.txtLimDate, "24/02/05"},
        {s.txtAnsLimDate, "24/02/03"}, {s.txtShpDate, "24/03/05"}, {s.txtArvExpDate, "24/03/08"},
        {s.txtPayDstCD, "D1"}, {s.txtPayDstName, "東エリア"}, {s.txtAccVal, "1,234.5  "}, {s.txtIndVal, "6    "},
        {s.txtShpVal, "5    "}, {s.txtZanVal, "5    "}, {s.txtShpKin, "600    "}, {s.txtCurrCD, "円"},
        {s.txtBarCD, "OBAR1"}, {s.txtBiko, "ODR KANA"}, {s.txtKanBiko, "発注ａｂｃ"},
    };
    // The box's object name is streamed into the failure, so a mismatch names the box.
    for (const Shown& b : shown)
        EXPECT_EQ(T(b.box), b.text) << b.box->objectName().toStdString();
    EXPECT_EQ(s.txtAccHinCD->toolTip().toStdString(), "H1");
    EXPECT_EQ(s.txtAccHinName->toolTip().toStdString(), "品名1");
    // The destination's master name is padded with blanks inside full-width parentheses.
    EXPECT_EQ(T(s.lblMstPayDstName), "（第一倉庫" + std::string(22, ' ') + "）");
    EXPECT_EQ(T(s.pnlDate), TodayString());
    // The gauge value is not capped at 100: the master-price line below shows 110.
    EXPECT_EQ(s.ggeShpSts->Percent(), 67);
    // RemarkTab is one-based: tab index 0 is RemarkTab 1. It stays 0 only when no line was loaded.
    EXPECT_EQ(s.RemarkTab, 1);
    // A yen line gives "10.0" for amounts and "9.3" for prices; the foreign-currency line gives
    // "12.3" for amounts.
    EXPECT_EQ(s.GetKinFormat(), "10.0");
    EXPECT_EQ(s.GetTanFormat(), "9.3");
    // The shipment-number box and its caption are both hidden on this screen.
    EXPECT_TRUE(s.txtShpNo->isHidden());
    EXPECT_TRUE(s.lblShpNo->isHidden());

    // Own-price customer: the price is the user's, its caption bold yellow.
    EXPECT_EQ(T(s.lblAccTan), "単価");
    EXPECT_TRUE(s.lblAccTan->font().bold());
    EXPECT_EQ(s.lblAccTan->palette().color(QPalette::WindowText), VbColor(0x00FFFF));
    EXPECT_EQ(s.lblShpVal->palette().color(QPalette::WindowText), VbColor(0x00FFFF));
    // The ship-date caption gets its own colour, different from the price and quantity captions.
    EXPECT_EQ(s.lblShpDate->palette().color(QPalette::WindowText), VbColor(0x0080FF));
    EXPECT_TRUE(s.lblArvExpDate->font().bold());
    for (QLineEdit* box : {s.txtAccTan, s.txtCustSecCD, s.txtCustSecName, s.txtPayNo, s.txtShpDate,
                           s.txtArvExpDate, s.txtShpVal, s.txtBarCD, s.txtBiko, s.txtKanBiko})
        EXPECT_TRUE(IsUnlocked(box)) << box->objectName().toStdString();
    // A basic-method order: the key is not the user's; the answered date never.
    for (QLineEdit* box : {s.txtPayKeyNo, s.txtAnsLimDate, s.txtLimDate, s.txtShpKin, s.txtPayDstCD, s.txtUnit})
        EXPECT_TRUE(IsLocked(box)) << box->objectName().toStdString();
    // Fixed boxes are painted with kFixedBackColor as their base colour.
    EXPECT_EQ(s.txtCustCD->palette().color(QPalette::Base), VbColor(kFixedBackColor));
    EXPECT_TRUE(s.cmdRegist->isEnabled());
    EXPECT_FALSE(s.cmdRegist->isHidden());

    // The byte limits of the form.
    const std::pair<QLineEdit*, int> limits[] = {{s.txtAccHinCD, 30}, {s.txtCustSecCD, 8}, {s.txtCustSecName, 40},
                                                 {s.txtKobaiTanto, 14}, {s.txtPayKeyNo, 23}, {s.txtPayNo, 8},
                                                 {s.txtPayDstName, 40}, {s.txtShpVal, 15}, {s.txtBarCD, 23},
                                                 {s.txtBiko, 50}, {s.txtKanBiko, 100}, {s.txtUnit, 3}};
    // TextBoxMaxLength counts bytes, not characters. A double-byte character takes two, so 20 such
    // characters fill the 40-byte section name, as FontsFollowTheTexts shows.
    for (const auto& [box, bytes] : limits)
        EXPECT_EQ(TextBoxMaxLength(box), bytes) << box->objectName().toStdString();
}

TEST_F(EntryDetailScreen, ItemAddedOrderOpensTheKeyAndMasterPriceCustomerClosesThePrice)
{
    // The foreign line is an item-added order with the customer's own price. The pay key and the
    // price are both open, and the price caption and F014 show the undecided state.
    Hand(ForeignLine());
    SC030130& s = Open();
    EXPECT_TRUE(IsUnlocked(s.txtPayKeyNo));
    EXPECT_TRUE(IsUnlocked(s.txtAccTan));
    EXPECT_EQ(T(s.lblAccTan), "単価(未定)");
    EXPECT_EQ(T(s.txtF014), "3 未定");
    EXPECT_EQ(T(s.txtAnsLimDate), "");
    EXPECT_EQ(T(s.txtCurrCD1), "USD");
    EXPECT_EQ(T(s.txtCurrCD), "USD");
    // The amount follows the USD format, which has decimals, unlike the yen amounts in the other
    // tests.
    EXPECT_EQ(T(s.txtShpKin), "4.5  ");
    EXPECT_EQ(s.GetKinFormat(), "12.3");

    // A second Open replaces the screen held by the fixture; m refers to the new screen.
    Hand(MasterPriceLine());
    SC030130& m = Open();
    EXPECT_TRUE(IsLocked(m.txtAccTan));
    EXPECT_FALSE(m.lblAccTan->font().bold());
    EXPECT_EQ(m.lblAccTan->palette().color(QPalette::WindowText), VbColor(0xFFFFFF));
    EXPECT_TRUE(IsLocked(m.txtPayKeyNo));
    // The gauge reads above 100 here, so its value is shown unclamped.
    EXPECT_EQ(m.ggeShpSts->Percent(), 110);
    EXPECT_EQ(m.txtPayDstName->font().pointSizeF(), 9);   // 31 bytes
}

TEST_F(EntryDetailScreen, ReadOnlyLineLocksEveryBoxAndHidesUpdate)
{
    // The second argument false hands the line as read-only. The quantity then shows the line's
    // own 3, since no list value is set.
    Hand(YenLine(), false);
    SC030130& s = Open();
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(T(s.txtShpVal), "3    ");
    // findChildren reaches every QLineEdit, hidden ones included, so no box escapes the lock
    // check.
    for (QLineEdit* box : s.findChildren<QLineEdit*>())
        EXPECT_TRUE(IsLocked(box)) << box->objectName().toStdString();
    EXPECT_TRUE(s.cmdRegist->isHidden());
    // The tabs still switch the remark texts, every one locked.
    for (int tab : {1, 2, 0}) {
        s.TabStrip1->setCurrentIndex(tab);
        EXPECT_EQ(s.RemarkTab, tab + 1);
        for (QLineEdit* box : {s.txtBarCD, s.txtBiko, s.txtKanBiko})
            EXPECT_TRUE(IsLocked(box)) << tab << box->objectName().toStdString();
    }
    EXPECT_EQ(T(s.txtBiko), "ODR KANA");
}

TEST_F(EntryDetailScreen, MissingProductShowsTheOrdersProductReadOnly)
{
    // LineOf takes the order number, customer, product and destination. Product HX has no master
    // row, so the screen warns, sets DtlAccNo to 0 and shows the order's own product code with a
    // placeholder name, everything locked.
    Hand(LineOf(1004, "C100", "HX", "D1"));
    SC030130& s = Open();
    EXPECT_EQ(Texts(), std::vector<std::string>{"商品が登録されてません"});
    EXPECT_EQ(MsgBoxService::shown()[0].title, "注意");
    EXPECT_EQ(DtlAccNo, 0);
    EXPECT_EQ(T(s.txtAccHinCD), "HX");
    EXPECT_EQ(s.txtAccHinCD->toolTip().toStdString(), "HX");
    EXPECT_EQ(T(s.txtAccHinName), "未登録品");
    EXPECT_EQ(T(s.txtReadTime), "0");
    for (QLineEdit* box : s.findChildren<QLineEdit*>())
        EXPECT_TRUE(IsLocked(box)) << box->objectName().toStdString();
    EXPECT_TRUE(s.cmdRegist->isHidden());
}

TEST_F(EntryDetailScreen, MissingLineShowsMessage13AndNothingElse)
{
    // The fixture has no shipment 2 for this order, so the screen finds no line to show.
    ShipmentRec deleted = YenLine();
    deleted.ShpSubNo = 2;
    Hand(deleted);
    SC030130& s = Open();
    EXPECT_EQ(Texts(), std::vector<std::string>{Msg("データが存在しません")});
    // 更新 stays visible but disabled. The direct cmdRegistClick call below bypasses the button, and
    // it still adds no message, so the handler itself refuses to act.
    EXPECT_FALSE(s.cmdRegist->isEnabled());
    EXPECT_FALSE(s.cmdRegist->isHidden());
    EXPECT_EQ(T(s.txtCustCD), "");
    EXPECT_EQ(T(s.txtShpVal), "");
    // With no line, the boxes stay empty and unlocked, RemarkTab stays 0 and DtlAccNo keeps the -1
    // it was handed.
    EXPECT_TRUE(IsUnlocked(s.txtShpVal));
    EXPECT_EQ(s.RemarkTab, 0);
    EXPECT_EQ(DtlAccNo, -1);
    s.cmdRegistClick();
    EXPECT_EQ(MsgBoxService::shown().size(), 1u);
}

TEST_F(EntryDetailScreen, RemarkTabsFollowTheRemarkSources)
{
    // AccBikoKBN decides the sources and locks of tab 2's kana and kanji remarks. With 25 the kana
    // is open and the kanji shows the product remark. With 0 both are locked and show the product
    // code. With 55 both are open and the kanji shows the order remark.
    struct Case { int accBikoKBN; bool kanaOpen, kanjiOpen; const char* kana; const char* kanji; };
    const Case cases[] = {
        {25, true, false, "ACC KANA", "ヒンビコ"},
        {0, false, false, "AH-001", "ＡＨ－００１"},
        {55, true, true, "ACC KANA", "受注備考"},
    };
    for (const Case& c : cases) {
        // CompanyInfo is global and is set before Open, because the screen reads it while loading
        // the line.
        CompanyInfo.AccBikoKBN = static_cast<std::int16_t>(c.accBikoKBN);
        Hand(YenLine());
        SC030130& s = Open();
        s.TabStrip1->setCurrentIndex(1);
        // On tab 2 the bar code is the order's ABAR1 and stays open for every AccBikoKBN value.
        // Both remark boxes hold 50 bytes.
        EXPECT_EQ(T(s.txtBarCD), "ABAR1") << c.accBikoKBN;
        EXPECT_EQ(T(s.txtBiko), c.kana) << c.accBikoKBN;
        EXPECT_EQ(T(s.txtKanBiko), c.kanji) << c.accBikoKBN;
        EXPECT_TRUE(IsUnlocked(s.txtBarCD)) << c.accBikoKBN;
        EXPECT_EQ(IsUnlocked(s.txtBiko), c.kanaOpen) << c.accBikoKBN;
        EXPECT_EQ(IsUnlocked(s.txtKanBiko), c.kanjiOpen) << c.accBikoKBN;
        EXPECT_EQ(TextBoxMaxLength(s.txtBiko), 50);
        EXPECT_EQ(TextBoxMaxLength(s.txtKanBiko), 50);
    }
}

TEST_F(EntryDetailScreen, TabThreeHidesTheBarCodeRowAndTabOneKeepsWhatWasTyped)
{
    Hand(YenLine());
    SC030130& s = Open();
    s.txtBarCD->setText("TYPED-BAR  ");
    s.txtBiko->setText("TYPED KANA");
    // Entry 9 is tab 3's kanji remark. Among the entries these tests touch, 1 and 2 are the bar
    // codes of tabs 1 and 2, 4 is tab 1's kana and 7 is tab 1's kanji.
    s.RemarkTexts[9].clear();
    // 40 double-byte characters make 80 bytes. Tab 3's kanji box holds 60 bytes, so only 30
    // characters reach the box.
    for (int i = 0; i < 40; ++i)
        s.RemarkTexts[9] += "漢";   // 80 bytes: more than tab 3 holds

    // Tab 3 has no bar-code row. The first two captions move up to label kana and kanji, and the
    // third caption is hidden.
    s.TabStrip1->setCurrentIndex(2);
    EXPECT_EQ(s.RemarkTab, 3);
    EXPECT_TRUE(s.txtBarCD->isHidden());
    EXPECT_TRUE(s.lblBarCD->isHidden());
    EXPECT_TRUE(s.lblBiko[2]->isHidden());
    EXPECT_FALSE(s.lblBiko[0]->isHidden());
    EXPECT_FALSE(s.lblBiko[1]->isHidden());
    EXPECT_EQ(T(s.lblBiko[0]), "カ  ナ");
    EXPECT_EQ(T(s.lblBiko[1]), "漢  字");
    EXPECT_EQ(TextBoxMaxLength(s.txtBiko), 30);
    EXPECT_EQ(TextBoxMaxLength(s.txtKanBiko), 60);
    EXPECT_TRUE(IsLocked(s.txtBarCD));
    EXPECT_TRUE(IsUnlocked(s.txtBiko));
    // Tab 3 shows its stored kana remark, not the text typed on tab 1.
    EXPECT_EQ(T(s.txtBiko), "BIKO3");
    EXPECT_EQ(s.txtKanBiko->text().size(), 30);   // cut to 60 bytes

    // Leaving tab 3 restores tab 1's row: the typed texts come back, because the switch stored
    // them into RemarkTexts with the bar code right-trimmed.
    s.TabStrip1->setCurrentIndex(0);
    EXPECT_FALSE(s.txtBarCD->isHidden());
    EXPECT_TRUE(s.lblBiko[0]->isHidden());
    EXPECT_EQ(T(s.txtBarCD), "TYPED-BAR");   // right-trimmed into its entry
    EXPECT_EQ(T(s.txtBiko), "TYPED KANA");
    EXPECT_EQ(s.RemarkTexts[1], "TYPED-BAR");
    // The kanji limit returns to tab 1's 100 bytes after tab 3's 60.
    EXPECT_EQ(TextBoxMaxLength(s.txtKanBiko), 100);
}

TEST_F(EntryDetailScreen, FontsFollowTheTexts)
{
    Hand(YenLine());
    SC030130& s = Open();
    struct Case { QLineEdit* box; QString text; double pointSize; };
    const Case cases[] = {
        {s.txtAccHinName, QString(25, QChar(0x54C1)), 12},          // 50 bytes
        {s.txtAccHinName, QString(25, QChar(0x54C1)) + "x", 11},    // 51 bytes
        {s.txtBiko, QString(30, 'x'), 12},
        {s.txtBiko, QString(31, 'x'), 10.5},
        {s.txtKanBiko, QString(25, QChar(0x6F22)), 12},
        {s.txtKanBiko, QString(25, QChar(0x6F22)) + "x", 11},
    };
    for (const Case& c : cases) {
        c.box->setText(c.text);
        // The text size is streamed with the box name, so each case can be told apart on failure.
        EXPECT_EQ(c.box->font().pointSizeF(), c.pointSize) << c.box->objectName().toStdString() << c.text.size();
    }
    // Change rules: the code boxes keep single-byte characters within their
    // limits, the name boxes their byte limits.
    s.txtCustSecCD->setText(QStringLiteral("AB部CDEFGHIJ"));
    // The double-byte character is dropped and only the first 8 single-byte characters are kept:
    // "AB" plus "CDEFGH".
    EXPECT_EQ(T(s.txtCustSecCD), "ABCDEFGH");
    s.txtPayKeyNo->setText(QString(30, 'k'));
    EXPECT_EQ(T(s.txtPayKeyNo), std::string(23, 'k'));
    s.txtCustSecName->setText(QString(25, QChar(0x90E8)));
    // 25 double-byte characters are cut to the 20 that fit the 40-byte section name.
    EXPECT_EQ(s.txtCustSecName->text().size(), 20);
}

// ---- field rules ------------------------------------------------------------------

TEST_F(EntryDetailScreen, ShipDateMovesTheArrivalDateOnlyWhenChanged)
{
    Hand(YenLine());
    SC030130& s = Open();
    // Gaining focus strips the slashes for editing and records the entry value in century form.
    // Leaving reformats the date with slashes and, because the date changed, sets the arrival date
    // three days later: Jan 31 plus 3 is 24/02/03.
    s.txtShpDate->setText("24/01/30");
    s.ShpDateGotFocus();
    EXPECT_EQ(T(s.txtShpDate), "240130");
    EXPECT_EQ(s.ShpDateOnEntry, "20240130");
    s.txtShpDate->setText("240131");
    // LostFocus is given the widget that takes the focus, so the rules can skip their checks when
    // the focus goes to 戻 る.
    s.ShpDateLostFocus(s.txtArvExpDate);
    EXPECT_EQ(T(s.txtShpDate), "24/01/31");
    EXPECT_EQ(T(s.txtArvExpDate), "24/02/03");   // three lead days

    // Unchanged: a hand-typed arrival date stays; emptied, it is filled.
    s.txtArvExpDate->setText("24/02/20");
    s.ShpDateGotFocus();
    // Got-focus and lost-focus with no edit between them leave the date unchanged, so a hand-typed
    // arrival date is not overwritten.
    s.ShpDateLostFocus(s.txtArvExpDate);
    EXPECT_EQ(T(s.txtArvExpDate), "24/02/20");
    s.txtArvExpDate->clear();
    s.ShpDateGotFocus();
    s.ShpDateLostFocus(s.txtArvExpDate);
    EXPECT_EQ(T(s.txtArvExpDate), "24/02/03");
    s.ShpDateGotFocus();
    // 2024 is a leap year, so Feb 27 plus three days is 24/03/01.
    s.txtShpDate->setText("240227");
    s.ShpDateLostFocus(s.txtArvExpDate);
    EXPECT_EQ(T(s.txtArvExpDate), "24/03/01");

    // For 戻 る, or a blank box: no rule; not a date: message 8.
    s.ShpDateGotFocus();
    s.txtShpDate->setText("240230");
    // An invalid date left towards 戻 る raises nothing, and neither does a blank.
    s.ShpDateLostFocus(s.cmdExit);
    s.txtShpDate->setText(" ");
    s.ShpDateLostFocus(s.txtArvExpDate);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    s.txtShpDate->setText("240230");
    // Feb 30 is no date: message 8 is shown and the arrival date keeps its last value.
    s.ShpDateLostFocus(s.txtArvExpDate);
    EXPECT_EQ(Texts(), std::vector<std::string>{Msg("日付の入力が間違っています")});
    EXPECT_EQ(T(s.txtArvExpDate), "24/03/01");
}

TEST_F(EntryDetailScreen, ArrivalDateChecksAndPullsAnEarlierShipDate)
{
    Hand(YenLine());
    SC030130& s = Open();
    s.ArvExpDateGotFocus();
    // Gaining focus shows the arrival date without slashes for editing.
    EXPECT_EQ(T(s.txtArvExpDate), "240203");
    s.txtArvExpDate->clear();
    s.ArvExpDateLostFocus(s.cmdExit);   // 戻 る: no check
    EXPECT_TRUE(MsgBoxService::shown().empty());
    // An empty arrival date gives the required-entry message, and month 13 gives the date message;
    // both are collected in order.
    s.ArvExpDateLostFocus(s.txtShpVal);
    s.txtArvExpDate->setText("241301");
    s.ArvExpDateLostFocus(s.txtShpVal);
    EXPECT_EQ(Texts(), (std::vector<std::string>{Msg("必須入力です"), Msg("日付の入力が間違っています")}));

    MsgBoxService::clear();
    s.txtArvExpDate->setText("240120");
    // An arrival date before the ship date (Jan 31) pulls the ship date back to the same day.
    s.ArvExpDateLostFocus(s.txtShpVal);
    EXPECT_EQ(T(s.txtArvExpDate), "24/01/20");
    EXPECT_EQ(T(s.txtShpDate), "24/01/20");
    EXPECT_EQ(T(s.txtAccTan), "120      ");   // own price: no switch
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(EntryDetailScreen, PriceSwitchesOnTheArrivalDateWithoutRoundingTheAmount)
{
    // The master price changes with the arrival date: before the switch day it is AccTan 12.5,
    // from 240401 on it is SwichTan 110. The quantity is 3, so the amounts are 37.5 and 330.
    Hand(MasterPriceLine());
    SC030130& s = Open();
    struct Case { const char* arrival; const char* price; const char* amount; };
    const Case cases[] = {
        {"240331", "12.5    ", "37.5  "},     // AccTan; 3 x 12.5 not rounded
        {"240401", "110      ", "330    "},   // SwichTan from SwichDay on
    };
    for (const Case& c : cases) {
        s.txtArvExpDate->setText(c.arrival);
        s.ArvExpDateLostFocus(s.txtShpVal);
        EXPECT_EQ(T(s.txtAccTan), c.price) << c.arrival;
        EXPECT_EQ(T(s.txtShpKin), c.amount) << c.arrival;
    }
    // Leaving the quantity rounds by the customer's kind: 37.5 truncated by
    // "0", rounded half up by "2".
    s.txtArvExpDate->setText("240331");
    s.ArvExpDateLostFocus(s.txtShpVal);
    s.ShpValLostFocus(s.txtShpDate);
    EXPECT_EQ(T(s.txtShpKin), "37    ");
    // The customer's FrcKBN is changed while the screen is open. The next leave rounds
    // differently, so the rounding kind is read at each leave, not kept from opening.
    Exec("Update QVMT0040 Set FrcKBN = '2' Where CustCD = 'C200'");
    s.ShpValLostFocus(s.txtShpDate);
    EXPECT_EQ(T(s.txtShpKin), "38    ");

    // A switch price without a switch day never applies.
    Hand(LineOf(1006, "C200", "H4", "D9"));
    SC030130& noDay = Open();
    noDay.txtArvExpDate->setText("300101");
    noDay.ArvExpDateLostFocus(noDay.txtShpVal);
    EXPECT_EQ(T(noDay.txtAccTan), "90      ");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(EntryDetailScreen, PastedKanjiRemarkWithLineBreaksBecomesOneLine)
{
    Hand(YenLine());
    SC030130& s = Open();
    // The window must be shown and active for real key events and focus changes to reach the
    // boxes.
    ShowActive();
    s.txtKanBiko->setFocus();
    s.txtKanBiko->clear();
    // The paste turns each control character into a blank, so CR LF becomes two blanks and the tab
    // one.
    ClipboardSetText("ab\r\ncd\te");
    QTest::keyClick(s.txtKanBiko, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(T(s.txtKanBiko), "ab  cd e");
    // Leaving the kanji box widens its text, blanks included, and stores it into tab 1's kanji
    // entry.
    s.txtBiko->setFocus();
    EXPECT_EQ(T(s.txtKanBiko), "ａｂ　　ｃｄ　ｅ");
    EXPECT_EQ(s.RemarkTexts[7], "ａｂ　　ｃｄ　ｅ");
}

// No control byte reaches a stored text from any box: pasted ones arrive
// as blanks, and one a stored value brought into a box is written back as
// a blank.
TEST_F(EntryDetailScreen, ControlBytesReachNoStoredText)
{
    CompanyInfo.AccBikoKBN = 55;   // every remark of tab 2 is the user's
    Hand(ForeignLine());           // item-added order: the key box is open
    SC030130& s = Open();
    ShowActive();
    // P and 9 surround three control bytes, so each box should show P, three blanks and 9.
    const std::string pasted = "P\x01\x1b\t9";
    auto paste = [&](QLineEdit* box) {
        box->setFocus();
        box->clear();
        ClipboardSetText(pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    };
    struct Case { int tab; QLineEdit* box; const char* shown; };
    const Case cases[] = {
        {1, s.txtCustSecCD, "P   9"}, {1, s.txtCustSecName, "P   9"}, {1, s.txtPayKeyNo, "P   9"},
        {1, s.txtPayNo, "P   9"},     {1, s.txtBarCD, "P   9"},       {1, s.txtBiko, "P   9"},
        {1, s.txtKanBiko, "P   9"},   {2, s.txtBarCD, "P   9"},       {2, s.txtBiko, "P   9"},
        {2, s.txtKanBiko, "P   9"},   {3, s.txtBiko, "P   9"},        {3, s.txtKanBiko, "P   9"},
    };
    for (const Case& c : cases) {
        // The tab is switched only when a case needs another tab. The remark boxes are shared by
        // all tabs, so the box text must be stored before the switch.
        if (s.RemarkTab != c.tab) {
            s.txtCustSecCD->setFocus();   // the remark boxes are left first
            s.TabStrip1->setCurrentIndex(c.tab - 1);
        }
        // ASSERT stops this case if the box is locked, since a paste into a locked box would check
        // nothing.
        ASSERT_TRUE(IsUnlocked(c.box)) << c.box->objectName().toStdString() << " on tab " << c.tab;
        paste(c.box);
        EXPECT_EQ(T(c.box), c.shown) << c.box->objectName().toStdString() << " on tab " << c.tab;
    }
    s.txtCustSecCD->setFocus();   // the last remark box is left
    MsgBoxService::clear();
    // On 更新, the single-byte columns store the blanked text and the kanji columns its full-width
    // form.
    s.cmdRegistClick();
    EXPECT_EQ(Texts(), std::vector<std::string>{Msg("登録されました")});
    const std::string blanked = "P   9", wide = "Ｐ　　　９";
    EXPECT_EQ(Line("CustSecCD, CustSecName, PayKeyNo, PayNo", "AccNo = 1002"),
              blanked + "|" + blanked + "|" + blanked + "|" + blanked);
    EXPECT_EQ(Line("OdrBarCD, OdrBiko, KanOdrBiko, AccBarCD, AccBiko, KanAccBiko, Biko, KanBiko", "AccNo = 1002"),
              blanked + "|" + blanked + "|" + wide + "|" + blanked + "|" + blanked + "|" + wide + "|" + blanked + "|" +
                  wide);
    // The list's key variable receives the value as written.
    EXPECT_EQ(LinePayKeyNo, blanked);

    // Control bytes another program stored: written back as blanks, also
    // from a tab never shown.
    screen.reset();
    // A second connection stores control bytes into three columns. OdrBarCD belongs to a tab this
    // screen never shows.
    Native("UPDATE QVSP0010 SET PayNo = 'A' || char(2) || 'B', Biko = 'B' || char(127) || 'K', "
           "OdrBarCD = char(27) || 'X' WHERE AccNo = 1001 AND ShpSubNo = 1");
    Hand(YenLine());
    SC030130& again = Open();
    // On load the box shows the control byte as stored; it is cleaned only on writing.
    EXPECT_EQ(T(again.txtPayNo), "A\x02" "B");
    again.cmdRegistClick();
    // Each stored control byte is written back as a blank: "A B", "B K" and " X".
    EXPECT_EQ(Line("PayNo, Biko, OdrBarCD"), "A B|B K| X");
}

TEST_F(EntryDetailScreen, PriceAndQuantityLimitsAndSigns)
{
    Hand(YenLine());
    SC030130& s = Open();
    // Each refused entry shows the number message and stays in the box. Text with commas comes
    // back in its edit form without them.
    struct Refused { QLineEdit* box; const char* text; const char* after; };
    const Refused refused[] = {
        {s.txtAccTan, "1234567890", "1234567890"},
        {s.txtAccTan, "1.2345", "1.2345"},
        {s.txtAccTan, "-5", "-5"},
        {s.txtShpVal, "1234567890", "1234567890"},
        {s.txtShpVal, "1.2345", "1.2345"},
        {s.txtShpVal, "-1", "-1"},
        {s.txtShpVal, "1,234,567,890", "1234567890"},   // back in its edit form
    };
    for (const Refused& r : refused) {
        MsgBoxService::clear();
        r.box->setText(r.text);
        if (r.box == s.txtShpVal)
            s.ShpValLostFocus(s.txtShpDate);
        else
            s.AccTanLostFocus(s.txtShpDate);
        EXPECT_EQ(Texts(), std::vector<std::string>{Msg("数値の入力が間違っています")}) << r.text;
        EXPECT_EQ(T(r.box), r.after) << r.text;
        // A valid value is put back, so the next case starts from an accepted box.
        r.box->setText("1");
    }
    MsgBoxService::clear();
    s.txtAccTan->setText("123456789.125");
    s.AccTanLostFocus(s.txtShpVal);
    // Nine integer digits and three decimals fit the yen price format "9.3", shown with commas.
    EXPECT_EQ(T(s.txtAccTan), "123,456,789.125  ");
    s.txtAccTan->setText("12.5");
    s.AccTanLostFocus(s.txtShpVal);
    s.txtShpVal->setText("3");
    s.ShpValLostFocus(s.txtShpDate);
    EXPECT_EQ(T(s.txtShpVal), "3    ");
    EXPECT_EQ(T(s.txtAccTan), "12.5    ");
    EXPECT_EQ(T(s.txtShpKin), "38    ");   // 37.5 half up by FrcKBN "2"
    EXPECT_TRUE(MsgBoxService::shown().empty());

    // In a foreign currency: eleven digits and five decimals.
    Hand(ForeignLine());
    SC030130& f = Open();
    // In a foreign currency eleven integer digits and five decimals are accepted, while twelve
    // digits are refused.
    f.txtAccTan->setText("12345678901.12345");
    f.AccTanLostFocus(f.txtShpVal);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    f.txtAccTan->setText("123456789012");
    f.AccTanLostFocus(f.txtShpVal);
    EXPECT_EQ(Texts(), std::vector<std::string>{Msg("数値の入力が間違っています")});
}

TEST_F(EntryDetailScreen, RemarkBoxesStoreTheirTextOnLeaving)
{
    Hand(YenLine());
    SC030130& s = Open();
    s.txtKanBiko->setText("new ｶﾅ ");
    // Storing the kanji remark widens the whole text: letters, the half-width katakana and the
    // blanks all become full-width.
    s.StoreRemarkBox(s.txtKanBiko);
    EXPECT_EQ(T(s.txtKanBiko), "ｎｅｗ　カナ　");
    EXPECT_EQ(s.RemarkTexts[7], "ｎｅｗ　カナ　");   // full-width blanks are kept
    s.txtBiko->setText("KANA  ");
    s.StoreRemarkBox(s.txtBiko);
    // The kana and bar-code entries are right-trimmed when stored.
    EXPECT_EQ(s.RemarkTexts[4], "KANA");
    s.TabStrip1->setCurrentIndex(1);
    s.txtBarCD->setText("B2 ");
    s.StoreRemarkBox(s.txtBarCD);
    EXPECT_EQ(s.RemarkTexts[2], "B2");
}

// ---- 更新 ---------------------------------------------------------------------------

TEST_F(EntryDetailScreen, UpdateWritesTheLineAndHandsItToTheList)
{
    Hand(YenLine());
    SC030130& s = Open();
    s.txtShpVal->setText("7");
    s.ShpValLostFocus(s.txtShpDate);
    s.txtAccTan->setText("125");
    s.AccTanLostFocus(s.txtShpVal);
    s.ShpDateGotFocus();
    s.txtShpDate->setText("240301");
    s.ShpDateLostFocus(s.txtArvExpDate);
    // The apostrophe in the pay number is stored as typed, as the row read below shows.
    s.txtPayNo->setText("PN'9");
    s.txtCustSecCD->setText("S02");
    s.txtCustSecName->setText("ｿﾞｳｷﾞｮｳ");
    s.txtBarCD->setText("NEWBAR");
    // Each remark must be stored before its tab is switched; tab 1's kanji and tab 2's bar code
    // are left as loaded.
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
    EXPECT_EQ(MsgBoxService::shown()[0].title, "情報");
    // A successful update closes the dialog with Accepted.
    EXPECT_TRUE(closed);
    EXPECT_EQ(closedWith, QDialog::Accepted);

    // GaiTan stays 0 on a yen line. The arrival date follows the new ship date plus three days.
    // PayKeyNo keeps K-1001, since the key box is locked on this order.
    EXPECT_EQ(Line("ShpVal, Tan, GaiTan, ShpDate, ArvExpDate, PayNo, PayKeyNo, CustSecCD, CustSecName"),
              "7|125|0|20240301|20240304|PN'9|K-1001|S02|ｿﾞｳｷﾞｮｳ");
    EXPECT_EQ(Line("OdrBarCD, OdrBiko, KanOdrBiko, AccBarCD, AccBiko, KanAccBiko, Biko, KanBiko"),
              "NEWBAR|ODR KANA|発注ａｂｃ|ABAR1|NEW ACC|ｎｅｗ|NEW BIKO|備考三");
    EXPECT_EQ(Line("UpdPGName, UpdDate, ShpKin, ShpSts"),
              "QV030102|" + AddCentury(DateDelSlash(TodayString(), DateModeYYMMDD)) + "|360|1");
    // The update empties QVSP0012. With a half-width section name, the EDI row's F279 ends up
    // empty.
    EXPECT_EQ(CountRows("QVSP0012"), 0);
    EXPECT_EQ(Scalar("Select F279 From QVEI0012 Where AccNo = 1001"), "");

    // The list's variables receive the written values, so the entry list can refresh its row
    // without reading the line again.
    EXPECT_EQ(DetailUpdated, VbTrue);
    EXPECT_EQ(LineShpVal, 7);
    EXPECT_EQ(LineShpDate, "20240301");
    EXPECT_EQ(LineArvExpDate, "20240304");
    EXPECT_EQ(LineLimDate, "20240205");
    EXPECT_EQ(LineIndVal, 4);
    EXPECT_EQ(LineZanVal, 5);
    EXPECT_EQ(LineAccHinCD, "AH-001");
    EXPECT_EQ(LinePayKeyNo, "K-1001");
}

TEST_F(EntryDetailScreen, RefusedCheckWritesNothingAndKeepsTheFocusThere)
{
    Hand(YenLine());
    SC030130& s = Open();
    ShowActive();
    // TableDump snapshots every table, so equality afterwards proves that nothing was written.
    const std::string before = TableDump();
    s.txtArvExpDate->setText("");
    s.cmdRegist->setFocus();
    // A real click moves the focus to the button. The empty arrival date is refused, and the focus
    // goes back to that box.
    QTest::mouseClick(s.cmdRegist, Qt::LeftButton);
    EXPECT_EQ(Texts(), std::vector<std::string>{Msg("必須入力です")});
    EXPECT_EQ(QApplication::focusWidget(), s.txtArvExpDate);
    EXPECT_TRUE(s.cmdRegist->isEnabled());
    EXPECT_FALSE(closed);
    EXPECT_EQ(DetailUpdated, VbFalse);
    EXPECT_EQ(TableDump(), before);

    // A zero price answered No: nothing written either.
    MsgBoxService::clear();
    s.txtArvExpDate->setText("24/02/03");
    s.txtAccTan->setText("0");
    // The zero-price confirmation is answered No, which cancels the update and puts the focus on
    // the price.
    MsgBoxService::setNextAnswer(MsgAnswer::No);
    s.cmdRegistClick();
    EXPECT_EQ(Texts(), std::vector<std::string>{"0 円の単価が設定されています。よろしいですか?"});
    EXPECT_EQ(QApplication::focusWidget(), s.txtAccTan);
    EXPECT_EQ(TableDump(), before);
    EXPECT_FALSE(closed);

    // A price its leave rule refused, carried to 更新 by the click.
    MsgBoxService::clear();
    s.txtAccTan->setText("1.2345");
    s.cmdRegistClick();
    EXPECT_EQ(Texts(), std::vector<std::string>{Msg("数値の入力が間違っています")});
    EXPECT_EQ(QApplication::focusWidget(), s.txtAccTan);
    EXPECT_EQ(TableDump(), before);
    EXPECT_FALSE(closed);
}

// Each case breaks one step of the update, either by a second connection's change or by a refused
// transaction step. The test then expects the whole update to roll back.
struct WriteFailure {
    const char* name;
    const char* native;          // run on a second connection before 更新
    const char* sectionName;     // typed into the section-name box
    bool engineBox;              // the database layer shows its box first
    std::optional<TransactionStep> refused = std::nullopt;   // begin or commit refused as by another program
    const char* standsNow = "";  // the line changed by another desk: how the box says it stands now
};

// Triggers that raise ABORT make one chosen statement fail. The case names pair the half-width and
// kanji section names with the two F279 statements. The "meanwhile" cases change the line under
// the open screen, and the screen then reports how the line stands now.
const WriteFailure kWriteFailures[] = {
    {"LineUpdateRefused",
     "CREATE TRIGGER F BEFORE UPDATE OF ShpVal ON QVSP0010 BEGIN SELECT RAISE(ABORT, 'no'); END", "ﾌﾞﾓﾝ2", true},
    {"AttachedRowsDeleteRefused",
     "CREATE TRIGGER F BEFORE DELETE ON QVSP0012 BEGIN SELECT RAISE(ABORT, 'no'); END", "ﾌﾞﾓﾝ2", true},
    {"SectionNameOfTheLineRefused",
     "CREATE TRIGGER F BEFORE UPDATE OF CustSecName ON QVSP0010 BEGIN SELECT RAISE(ABORT, 'no'); END", "ﾌﾞﾓﾝ2",
     true},
    {"EdiSectionNameEmptyingRefused",
     "CREATE TRIGGER F BEFORE UPDATE OF F279 ON QVEI0012 BEGIN SELECT RAISE(ABORT, 'no'); END", "ﾌﾞﾓﾝ2", true},
    {"EdiSectionNameRefused",
     "CREATE TRIGGER F BEFORE UPDATE OF F279 ON QVEI0012 BEGIN SELECT RAISE(ABORT, 'no'); END", "資材二課", true},
    {"EdiKanjiItemsUnreadable", "DROP TABLE QVEI0012", "資材二課", true},
    // Another desk got to the line first, after this screen read it.
    {"LineShippedMeanwhile", "UPDATE QVSP0010 SET ShpSts = 3 WHERE AccNo = 1001 AND ShpSubNo = 1", "ﾌﾞﾓﾝ2", false,
     std::nullopt, "出荷されています"},
    {"LineDeletedMeanwhile", "DELETE FROM QVSP0010 WHERE AccNo = 1001 AND ShpSubNo = 1", "ﾌﾞﾓﾝ2", false,
     std::nullopt, "データが存在しません"},
    {"LineFlaggedDeletedMeanwhile", "UPDATE QVSP0010 SET DpoFlg = 1 WHERE AccNo = 1001 AND ShpSubNo = 1", "資材二課",
     false, std::nullopt, "データが存在しません"},
    {"QuantityChangedMeanwhile", "UPDATE QVSP0010 SET ShpVal = 5 WHERE AccNo = 1001 AND ShpSubNo = 1", "資材二課",
     false, std::nullopt, "更新されませんでした（出荷数量が 5 になっています）"},
    {"BeginRefused", "", "資材二課", true, TransactionStep::Begin},
    {"CommitRefused", "", "資材二課", true, TransactionStep::Commit},
};

class EntryDetailWriteFailure : public EntryDetailScreen, public ::testing::WithParamInterface<WriteFailure> {
protected:
    // The transaction hook is cleared, so a refused Begin or Commit cannot reach later tests.
    void TearDown() override
    {
        SetTransactionHookForTest({});
        EntryDetailScreen::TearDown();
    }
};

TEST_P(EntryDetailWriteFailure, RollsBackEverythingAndKeepsTheScreenOpen)
{
    const WriteFailure& c = GetParam();
    Hand(YenLine());
    SC030130& s = Open();
    // Every statement of the update runs: a new quantity, a section name.
    s.txtShpVal->setText("7");
    s.ShpValLostFocus(s.txtShpDate);
    s.txtPayNo->setText("PX");
    s.txtCustSecName->setText(QString::fromStdString(c.sectionName));
    // The breaking change runs after the edits and before 更新, so the screen still holds the line
    // as it read it.
    if (*c.native)
        Native(c.native);
    if (c.refused)
        SetTransactionHookForTest([step = *c.refused](TransactionStep asked) { return asked != step; });
    const std::string before = TableDump();

    MsgBoxService::clear();
    s.cmdRegistClick();
    const auto& shown = MsgBoxService::shown();
    ASSERT_FALSE(shown.empty());
    // The note names the order, order-line and shipment numbers, then the line's current state,
    // e.g. the quantity another desk set.
    const std::string note =
        *c.standsNow ? std::string("受注№ 1001　受注明細№ 1　出荷明細№ 1：") + c.standsNow : std::string();
    EXPECT_EQ(shown.back().text, Msg("登録されませんでした") + note);
    // engineBox means at least one box comes before the final failure message.
    EXPECT_EQ(shown.size() > 1, c.engineBox);
    for (const auto& box : shown)
        EXPECT_NE(box.text, Msg("登録されました"));
    EXPECT_EQ(TableDump(), before);
    // After a failure 更新 stays disabled, so a second click cannot retry on a rolled-back screen.
    EXPECT_FALSE(s.cmdRegist->isEnabled());
    EXPECT_FALSE(closed);
    // The list keeps its row as it was.
    EXPECT_EQ(DetailUpdated, VbFalse);
    // The list keeps the handed values, 3 and 20240131, not the edits.
    EXPECT_EQ(LineShpVal, 3);
    EXPECT_EQ(LineShpDate, "20240131");

    // 更新 stays disabled; 戻 る closes without writing.
    MsgBoxService::clear();
    s.cmdRegistClick();
    EXPECT_TRUE(MsgBoxService::shown().empty());
    // 戻 る still closes the dialog, with Rejected, and still writes nothing.
    s.cmdExit->click();
    EXPECT_TRUE(closed);
    EXPECT_EQ(closedWith, QDialog::Rejected);
    EXPECT_EQ(TableDump(), before);
}

// Each test instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(EachStatement, EntryDetailWriteFailure, ::testing::ValuesIn(kWriteFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- keyboard ------------------------------------------------------------------------

TEST_F(EntryDetailScreen, EnterWalksTheEditableBoxesInTabOrderAndEscapeLeaves)
{
    Hand(ForeignLine());   // item-added order, own price: every editable box open
    SC030130& s = Open();
    ShowActive();
    const std::string before = TableDump();
    s.txtAccTan->setFocus();
    // Enter moves the focus to the next editable box in tab order, skipping locked ones. It wraps
    // from the kanji remark back to the price.
    const QLineEdit* expected[] = {s.txtCustSecCD, s.txtCustSecName, s.txtPayKeyNo, s.txtPayNo, s.txtShpDate,
                                   s.txtArvExpDate, s.txtShpVal, s.txtBarCD, s.txtBiko, s.txtKanBiko,
                                   s.txtAccTan};
    for (const QLineEdit* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Walking through the boxes unchanged raises no message.
    EXPECT_TRUE(MsgBoxService::shown().empty());

    // The code boxes take single-byte characters only; the name box its bytes.
    s.txtCustSecCD->setFocus();
    s.txtCustSecCD->clear();
    // TypeChars sends real key events: the code box drops the double-byte character, and the name
    // box stops at 20 double-byte characters (40 bytes).
    TypeChars(s.txtCustSecCD, QStringLiteral("A部1"));
    EXPECT_EQ(T(s.txtCustSecCD), "A1");
    s.txtCustSecName->setFocus();
    s.txtCustSecName->clear();
    TypeChars(s.txtCustSecName, QString(21, QChar(0x90E8)));
    EXPECT_EQ(s.txtCustSecName->text().size(), 20);
    // The kanji remark never takes a line break.
    s.txtKanBiko->setFocus();
    // A typed tab is not inserted into the kanji remark.
    TypeChars(s.txtKanBiko, QStringLiteral("\t"));
    EXPECT_EQ(T(s.txtKanBiko).find('\t'), std::string::npos);

    // Esc presses 戻 る: the dialog closes with Rejected and nothing is written.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(closed);
    EXPECT_EQ(closedWith, QDialog::Rejected);
    EXPECT_EQ(DetailUpdated, VbFalse);
    EXPECT_EQ(TableDump(), before);
}

// Esc from every kind of box presses 戻 る, and so does a window's close:
// nothing is written, whatever the box held.
class EntryDetailEscape : public EntryDetailScreen, public ::testing::WithParamInterface<DetailEscapeParam> {};

// PressEscapeIn leaves from the box kind of the parameter, by Esc or by a window close, on a
// screen with every editable box open.
TEST_P(EntryDetailEscape, PressesBackFromTheBoxAndWritesNothing)
{
    Hand(ForeignLine());   // item-added order, own price: every editable box open
    SC030130& s = Open();
    ShowActive();
    const std::string before = TableDump();
    PressEscapeIn(s, s, GetParam());
    EXPECT_TRUE(closed);
    EXPECT_EQ(DetailUpdated, VbFalse);
    EXPECT_EQ(TableDump(), before);
}

// Each box kind is combined with both ways of leaving, the Esc key and a window close.
INSTANTIATE_TEST_SUITE_P(EachBoxKind, EntryDetailEscape,
                         ::testing::Combine(::testing::ValuesIn(kDetailEscapeCases),
                                            ::testing::Values(DetailLeave::EscapeKey, DetailLeave::WindowClose)),
                         DetailEscapeName);

} // namespace

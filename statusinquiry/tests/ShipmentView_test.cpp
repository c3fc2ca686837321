// The read-only shipment view SC030310 出荷照会 on fixture lines, opened the
// way the status list opens it: the Dtl keys set and ViewOpening 1.
#include "DetailScreenTestUtil.h"
#include "InquiryLinks.h"
#include "InquiryTestUtil.h"
#include "SC030310View.h"
#include "ShipGauge.h"
#include "ShipmentViewDb.h"
#include "WindowManagerSteps.h"
#include "GridControl.h"
#include "bPlovan.h"
#include "bScreen.h"
#include "bShipmentView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

const std::string kBlank6(6, ' ');   // the decimals of a whole number in "11.5"
const std::string kBlank4(4, ' ');   // the decimals of a whole number in "9.3" and "12.3"

// Builds multi-byte texts of a known length for the font cases, e.g. Repeat("部門", 18) gives 36
// characters, 72 bytes; times of 0 or less give "".
std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Keeps the one open view so each Open replaces the last and TearDown can close it first.
class ShipmentView : public ShipmentViewDb {
protected:
    void TearDown() override
    {
        // The view goes before the base TearDown resets ViewOpening and the company record and
        // closes the database.
        view.reset();
        ShipmentViewDb::TearDown();
    }
    // Sets the Dtl keys and ViewOpening 1 as the status list does, and clears the message record
    // so a case sees only the boxes its own view raised. The view loads in its constructor; the
    // returned reference lasts only until the next Open.
    SC030310View& Open(const ShipmentRec& line)
    {
        HandOver(line);
        MsgBoxService::clear();
        view = std::make_unique<SC030310View>();
        return *view;
    }
    std::unique_ptr<SC030310View> view;
};

TEST_F(ShipmentView, ShowsEveryBoxOfAShippedLineReadOnly)
{
    Insert(Line());
    SC030310View& v = Open(Line());
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(ViewOpening, 0);
    EXPECT_EQ(v.objectName().toStdString(), "SC030310");
    EXPECT_EQ(v.windowTitle().toStdString(), "出荷照会");

    // Expected text of each box, checked in one loop so a failure names the box.
    struct Shown { QLineEdit* box; std::string text; };
    const Shown shown[] = {
        {v.txtCustCD, "C1"}, {v.txtCustName, "東京商事"}, {v.txtAccHinCD, "AH001"},
        {v.txtAccHinName, "商品一号"}, {v.txtAccTan, "120" + kBlank6}, {v.txtCurrCD1, "円"},
        {v.txtUnit, "PCS"}, {v.txtReadTime, "5"}, {v.txtMfactNo, "MF-1"}, {v.txtF014, "1 確定"},
        {v.txtF082, "2 別途協議による"}, {v.txtCustSecCD, "S01"}, {v.txtCustSecName, "資材部"},
        {v.txtKobaiTanto, "購買太郎"}, {v.txtOdrNo, "ODR-5001"}, {v.txtPayKeyNo, "K-5001"},
        {v.txtPayNo, "P001"}, {v.txtLimDate, "24/02/05"}, {v.txtAnsLimDate, "24/02/03"},
        {v.txtShpDate, "24/01/31"}, {v.txtArvExpDate, "24/02/02"}, {v.txtPayDstCD, "D1"},
        {v.txtPayDstName, "東エリア"}, {v.txtAccVal, "1,234.5  "}, {v.txtIndVal, "4" + kBlank4},
        {v.txtShpVal, "3" + kBlank4}, {v.txtZanVal, "7" + kBlank4}, {v.txtShpKin, "360" + kBlank4},
        {v.txtCurrCD, "円"}, {v.txtShpNo, "4321"}, {v.txtBarCD, "OBAR1"}, {v.txtBiko, "ODR KANA"},
        {v.txtKanBiko, "発注ａｂｃ"},
    };
    for (const Shown& b : shown)
        EXPECT_EQ(T(b.box), b.text) << b.box->objectName().toStdString();
    EXPECT_EQ(v.txtAccHinCD->toolTip().toStdString(), "H1");
    EXPECT_EQ(v.txtAccHinName->toolTip().toStdString(), "品名1");
    EXPECT_EQ(T(v.lblAccTan), "単価");
    EXPECT_EQ(T(v.lblMstPayDstName), "（第一倉庫" + std::string(22, ' ') + "）");
    EXPECT_EQ(v.pnlDate->text().toStdString(), TodayString());
    EXPECT_EQ(v.ggeShpSts->Percent(), 12);   // order 1 shipped of 1 + 7

    // Remarks: tab t holds t, t + 3, t + 6; the supplier remarks are the
    // line's own under sources 55, the kanji ones made full-width.
    EXPECT_EQ(v.CurrentRemarkTab, 1);
    // Slots 1 to 3 hold bar codes, 4 to 6 kana and 7 to 9 kanji remarks: tab 1 gets OBAR1, ODR
    // KANA and 発注ａｂｃ, and tab 3 has no bar code. Index 0 is unused.
    const std::string remarks[10] = {"",          "OBAR1",    "ABAR1", "",           "ODR KANA",
                                     "LINE KANA", "BIKO3",    "発注ａｂｃ", "行の漢字", "備考三"};
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(v.RemarkTexts[i], remarks[i]) << i;

    // Every line edit is read-only and out of the tab order; only the two customer boxes take the
    // fixed colour, all others the locked one.
    for (QLineEdit* box : v.findChildren<QLineEdit*>()) {
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
        EXPECT_FALSE(box->focusPolicy() & Qt::TabFocus) << box->objectName().toStdString();
        const unsigned back = box == v.txtCustCD || box == v.txtCustName ? kFixedBackColor : kLockedBackColor;
        EXPECT_EQ(box->palette().color(QPalette::Base), VbColor(back)) << box->objectName().toStdString();
    }
    EXPECT_TRUE(v.cmdExit->isDefault());
    EXPECT_EQ(v.cmdExit->text().toStdString(), "戻 る");
    // 戻 る is the form's only button.
    EXPECT_EQ(v.findChildren<QPushButton*>().size(), 1u);
    EXPECT_EQ(v.txtKanBiko->font().pointSizeF(), 11);
}

TEST_F(ShipmentView, StatusSlipNumberAndAmountSourceByLine)
{
    // ShpVal and ShpKin read 0 unless ShpSts is past 1; the slip box shows the state by DenKBN,
    // "------" for a shipped line without a slip, and the dollar case takes its amount from GaiKin
    // 4.5.
    struct Case {
        const char* what;
        std::int16_t shpSts, denKBN;
        double shpNo;
        const char* currCD;
        std::string shpVal, shpKin, shpNoText, currText;
    };
    const Case cases[] = {
        // Not shipped: 0 whatever the row stores, and the state.
        {"ordered", 1, 1, 0, "", "0" + kBlank4, "0" + kBlank4, "未出荷", "円"},
        {"awaiting", 1, 0, 0, "", "0" + kBlank4, "0" + kBlank4, "指示待ち", "円"},
        {"shipped, no slip", 2, 1, 0, "", "3" + kBlank4, "360" + kBlank4, "------", "円"},
        {"shipped", 3, 1, 77, "", "3" + kBlank4, "360" + kBlank4, "77", "円"},
        {"dollars", 3, 1, 78, "USD", "3" + kBlank4, "4.5  ", "78", "USD"},
    };
    // Each case inserts its row under its own ShpSubNo, so rows never share a key and Open fetches
    // the one just added.
    std::int16_t sub = 1;
    for (const Case& c : cases) {
        ShipmentRec line = Line();
        line.ShpSubNo = sub++;
        line.ShpSts = c.shpSts;
        line.DenKBN = c.denKBN;
        line.ShpNo = c.shpNo;
        line.CurrCD = c.currCD;
        line.GaiTan = 1.5;
        line.GaiKin = 4.5;
        Insert(line);
        SC030310View& v = Open(line);
        EXPECT_EQ(T(v.txtShpVal), c.shpVal) << c.what;
        EXPECT_EQ(T(v.txtShpKin), c.shpKin) << c.what;
        EXPECT_EQ(T(v.txtShpNo), c.shpNoText) << c.what;
        EXPECT_EQ(T(v.txtCurrCD1), c.currText) << c.what;
        EXPECT_EQ(T(v.txtCurrCD), c.currText) << c.what;
    }
    // The unit price follows the line's currency: GaiTan for dollars.
    EXPECT_EQ(T(view->txtAccTan), "1.5    ");
}

TEST_F(ShipmentView, SupplierRemarksFollowTheCompanysSources)
{
    struct Case {
        int accBikoKBN;
        const char* currCD;
        std::string kana, kanji;
    };
    // The units digit of AccBikoKBN picks the kana source, the tens digit the kanji one: 2 the
    // product, 3 the customer, 4 the order, 5 the line, any other the line's product code. So 25
    // gives LINE KANA with the product's 製品ａｂｃ, and 52 gives no kana, the product remark being
    // double-byte, with 行の漢字.
    const Case cases[] = {
        {25, "", "LINE KANA", "製品ａｂｃ"},            // kana the line's own, kanji the product's
        {52, "", "", "行の漢字"},                       // a double-byte product remark is no kana remark
        {33, "", "CUST BIKO", "ＣＵＳＴ　ＢＩＫＯ"},
        {44, "", "ORDER BIKO", "注文漢字"},             // the order's, kanji from its EDI row
        {11, "", "LN001", "ＬＮ００１"},                // other digits: the line's product code
        {0, "", "LN001", "ＬＮ００１"},
        // Source 2 takes the product of the line's currency, whatever its flag.
        {22, "USD", "ﾄﾞﾙﾋﾝ", "ドルヒン"},
    };
    std::int16_t sub = 1;
    for (const Case& c : cases) {
        // Set before Open, as the view reads the sources while it loads.
        CompanyInfo.AccBikoKBN = static_cast<std::int16_t>(c.accBikoKBN);
        ShipmentRec line = Line();
        line.ShpSubNo = sub++;
        line.CurrCD = c.currCD;
        Insert(line);
        SC030310View& v = Open(line);
        EXPECT_EQ(v.RemarkTexts[5], c.kana) << c.accBikoKBN;
        EXPECT_EQ(v.RemarkTexts[8], c.kanji) << c.accBikoKBN;
        // The kana remark of the tab the user sees is the one the view shows.
        v.TabStrip1->setCurrentIndex(1);
        EXPECT_EQ(T(v.txtBiko), c.kana) << c.accBikoKBN;
        EXPECT_EQ(T(v.txtKanBiko), c.kanji) << c.accBikoKBN;
    }
}

// The name box takes the line's kanji name, then its kana name, then the EDI kanji name; the
// bracketed caption is the destination master's name padded to 30 bytes, e.g. 第一倉庫 is 8 bytes plus
// 22 blanks.
TEST_F(ShipmentView, DestinationNamesAndTheirSizes)
{
    struct Case {
        const char* what;
        const char* linePayDstCD;
        const char* lineKan;
        const char* lineKana;
        double accNo;
        std::string payDstCD, payDstName;
        double namePt;
        std::string caption;
        double captionPt;
    };
    // The same names as the fixture's D2 and D3: fifteen two-byte kanji are 30 bytes, plus A 31.
    const std::string d2 = "一二三四五六七八九十一二三四五A";
    const std::string d3 = "一二三四五六七八九十一二三四五";
    // Orders with no shipment yet and no EDI rows, whose destination codes are D2 and D3.
    Order(5003, "H1", "D2", 0, 1);
    Order(5004, "H1", "D3", 0, 1);
    const Case cases[] = {
        {"line kanji", "D1", "行の名前", "ｷﾞｮｳ", 5001, "D1", "行の名前", 12, "（第一倉庫" + std::string(22, ' ') + "）", 12},
        // The line's kana name comes before the EDI kanji one.
        {"line kana", "D1", "", "ｷﾞｮｳﾉﾅﾏｴ", 5001, "D1", "ｷﾞｮｳﾉﾅﾏｴ", 12, "（第一倉庫" + std::string(22, ' ') + "）", 12},
        {"EDI kanji", "D1", "", "", 5001, "D1", "東エリア", 12, "（第一倉庫" + std::string(22, ' ') + "）", 12},
        // No EDI rows: nothing to fall back on; the code is the order's.
        {"31 bytes", "", "", "", 5003, "D2", "", 12, "（" + d2 + "）", 9},
        {"30 bytes", "", "", "", 5004, "D3", "", 12, "（" + d3 + "）", 12},
        {"long place", "D1", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", 5001, "D1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", 8,
         "（第一倉庫" + std::string(22, ' ') + "）", 12},
        {"30-byte place", "D1", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 5001, "D1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 12,
         "（第一倉庫" + std::string(22, ' ') + "）", 12},
    };
    std::int16_t sub = 1;
    for (const Case& c : cases) {
        ShipmentRec line = Line();
        // AccNo picks the order, and with it the destination code and the EDI rows the fall-backs
        // use.
        line.AccNo = c.accNo;
        line.ShpSubNo = sub++;
        line.PayDstCD = c.linePayDstCD;
        line.KanDstAreaName = c.lineKan;
        line.DstAreaName = c.lineKana;
        Insert(line);
        SC030310View& v = Open(line);
        EXPECT_EQ(T(v.txtPayDstCD), c.payDstCD) << c.what;
        EXPECT_EQ(T(v.txtPayDstName), c.payDstName) << c.what;
        EXPECT_EQ(v.txtPayDstName->font().pointSizeF(), c.namePt) << c.what;
        EXPECT_EQ(T(v.lblMstPayDstName), c.caption) << c.what;
        EXPECT_EQ(v.lblMstPayDstName->font().pointSizeF(), c.captionPt) << c.what;
    }
}

// Percent is shipped over shipped plus remainder, rounded to per mille and then to percent: 2 of 3
// is 666.7, 667 and then 67; 0 of 0 gives 0.
TEST_F(ShipmentView, GaugeOfTheOrderPerMilleThenPercent)
{
    struct Case { double shp, zan; int percent; };
    const Case cases[] = {
        {1, 7, 12},       // 125 per mille: 12.5 -> 12
        {3, 5, 38},       // 375: 37.5 -> 38
        {2, 1, 67},       // 666.7 -> 667 -> 66.7 -> 67
        {0, 0, 0},
        {13, -3, 130},    // over-shipped: passed on above 100
    };
    // Each case has its own order, counting up from 6001.
    double accNo = 6001;
    for (const Case& c : cases) {
        Order(accNo, "H1", "D1", c.shp, c.zan);
        ShipmentRec line = Line();
        line.AccNo = accNo++;
        Insert(line);
        SC030310View& v = Open(line);
        EXPECT_EQ(v.ggeShpSts->Percent(), c.percent) << c.shp << "/" << c.zan;
        // A negative remainder shows as 0.
        EXPECT_EQ(T(v.txtZanVal), (c.zan < 0 ? "0" : DecimalText(c.zan)) + kBlank4) << c.shp << "/" << c.zan;
    }
}

TEST_F(ShipmentView, TabsShowTheirRemarksAndKeepThemRightTrimmed)
{
    const ShipmentRec line = Line();
    Insert(line);
    // Stored with trailing blanks, as a field padded by another program.
    ASSERT_TRUE(DBExecute("Update QVSP0010 Set OdrBiko = 'ODR KANA   ', AccBarCD = 'ABAR1  '"));
    SC030310View& v = Open(line);
    // The stored text stands as it is until its tab is left once.
    EXPECT_EQ(T(v.txtBiko), "ODR KANA   ");

    struct Step {
        int tab;
        std::string barCD, biko, kanBiko;
        int bikoLimit, kanBikoLimit;
        bool barcodeRow;
    };
    // Box limits per tab: 50 and 100 on tab 1, 50 and 50 on tab 2, 30 and 60 on tab 3. Returning
    // to tabs 1 and 2 shows the trimmed texts.
    const Step steps[] = {
        {2, "ABAR1  ", "LINE KANA", "行の漢字", 50, 50, true},
        {3, "", "BIKO3", "備考三", 30, 60, false},
        {1, "OBAR1", "ODR KANA", "発注ａｂｃ", 50, 100, true},   // stored right-trimmed on leaving
        {2, "ABAR1", "LINE KANA", "行の漢字", 50, 50, true},
    };
    for (const Step& s : steps) {
        // Tab numbers run from 1, the strip's indexes from 0.
        v.TabStrip1->setCurrentIndex(s.tab - 1);
        EXPECT_EQ(v.CurrentRemarkTab, s.tab);
        EXPECT_EQ(T(v.txtBarCD), s.barCD) << s.tab;
        EXPECT_EQ(T(v.txtBiko), s.biko) << s.tab;
        EXPECT_EQ(T(v.txtKanBiko), s.kanBiko) << s.tab;
        EXPECT_EQ(TextBoxMaxLength(v.txtBiko), s.bikoLimit) << s.tab;
        EXPECT_EQ(TextBoxMaxLength(v.txtKanBiko), s.kanBikoLimit) << s.tab;
        // The bar-code row and the 備  考 caption on tabs 1 and 2, カ  ナ and
        // 漢  字 on tab 3.
        EXPECT_EQ(v.txtBarCD->isHidden(), !s.barcodeRow) << s.tab;
        EXPECT_EQ(v.lblBarCD->isHidden(), !s.barcodeRow) << s.tab;
        EXPECT_EQ(v.lblBiko[2]->isHidden(), !s.barcodeRow) << s.tab;
        EXPECT_EQ(v.lblBiko[0]->isHidden(), s.barcodeRow) << s.tab;
        EXPECT_EQ(v.lblBiko[1]->isHidden(), s.barcodeRow) << s.tab;
        // The remark panel is 500 twips high with the bar-code row and 360 without.
        EXPECT_EQ(v.shpBiko[0]->height(), s.barcodeRow ? Twips(500) : Twips(360)) << s.tab;
    }
}

TEST_F(ShipmentView, BoxFontsFollowTheirTexts)
{
    // A view opened by no caller: the form alone.
    SC030310View v;
    struct Case {
        QLineEdit* box;
        std::string text;
        double pt;
    };
    // Thresholds per box: AccHinName 12 pt up to 40 bytes, 11 to 50, 10.5 beyond; txtBiko counts
    // characters, so 20 kanji stay 12 pt while 31 ASCII letters give 10.5; CustSecName 11 pt from
    // 72 bytes; KanBiko 10 pt from 61 bytes.
    const Case cases[] = {
        {v.txtAccHinName, std::string(40, 'A'), 12},
        {v.txtAccHinName, std::string(41, 'A'), 11},
        {v.txtAccHinName, std::string(50, 'A'), 11},
        {v.txtAccHinName, "商品" + std::string(47, 'A'), 10.5},                    // 51 bytes
        {v.txtBiko, std::string(30, 'A'), 12},
        {v.txtBiko, std::string(31, 'A'), 10.5},
        {v.txtBiko, Repeat("備考", 10), 12},                                    // 20 characters, 40 bytes
        {v.txtCustSecName, std::string(36, 'A'), 12},
        {v.txtCustSecName, std::string(71, 'A'), 12},
        {v.txtCustSecName, std::string(72, 'A'), 11},
        {v.txtCustSecName, Repeat("部門", 18), 11},                             // 72 bytes
        {v.txtKanBiko, std::string(60, 'A'), 11},
        {v.txtKanBiko, "漢字" + std::string(57, 'A'), 10},                       // 61 bytes
        {v.txtKanBiko, "", 11},
    };
    for (const Case& c : cases) {
        c.box->setText(QString::fromStdString(c.text));
        EXPECT_EQ(c.box->font().pointSizeF(), c.pt)
            << c.box->objectName().toStdString() << " " << c.text;
    }
}

// Esc presses 戻 る wherever the focus is: a box clicked into, the tab
// strip, the button itself.
TEST_F(ShipmentView, EscapeAndAWindowsCloseLeaveFromEveryControl)
{
    Insert(Line());
    // Ten openings, five controls by two ways out, each on a fresh view.
    for (bool windowClose : {false, true})
        for (const char* name : {"txtShpVal", "txtShpDate", "txtKanBiko", "TabStrip1", "cmdExit"}) {
            SCOPED_TRACE(testing::Message() << name << (windowClose ? ", window's close" : ", Esc"));
            SC030310View& v = Open(Line());
            v.show();
            v.activateWindow();
            // The window must be active, or the focus and the key press do not reach it.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
            ExpectFixedDialogHints(&v);
            QWidget* control = v.findChild<QWidget*>(QString::fromUtf8(name));
            ASSERT_NE(control, nullptr);
            // Mouse focus as a click gives, so boxes outside the tab order can take it.
            control->setFocus(Qt::MouseFocusReason);
            // Events are pumped so the focus lands before the key and the close are handled before
            // the checks.
            Pump();
            if (windowClose)
                CloseAsTheWindowManagerDoes(&v);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            Pump();
            EXPECT_FALSE(v.isVisible());
            EXPECT_EQ(v.result(), QDialog::Rejected);
            EXPECT_TRUE(MsgBoxService::shown().empty());
        }
}

// A line flagged deleted and one whose AccNo has no row both count as missing.
TEST_F(ShipmentView, MissingLineShowsMessage13AndStaysEmpty)
{
    ShipmentRec deleted = Line();
    deleted.DpoFlg = 1;
    Insert(deleted);
    for (const ShipmentRec& line : {deleted, [] {
                                        ShipmentRec r = Line();
                                        r.AccNo = 9999;
                                        return r;
                                    }()}) {
        SC030310View& v = Open(line);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{"データが存在しません"});
        // ViewOpening is cleared even when the load finds nothing.
        EXPECT_EQ(ViewOpening, 0);
        for (QLineEdit* box : v.findChildren<QLineEdit*>())
            EXPECT_EQ(T(box), "") << box->objectName().toStdString();
        EXPECT_EQ(T(v.lblMstPayDstName), "");
        EXPECT_EQ(v.ggeShpSts->Percent(), 0);
        EXPECT_EQ(v.pnlDate->text().toStdString(), TodayString());
        // It stays for the user to close.
        v.show();
        Pump();
        EXPECT_TRUE(v.isVisible());
        v.cmdExit->click();
        EXPECT_FALSE(v.isVisible());
    }
}

// Order 5002's product H9 has no master row, so the order's code and name stand in the boxes and
// tooltips.
TEST_F(ShipmentView, MissingProductShowsTheOrdersCodeAndANotice)
{
    ShipmentRec line = Line();
    line.AccNo = 5002;
    Insert(line);
    SC030310View& v = Open(line);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "商品が登録されてません");
    EXPECT_EQ(MsgBoxService::shown()[0].title, "注意");
    EXPECT_EQ(T(v.txtAccHinCD), "H9");
    EXPECT_EQ(T(v.txtAccHinName), "未登録品");
    EXPECT_EQ(v.txtAccHinCD->toolTip().toStdString(), "H9");
    EXPECT_EQ(v.txtAccHinName->toolTip().toStdString(), "未登録品");
    EXPECT_EQ(T(v.txtReadTime), "0");
    // The rest of the line is there all the same; without EDI rows the
    // line's own section name and nothing for the EDI-only boxes.
    EXPECT_EQ(T(v.txtOdrNo), "ODR-5001");
    // From the order's TanKBN "3"; order 5001's "1" shows as 1 確定.
    EXPECT_EQ(T(v.txtF014), "3 未定");
    EXPECT_EQ(T(v.txtF082), " ");
    EXPECT_EQ(T(v.txtKobaiTanto), "");
    EXPECT_EQ(T(v.txtCustSecName), "ﾌﾞﾓﾝ");
    EXPECT_EQ(T(v.txtShpNo), "4321");
    EXPECT_EQ(v.ggeShpSts->Percent(), 0);
}

// The keys are handed over but ViewOpening is 0, so the view stays as designed, its caption still
// 単  価 rather than the loaded 単価.
TEST_F(ShipmentView, LoadsOnlyWhileACallerIsOpeningIt)
{
    Insert(Line());
    HandOver(Line());
    ViewOpening = 0;
    SC030310View v;
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(T(v.txtCustCD), "");
    EXPECT_EQ(T(v.lblAccTan), "単  価");
    EXPECT_EQ(ViewOpening, 0);
}

TEST_F(ShipmentView, RunShipmentViewShowsTheLineModallyUntil戻る)
{
    Insert(Line());
    HandOver(Line());
    std::string seen;
    // Runs once the modal loop is going: reads the shown order number and presses 戻 る to end the
    // loop; without a modal view, seen stays empty and the check fails.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<SC030310View*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        seen = T(shown->txtOdrNo);
        shown->cmdExit->click();
    });
    RunShipmentView();
    EXPECT_EQ(seen, "ODR-5001");
    EXPECT_EQ(ViewOpening, 0);
}

} // namespace

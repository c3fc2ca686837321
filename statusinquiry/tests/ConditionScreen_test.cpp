// The condition screen SC030020 on its own, shown as Main shows it.
#include "ConditionScreenDb.h"
#include "InquiryLinks.h"
#include "InquiryTestUtil.h"
#include "PickerFixture.h"
#include "PickerLink.h"
#include "SC030020.h"
#include "SC040220R.h"
#include "SearchDateCases.h"
#include "StatusPanels.h"
#include "WindowManagerSteps.h"
#include "bPlovan.h"
#include "bScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <memory>

namespace {

// These overloads turn a box's or a button's text into std::string, so EXPECT_EQ can compare it
// with the UTF-8 literals below.
std::string S(const QLineEdit* box) { return box->text().toStdString(); }
std::string S(const QAbstractButton* b) { return b->text().toStdString(); }

// Types each character as one key event carrying its text (any script).
void TypeChars(QWidget* w, const QString& text)
{
    // Each character goes out as a press and a release with key code 0, so only the event text
    // carries it. sendEvent delivers synchronously, so the box has handled every character by the
    // time the loop ends.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &release);
    }
}

// A product picker that answers as SC040220R does: every Pick variable of
// the chosen product, or all of them "" when nothing is chosen.
struct PickedProduct {
    // These are the four values the picker writes to the Pick globals; an empty accHinCD stands
    // for a cancel.
    std::string accHinCD, accHinName, kanAccHinName, hinName;
};
// Builds a ProductPickerFn stub. When presets is given, it records the customer code, the product
// code and PickHinName as they stand at the moment the screen calls the picker.
ProductPickerFn AnswerProductPicker(PickedProduct answer, std::vector<std::string>* presets = nullptr)
{
    return [answer, presets](const std::string& custCD, const std::string& accHinCD, std::string& code,
                             std::string& name, std::string& kanName) {
        // PickHinName is read here, before it is overwritten below, so a test can see whether the
        // screen cleared it before calling the picker.
        if (presets)
            *presets = {custCD, accHinCD, PickHinName};
        // The Pick globals are written even on a cancel, where every one becomes "", matching a
        // picker that blanks them when nothing is chosen.
        PickAccHinCD = answer.accHinCD;
        PickAccHinName = answer.accHinName;
        PickKanAccHinName = answer.kanAccHinName;
        PickHinName = answer.hinName;
        // A false return tells the screen nothing was picked; code, name and kanName are then left
        // as the screen passed them.
        if (answer.accHinCD.empty())
            return false;
        code = answer.accHinCD;
        name = answer.accHinName;
        kanName = answer.kanAccHinName;
        return true;
    };
}

// This fixture builds SC030020 live and lets each test swap the picker and print hooks. The saved*
// members copy the hooks when the fixture is constructed, so TearDown can put them back.
class ConditionScreenTest : public ConditionScreenDb {
protected:
    void TearDown() override
    {
        // The screen is destroyed first, before the hooks are restored and the fixture's database
        // is torn down.
        screen.reset();
        RunProductPicker = savedProduct;
        RunCustomerPicker = savedCustomer;
        PrintDelayList = savedDelay;
        PrintScheduleList = savedSchedule;
        PrintShippedList = savedShipped;
        PrintMonthlyGraphs = savedGraphs;
        ConditionScreenDb::TearDown();
    }
    void open()
    {
        // Each call builds a fresh screen, and its constructor loads whatever Cond* values the
        // test set before calling open.
        screen = std::make_unique<SC030020>();
        screen->show();
        screen->activateWindow();
        // The tests' focus changes only produce focus events once the window is active. As a fatal
        // assertion inside a helper, this failure returns from open only.
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    // Types into a box (its text replaced) and leaves it for `next`.
    void typeAndLeave(QLineEdit* box, const QString& text, QWidget* next)
    {
        // Focus goes to the box first, and the events are pumped, so its focus-in handler runs (a
        // date box then shows its bare digits) before the text is replaced.
        box->setFocus();
        Pump();
        box->selectAll();
        // keyClicks with an empty string types nothing, so the selection is deleted explicitly to
        // blank the box.
        if (text.isEmpty())
            box->del();
        QTest::keyClicks(box, text);
        // Moving the focus to next and pumping fires the box's leave check. The choice of next
        // matters: leaving for 戻 る checks nothing.
        next->setFocus();
        Pump();
    }
    std::unique_ptr<SC030020> screen;
    // These initialisers run when the fixture is constructed, before SetUp and before any test
    // replaces a hook.
    ProductPickerFn savedProduct = RunProductPicker;
    CustomerPickerFn savedCustomer = RunCustomerPicker;
    std::function<void()> savedDelay = PrintDelayList, savedSchedule = PrintScheduleList,
                          savedShipped = PrintShippedList;
    std::function<bool(bool)> savedGraphs = PrintMonthlyGraphs;
};

TEST_F(ConditionScreenTest, ControlsCarryTheirCaptions)
{
    // Besides captions, tabs, fonts and maximum lengths, this test checks that each note appears
    // somewhere in the screen's label texts.
    open();
    EXPECT_EQ(screen->windowTitle().toStdString(), "出荷状況検索条件入力");
    ASSERT_EQ(screen->TabStrip1->count(), 3);
    EXPECT_EQ(screen->TabStrip1->tabText(0).toStdString(), "出荷(予定)");
    EXPECT_EQ(screen->TabStrip1->tabText(1).toStdString(), "指定納期");
    EXPECT_EQ(screen->TabStrip1->tabText(2).toStdString(), "受注日");
    EXPECT_EQ(screen->Frame1_0->title().toStdString(), "月度別出荷グラフ");
    EXPECT_EQ(screen->Frame1_1->title().toStdString(), "出力帳票");
    EXPECT_EQ(S(screen->cmdTSansho), "参照");
    EXPECT_EQ(S(screen->cmdSSansho), "参照");
    EXPECT_EQ(S(screen->cmdPrintGraph[0]), "得意先毎に印刷");
    EXPECT_EQ(S(screen->cmdPrintGraph[1]), "得意先合計を印刷");
    EXPECT_EQ(S(screen->cmdShpGraph), "表 示");
    EXPECT_EQ(S(screen->chkTien), "出荷遅延一覧表");
    EXPECT_EQ(S(screen->chkYotei), "出荷予定一覧表");
    EXPECT_EQ(S(screen->chkSumi), "出荷一覧表");
    EXPECT_EQ(S(screen->cmdPrint), "印 刷");
    EXPECT_EQ(S(screen->cmdList), "一 覧");
    EXPECT_EQ(S(screen->cmdExit), "戻 る");
    EXPECT_TRUE(screen->txtCustCD->font().bold());
    EXPECT_TRUE(screen->txtCustName->isReadOnly());
    EXPECT_TRUE(screen->txtAccHinName->isReadOnly());
    EXPECT_EQ(TextBoxMaxLength(screen->txtCustCD), 12);
    EXPECT_EQ(TextBoxMaxLength(screen->txtOdrNo), 23);
    EXPECT_EQ(TextBoxMaxLength(screen->txtPayKeyNo), 23);
    EXPECT_EQ(TextBoxMaxLength(screen->txtAccHinCD), 25);
    EXPECT_EQ(TextBoxMaxLength(screen->txtAccHinName), 60);

    std::string notes;
    // The label texts are joined with newlines, so a note split over several lines inside one
    // label is still found by a single find.
    for (const QLabel* l : screen->findChildren<QLabel*>())
        notes += l->text().toStdString() + "\n";
    for (const char* line : {"※全得意先または全期間を指定する場合は、各項目を未入力にしてください。",
                             "※月度別出荷グラフを表示する場合には、商品コードを入力してください。",
                             "※月度別出荷グラフの表示で得意先を指定しない場合には、グラフはすべての\n"
                             "得意先に対する出荷の合計値となります。",
                             "※月度別出荷グラフの印刷で、商品コードを\n指定しない場合には、すべての商品が\n"
                             "出力対象となります。"})
        EXPECT_NE(notes.find(line), std::string::npos) << line;
}

TEST_F(ConditionScreenTest, OpensWithTheDefaultCustomerAndTheSavedConditions)
{
    // CondCustCD is set to OLD, but the screen replaces it with the company's default customer,
    // right-trimmed from "A1   " to A1.
    CondCustCD = "OLD";
    CondAccHinCD = "P-1";
    CondHinName = "前の商品";
    CondOdrNo = "O 1 ";
    CondPayKeyNo = "K-1";
    CondShpDate = {"24/01/01", "24/01/31"};
    CondLimDate = {"24/02/01", ""};
    CondDateKind = DateKindLimit;   // saved under 指定納期: the screen still opens on 出荷(予定)
    CondPrintDelay = 1;
    CondPrintShipped = 1;
    open();
    EXPECT_EQ(CondCustCD, "A1");   // right-trimmed default
    EXPECT_EQ(S(screen->txtCustCD), "A1");
    EXPECT_EQ(S(screen->txtCustName), "エース商事");
    // When a customer name is shown, the per-customer graph print is disabled; the customer-total
    // print stays enabled.
    EXPECT_FALSE(screen->cmdPrintGraph[0]->isEnabled());
    EXPECT_TRUE(screen->cmdPrintGraph[1]->isEnabled());
    EXPECT_EQ(S(screen->txtAccHinCD), "P-1");
    EXPECT_EQ(S(screen->txtAccHinName), "前の商品");
    EXPECT_EQ(S(screen->txtOdrNo), "O 1 ");
    EXPECT_EQ(S(screen->txtPayKeyNo), "K-1");
    EXPECT_TRUE(screen->chkTien->isChecked());
    EXPECT_FALSE(screen->chkYotei->isChecked());
    EXPECT_TRUE(screen->chkSumi->isChecked());
    // CurrentDateTab counts from 1 and TabStrip1 from 0: tab index 0 is date kind 1, DateKindShip.
    EXPECT_EQ(screen->CurrentDateTab(), 1);
    EXPECT_EQ(screen->TabStrip1->currentIndex(), 0);
    EXPECT_EQ(screen->Label1_1->text().toStdString(), "出荷(予定)");
    EXPECT_EQ(S(screen->txtDate[0]), "24/01/01");
    EXPECT_EQ(S(screen->txtDate[1]), "24/01/31");
    // The status bar's DATE panel shows today's date.
    EXPECT_EQ(screen->stbMain->Text("DATE"), TodayString());
}

TEST_F(ConditionScreenTest, PerCustomerPrintIsEnabledOnlyWithoutACustomerName)
{
    open();
    QPushButton* perCustomer = screen->cmdPrintGraph[0];
    struct Case {
        const char* code;
        bool enabled;
        const char* name;
    };
    // The cases run in order on one screen, so the last A1 shows that the name and the disabled
    // button come back after failed look-ups.
    const Case cases[] = {
        {"", true, ""},
        {"A1", false, "エース商事"},
        {"A2", true, ""},    // a deleted customer has no name
        {"ZZ", true, ""},
        {"A1", false, "エース商事"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        typeAndLeave(screen->txtCustCD, c.code, screen->txtOdrNo);
        EXPECT_EQ(S(screen->txtCustName), c.name);
        EXPECT_EQ(perCustomer->isEnabled(), c.enabled);
    }

    // The customer picker: a pick brings code and name and the rule; a
    // cancel leaves both; either way the focus goes back to the code.
    std::string preset;
    // This picker cancels. The test checks that it was preset with the current code A1, and that
    // the blank code and name it wrote are not copied back.
    RunCustomerPicker = [&](const std::string& custCD, std::string& code, std::string& name) {
        preset = custCD;
        code = "";
        name = "";
        return false;
    };
    screen->cmdTSansho->click();
    Pump();
    EXPECT_EQ(preset, "A1");
    EXPECT_EQ(S(screen->txtCustCD), "A1");
    EXPECT_EQ(S(screen->txtCustName), "エース商事");
    EXPECT_EQ(QApplication::focusWidget(), screen->txtCustCD);

    // The code is blanked first so the per-customer button starts enabled, and the pick's effect
    // on it can be seen.
    typeAndLeave(screen->txtCustCD, "", screen->txtOdrNo);
    ASSERT_TRUE(perCustomer->isEnabled());
    RunCustomerPicker = [](const std::string&, std::string& code, std::string& name) {
        code = "B7";
        name = "ビー商会";
        return true;
    };
    screen->cmdTSansho->click();
    Pump();
    EXPECT_EQ(S(screen->txtCustCD), "B7");
    EXPECT_EQ(S(screen->txtCustName), "ビー商会");
    EXPECT_FALSE(perCustomer->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), screen->txtCustCD);
}

// An empty string in shown marks a blank box that is not checked.
struct DateCase {
    const char* typed;
    const char* shown;   // nullptr: refused with message 8
};

TEST_F(ConditionScreenTest, DateBoxesCheckTheirDateWhenLeft)
{
    const DateCase cases[] = {
        {"080230", nullptr},     // 30 February 2008
        {"080229", "08/02/29"},  // leap day
        {"990101", "99/01/01"},  // 1999
        {"0802", nullptr},       // incomplete
        {"", ""},                // blank: no check
    };
    open();
    // The From box and the To box are put through the same cases.
    for (QLineEdit* box : screen->txtDate) {
        for (const DateCase& c : cases) {
            SCOPED_TRACE(c.typed);
            MsgBoxService::clear();
            // Each case starts from an empty box, since a refused text keeps the focus and stays
            // in the box.
            box->clear();
            typeAndLeave(box, c.typed, screen->txtOdrNo);
            if (c.shown) {
                EXPECT_TRUE(MsgBoxService::shown().empty());
                EXPECT_EQ(S(box), c.shown);
            } else {
                // On a refusal the message is shown once, the focus comes back to the box, and the
                // typed digits stay unformatted.
                EXPECT_EQ(ShownTexts(), std::vector<std::string>{"日付の入力が間違っています"});
                EXPECT_EQ(QApplication::focusWidget(), box);
                EXPECT_EQ(S(box), c.typed);
            }
        }
    }
    // On the focus a date shows its digits again.
    screen->txtDate[0]->setText("08/02/29");
    screen->txtDate[0]->setFocus();
    Pump();
    EXPECT_EQ(S(screen->txtDate[0]), "080229");

    // Leaving for 戻 る checks nothing.
    MsgBoxService::clear();
    // 081399 has month 13, yet leaving for 戻 る shows no message and keeps the raw digits.
    typeAndLeave(screen->txtDate[1], "081399", screen->cmdExit);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(S(screen->txtDate[1]), "081399");
}

// This parameterised fixture runs the shared kSearchDateCases against the From and To boxes, with
// 戻 る as the control that skips the check.
class ConditionScreenDates : public ConditionScreenTest, public ::testing::WithParamInterface<SearchDateCase> {};

TEST_P(ConditionScreenDates, AWrongDateIsToldOnceAndOnlyWhenTheUserLeavesItsBox)
{
    open();
    RunSearchDateCase(screen.get(), screen->txtDate[0], screen->txtDate[1], screen->cmdExit, GetParam());
}

// Each instantiation is named from its case's name field, so those names must be valid gtest test
// names.
INSTANTIATE_TEST_SUITE_P(Leaving, ConditionScreenDates, ::testing::ValuesIn(kSearchDateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConditionScreenTest, EachTabKeepsItsRangeAndAllThreeAreStored)
{
    open();
    // The lambda types From, leaves it for To, then leaves To for txtOdrNo, so both boxes get
    // their leave check.
    auto type = [&](const char* from, const char* to) {
        typeAndLeave(screen->txtDate[0], from, screen->txtDate[1]);
        typeAndLeave(screen->txtDate[1], to, screen->txtOdrNo);
    };
    type("240101", "240131");
    // Switching tabs stores the shown range under the old tab and loads the new tab's range, which
    // starts empty here.
    screen->TabStrip1->setCurrentIndex(1);
    EXPECT_EQ(screen->Label1_1->text().toStdString(), "指定納期");
    EXPECT_EQ(S(screen->txtDate[0]), "");
    type("240201", "");
    screen->TabStrip1->setCurrentIndex(2);
    EXPECT_EQ(screen->Label1_1->text().toStdString(), "受注日");
    // Only To is given under 受注日: 231231 is stored as 23/12/31.
    type("", "231231");
    screen->TabStrip1->setCurrentIndex(0);
    EXPECT_EQ(S(screen->txtDate[0]), "24/01/01");
    EXPECT_EQ(S(screen->txtDate[1]), "24/01/31");
    screen->TabStrip1->setCurrentIndex(1);
    EXPECT_EQ(S(screen->txtDate[0]), "24/02/01");
    // A maximum length of 8 fits the formatted yy/MM/dd, not just the six typed digits.
    EXPECT_EQ(TextBoxMaxLength(screen->txtDate[0]), 8);

    // 一 覧 stores all three ranges and the date kind of the tab in view (指定納期 here), then hides the
    // screen with NextScreen set to ScreenStatusList.
    screen->cmdList->click();
    EXPECT_EQ(NextScreen, ScreenStatusList);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(CondShpDate.From, "24/01/01");
    EXPECT_EQ(CondShpDate.To, "24/01/31");
    EXPECT_EQ(CondLimDate.From, "24/02/01");
    EXPECT_EQ(CondLimDate.To, "");
    EXPECT_EQ(CondAccDate.From, "");
    EXPECT_EQ(CondAccDate.To, "23/12/31");
    EXPECT_EQ(CondDateKind, DateKindLimit);
    EXPECT_EQ(CondDateKindName, "指定納期");
}

// How a wrong date stands when the clerk clicks.
enum class WrongDate {
    InItsBox,      // just typed, the focus still in its box: the click leaves it
    LeftForBack,   // typed, then the focus to 戻 る, which checks nothing
    Saved,         // the tab's saved range; the screen opens on 出荷(予定)
};
// This is the control that is clicked while the wrong date stands.
enum class DateClick { OtherTab, List, Graph, Print, PrintGraph };
// These name tables are indexed by the enum values, so their order must follow the enums.
const char* const kWrongDateNames[] = {"InItsBox", "LeftForBack", "Saved"};
const char* const kDateClickNames[] = {"OtherTab", "List", "Graph", "Print", "PrintGraph"};

// A real message box takes the activation, and the window manager gives it
// back to the screen a moment after the box has gone: the click under way
// goes on meanwhile with no window of the program active.
QWidget* gActivationTaker = nullptr;
// This message-box observer shows and activates gActivationTaker while the message is up, so the
// screen loses its activation as it would to a real box. The record is not read.
void TakeTheActivation(const MsgBoxRecord&)
{
    gActivationTaker->show();
    gActivationTaker->activateWindow();
    (void)QTest::qWaitForWindowActive(gActivationTaker);
}

TEST_F(ConditionScreenTest, AWrongDateOfAnyTabRefusesTheTabSwitchAndEveryButtonOnce)
{
    const char* const wrong[2] = {"08023", "080230"};   // From cut short, To of 30 February
    // runs records any print hook that fires; it must stay empty in every case.
    std::vector<std::string> runs;
    PrintShippedList = [&] { runs.push_back("出荷一覧表"); };
    PrintMonthlyGraphs = [&](bool) {
        runs.push_back("graph");
        return true;
    };
    // An ordinary top-level widget that takes the activation away from the screen.
    QWidget elsewhere;
    gActivationTaker = &elsewhere;

    struct Case {
        DateClick click;
        WrongDate how;
        int tab, box;
        bool boxTakesActivation;
    };
    // The cases are the cross product of click, kind of wrong date, tab, box and activation,
    // 5×3×3×2×2 = 180. The 8 cases that combine OtherTab, Saved and tabs 1 or 2 are left out,
    // which leaves 172.
    std::vector<Case> cases;
    for (const DateClick click : {DateClick::OtherTab, DateClick::List, DateClick::Graph, DateClick::Print,
                                  DateClick::PrintGraph})
        for (const WrongDate how : {WrongDate::InItsBox, WrongDate::LeftForBack, WrongDate::Saved})
            for (int tab = 0; tab < 3; ++tab)
                for (int box = 0; box < 2; ++box)
                    for (bool boxTakesActivation : {false, true})
                        // A saved range under another tab is no hindrance to switching.
                        if (!(click == DateClick::OtherTab && how == WrongDate::Saved && tab != 0))
                            cases.push_back({click, how, tab, box, boxTakesActivation});

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << kDateClickNames[int(c.click)] << ", " << kWrongDateNames[int(c.how)]
                                        << ", tab " << c.tab << ", box " << c.box
                                        << (c.boxTakesActivation ? ", the box takes the activation" : ""));
        // NextScreen is set to 7 and later expected unchanged, which shows that no click moved the
        // program to another screen.
        ResetConditionRecord();
        NextScreen = 7;
        runs.clear();
        DateRange savedRange;
        // For Saved, the wrong text goes into the stored range of date kind tab+1 before the
        // screen is built, so it is loaded rather than typed.
        if (c.how == WrongDate::Saved) {
            (c.box == 0 ? savedRange.From : savedRange.To) = wrong[c.box];
            CondDateRange(c.tab + 1) = savedRange;
        }
        open();
        screen->txtAccHinCD->setText("P-100");   // a product of the master, for 表 示
        // A non-empty order number would show up in CondOdrNo if the click saved the conditions.
        screen->txtOdrNo->setText("ODR");
        screen->chkSumi->setChecked(true);
        QLineEdit* faulty = screen->txtDate[static_cast<std::size_t>(c.box)];
        // The click lands at the tab's centre through mouse events, as a clerk's click does,
        // rather than through setCurrentIndex.
        const auto clickTab = [&](int tab) {
            QTest::mouseClick(screen->TabStrip1, Qt::LeftButton, {}, screen->TabStrip1->tabRect(tab).center());
        };
        if (c.how != WrongDate::Saved) {
            clickTab(c.tab);
            // MouseFocusReason mirrors a click into the box.
            faulty->setFocus(Qt::MouseFocusReason);
            Pump();
            QTest::keyClicks(faulty, wrong[c.box]);
            if (c.how == WrongDate::LeftForBack)
                screen->cmdExit->setFocus(Qt::MouseFocusReason);
            Pump();
        }
        // A Saved case always opens on date kind 1; a typed case sits on the tab it clicked.
        ASSERT_EQ(screen->CurrentDateTab(), c.how == WrongDate::Saved ? 1 : c.tab + 1);
        // No message may appear before the click: typing, and leaving for 戻 る, check nothing.
        ASSERT_TRUE(MsgBoxService::shown().empty());

        // The observer is attached only now, so only the message raised by the click takes the
        // activation.
        if (c.boxTakesActivation)
            MsgBoxService::setObserver(&TakeTheActivation);
        switch (c.click) {
        case DateClick::OtherTab:
            // (tab+1)%3 picks a different tab; from tab 2 it wraps round to 0.
            clickTab((c.tab + 1) % 3);
            break;
        case DateClick::List:
            QTest::mouseClick(screen->cmdList, Qt::LeftButton);
            break;
        case DateClick::Graph:
            QTest::mouseClick(screen->cmdShpGraph, Qt::LeftButton);
            break;
        case DateClick::Print:
            QTest::mouseClick(screen->cmdPrint, Qt::LeftButton);
            break;
        case DateClick::PrintGraph:
            QTest::mouseClick(screen->cmdPrintGraph[1], Qt::LeftButton);
            break;
        }
        // The observer is removed and the activation handed back to the screen before the checks,
        // as the window manager does after the box has gone.
        MsgBoxService::setObserver(nullptr);
        elsewhere.hide();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        Pump();

        // Exactly one message is expected, even when the activation goes away and comes back
        // during the click.
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{"日付の入力が間違っています"});
        EXPECT_EQ(QApplication::focusWidget(), faulty);
        EXPECT_EQ(S(faulty), wrong[c.box]);
        EXPECT_EQ(screen->TabStrip1->currentIndex(), c.tab);
        EXPECT_EQ(screen->CurrentDateTab(), c.tab + 1);
        // Label1_1's caption must still match the tab, so a refused switch leaves the caption, the
        // tab and the dates in step.
        EXPECT_EQ(screen->Label1_1->text().toStdString(), DateKindCaption(c.tab + 1));
        // Nothing ran and nothing was saved: the wrong date reached no
        // range, no list, no print.
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(NextScreen, 7);
        EXPECT_TRUE(runs.empty());
        EXPECT_EQ(CondOdrNo, "");
        // Only the tab that held the saved range may keep it; every other stored range stays
        // empty, as ResetConditionRecord left it.
        for (int kind = DateKindShip; kind <= DateKindOrder; ++kind) {
            const DateRange& range = CondDateRange(kind);
            const DateRange& want = kind == c.tab + 1 ? savedRange : DateRange{};
            EXPECT_EQ(range.From, want.From) << kind;
            EXPECT_EQ(range.To, want.To) << kind;
        }
        // The screen is destroyed and the messages cleared, so the next case starts on a fresh
        // screen.
        screen.reset();
        MsgBoxService::clear();
    }
}

// The click on a button or a check box that leaves a wrong date goes with
// the refusal: the control does nothing (no list, no print, no tick) and is
// not left drawn pressed after the box; once the date is right, a click
// acts again.
TEST_F(ConditionScreenTest, AClickThatLeavesAWrongDateGoesWithTheRefusal)
{
    PrintShippedList = [] {};
    PrintMonthlyGraphs = [](bool) { return true; };
    // Each entry pairs a trace name with a getter, because the screen is rebuilt each round and a
    // pointer to its control cannot be kept.
    const std::pair<const char*, QAbstractButton* (*)(SC030020&)> controls[] = {
        {"一 覧", [](SC030020& s) -> QAbstractButton* { return s.cmdList; }},
        {"印 刷", [](SC030020& s) -> QAbstractButton* { return s.cmdPrint; }},
        {"graph print", [](SC030020& s) -> QAbstractButton* { return s.cmdPrintGraph[1]; }},
        {"遅延", [](SC030020& s) -> QAbstractButton* { return s.chkTien; }},
        {"出荷済", [](SC030020& s) -> QAbstractButton* { return s.chkSumi; }},
    };
    for (const auto& [name, controlOf] : controls) {
        SCOPED_TRACE(name);
        ResetConditionRecord();
        open();
        QAbstractButton* control = controlOf(*screen);
        // The check state before the click, so a refused click can be shown not to toggle a check
        // box.
        const bool checked = control->isChecked();
        int clicks = 0;
        // Counts the clicked signals; zero shows that the refused click never reached the control
        // as a click.
        QObject::connect(control, &QAbstractButton::clicked, control, [&clicks] { ++clicks; });
        QLineEdit* date = screen->txtDate[0];
        date->setFocus(Qt::MouseFocusReason);
        Pump();
        // The text is typed while the focus stays in the box, so the mouse click is what leaves
        // it.
        QTest::keyClicks(date, "080230");
        QTest::mouseClick(control, Qt::LeftButton);
        Pump();
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{"日付の入力が間違っています"});
        EXPECT_EQ(QApplication::focusWidget(), date);
        EXPECT_FALSE(control->isDown());
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(control->isChecked(), checked);

        // selectAll and typing replace the wrong date with 080229, the leap day 29 February 2008,
        // which passes.
        date->selectAll();
        QTest::keyClicks(date, "080229");
        QTest::mouseClick(control, Qt::LeftButton);
        Pump();
        // Once the date is right, the same click goes through exactly once.
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(control->isDown());
        screen.reset();
        MsgBoxService::clear();
    }
}

TEST_F(ConditionScreenTest, ListStoresTheBoxesAsTheyStand)
{
    open();
    // These texts are stored as typed: the trailing space in A2, the spaces round ODR-1, and the
    // bare prefix P- all reach the Cond record untouched.
    screen->txtCustCD->setText("A2 ");
    screen->txtOdrNo->setText(" ODR-1 ");
    screen->txtPayKeyNo->setText("KEY|1");
    screen->txtAccHinCD->setText("P-");
    screen->chkYotei->setChecked(true);
    screen->cmdList->click();
    EXPECT_EQ(NextScreen, ScreenStatusList);
    EXPECT_EQ(CondCustCD, "A2 ");
    EXPECT_EQ(CondCustName, "");   // no live customer A2
    EXPECT_EQ(CondOdrNo, " ODR-1 ");
    EXPECT_EQ(CondPayKeyNo, "KEY|1");
    EXPECT_EQ(CondAccHinCD, "P-");
    // No product was picked, so no product name is stored.
    EXPECT_EQ(CondHinName, "");
    EXPECT_EQ(CondPrintDelay, 0);
    // Each check box is stored as 1 when ticked and 0 when not.
    EXPECT_EQ(CondPrintSchedule, 1);
    EXPECT_EQ(CondPrintShipped, 0);
    EXPECT_EQ(CondDateKind, DateKindShip);
    EXPECT_EQ(CondDateKindName, "出荷(予定)");
}

TEST_F(ConditionScreenTest, BackSavesNothingAndNeitherEscapeNorAWindowsCloseLeaves)
{
    CondAccHinCD = "P-1";
    NextScreen = ScreenStatusList;
    open();
    ExpectFixedDialogHints(screen.get());
    screen->txtAccHinCD->setText("CHANGED");
    screen->chkTien->setChecked(true);
    // Escape in a box must not close the screen.
    QTest::keyClick(screen->txtOdrNo, Qt::Key_Escape);
    Pump();
    // A close from the window manager and a direct close() are both refused: close() returns false
    // and the screen stays visible.
    CloseAsTheWindowManagerDoes(screen.get());
    EXPECT_FALSE(screen->close());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(NextScreen, ScreenStatusList);

    // Only 戻 る leaves. It sets ScreenEnd and stores none of the edits, so CondAccHinCD stays P-1
    // and CondPrintDelay stays 0.
    screen->cmdExit->click();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(NextScreen, ScreenEnd);
    EXPECT_EQ(CondAccHinCD, "P-1");
    EXPECT_EQ(CondPrintDelay, 0);
}

TEST_F(ConditionScreenTest, ShowGraphNeedsAProductOfTheMaster)
{
    NextScreen = 7;
    open();
    for (const char* code : {"NOPE", "", "P-10"}) {   // unknown, blank, only a prefix
        SCOPED_TRACE(code);
        MsgBoxService::clear();
        screen->txtOdrNo->setFocus();
        // The focus starts in txtOdrNo, and the failed check moves it to the product box.
        screen->txtAccHinCD->setText(code);
        screen->cmdShpGraph->click();
        Pump();
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{"必須入力です"});
        EXPECT_EQ(QApplication::focusWidget(), screen->txtAccHinCD);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(NextScreen, 7);
        EXPECT_EQ(CondAccHinCD, "");   // nothing saved
    }
    // Another customer's product, typed by hand: it carries no name.
    PickAccHinName = "前の選択";
    screen->txtAccHinCD->setText("Q-200");
    screen->cmdShpGraph->click();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(NextScreen, ScreenMonthlyGraph);
    EXPECT_EQ(CondAccHinCD, "Q-200");
    // The graph keeps the default customer A1 even though Q-200 belongs to A2 in the master: the
    // look-up accepts a product of another customer.
    EXPECT_EQ(CondCustCD, "A1");
    EXPECT_EQ(CondHinName, "");
}

TEST_F(ConditionScreenTest, ShowGraphOfAPickedProductTakesItsProductName)
{
    open();
    RunProductPicker = AnswerProductPicker({"P-100", "ﾌﾟﾗｸﾞ", "プラグ", "HN-PLUG"});
    screen->cmdSSansho->click();
    // 表 示 is clicked straight after the pick, with no focus change, so the stored name can only
    // come from the pick.
    screen->cmdShpGraph->click();
    EXPECT_EQ(NextScreen, ScreenMonthlyGraph);
    EXPECT_EQ(CondAccHinCD, "P-100");
    EXPECT_EQ(CondHinName, "ﾌﾟﾗｸﾞ");   // PickAccHinName, not PickHinName
}

TEST_F(ConditionScreenTest, PrintRunsTheTickedReportsInTheirOrder)
{
    std::vector<std::string> printed;
    PrintDelayList = [&] { printed.push_back("遅延"); };
    PrintScheduleList = [&] { printed.push_back("予定"); };
    PrintShippedList = [&] { printed.push_back("一覧"); };
    struct Case {
        bool delay, schedule, shipped;
        std::vector<std::string> printed;
    };
    // Reports are added one case at a time, and the expected order is always 遅延, 予定, 一覧.
    const Case cases[] = {
        {false, false, false, {}},
        {false, false, true, {"一覧"}},
        {true, false, true, {"遅延", "一覧"}},
        {true, true, true, {"遅延", "予定", "一覧"}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed.size());
        printed.clear();
        MsgBoxService::clear();
        screen->chkTien->setChecked(c.delay);
        screen->chkYotei->setChecked(c.schedule);
        screen->chkSumi->setChecked(c.shipped);
        screen->txtOdrNo->setText("ODR");
        // Each print keeps the screen open.
        screen->cmdPrint->click();
        EXPECT_EQ(printed, c.printed);
        // With no report ticked, the user is asked to choose one and nothing is printed.
        if (c.printed.empty())
            EXPECT_EQ(ShownTexts(), std::vector<std::string>{"出力する帳票を選択してください"});
        else
            EXPECT_TRUE(MsgBoxService::shown().empty());
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(CondOdrNo, "ODR");   // saved before printing
        EXPECT_EQ(CondPrintShipped, c.shipped ? 1 : 0);
    }
}

TEST_F(ConditionScreenTest, GraphPrintButtonsSaveAndRunThePrintWithTheirFlag)
{
    std::vector<std::pair<bool, std::string>> runs;
    // The hook records the per-customer flag and CondHinName as they stand when the print runs,
    // which shows the conditions were stored before it.
    PrintMonthlyGraphs = [&](bool perCustomer) {
        runs.emplace_back(perCustomer, CondHinName);
        return true;
    };
    open();
    // A blank customer enables the per-customer print button.
    typeAndLeave(screen->txtCustCD, "", screen->txtOdrNo);
    RunProductPicker = AnswerProductPicker({"P-100", "ﾌﾟﾗｸﾞ", "プラグ", "HN-PLUG"});
    screen->cmdSSansho->click();
    ASSERT_TRUE(screen->cmdPrintGraph[0]->isEnabled());
    screen->cmdPrintGraph[0]->click();
    screen->txtAccHinName->clear();   // as leaving a retyped code does
    screen->cmdPrintGraph[1]->click();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], std::make_pair(true, std::string("ﾌﾟﾗｸﾞ")));
    // Once the name box is emptied, the customer-total print runs with an empty stored name, while
    // the code P-100 is still stored.
    EXPECT_EQ(runs[1], std::make_pair(false, std::string()));
    EXPECT_EQ(CondAccHinCD, "P-100");
    EXPECT_TRUE(screen->isVisible());
}

TEST_F(ConditionScreenTest, ProductPickerFillsCodeAndNameAndACancelKeepsThem)
{
    CondAccHinCD = "OLD-1";
    CondHinName = "旧名";
    PickHinName = "earlier pick";
    open();
    screen->txtCustCD->setText("A1");
    std::vector<std::string> presets;
    // A cancelling picker that records its presets.
    RunProductPicker = AnswerProductPicker({}, &presets);
    screen->cmdSSansho->click();
    EXPECT_EQ(presets, (std::vector<std::string>{"A1", "OLD-1", ""}));   // results cleared first
    // On a cancel, the saved code and name stay in the boxes.
    EXPECT_EQ(S(screen->txtAccHinCD), "OLD-1");
    EXPECT_EQ(S(screen->txtAccHinName), "旧名");

    RunProductPicker = AnswerProductPicker({"P-100", "ﾌﾟﾗｸﾞ", "プラグ", "HN-PLUG"});
    screen->cmdSSansho->click();
    EXPECT_EQ(S(screen->txtAccHinCD), "P-100");
    // The box shows the kanji name プラグ, while the name later stored is PickHinName, HN-PLUG.
    EXPECT_EQ(S(screen->txtAccHinName), "プラグ");
    // Passing through the code box keeps the name of the pick.
    screen->txtAccHinCD->setFocus();
    screen->txtOdrNo->setFocus();
    Pump();
    EXPECT_EQ(S(screen->txtAccHinName), "プラグ");
    screen->cmdPrint->click();   // saves (message 69 aside)
    EXPECT_EQ(CondHinName, "HN-PLUG");

    // A blank kanji name shows the kana name.
    RunProductPicker = AnswerProductPicker({"Q-200", "ｿｹｯﾄ", "  ", "HN-SOCKET"});
    screen->cmdSSansho->click();
    // The kanji name is two spaces, yet the kana name ｿｹｯﾄ is shown: a name of only spaces counts
    // as blank.
    EXPECT_EQ(S(screen->txtAccHinName), "ｿｹｯﾄ");

    // A code edited by hand loses the name when the box is left, and the
    // saved conditions carry no name of the earlier pick.
    typeAndLeave(screen->txtAccHinCD, "Q-20", screen->txtOdrNo);
    // Q-20 is not the picked Q-200, so leaving the box drops the name.
    EXPECT_EQ(S(screen->txtAccHinName), "");
    screen->cmdList->click();
    EXPECT_EQ(CondAccHinCD, "Q-20");
    EXPECT_EQ(CondHinName, "");
}

TEST_F(ConditionScreenTest, ChangingTheCustomerAfterAPickClearsTheName)
{
    open();
    RunProductPicker = AnswerProductPicker({"P-100", "ﾌﾟﾗｸﾞ", "プラグ", "HN-PLUG"});
    screen->cmdSSansho->click();
    // The new customer B7 is left for the product box, and that box is then left for txtOdrNo. The
    // picked name is cleared while the code P-100 stays.
    typeAndLeave(screen->txtCustCD, "B7", screen->txtAccHinCD);
    screen->txtOdrNo->setFocus();
    Pump();
    EXPECT_EQ(S(screen->txtAccHinName), "");
    EXPECT_EQ(S(screen->txtAccHinCD), "P-100");
}

// After a return the screen is loaded afresh: it shows the name of a
// product picked on an earlier pass, and nothing has been picked on this
// one. Emptying the code drops that name when the box is left, whatever
// the customer box holds, so the graphs print every product rather than
// an exact blank code.
TEST_F(ConditionScreenTest, ASavedNameGoesWhenItsCodeIsEmptiedAfterAReturn)
{
    std::string printedName;
    PrintMonthlyGraphs = [&](bool) {
        printedName = CondHinName;
        return true;
    };
    // The customer A1 and a blank customer are tried in turn.
    for (const char* customer : {"A1", ""}) {
        SCOPED_TRACE(std::string("customer \"") + customer + "\"");
        CondAccHinCD = "P-100";
        CondHinName = "プラグ";
        PickHinName = "HN-PLUG";   // the earlier pass's pick
        PickAccHinName = "ﾌﾟﾗｸﾞ";
        // printedName starts as "not printed", so a print that never ran can be told apart from
        // one that ran with an empty name.
        printedName = "not printed";
        open();
        ASSERT_EQ(S(screen->txtAccHinName), "プラグ");
        typeAndLeave(screen->txtCustCD, customer, screen->txtOdrNo);
        typeAndLeave(screen->txtAccHinCD, "", screen->cmdSSansho);
        EXPECT_EQ(S(screen->txtAccHinName), "");
        // The customer-total print stores an empty code and passes an empty name, so the graphs
        // cover every product.
        screen->cmdPrintGraph[1]->click();
        EXPECT_EQ(CondAccHinCD, "");
        EXPECT_EQ(printedName, "");
    }
}

TEST_F(ConditionScreenTest, RealProductPickerWithABlankKanjiNameShowsTheKanaName)
{
    open();
    screen->txtCustCD->setText("");
    screen->txtAccHinCD->setText("Q-2");
    // AnswerModal sets up a click on cmdSure for when SC040220R opens modally, so the 参照 click
    // below returns.
    AnswerModal<SC040220R>([](SC040220R* s) { s->cmdSure->click(); });
    screen->cmdSSansho->click();
    // The typed Q-2 comes back as the master's Q-200. Its kanji name is blank, so the kana name
    // ｿｹｯﾄ is shown.
    EXPECT_EQ(S(screen->txtAccHinCD), "Q-200");
    EXPECT_EQ(S(screen->txtAccHinName), "ｿｹｯﾄ");
    screen->cmdList->click();
    EXPECT_EQ(CondHinName, "HN-SOCKET");   // PickHinName of the pick
}

TEST_F(ConditionScreenTest, ProductNameStepsDownAboveFortyBytes)
{
    open();
    screen->txtAccHinName->setText(QString::fromUtf8("あいうえおかきくけこさしすせそたちつてと"));   // 40 bytes
    EXPECT_DOUBLE_EQ(screen->txtAccHinName->font().pointSizeF(), 12);
    // One more byte, 41 in all, and the font steps down from 12 to 10.5 points.
    screen->txtAccHinName->setText(QString::fromUtf8("あいうえおかきくけこさしすせそたちつてとA"));
    EXPECT_DOUBLE_EQ(screen->txtAccHinName->font().pointSizeF(), 10.5);
    // A short text brings back 12 points, so the size is worked out again on each setText.
    screen->txtAccHinName->setText("short");
    EXPECT_DOUBLE_EQ(screen->txtAccHinName->font().pointSizeF(), 12);
}

TEST_F(ConditionScreenTest, KeysFollowEachBoxsRule)
{
    open();
    // Customer: double-byte keys dropped, pasted or set texts cut to 12 single bytes.
    screen->txtCustCD->clear();
    screen->txtCustCD->setFocus();
    TypeChars(screen->txtCustCD, QString::fromUtf8("Aア1"));
    EXPECT_EQ(S(screen->txtCustCD), "A1");
    // ア is removed and the rest is cut: 1234567890 followed by 123 is 13 digits, cut to the first
    // 12.
    screen->txtCustCD->setText(QString::fromUtf8("1234567890ア123"));
    EXPECT_EQ(S(screen->txtCustCD), "123456789012");
    // Product: single bytes, at most 25.
    screen->txtAccHinCD->setText(QString::fromUtf8("P-ア1"));
    // The double-byte ア is dropped here too: P-ア1 becomes P-1.
    EXPECT_EQ(S(screen->txtAccHinCD), "P-1");
    // Order number: any characters, at most 23 bytes.
    screen->txtOdrNo->clear();
    screen->txtOdrNo->setFocus();
    TypeChars(screen->txtOdrNo, QString::fromUtf8("注文番号注文番号注文番号"));   // 12 characters, 24 bytes
    EXPECT_EQ(S(screen->txtOdrNo), "注文番号注文番号注文番");
    // Eleven characters make 22 bytes. A twelfth double-byte character would make 24, over 23, so
    // it is refused, yet a single-byte 1 still fits at 23 bytes.
    TypeChars(screen->txtOdrNo, "1");
    EXPECT_EQ(S(screen->txtOdrNo), "注文番号注文番号注文番1");
    // Dates: digits only, six of them.
    screen->txtDate[0]->clear();
    screen->txtDate[0]->setFocus();
    // Letters and the slash are dropped, and typing stops at six digits: 2a4/0101999 keeps 240101.
    TypeChars(screen->txtDate[0], "2a4/0101999");
    EXPECT_EQ(S(screen->txtDate[0]), "240101");
    // Enter walks on to the next box that takes input, past buttons and locked boxes.
    screen->txtCustCD->setText("A1");
    screen->txtCustCD->setFocus();
    Pump();
    // Return on the customer box moves the focus to txtOdrNo, past the 参照 button and the read-only
    // name box, and does not close the screen.
    QTest::keyClick(screen->txtCustCD, Qt::Key_Return);
    Pump();
    EXPECT_EQ(QApplication::focusWidget(), screen->txtOdrNo);
    EXPECT_TRUE(screen->isVisible());
}

}  // namespace

/*
 * Tests of the SC030010 search screen in its Change, Entry and Recreate kinds. The fixture resets
 * the shared search conditions, sets a known sort order and a -5 GoToList before each test, and
 * restores the two picker hooks afterwards. Each test opens the screen through open(), drives its
 * widgets with QTest and Pump, then checks the Srch* globals and GoToList that the screen leaves
 * behind. Picker hooks are replaced by lambdas to control what a lookup returns. One test drives
 * the real customer picker from a timer instead.
 */
#include "PickerLink.h"
#include "SC030010.h"
#include "SC040230R.h"
#include "StatusPanels.h"
#include "ScreenTestUtil.h"
#include "SearchDateCases.h"
#include "WindowManagerSteps.h"
#include "ShipListDb.h"
#include "bSC030010.h"
#include "bSearchConditions.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

namespace {

class SearchScreenTest : public ShipListDb {
protected:
    void SetUp() override
    {
        ShipListDb::SetUp();
        ResetSearchConditions();
        SrchSortKeys = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};
        SrchAccHinName.clear();
        // -5 differs from the 0 and 1 that the exit buttons are expected to write. A test can
        // therefore tell that the screen left GoToList untouched.
        GoToList = -5;
    }
    void TearDown() override
    {
        // The hooks were captured by the member initializers when the fixture was built. Restoring
        // them keeps a replaced picker from leaking into later tests.
        RunProductPicker = savedProduct;
        RunCustomerPicker = savedCustomer;
        ShipListDb::TearDown();
    }
    // The screen shown and active, as Main shows it.
    void open(SearchScreenKind kind = SearchScreenKind::Change)
    {
        screen = std::make_unique<SC030010>(kind);
        screen->show();
        screen->activateWindow();
        // A failed ASSERT here only returns from open(); the calling test goes on running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    // Types into a box and leaves it for `next`.
    void typeAndLeave(QLineEdit* box, const QString& text, QWidget* next)
    {
        box->setFocus();
        Pump();
        // Selecting everything makes the typed text replace the box's contents instead of being
        // inserted at the cursor.
        box->selectAll();
        QTest::keyClicks(box, text);
        // Moving focus away is what triggers the box's on-leave handling, and Pump lets the queued
        // focus events run.
        next->setFocus();
        Pump();
    }
    std::unique_ptr<SC030010> screen;
    ProductPickerFn savedProduct = RunProductPicker;
    CustomerPickerFn savedCustomer = RunCustomerPicker;
};

TEST_F(SearchScreenTest, SortColumnClickSwapsWithTheColumnThatHeldTheKey)
{
    open();
    // With the default order ACCHINCD, ODRNO, MFACTNO, LIMDATE, SHPDATE, column c has row c-1
    // selected.
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(screen->SelectedSortRow(c), c - 1);
    // optSortKey is indexed [column-1][row].
    screen->optSortKey[0][1]->click();   // 注文№ into １番目
    EXPECT_EQ(screen->SelectedSortRow(1), 1);
    EXPECT_EQ(screen->SelectedSortRow(2), 0);   // ２番目 takes 商品ｺｰﾄﾞ
    // Column 5 takes row 3, which column 4 held, so column 4 takes column 5's old row 4.
    screen->optSortKey[4][3]->click();   // 指定納期 into ５番目: swaps with ４番目
    screen->cmdList->click();
    // Traced: rows are 0 ACCHINCD, 1 ODRNO, 2 MFACTNO, 3 LIMDATE, 4 SHPDATE. The columns now hold
    // rows 1,0,2,4,3.
    const SortKeyOrder want = {"ODRNO", "ACCHINCD", "MFACTNO", "SHPDATE", "LIMDATE"};
    EXPECT_EQ(SrchSortKeys, want);
    EXPECT_EQ(GoToList, 1);
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(SearchScreenTest, ShowsTheStoredConditionsAndStoresThemBack)
{
    // Reversed order, so column 1 is expected to hold row 4 and column 5 row 0.
    SrchSortKeys = {"SHPDATE", "LIMDATE", "MFACTNO", "ODRNO", "ACCHINCD"};
    SrchCustCD = "A1 ";
    SrchCustName = "NAME";
    SrchDateKind = "ACCDATE";
    SrchFromDate = "24/01/01";
    SrchOdrNo = "O-";
    open();
    EXPECT_EQ(screen->SelectedSortRow(1), 4);
    EXPECT_EQ(screen->SelectedSortRow(5), 0);
    EXPECT_EQ(screen->lblDate->text(), QString::fromUtf8("受注日"));
    EXPECT_EQ(screen->txtCustCD->text(), "A1 ");
    EXPECT_EQ(screen->stbMain->Text("DATE").size(), 8u);

    // Tab 1 is expected to switch the label, and on exit the stored kind, to the 指定納期 date,
    // LIMDATE.
    screen->tabDate->setCurrentIndex(1);
    EXPECT_EQ(screen->lblDate->text(), QString::fromUtf8("指定納期"));
    screen->cmdExit->click();
    EXPECT_EQ(GoToList, 0);
    EXPECT_EQ(SrchDateKind, "LIMDATE");
    EXPECT_EQ(SrchCustCD, "A1 ");   // stored untrimmed
    EXPECT_EQ(SrchFromDate, "24/01/01");
    EXPECT_EQ(SrchOdrNo, "O-");
    const SortKeyOrder reverse = {"SHPDATE", "LIMDATE", "MFACTNO", "ODRNO", "ACCHINCD"};
    EXPECT_EQ(SrchSortKeys, reverse);
}

TEST_F(SearchScreenTest, TheRecreationBackButtonStoresNothing)
{
    open(SearchScreenKind::Recreate);
    EXPECT_EQ(screen->txtAccHinName, nullptr);
    EXPECT_EQ(screen->lblAccHin->text(), QString::fromUtf8("商品ｺｰﾄﾞ"));
    screen->txtOdrNo->setText("X");
    screen->optSortKey[0][4]->click();
    screen->cmdExit->click();
    EXPECT_EQ(GoToList, 0);
    EXPECT_EQ(SrchOdrNo, "");
    EXPECT_EQ(SrchSortKeys[0], "ACCHINCD");
}

struct DateCase {
    const char* typed;
    const char* shown;   // nullptr: refused with message 8
};

TEST_F(SearchScreenTest, DateBoxesCheckTheirDateWhenLeft)
{
    const DateCase cases[] = {
        {"240231", nullptr},     // 31 February
        {"040229", "04/02/29"},  // leap day
        {"510101", "51/01/01"},  // 1951
        {"500101", "50/01/01"},  // 2050
        {"2401", nullptr},       // incomplete
    };
    open();
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // The record is cleared for each case, so the "exactly one box" check counts only this
        // case's message.
        MsgBoxService::clear();
        screen->txtFromDate->clear();
        typeAndLeave(screen->txtFromDate, c.typed, screen->txtOdrNo);
        if (c.shown) {
            EXPECT_TRUE(MsgBoxService::shown().empty());
            EXPECT_EQ(screen->txtFromDate->text().toStdString(), c.shown);
        } else {
            ASSERT_EQ(MsgBoxService::shown().size(), 1u);
            EXPECT_TRUE(BoxShownWith("日付の入力が間違っています"));
            // On refusal, focus is expected back in the date box with the typed text left
            // unchanged.
            EXPECT_EQ(QApplication::focusWidget(), screen->txtFromDate);
            EXPECT_EQ(screen->txtFromDate->text().toStdString(), c.typed);
        }
    }
    // Leaving for 戻　る checks nothing, and the text is stored as it stands.
    screen->txtFromDate->clear();
    MsgBoxService::clear();
    screen->txtToDate->clear();
    // 991399 has month 13, so only skipping the check lets it through to SrchToDate unchanged.
    typeAndLeave(screen->txtToDate, "991399", screen->cmdExit);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    screen->cmdExit->click();
    EXPECT_EQ(SrchToDate, "991399");
}

class SearchScreenDates : public SearchScreenTest, public ::testing::WithParamInterface<SearchDateCase> {};

TEST_P(SearchScreenDates, AWrongDateIsToldOnceAndOnlyWhenTheUserLeavesItsBox)
{
    open();
    // The checks live in RunSearchDateCase, which is given both date boxes and the back button for
    // each case in kSearchDateCases.
    RunSearchDateCase(screen.get(), screen->txtFromDate, screen->txtToDate, screen->cmdExit, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Leaving, SearchScreenDates, ::testing::ValuesIn(kSearchDateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchScreenTest, DateBoxTakesSixDigitsOnly)
{
    open();
    screen->txtFromDate->setFocus();
    // Traced: non-digits are dropped, leaving 2401011234, and only the first six are kept, giving
    // 240101.
    QTest::keyClicks(screen->txtFromDate, "2a4/0-1011234");
    EXPECT_EQ(screen->txtFromDate->text(), "240101");
}

TEST_F(SearchScreenTest, CodeBoxesTakeSingleByteTextWithinTheirByteLimits)
{
    open();
    screen->txtCustCD->setFocus();
    // TypeChars sends 部 as a key event carrying its text, so the box really receives the
    // double-byte character and is expected to drop it.
    TypeChars(screen->txtCustCD, QString::fromUtf8("A部1"));
    EXPECT_EQ(screen->txtCustCD->text(), "A1");
    // setText is filtered too: 16 characters are cut to 12.
    screen->txtCustCD->setText("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(screen->txtCustCD->text(), "ABCDEFGHIJKL");   // 12 bytes
    screen->txtOdrNo->setText(QString::fromUtf8("O注1"));
    EXPECT_EQ(screen->txtOdrNo->text(), "O1");
    screen->txtMfactNo->setText(QString(25, 'M'));
    // 25 single-byte characters are cut to 19.
    EXPECT_EQ(screen->txtMfactNo->text().size(), 19);
    EXPECT_TRUE(screen->txtCustName->isReadOnly());
    EXPECT_TRUE(screen->txtAccHinName->isReadOnly());
}

TEST_F(SearchScreenTest, LeavingTheCustomerBoxLooksUpItsName)
{
    open();
    // The test database is expected to name customer B1. An unknown code clears the name but keeps
    // the typed code.
    typeAndLeave(screen->txtCustCD, "B1", screen->txtOdrNo);
    EXPECT_EQ(screen->txtCustName->text(), QString::fromUtf8("得意先B1"));
    typeAndLeave(screen->txtCustCD, "NOPE", screen->txtOdrNo);
    EXPECT_EQ(screen->txtCustName->text(), "");
    EXPECT_EQ(screen->txtCustCD->text(), "NOPE");
}

TEST_F(SearchScreenTest, PickedProductNameStaysOnlyWhileBothCodesAreThePickedOnes)
{
    std::string startedWith;
    // The fake picker records the codes it was started with and returns a pick whose kanji name is
    // blank.
    RunProductPicker = [&](const std::string& cust, const std::string& hin, std::string& code, std::string& name,
                           std::string& kan) {
        startedWith = cust + "/" + hin;
        code = "HX3";
        name = "HALF NAME";
        kan = "  ";
        return true;
    };
    open();
    screen->txtCustCD->setText("B1");
    screen->txtAccHinCD->setText("H");
    screen->cmdSSansho->click();
    EXPECT_EQ(startedWith, "B1/H");
    EXPECT_EQ(screen->txtAccHinCD->text(), "HX3");
    EXPECT_EQ(screen->txtAccHinName->text(), "HALF NAME");   // kanji name blank
    EXPECT_EQ(QApplication::focusWidget(), screen->txtAccHinCD);

    screen->txtOdrNo->setFocus();   // both codes as picked: the name stays
    Pump();
    EXPECT_EQ(screen->txtAccHinName->text(), "HALF NAME");

    // The customer code now differs from the picked B1, so the name is expected to clear even
    // though the product code is still HX3.
    screen->txtCustCD->setText("A1");
    screen->txtAccHinCD->setFocus();
    screen->txtOdrNo->setFocus();
    Pump();
    EXPECT_EQ(screen->txtAccHinName->text(), "");
}

TEST_F(SearchScreenTest, CustomerPickerFillsCodeAndNameWhenSomethingIsChosen)
{
    // Returning false stands for a cancelled pick, and the code box keeps its text.
    RunCustomerPicker = [](const std::string& from, std::string& code, std::string& name) {
        if (from == "none")
            return false;
        code = "C1";
        name = "PICKED";
        return true;
    };
    open();
    screen->txtCustCD->setText("none");
    screen->cmdTSansho->click();
    EXPECT_EQ(screen->txtCustCD->text(), "none");
    screen->txtCustCD->setText("C");
    screen->cmdTSansho->click();
    EXPECT_EQ(screen->txtCustCD->text(), "C1");
    EXPECT_EQ(screen->txtCustName->text(), "PICKED");
    EXPECT_EQ(QApplication::focusWidget(), screen->txtCustCD);
}

TEST_F(SearchScreenTest, TheRealCustomerPickerFillsTheBoxes)
{
    open();
    screen->txtCustCD->setText("A12");
    bool pickerSeen = false;
    // The picker is modal, so the click below blocks in its event loop. This timer runs inside
    // that loop every 10 ms until the picker's list has lines, then confirms.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<SC040230R*>(QApplication::activeModalWidget());
        // The driver does nothing until the modal widget is the picker and its list has been
        // filled.
        if (!picker || picker->Spread().Lines() == 0)
            return;
        pickerSeen = true;
        picker->cmdKakute->click();   // the one customer the prefix found
    });
    driver.start(10);
    screen->cmdTSansho->click();
    driver.stop();
    EXPECT_TRUE(pickerSeen);
    // The prefix A12 is expected to match exactly one customer, so the code stays A12 and its name
    // is filled in.
    EXPECT_EQ(screen->txtCustCD->text(), "A12");
    EXPECT_EQ(screen->txtCustName->text(), QString::fromUtf8("得意先A12"));
}

TEST_F(SearchScreenTest, AWindowsCloseIsRefusedInEveryProgram)
{
    // It ends only by 一 覧 or 戻　る, also in the entry program, whose Esc
    // presses 戻　る (and ends the program with its hand-over).
    for (SearchScreenKind kind : {SearchScreenKind::Change, SearchScreenKind::Entry, SearchScreenKind::Recreate}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Each pass replaces the screen, and the unique_ptr destroys the previous one.
        open(kind);
        ExpectFixedDialogHints(screen.get());
        screen->txtOdrNo->setText("O-9");
        // Both a window-manager close and a plain close() are expected to be refused. The screen
        // stays visible, GoToList keeps -5, and the typed order number is not stored.
        CloseAsTheWindowManagerDoes(screen.get());
        EXPECT_FALSE(screen->close());
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(GoToList, -5);
        EXPECT_EQ(SrchOdrNo, "");
    }
}

TEST_F(SearchScreenTest, EnterWalksTheFormAndEscapeDoesNotCloseIt)
{
    open();
    screen->txtFromDate->setFocus();
    // Enter in a text box is expected to move focus to the next box, as Tab does.
    QTest::keyClick(screen->txtFromDate, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen->txtToDate);
    QTest::keyClick(screen->txtToDate, Qt::Key_Escape);
    EXPECT_TRUE(screen->isVisible());
    screen->cmdList->setFocus();
    QTest::keyClick(screen->cmdList, Qt::Key_Return);   // Enter on a button presses it
    EXPECT_EQ(GoToList, 1);
    EXPECT_FALSE(screen->isVisible());
}

}  // namespace

// The inquiry program's Main run in-process from a test installation, its
// condition screen driven the way a user would; the list and the graph
// screen are stood in for through their links.
#include "InquiryLinks.h"
#include "InquiryTestUtil.h"
#include "ModalSteps.h"
#include "SC030020.h"
#include "StartupFixture.h"
#include "TestInstallation.h"
#include "bDAO.h"
#include "bQV030201.h"
#include "bStartup.h"

#include "BusinessDbFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <functional>

namespace {

class InquiryMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program id and directory are set before any file is written, so the INI file and the
        // database below are created inside the temporary installation that Main will read.
        SetProgramId("QV030201");
        SetProgramDirForTest(inst.programDir.string());
        // Startup needs this INI file; the refused start-up test deletes it to make Main return 1
        // before any screen opens.
        WriteTextFile(inst.programDir / "PLOVAN.INI", "[SORT]\r\nSHP=12345\r\n");
        const std::string db = (inst.programDir / "QVDB0010.MDB").string();
        // The database is built, opened only long enough to add one product row for CUST01, and
        // closed again. Main therefore opens it itself, and the later DBIsOpen checks show that
        // Main closed it.
        MakeTestDatabase(db);
        ASSERT_TRUE(DBOpen(db, false, DatabaseConnectString()));
        InsertRow("QVMT0020", {{"CustCD", "CUST01"}, {"HinCD", "H1"}, {"HinName", "HN"}, {"CurrCD", ""},
                               {"AccHinCD", "P-100"}, {"AccHinName", "ﾌﾟﾗｸﾞ"}, {"KanAccHinName", "プラグ"}});
        ASSERT_TRUE(DBClose());
        // The saved condition record and the recorded message boxes are cleared here and again in
        // TearDown, so one test's conditions or dialogs never show up in the next.
        ResetConditionRecord();
        MsgBoxService::clear();
        // The list and graph links become lambdas that only record their names in shown, so no
        // real screen opens; each test can still replace them, as the list test does.
        RunStatusList = [this] { shown.push_back("list"); };
        RunGraphScreen = [this] { shown.push_back("graph"); };
    }
    void TearDown() override
    {
        // savedList and savedGraph were copied when the fixture was constructed, before SetUp
        // replaced the links, so these lines put back the links that were there before the test.
        RunStatusList = savedList;
        RunGraphScreen = savedGraph;
        ResetConditionRecord();
        SetProgramDirForTest(std::nullopt);
        MsgBoxService::clear();
    }

    // Runs Main with the steps; a screen still open after the steps (or
    // after 20 s) is left with its 戻 る so that Main always ends.
    int runMain(std::vector<ModalStep> steps)
    {
        // The count is taken before the vector is moved into the runner, because a moved-from
        // vector cannot be relied on for its size.
        const std::size_t count = steps.size();
        const ModalStepRun run = RunWithModalSteps(Main, std::move(steps));
        // A non-fatal check: if a step never found its screen the test is marked failed, but
        // Main's result is still returned to the caller.
        EXPECT_EQ(run.stepsDone, count) << "steps left undone";
        return run.result;
    }

    // inst is declared before the environment members so its directories already exist when their
    // initializers read them; members are initialized in declaration order.
    TestInstallation inst;
    ScopedEnv systemDir{"QV_SYSTEM_DIR", inst.systemDir.string()};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", inst.runtimeDir.string()};
    ScopedEnv password{"QV_DB_PASSWORD", "Inquiry-Main-Test"};
    std::function<void()> savedList = RunStatusList, savedGraph = RunGraphScreen;
    // The screens in the order they were shown; the condition screen's
    // steps add it themselves.
    std::vector<std::string> shown;
};

TEST_F(InquiryMainTest, BackOnTheFirstPassClosesTheDatabaseAndEnds)
{
    std::string cust;
    // The step returns false for any widget that is not the condition screen, so only that screen
    // is counted as this step's work.
    const int rc = runMain({[&](QWidget* w) {
        auto* s = dynamic_cast<SC030020*>(w);
        if (!s)
            return false;
        shown.push_back("conditions");
        // The customer box is read before anything is typed, so CUST01 here is the customer of the
        // single product row that SetUp added.
        cust = s->txtCustCD->text().toStdString();
        s->cmdExit->click();
        return true;
    }});
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(cust, "CUST01");
    EXPECT_EQ(shown, std::vector<std::string>{"conditions"});
    // Leaving the condition screen on its first pass sets the next screen to the end value, and
    // Main stops without calling the list or the graph.
    EXPECT_EQ(NextScreen, ScreenEnd);
    EXPECT_FALSE(DBIsOpen());
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(InquiryMainTest, AfterTheListTheSavedConditionsShowWithTheDefaultCustomer)
{
    std::string listCust;
    struct Seen {
        std::string cust, custName, product, order, key, from, to;
        bool delay = false, schedule = false, shipped = false;
    } again;
    // This replaces the fixture's list link so that it also records CondCustCD at the moment the
    // list would run, which is the customer that was handed over to the list.
    RunStatusList = [&] {
        shown.push_back("list");
        listCust = CondCustCD;
    };
    const int rc = runMain({
        [&](QWidget* w) {
            auto* s = dynamic_cast<SC030020*>(w);
            if (!s)
                return false;
            shown.push_back("conditions");
            s->txtCustCD->setText("ZZ");
            s->txtAccHinCD->setText("P-1");
            s->txtOdrNo->setText("ODR-9");
            s->txtPayKeyNo->setText("KEY-9");
            s->txtDate[0]->setText("24/04/01");
            s->TabStrip1->setCurrentIndex(1);   // a range under 指定納期, then back
            s->txtDate[1]->setText("24/05/31");
            s->TabStrip1->setCurrentIndex(0);
            s->chkYotei->setChecked(true);
            s->cmdList->click();
            return true;
        },
        [&](QWidget* w) {
            auto* s = dynamic_cast<SC030020*>(w);
            // The check on shown.back() makes this step match only the condition screen reopened
            // after the list, never the first one.
            if (!s || shown.back() != "list")
                return false;
            shown.push_back("conditions");
            // The values are listed in the same order as Seen's members, because Seen is filled by
            // aggregate initialization.
            again = {s->txtCustCD->text().toStdString(),   s->txtCustName->text().toStdString(),
                     s->txtAccHinCD->text().toStdString(), s->txtOdrNo->text().toStdString(),
                     s->txtPayKeyNo->text().toStdString(), s->txtDate[0]->text().toStdString(),
                     s->txtDate[1]->text().toStdString(),  s->chkTien->isChecked(),
                     s->chkYotei->isChecked(),             s->chkSumi->isChecked()};
            // The product is changed just before the graph runs; CondAccHinCD is checked
            // afterwards to show that the new code was passed on.
            s->txtAccHinCD->setText("P-100");
            s->cmdShpGraph->click();
            return true;
        },
        [&](QWidget* w) {
            auto* s = dynamic_cast<SC030020*>(w);
            if (!s || shown.back() != "graph")
                return false;
            shown.push_back("conditions");
            s->cmdExit->click();
            return true;
        },
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"conditions", "list", "conditions", "graph", "conditions"}));
    // The list received the typed ZZ, but the reopened screen shows CUST01 again, while the
    // product, order, key, first date and check boxes keep what was typed.
    EXPECT_EQ(listCust, "ZZ");
    EXPECT_EQ(again.cust, "CUST01");
    EXPECT_EQ(again.custName, "南海商事");
    EXPECT_EQ(again.product, "P-1");
    EXPECT_EQ(again.order, "ODR-9");
    EXPECT_EQ(again.key, "KEY-9");
    EXPECT_EQ(again.from, "24/04/01");
    // The date typed under the other tab is not shown when the screen reopens on tab 0, yet the
    // check on CondLimDate.To below shows that it is still a condition.
    EXPECT_EQ(again.to, "");
    EXPECT_FALSE(again.delay);
    EXPECT_TRUE(again.schedule);
    EXPECT_FALSE(again.shipped);
    EXPECT_EQ(CondLimDate.To, "24/05/31");   // the other tab's range stays a condition
    EXPECT_EQ(CondAccHinCD, "P-100");
    EXPECT_FALSE(DBIsOpen());
}

TEST_F(InquiryMainTest, ARefusedStartUpEndsWithoutAScreen)
{
    // Without the INI file start-up refuses: Main returns 1 with no step run, nothing is added to
    // shown, and the database stays closed.
    std::filesystem::remove(inst.programDir / "PLOVAN.INI");
    const int rc = runMain({});
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(DBIsOpen());
}

}  // namespace

// The change program's start: the warehouse folder probe and the default
// customer preset on the first search screen.
#include "MainInstallation.h"

#include "SC030010.h"
#include "ScreenTestUtil.h"
#include "ShipListDb.h"
#include "bQV030104.h"
#include "bSC030010.h"
#include "bStartup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Each suite passes its own database key, which the fixture puts in QV_DB_PASSWORD for the run.
class MainStartTest : public MainInstallation {
protected:
    MainStartTest() : MainInstallation("Main-Start-Test") {}

    void execute(const std::string& sql)
    {
        // The database is closed again so that Main opens it itself, as at a real start.
        ASSERT_TRUE(DBOpen(dbPath(), false, DatabaseConnectString()));
        ASSERT_TRUE(DBExecute(sql)) << sql;
        ASSERT_TRUE(DBClose());
    }

    // Runs Main; the first search screen is read, `onSearch` acts on it,
    // and it is left with 戻　る.
    int runMain(std::function<void(SC030010*)> onSearch = {})
    {
        // Main blocks in its modal screens, so a 10 ms timer, firing inside their event loops, is
        // what reads the search screen and acts on it.
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // A tick while another window or none is modal does nothing.
            auto* search = dynamic_cast<SC030010*>(QApplication::activeModalWidget());
            if (!search)
                return;
            sawSearch = true;
            shownCustCD = search->txtCustCD->text().toStdString();
            shownCustName = search->txtCustName->text().toStdString();
            if (onSearch)
                onSearch(search);
            // Clicked on every search screen seen, after onSearch, so that Main returns.
            search->cmdExit->click();
        });
        driver.start();
        const int rc = Main();
        driver.stop();
        return rc;
    }

    bool sawSearch = false;
    std::string shownCustCD = "?";
    std::string shownCustName = "?";
};

TEST_F(MainStartTest, AWarehouseWithAnUnusableInstructionPathStopsBeforeTheSearchScreen)
{
    // An instruction path that cannot be written ends Main with 1 before the search screen, with
    // one box naming the path and the database closed.
    execute("INSERT INTO QVMT0070 (IndFile, IndKind, ExchangeFLG, VANCode) "
            "VALUES ('/proc/no/such/IND.DAT', 1, 0, 'VAN001')");
    EXPECT_EQ(runMain(), 1);
    EXPECT_FALSE(sawSearch);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("/proc/no/such/IND.DAT"), std::string::npos);
    EXPECT_FALSE(DBIsOpen());
}

TEST_F(MainStartTest, BackAtTheFirstSearchStillSavesTheSortOrderOnTheScreen)
{
    // Leaving still saves the order the options show: 出荷(予定) first gives SHP=52341.
    EXPECT_EQ(runMain([](SC030010* s) { s->optSortKey[0][4]->click(); }), 0);   // 出荷(予定) first
    std::ifstream in(inst.programDir / "PLOVAN.INI");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("SHP=52341"), std::string::npos) << ss.str();
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// The fixture's warehouse table is empty: no third probe, the screen opens.
struct DefaultCustomerCase {
    // Used as the instance's part of each test name.
    const char* name;
    const char* defCustCD;
    const char* shownCD;
    const char* shownName;
};

class MainDefaultCustomerTest : public MainStartTest, public ::testing::WithParamInterface<DefaultCustomerCase> {};

TEST_P(MainDefaultCustomerTest, PresetsTheSearchScreen)
{
    const DefaultCustomerCase& c = GetParam();
    execute(std::string("UPDATE QVMT0010 SET DefCustCD = '") + c.defCustCD + "'");
    EXPECT_EQ(runMain(), 0);
    EXPECT_TRUE(sawSearch);
    EXPECT_EQ(shownCustCD, c.shownCD);
    EXPECT_EQ(shownCustName, c.shownName);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// Trailing blanks are trimmed and the name is looked up; an unknown code is shown with no name; an
// all-blank code shows nothing.
const DefaultCustomerCase kDefaultCustomers[] = {
    {"KnownWithTrailingBlanks", "A1   ", "A1", "得意先A1"},
    {"UnknownToTheCustomerMaster", "ZZ9", "ZZ9", ""},
    {"Blank", "   ", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Company, MainDefaultCustomerTest, ::testing::ValuesIn(kDefaultCustomers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

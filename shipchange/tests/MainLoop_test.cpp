// The change program's Main run in-process from a test installation, its
// modal screens driven the way a user would.
#include "ListMain.h"
#include "MainInstallation.h"

#include "ModalSteps.h"

#include "DetailLink.h"
#include "SC030010.h"
#include "SC030111Change.h"
#include "ScreenTestUtil.h"
#include "NohinHandOver.h"
#include "SecondUser.h"
#include "ShipListDb.h"
#include "bQV030104.h"
#include "bListRow.h"
#include "bSC030010.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bStartup.h"

#include <QPushButton>
#include <QRadioButton>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using Step = ModalStep;

class MainLoopTest : public MainInstallation {
protected:
    MainLoopTest() : MainInstallation("Main-Loop-Test") {}

    // Runs Main with the steps; every screen still open after the steps
    // (or after 20 s) is left with its 戻　る so that Main always ends.
    int runMain(std::vector<Step> steps)
    {
        const std::size_t count = steps.size();
        const ModalStepRun run = RunWithModalSteps(Main, std::move(steps));
        sawScreen = run.sawScreen;
        EXPECT_EQ(run.stepsDone, count) << "steps left undone";
        return run.result;
    }

    bool sawScreen = false;
};

TEST_F(MainLoopTest, ConditionsListBackAndTheSortOrderSavedAtTheEnd)
{
    int listed = -1;
    std::string custShown, custName, custAgain;
    const int rc = runMain({
        OnSearchScreen([&](SC030010& s) {
            custShown = s.txtCustCD->text().toStdString();   // the company's default customer
            custName = s.txtCustName->text().toStdString();
            s.txtCustCD->setText("B1");
            s.optSortKey[0][1]->click();   // 注文№ first
            s.cmdList->click();
        }),
        LookAtListThenLeave<SC030111Change>([&](SC030111Change& l) { listed = l.RowCount(); }),
        OnSearchScreen([&](SC030010& s) {
            custAgain = s.txtCustCD->text().toStdString();
            s.cmdExit->click();
        }),
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(custShown, "CUST01");
    EXPECT_EQ(custName, "南海商事");
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(custAgain, "B1");   // the conditions stay for the next search
    EXPECT_NE(settingsText().find("SHP=21345"), std::string::npos) << settingsText();
    EXPECT_FALSE(DBIsOpen());
}

TEST_F(MainLoopTest, AnEmptyResultShowsMessage13AndReturnsToTheSearchScreen)
{
    int searchShown = 0;
    const int rc = runMain({
        OnSearchScreen([&](SC030010& s) {
            ++searchShown;
            s.txtCustCD->setText("NOBODY");
            s.cmdList->click();
        }),
        OnSearchScreen([&](SC030010& s) {
            ++searchShown;
            EXPECT_TRUE(BoxShownWith("データが存在しません"));
            s.optSortKey[0][4]->click();   // 出荷(予定) first, then 戻　る
            s.cmdExit->click();
        }),
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(searchShown, 2);
    // 戻　る stored the order shown on the screen: SHPDATE, ODRNO, MFACTNO, LIMDATE, ACCHINCD.
    EXPECT_NE(settingsText().find("SHP=52341"), std::string::npos) << settingsText();
}

TEST_F(MainLoopTest, DetailAndBackReusesTheQueryAndASecondSearchBuildsANewOne)
{
    const auto savedDetail = RunDetailScreen;
    double dtlAccNo = -1;
    int dtlShpSubNo = -1;
    std::string sqlAtDetail, sqlAfterDetail;
    RunDetailScreen = [&] {
        dtlAccNo = DtlAccNo;
        dtlShpSubNo = DtlShpSubNo;
        sqlAtDetail = ListSQL;
        LineShpVal = 3;   // as the detail screen's 更新 would
    };
    std::string qtyAfterDetail;
    int secondRows = -1;
    const int rc = runMain({
        SearchCustomer("B1"),
        OnListWithRows<SC030111Change>([&](SC030111Change& l) {
            ActivateCell(l.spdDetail, 1, 3);
            l.cmdDetail->click();
        }),
        [&](QWidget* w) {
            auto* l = dynamic_cast<SC030111Change*>(w);
            if (!l || dtlAccNo < 0)
                return false;
            Pump(20);   // the activation rebuilds the row
            qtyAfterDetail = CellValueOf(l->spdDetail, ColShpVal, 3);
            sqlAfterDetail = ListSQL;
            l->cmdExit->click();
            return true;
        },
        SearchCustomer("A1"),
        LookAtListThenLeave<SC030111Change>([&](SC030111Change& l) { secondRows = l.RowCount(); }),
    });
    RunDetailScreen = savedDetail;
    EXPECT_EQ(rc, 0);
    EXPECT_DOUBLE_EQ(dtlAccNo, 3);
    EXPECT_EQ(dtlShpSubNo, 2);   // row 3 of customer B1 is line 3-1-2
    EXPECT_EQ(qtyAfterDetail, "3");
    EXPECT_EQ(sqlAfterDetail, sqlAtDetail);
    EXPECT_EQ(secondRows, 2);    // A1 and A12: the query was built anew
}

TEST_F(MainLoopTest, AnUnwritableOutputFolderEndsBeforeAnyScreen)
{
    ASSERT_TRUE(DBOpen((inst.programDir / "QVDB0010.MDB").string(), false, DatabaseConnectString()));
    ASSERT_TRUE(DBExecute("UPDATE QVMT0040 SET ShpInfKBN = 1, ShpInfPath = '/proc/no/such/SHP.DAT' "
                          "WHERE CustCD = 'B1'"));
    ASSERT_TRUE(DBClose());
    const int rc = runMain({});
    EXPECT_EQ(rc, 1);
    EXPECT_FALSE(sawScreen);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("/proc/no/such/SHP.DAT"), std::string::npos);
    EXPECT_FALSE(DBIsOpen());
}

// Another user planted a link under a probe file's name (the fixed one of
// earlier versions) in a shared output folder: the start-up neither empties
// the file it points at nor takes the folder for one it cannot write.
TEST_F(MainLoopTest, ALinkPlantedAsAProbeFileEmptiesNothingAndStopsNoStart)
{
    if (auto why = SecondUserUnavailable())
        GTEST_SKIP() << *why;
    const fs::path privateDir = inst.root.path() / "private";
    fs::create_directories(privateDir);
    chmod(privateDir.c_str(), 0700);
    const std::string secret = (privateDir / "secret.txt").string();
    WriteTextFile(secret, "private\r\n");
    const fs::path shared = inst.root.path() / "edi";
    MakeSharedFolder(inst.root.path(), shared);
    ASSERT_TRUE(PlantLinkAsSecondUser(secret, (shared / "@@@@@Writable@@@@@.txt").string()));
    ASSERT_TRUE(DBOpen(dbPath(), false, DatabaseConnectString()));
    ASSERT_TRUE(DBExecute("UPDATE QVMT0040 SET ShpInfKBN = 1, ShpInfPath = '" + (shared / "SHP.DAT").string()
                          + "' WHERE CustCD = 'B1'"));
    ASSERT_TRUE(DBClose());

    EXPECT_EQ(runMain({}), 0);

    EXPECT_TRUE(sawScreen);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    std::ifstream in(secret);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "private\r\n");
    EXPECT_TRUE(fs::is_symlink(shared / "@@@@@Writable@@@@@.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
}

// The database key given to the program never reaches the delivery-slip
// form program that the hand-over at exit starts.
TEST_F(MainLoopTest, TheFormProgramStartedAtExitGetsNoDatabaseKey)
{
    const fs::path edi = inst.root.path() / "edi";
    fs::create_directories(edi);
    WriteTextFile(edi / "NOH.TXT", "0000000001AAAA\r\n");
    const std::string envOut = (inst.root.path() / "form.env").string();
    const fs::path form = inst.root.path() / "form.sh";
    WriteTextFile(form, "#!/bin/sh\nenv > '" + envOut + "'\n");
    fs::permissions(form, fs::perms::owner_all);
    WriteTextFile(inst.programDir / "PLOVAN.INI", "[SORT]\r\nSHP=12345\r\n[FORM]\r\nEXEPATH=" + form.string()
                                                      + "\r\nNouhinData=NOUHIN.DAT\r\n");
    ASSERT_TRUE(DBOpen(dbPath(), false, DatabaseConnectString()));
    ASSERT_TRUE(DBExecute("UPDATE QVMT0040 SET NohinKBN = 5, NohinPath = '" + (edi / "NOH.TXT").string()
                          + "' WHERE CustCD = 'B1'"));
    ASSERT_TRUE(DBClose());
    setenv("QV_DB_PASSWORD", "Main-Loop-Test", 1);   // as the user started the program
    DeliveryFileWritten = true;                        // as after a run that wrote delivery information

    EXPECT_EQ(runMain({}), 0);
    DeliveryFileWritten = false;

    EXPECT_EQ(std::getenv("QV_DB_PASSWORD"), nullptr);
    std::ifstream in(envOut);
    std::stringstream env;
    env << in.rdbuf();
    EXPECT_NE(env.str().find("QV_SYSTEM_DIR="), std::string::npos);   // the form program ran
    EXPECT_EQ(env.str().find("QV_DB_PASSWORD"), std::string::npos);
    EXPECT_FALSE(fs::exists(edi / "NOH.TXT"));
}

}  // namespace

// The re-creation program's Main run in-process from a demo installation
// (the program folder holds PLOVAN.INI, the database and the form-program
// stand-in), its modal screens driven the way a user would.
#include "ListMain.h"

#include "SC030111Recreate.h"
#include "SC030310.h"
#include "ScreenTestUtil.h"
#include "NohinHandOver.h"
#include "OtherProgram.h"
#include "bListRow.h"
#include "bQV030601.h"
#include "bSC030010.h"
#include "bSC030111.h"
#include "bShipment.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The re-creation program's state a fresh program starts with.
void FreshRecreateState()
{
    DeliveryFileWritten = false;
    GoToList = 0;
    DetailRequested = 0;
    ListFirstShow = 0;
    ShpInfProcKind = 1;
    ListSQL.clear();
}

class RecreateMain : public DemoListMain {
protected:
    RecreateMain() : DemoListMain("QV030601", Main, "Recreate-Main-Test", FreshRecreateState) {}
};

TEST_F(RecreateMain, SearchListRecreateViewBackAndASecondSearch)
{
    std::string defaultCust;
    bool productNameBox = true;
    std::string keyOfRow2, keyInView, keyAfterView, sqlAtView, sqlAfterView;
    bool registShown = true;
    int activeAfterView = 0;
    std::vector<std::string> secondCustomers;
    const ModalStepRun run = runMain({
        SearchAsItOpens(defaultCust, productNameBox),
        OnListWithRows<SC030111Recreate>([&](SC030111Recreate& l) {
            EXPECT_EQ(l.RowCount(), 3);
            GridControl* g = l.spdDetail;
            g->SetBlockMode(true);
            g->SetCol(1);
            g->SetCol2(kListColCount);
            g->SetRow(1);
            g->SetRow2(2);
            g->Action(GridAction::SelectBlock);
            g->SetBlockMode(false);
            MsgBoxService::setNextAnswer(MsgAnswer::Yes);
            l.cmdCancel->click();
            keyOfRow2 = CellValueOf(g, ColPayKeyNo, 2);
            sqlAtView = ListSQL;
            // The user clicks row 2 alone and opens it with Enter.
            ClickCell(g, ColShpVal, 2);
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Return);
        }),
        [&](QWidget* w) {
            auto* d = dynamic_cast<SC030310*>(w);
            if (!d)
                return false;
            keyInView = d->txtPayKeyNo->text().toStdString();
            registShown = d->cmdRegist->isVisible();
            d->cmdExit->click();
            return true;
        },
        OnListShownAgain<SC030111Recreate>([&](SC030111Recreate& l) {
            activeAfterView = l.spdDetail->ActiveRow();
            keyAfterView = CellValueOf(l.spdDetail, ColPayKeyNo, 2);
            sqlAfterView = ListSQL;
            l.cmdExit->click();
        }),
        SearchCustomer("C002"),
        LookAtListThenLeave<SC030111Recreate>([&](SC030111Recreate& l) {
            for (int r = 1; r <= l.RowCount(); ++r)
                secondCustomers.push_back(CellValueOf(l.spdDetail, ColCustCD, r));
        }),
    });
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(defaultCust, "C001");
    EXPECT_FALSE(productNameBox);
    EXPECT_FALSE(keyOfRow2.empty());
    EXPECT_EQ(keyInView, keyOfRow2);
    EXPECT_FALSE(registShown);
    EXPECT_EQ(activeAfterView, 2);
    EXPECT_EQ(keyAfterView, keyOfRow2);
    EXPECT_EQ(sqlAfterView, sqlAtView);
    EXPECT_EQ(secondCustomers, (std::vector<std::string>{"C002", "C002"}));   // slip kind 14 is not listed

    // Two lines re-created for C001 (shipment information asked for): at the
    // end its delivery file went into the merged file and was deleted, and
    // the form program ran once with the merged file.
    EXPECT_EQ(ReadFileBytes(ediFile("C001", "SHPINF.TXT")).size(), 2u * 1440);
    EXPECT_FALSE(fs::exists(ediFile("C001", "NOHIN.TXT")));
    const std::string merged = ReadFileBytes((prog / "NOUHIN.DAT").string());
    EXPECT_EQ(merged.size(), 2u * 2002);
    const std::string log = ReadFileBytes((prog / "nohinform.log").string());
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find((prog / "NOUHIN.DAT").string() + "\t4004"), std::string::npos) << log;
    EXPECT_FALSE(DBIsOpen());
}

TEST_F(RecreateMain, NothingReCreatedHandsNothingOver)
{
    const ModalStepRun run = runMain({SearchCustomer("C001")});
    EXPECT_EQ(run.result, 0);
    EXPECT_FALSE(fs::exists(prog / "nohinform.log"));
    EXPECT_FALSE(fs::exists(prog / "NOUHIN.DAT"));
}

// A hand-over of this folder killed once it had moved C001's delivery file
// aside: the next program of the folder to end hands those records over,
// though it wrote none itself.
TEST_F(RecreateMain, NothingReCreatedHandsOverWhatAKilledHandOverLeftMovedAside)
{
    const std::string noh = ediFile("C001", "NOHIN.TXT");
    WriteFileBytes(noh, "0000000001LEFT\r\n");
    const FormHandOverSettings settings{(prog / "nohinform.sh").string(), "NOUHIN.DAT", prog.string()};
    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, {noh}, HandOverStep::SourceMoved));
    ASSERT_FALSE(fs::exists(noh));

    const ModalStepRun run = runMain({SearchCustomer("C001")});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(ReadFileBytes((prog / "NOUHIN.DAT").string()), "0000000001LEFT\r\n");
    const std::string log = ReadFileBytes((prog / "nohinform.log").string());
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    for (const auto& e : fs::directory_iterator(fs::path(noh).parent_path()))
        EXPECT_EQ(e.path().filename().string().rfind(".qvhand.", 0), std::string::npos) << e.path();
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(RecreateMain, AnUnwritableCustomerFolderEndsBeforeAnyScreenButTheWarehouseIsNotProbed)
{
    // The warehouse's instruction file is the change program's only.
    execute("UPDATE QVMT0070 SET IndFile = '/proc/no/such/SHIJI.TXT'");
    ModalStepRun run = runMain({});
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.sawScreen);
    EXPECT_TRUE(MsgBoxService::shown().empty());

    execute("UPDATE QVMT0040 SET NohinPath = '/proc/no/such/NOHIN.TXT' WHERE CustCD = 'C003'");
    run = runMain({});
    EXPECT_EQ(run.result, 1);
    EXPECT_FALSE(run.sawScreen);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("/proc/no/such/NOHIN.TXT"), std::string::npos);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("C003"), std::string::npos);
    EXPECT_FALSE(DBIsOpen());
}

}  // namespace

// The entry program's Main run in-process from a demo installation (the
// program folder holds PLOVAN.INI, the database and the form-program
// stand-in), its modal screens driven the way a user would and the detail
// screen stood in for through its hook.
#include "ListMain.h"

#include "EntryDetailLink.h"
#include "SC030111Entry.h"
#include "ScreenTestUtil.h"
#include "OtherProgram.h"
#include "bFileIO.h"
#include "bListRow.h"
#include "bQV030102.h"
#include "bSC030010.h"
#include "bSC030111.h"
#include "bSC030310.h"
#include "bValue.h"

#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

class EntryMain : public DemoListMain {
protected:
    EntryMain()
        : DemoListMain("QV030102", Main, "Entry-Main-Test", [] {
              SrchUnshippedMode = -1;
              ListShippedMode = -1;
          })
    {
    }
    void TearDown() override
    {
        RunEntryDetailScreen = [] {};
        DemoListMain::TearDown();
    }
};

// The customers of the listed rows; leaves the list with 戻　る.
ModalStep ListCustomers(std::set<std::string>& customers, int& rows)
{
    return LookAtListThenLeave<SC030111Entry>([&customers, &rows](SC030111Entry& l) {
        rows = l.RowCount();
        for (int r = 1; r <= rows; ++r)
            customers.insert(CellValueOf(l.spdDetail, ColCustCD, r));
    });
}

TEST_F(EntryMain, SearchListDetailAndBackWithoutReadingAgainThenASecondSearch)
{
    std::string defaultCust;
    bool productNameBox = false;
    int firstRows = 0, rowsAfterDetail = -1, rowsLater = 0, c002Rows = 0;
    std::set<std::string> firstCustomers, c002Customers, laterCustomers;
    std::string sqlAtDetail, sqlAfterDetail;
    int detailCalls = 0;
    double dtlAccNoSeen = 0;
    std::int16_t requestedSeen = 0, firstShowSeen = -2;
    RunEntryDetailScreen = [&] {
        ++detailCalls;
        dtlAccNoSeen = DtlAccNo;
        requestedSeen = DetailRequested;
        firstShowSeen = ListFirstShow;
    };
    const ModalStepRun run = runMain({
        SearchAsItOpens(defaultCust, productNameBox),
        OnListWithRows<SC030111Entry>([&](SC030111Entry& l) {
            firstRows = l.RowCount();
            for (int r = 1; r <= firstRows; ++r)
                firstCustomers.insert(CellValueOf(l.spdDetail, ColCustCD, r));
            EXPECT_EQ(SrchUnshippedMode, 0);
            EXPECT_EQ(ListShippedMode, 0);
            // A line to ship added meanwhile, by another desk.
            const std::string accNo = CellValueOf(l.spdDetail, ColAccNo, 1);
            const std::string accSubNo = CellValueOf(l.spdDetail, ColAccSubNo, 1);
            EXPECT_TRUE(DBExecute("INSERT INTO QVSP0010 (AccNo, ShpSubNo, AccSubNo, CustCD, PayDstCD, AccHinCD, "
                                  "IndVal, ShpVal, DenKBN, ShpKBN, ShpSts, AnsLimUmu, DpoFlg) VALUES (" +
                                  accNo + ", 90, " + accSubNo + ", 'C001', 'D01', 'ADDED', 1, 1, 2, 1, 1, 1, 0)"));
            int editable = 0;
            for (int r = 1; r <= firstRows && editable == 0; ++r)
                if (l.RowIsEditable(r))
                    editable = r;
            EXPECT_GT(editable, 0);
            ActivateCell(l.spdDetail, ColShpVal, editable);
            sqlAtDetail = ListSQL;
            l.cmdDetail->click();
        }),
        OnListShownAgain<SC030111Entry>([&](SC030111Entry& l) {
            rowsAfterDetail = l.RowCount();
            sqlAfterDetail = ListSQL;
            l.cmdExit->click();
        }),
        SearchCustomer("C002"),
        ListCustomers(c002Customers, c002Rows),
        SearchCustomer("C001"),
        ListCustomers(laterCustomers, rowsLater),
    });
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(defaultCust, "C001");
    EXPECT_TRUE(productNameBox);
    EXPECT_EQ(firstCustomers, std::set<std::string>{"C001"});
    EXPECT_EQ(detailCalls, 1);
    EXPECT_DOUBLE_EQ(dtlAccNoSeen, -1);   // the editable row's signal reaches the detail screen
    EXPECT_EQ(requestedSeen, 1);
    EXPECT_EQ(firstShowSeen, VbFalse);
    EXPECT_EQ(rowsAfterDetail, firstRows);   // the added line is not read
    EXPECT_EQ(sqlAfterDetail, sqlAtDetail);
    EXPECT_EQ(c002Customers, std::set<std::string>{"C002"});
    EXPECT_EQ(laterCustomers, std::set<std::string>{"C001"});
    EXPECT_EQ(rowsLater, firstRows + 1);   // a new search reads it
    EXPECT_FALSE(fs::exists(prog / "nohinform.log"));   // no delivery file written
    EXPECT_FALSE(DBIsOpen());
}

TEST_F(EntryMain, NoLineShowsMessage13AndTheSearchScreenKeepsItsConditions)
{
    std::string custAfter;
    const ModalStepRun run = runMain({
        SearchCustomer("NOBODY"),
        OnSearchScreen([&](SC030010& s) {
            custAfter = s.txtCustCD->text().toStdString();
            s.cmdExit->click();
        }),
    });
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(BoxShownWith("データが存在しません"));
    EXPECT_EQ(custAfter, "NOBODY");
}

TEST_F(EntryMain, AnUnwritableShipmentInfoFolderStopsTheStartBeforeTheDeliveryFoldersAreProbed)
{
    // A delivery folder that does not exist yet: a probe would create it.
    const fs::path deliveryDir = prog / "not-yet";
    execute("UPDATE QVMT0040 SET NohinPath = '" + (deliveryDir / "NOHIN.TXT").string() + "' WHERE CustCD = 'C001'");
    execute("UPDATE QVMT0040 SET ShpInfPath = '/proc/no/such/SHPINF.TXT' WHERE CustCD = 'C002'");
    const ModalStepRun run = runMain({});
    EXPECT_EQ(run.result, 1);
    EXPECT_FALSE(run.sawScreen);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("/proc/no/such/SHPINF.TXT"), std::string::npos);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("C002"), std::string::npos);
    EXPECT_FALSE(fs::exists(deliveryDir));
    EXPECT_FALSE(DBIsOpen());

    // The warehouse's instruction file is not probed by this program.
    execute("UPDATE QVMT0040 SET ShpInfPath = NohinPath WHERE CustCD = 'C002'");
    execute("UPDATE QVMT0070 SET IndFile = '/proc/no/such/SHIJI.TXT'");
    MsgBoxService::clear();
    const ModalStepRun second = runMain({});
    EXPECT_EQ(second.result, 0);
    EXPECT_TRUE(second.sawScreen);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_TRUE(fs::exists(deliveryDir));
}

// The fault as testers found it: C001's shipment-information file held by
// another program, one C001 row registered, twice in vain and then with
// the file free. The failed tries leave nothing in any file: the delivery
// record and the order-form record each try wrote go again with its
// rollback, so the one registration's records take the numbers the failed
// tries had drawn, and one delivery slip is handed over at the end.
TEST_F(EntryMain, RegistrationsThatFailedLeaveNoRecordsAndTheNextTakesTheirNumbers)
{
    const fs::path edi = prog / "edi" / "C001";
    double slipBefore = 0;
    int registeredRows = -1;
    const ModalStepRun run = runMain({
        SearchCustomer("C001"),
        OnListWithRows<SC030111Entry>([&](SC030111Entry& l) {
            Variant v;
            EXPECT_TRUE(DBScalar("SELECT ShpDenNo FROM QVMT0010", v));
            slipBefore = v.toDouble();
            FileLockWaitForTest shortWait(200);
            for (int attempt = 1; attempt <= 3; ++attempt) {
                std::unique_ptr<FileHeldByOtherProgram> held;
                if (attempt < 3) {
                    held = std::make_unique<FileHeldByOtherProgram>((edi / "SHPINF.TXT").string());
                    EXPECT_TRUE(held->held());
                }
                SelectRows(l.spdDetail, {1});
                l.cmdRegist->click();
            }
            Variant n;
            EXPECT_TRUE(DBScalar("SELECT COUNT(*) FROM QVSP0010 WHERE ShpSts = 3 AND ShpNo = "
                                     + DecimalText(slipBefore + 1),
                                 n));
            registeredRows = static_cast<int>(n.toDouble());
            l.cmdExit->click();
        }),
        OnSearchScreen([&](SC030010& s) { s.cmdExit->click(); }),
    });
    EXPECT_EQ(run.result, 0);

    std::vector<std::string> boxes;
    for (const auto& b : MsgBoxService::shown())
        boxes.push_back(b.title + "|" + b.text.substr(0, b.text.find('\r')));
    const std::string open = "ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ|ｴﾗｰｺｰﾄﾞ：70";
    const std::string write = ProgramTitle() + "|ﾌｧｲﾙ書き込みｴﾗｰ";
    EXPECT_EQ(boxes, (std::vector<std::string>{open, write, open, write, "情報|登録されました"}));

    // One registration, with the slip number the failed tries had drawn.
    EXPECT_EQ(registeredRows, 1);
    const std::string slip = std::to_string(static_cast<long long>(slipBefore) + 1);
    const std::string slip10 = std::string(10 - slip.size(), '0') + slip;
    // One shipment-information record (2G), numbered 1.
    const std::string shp = ReadFileBytes((edi / "SHPINF.TXT").string());
    ASSERT_EQ(shp.size(), 1440u);
    EXPECT_EQ(shp.substr(0, 9), "000010704");
    // One order-form record (999G), numbered 1, the number of the first try.
    const std::string odr = ReadFileBytes((edi / "ODRMSG.TXT").string());
    ASSERT_EQ(odr.size(), 2002u);
    EXPECT_EQ(odr.substr(0, 14), "0000000001999G");
    // One delivery record, handed over at the end: one slip in NOUHIN.DAT.
    EXPECT_FALSE(fs::exists(edi / "NOHIN.TXT"));
    const std::string merged = ReadFileBytes((prog / "NOUHIN.DAT").string());
    ASSERT_EQ(merged.size(), 2002u);
    EXPECT_EQ(merged.substr(0, 14), slip10 + "999G");
    const std::string log = ReadFileBytes((prog / "nohinform.log").string());
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

}  // namespace

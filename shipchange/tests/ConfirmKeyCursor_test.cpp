// A 変更 row whose delivery key another shipped line of the order already
// carries: while the message says so, the list's cursor stands on the key
// cell of that row, so the user sees which row it means.
#include "ConfirmListDb.h"
#include "ScreenTestUtil.h"

#include "GridControl.h"
#include "SC030111Change.h"
#include "bEditedLines.h"
#include "bSC030111.h"

#include <QPushButton>

namespace {

// Where the list's cursor stood when message 11 was shown.
GridControl* g_grid = nullptr;
int g_rowAtMessage = -1;
int g_colAtMessage = -1;

void RecordCursorAtKeyMessage(const MsgBoxRecord& box)
{
    if (g_grid && box.text.rfind("納品ｷｰ№が既に登録されています", 0) == 0) {
        g_rowAtMessage = g_grid->ActiveRow();
        g_colAtMessage = g_grid->ActiveCol();
    }
}

class ConfirmKeyCursor : public ConfirmListDb {
protected:
    void Populate(DbConnection& db) override
    {
        InsertListCustomer(db);
        std::string e;
        auto shipped = [](const char* key, double slip) {
            DemoShipment s;
            s.shpSts = 3;
            s.shpVal = 10;
            s.shpNo = slip;
            s.denKBN = 2;
            s.shpDate = "20241105";
            s.arvExpDate = "20241106";
            s.payKeyNo = key;
            return s;
        };
        // 1001: one line of its own; 1002: two shipped lines with one key.
        for (double accNo : {1001.0, 1002.0}) {
            DemoOrder o;
            o.accNo = accNo;
            o.custCD = "C1";
            o.hinCD = "H1";
            o.unitPrice = 10;
            o.odrType = 0;
            DemoOrderLine l;
            l.limDate = "20241110";
            if (accNo == 1001) {
                l.indVal = 10;
                l.shipments = {shipped("KA", 101)};
            } else {
                l.indVal = 20;
                l.shipments = {shipped("KB", 102), shipped("KB", 103)};
            }
            o.lines = {l};
            Ok(InsertDemoOrder(db, o, &e), e);
        }
    }

    void SetUp() override
    {
        ConfirmListDb::SetUp();
        g_rowAtMessage = g_colAtMessage = -1;
        MsgBoxService::setObserver(&RecordCursorAtKeyMessage);
    }
    void TearDown() override
    {
        MsgBoxService::setObserver(nullptr);
        g_grid = nullptr;
        ConfirmListDb::TearDown();
    }
};

TEST_F(ConfirmKeyCursor, TheKeyCellOfTheRowIsActiveWhileTheKeyMessageIsShown)
{
    SC030111Change screen;
    screen.InitListScreen();
    screen.LoadShipmentList();
    ASSERT_EQ(screen.RowCount(), 3);
    g_grid = screen.spdDetail;

    // The row of order 1002's first line, shipped again unchanged; the row
    // of order 1001 is cancelled before it and stays so.
    int keyRow = 0, otherRow = 0;
    for (int r = 1; r <= screen.RowCount(); ++r) {
        if (screen.CellValue(ColAccNo, r) == "1002" && screen.CellValue(ColShpSubNo, r) == "1")
            keyRow = r;
        if (screen.CellValue(ColAccNo, r) == "1001")
            otherRow = r;
    }
    ASSERT_GT(keyRow, 0);
    ASSERT_GT(otherRow, 0);
    screen.SetCellValue(ColRowState, keyRow, "1");
    // The cursor elsewhere, so only the run can have moved it.
    screen.spdList.ActiveCell(otherRow, 1);
    SelectRows(screen.spdDetail, {otherRow, keyRow});

    screen.cmdCancel->click();

    // The key message, then the interrupted result box.
    ASSERT_GE(MsgBoxService::shown().size(), 2u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "納品ｷｰ№が既に登録されています\r");
    EXPECT_EQ(MsgBoxService::shown()[1].text.rfind("処理を中断しました\r", 0), 0u);
    EXPECT_EQ(g_rowAtMessage, keyRow);
    EXPECT_EQ(g_colAtMessage, ColPayKeyNo);

    // Its cancellation stands, the re-shipment is undone.
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 1002 AND ShpSubNo = 1"), "1");
    EXPECT_EQ(Value("SELECT ShpSts FROM QVSP0010 WHERE AccNo = 1001"), "1");
}

} // namespace

// Where the list takes the destination whose lead days give the arrival
// date: the change event asks the order, the leave-cell rule the row.
#include "SC030111Change.h"
#include "ListScreenFixture.h"
#include "ShipListDb.h"
#include "bEditedLines.h"
#include "bListRow.h"
#include "bSC030111.h"

namespace {

class ListArrivalSourceTest : public ListScreenDb<ShipListDb, SC030111Change> {
protected:
    void SetUp() override
    {
        ShipListDb::SetUp();
        // Order 3 delivers to D2 (7 days); its lines keep D1 (3 days).
        ASSERT_TRUE(DBExecute("UPDATE QVAC0010 SET PayDstCD = 'D2' WHERE AccNo = 3"));
        InsertRow("QVMT0050", {{"CustCoCD", "VAN001"}, {"PayDstCD", "D2"}, {"PayDstName", "DST2"},
                                  {"PayNeedDays", 7}, {"DpoFlg", 0}});
        SetListConditions("B1");
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_EQ(list->RowCount(), 3);
        ChooseRowState(list->spdDetail, 1, 1);
    }
};

TEST_F(ListArrivalSourceTest, TheChangeEventUsesTheOrdersDestination)
{
    list->SetCellValue(ColShpDate, 1, "20240226");
    list->spdDetail_Change(ColShpDate, 1);
    EXPECT_EQ(CellValueOf(list->spdDetail, ColArvExpDate, 1), "20240304");   // leap year: 26 Feb + 7
}

TEST_F(ListArrivalSourceTest, LeavingTheShipDateUsesTheRowsDestination)
{
    list->SetCellValue(ColShpDate, 1, "20240226");
    bool cancel = false;
    list->spdDetail_LeaveCell(ColShpDate, 1, ColArvExpDate, 1, cancel);
    EXPECT_EQ(CellValueOf(list->spdDetail, ColArvExpDate, 1), "20240229");   // 26 Feb + 3
    EXPECT_FALSE(cancel);
}

TEST_F(ListArrivalSourceTest, AnInvalidShipDateEmptiesBothDatesOnChange)
{
    list->SetCellValue(ColShpDate, 1, "20240231");
    list->spdDetail_Change(ColShpDate, 1);
    EXPECT_EQ(CellValueOf(list->spdDetail, ColShpDate, 1), "");
    EXPECT_EQ(CellValueOf(list->spdDetail, ColArvExpDate, 1), "");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

}  // namespace

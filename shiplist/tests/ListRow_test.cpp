/*
 * Tests ReadGridRow, which reads a list grid row into RowValues, converting keys to numbers and
 * eight-digit dates by the two-digit-year century, and setting ShpInfProcKind from the row state.
 * The fixture formats the grid and binds the SpreadX list to it. Each test adds one loaded row,
 * may edit cells through the grid, then reads row 1.
 */
#include "bListRow.h"

#include "GridControl.h"
#include "SpreadX.h"
#include "bShipment.h"

#include <gtest/gtest.h>

namespace {

class ListRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatListGrid(&grid);
        list.Create(&grid);
        // Each test starts with no rows, so the row it adds is row 1.
        list.Clear();
    }
    GridControl grid;
    SpreadX list;
};

// 22 tab-separated values of a loaded row.
std::string LoadedRow(const std::string& limDate, const std::string& shpDate, const std::string& arvDate)
{
    // The 22 columns end with row state 0; the tenth to twelfth hold the keys 1001, 2 and 3.
    return "1\tK-01\tHIN-A\t" + limDate + "\t12.5\t30\t" + shpDate + "\t" + arvDate +
           "\t10\t1001\t2\t3\t1\tK-01\t" + shpDate + "\t" + arvDate + "\t10\t2.5\tC01\tD01\t3\t0";
}

TEST_F(ListRowTest, ReadsKeysAsNumbersAndDatesWithTheTwoDigitYearCentury)
{
    list.AddItem(LoadedRow("20510301", "20240105", "20240107"));
    // Set beforehand so the check below shows the read replaced it: a loaded row of state 0 leaves
    // 3.
    ShpInfProcKind = 1;
    ReadGridRow(&grid, 1);
    EXPECT_EQ(RowValues.Text(ColLimDate), "19510301");   // 2051 reads back as 1951
    EXPECT_EQ(RowValues.Text(ColShpDate), "20240105");
    EXPECT_EQ(RowValues.Text(ColOrgArvExpDate), "20240107");
    EXPECT_TRUE(RowValues[ColAccNo].isNumber());
    EXPECT_DOUBLE_EQ(RowValues.Number(ColAccNo), 1001);
    EXPECT_DOUBLE_EQ(RowValues.Number(ColAccSubNo), 2);
    EXPECT_EQ(RowValues.Text(ColShpSubNo), "3");        // text, not a number
    EXPECT_EQ(RowValues.Text(ColPayKeyNo), "K-01");
    EXPECT_EQ(RowValues.Text(ColShpVal), "10");
    EXPECT_EQ(RowValues.Text(ColRowState), "0");
    EXPECT_EQ(ShpInfProcKind, 3);
    EXPECT_EQ(grid.Row(), 1);
}

TEST_F(ListRowTest, AnIncompleteTypedDateIsReadAsShown)
{
    list.AddItem(LoadedRow("20240301", "20240105", "20240107"));
    grid.SetCol(ColShpDate);
    grid.SetRow(1);
    // Four typed digits are not a full date, so no century is applied.
    grid.SetText(QString("2401"));
    ReadGridRow(&grid, 1);
    EXPECT_EQ(RowValues.Text(ColShpDate), "2401");
    // A blank limit date stays blank rather than gaining a century.
    grid.SetCol(ColLimDate);
    grid.SetValue(QString());
    ReadGridRow(&grid, 1);
    EXPECT_EQ(RowValues.Text(ColLimDate), "");
}

TEST_F(ListRowTest, RowStateSetsTheProcessingKind)
{
    list.AddItem(LoadedRow("20240301", "20240105", "20240107"));
    grid.SetCol(ColRowState);
    grid.SetRow(1);
    grid.SetText(QString::fromUtf8("変更"));
    ReadGridRow(&grid, 1);
    EXPECT_EQ(RowValues.Text(ColRowState), "1");
    EXPECT_EQ(ShpInfProcKind, 2);

    EXPECT_EQ(ProcKindForRowState("0", 1, 7), 1);   // re-creation
    EXPECT_EQ(ProcKindForRowState("", 3, 7), 7);    // neither: unchanged
}

}  // namespace

/*
 * Reads grid rows into 22-column value sets and lays out the list grid's columns. ReadListRow
 * moves the grid's row and column cursor cell by cell and converts each value by its column. The
 * change program's ReadGridRow fills the shared RowValues and then sets ShpInfProcKind from the 処理
 * column. FormatListGrid takes each column's kind, title and width from one table whose order is
 * the column numbering.
 */
#include "bListRow.h"

#include "GridControl.h"
#include "bDate.h"
#include "bShipment.h"
#include "SjisText.h"

#include <algorithm>

ListRowValues RowValues;

namespace {

// A stored date has its century taken again from its two-digit year, so a
// year 2051 or later reads back as 19xx.
std::string RecenturyDate(const std::string& value)
{
    // A blank date is handed back as it is instead of going through the century conversion.
    if (TrimAsciiBlanks(value).empty())
        return value;
    return AddCentury(DropCentury(value));
}

}  // namespace

void ReadListRow(GridControl* grid, int row, ListRowValues& out)
{
    // The grid is left with this row and the last column current afterwards.
    grid->SetRow(row);
    for (int c = 1; c <= kListColCount; ++c) {
        grid->SetCol(c);
        const std::string value = grid->Utf8Value();
        switch (c) {
        case ColAccNo:
        case ColAccSubNo:
        case ColSrcShpSubNo:
            // The hidden key columns become numbers, so later steps compare and format them by
            // value and not as text.
            out[c] = Variant(Variant(value).toDouble());
            break;
        case ColLimDate:
        case ColOrgShpDate:
        case ColOrgArvExpDate:
            out[c] = Variant(RecenturyDate(value));
            break;
        case ColShpDate:
        case ColArvExpDate:
            if (TrimAsciiBlanks(value).empty())
                out[c] = Variant(grid->Text().toStdString());
            else
                out[c] = Variant(RecenturyDate(value));
            break;
        default:
            out[c] = Variant(value);
            break;
        }
    }
}

std::int16_t ProcKindForRowState(const std::string& rowState, std::int16_t cancelKind,
                                 std::int16_t current)
{
    // Example: state "0" with cancelKind 3 gives 3, state "1" gives 2, and an empty state gives
    // back current.
    if (rowState == RowStateCancel)
        return cancelKind;
    if (rowState == RowStateChange)
        return 2;
    return current;
}

void ReadGridRow(GridControl* grid, std::int16_t row)
{
    ReadListRow(grid, row, RowValues);
    // A row whose 処理 cell is empty keeps the ShpInfProcKind of the row read before it.
    ShpInfProcKind = ProcKindForRowState(RowValues.Text(ColRowState), 3, ShpInfProcKind);
}

namespace {

// One entry for each list column. For text and integer cells maxLen is the edit length.
struct ListColumnFormat {
    const char* title;
    GridCellType type;
    double width;     // 0: the grid's default
    int maxLen;       // text cells
};

// Entry c - 1 formats column c, so the order of the entries must follow the Col constants.
const ListColumnFormat kListColumns[kListColCount] = {
    {"区", GridCellType::Integer, 2.37, 1},
    {"納品ｷｰ№", GridCellType::Edit, 18.5, 23},
    {"商品ｺｰﾄﾞ", GridCellType::Edit, 16.5, 60},
    {"納　期", GridCellType::Date, 6.2, 0},
    {"指示数", GridCellType::Float, 10.5, 0},
    {"注残数", GridCellType::Float, 10.4, 0},
    {"出荷日", GridCellType::Date, 6.87, 0},
    {"着荷日", GridCellType::Date, 6.75, 0},
    {"出荷数", GridCellType::Float, 12.5, 0},
    {"受注№(隠)", GridCellType::Edit, 9, 0},
    {"受注明細№(隠)", GridCellType::Edit, 11.58, 0},
    {"出荷明細№(隠)", GridCellType::Edit, 12.08, 0},
    {"区分", GridCellType::Integer, 4.37, 1},
    {"納品ｷｰ№", GridCellType::Edit, 0, 23},
    {"出荷日", GridCellType::Date, 6.87, 0},
    {"着荷予定日", GridCellType::Date, 8.83, 0},
    {"出荷数", GridCellType::Float, 8.5, 0},
    {"出荷可能数", GridCellType::Float, 9.5, 0},
    {"得意先ｺｰﾄﾞ", GridCellType::Edit, 9.58, 0},
    {"納入先ｺｰﾄﾞ", GridCellType::Edit, 10.5, 0},
    {"ｺﾋﾟｰ元の出荷明細№", GridCellType::Edit, 14.75, 0},
    {"処理", GridCellType::ComboBox, 5.4, 0},
};

}  // namespace

void FormatListGrid(GridControl* grid)
{
    grid->SetMaxCols(kListColCount);
    // Row operation mode with block mode off makes a selection take whole rows.
    grid->SetOperationMode(GridOpRowMode);
    grid->SetBlockMode(false);
    for (int c = 1; c <= kListColCount; ++c) {
        const ListColumnFormat& f = kListColumns[c - 1];
        grid->SetCol(c);
        grid->SetRow(-1);
        grid->SetCellType(f.type);
        if (f.type == GridCellType::Float) {
            // Every quantity column shows three decimals with a separator and accepts values from
            // 0 to 999999999.999.
            grid->SetTypeFloatDecimalPlaces(3);
            grid->SetTypeFloatSeparator(true);
            grid->SetTypeFloatRange(0, 999999999.999);
        } else if (f.type == GridCellType::Edit && f.maxLen > 0) {
            grid->SetTypeMaxEditLen(f.maxLen);
        } else if (f.type == GridCellType::Integer) {
            // Integer cells always take the table's length. Both integer columns here give 1.
            grid->SetTypeMaxEditLen(f.maxLen);
        } else if (f.type == GridCellType::ComboBox) {
            grid->SetTypeComboBoxList(QString::fromUtf8(kRowStateItems));
        }
        grid->SetRow(0);
        grid->SetValue(QString::fromUtf8(f.title));
        // The form's widths are of a narrower unit than a character of the
        // grid's font: dates, the kind and the 処理 items get the room they need.
        double width = f.width;
        if (f.type == GridCellType::Date)
            width = std::max(width, 9.0);
        else if (f.type == GridCellType::ComboBox)
            width = std::max(width, 6.5);
        else if (f.type == GridCellType::Integer)
            width = std::max(width, 3.0);
        // Only the second 納品ｷｰ№ column has width 0, so it keeps the grid's default.
        if (width > 0)
            grid->SetColWidth(c, width);
    }
}

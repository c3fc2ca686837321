// One row of a shipment list: 22 columns addressed by number, shared by the
// change, entry and re-creation lists, the detail screens and the confirm
// run. RowValues holds the row read last by ReadGridRow.
#pragma once

#include "Variant.h"

#include <array>
#include <cstdint>
#include <string>

class GridControl;

// Column numbers of a list row.
inline constexpr int ColShpKBN = 1;         // 区: ShipmentKind
inline constexpr int ColPayKeyNo = 2;       // 納品ｷｰ№
inline constexpr int ColAccHinCD = 3;       // 商品ｺｰﾄﾞ
inline constexpr int ColLimDate = 4;        // 納　期
inline constexpr int ColIndVal = 5;         // 指示数
inline constexpr int ColZanVal = 6;         // the order's remainder (hidden)
inline constexpr int ColShpDate = 7;        // 出荷日
inline constexpr int ColArvExpDate = 8;     // 着荷日
inline constexpr int ColShpVal = 9;         // 出荷数
inline constexpr int ColAccNo = 10;         // hidden keys
inline constexpr int ColAccSubNo = 11;
inline constexpr int ColShpSubNo = 12;
inline constexpr int ColOrgShpKBN = 13;     // columns 1, 2, 7, 8, 9 as loaded
inline constexpr int ColOrgPayKeyNo = 14;
inline constexpr int ColOrgShpDate = 15;
inline constexpr int ColOrgArvExpDate = 16;
inline constexpr int ColOrgShpVal = 17;
inline constexpr int ColRemainInd = 18;     // order line's IndVal minus ShpVal
inline constexpr int ColCustCD = 19;
inline constexpr int ColPayDstCD = 20;
inline constexpr int ColSrcShpSubNo = 21;   // ShpSubNo again; "OK" once cancelled by a run
inline constexpr int ColRowState = 22;      // 処理: "0" 取消, "1" 変更
inline constexpr int kListColCount = 22;

// RowState values and the items of the 処理 drop-down list.
inline constexpr const char* RowStateCancel = "0";
inline constexpr const char* RowStateChange = "1";
inline constexpr const char* kRowStateItems = "取消\t変更";

// 22 values, addressed 1 to 22 (element 0 unused). Columns 10, 11 and 21
// hold numbers, every other column text.
struct ListRowValues {
    std::array<Variant, kListColCount + 1> v;
    Variant& operator[](int col) { return v.at(static_cast<std::size_t>(col)); }
    const Variant& operator[](int col) const { return v.at(static_cast<std::size_t>(col)); }
    std::string Text(int col) const { return (*this)[col].toString(); }
    double Number(int col) const { return (*this)[col].toDouble(); }
};

// The row read last (the list, its editing rules, the confirm run, the EDI
// writers and the detail screen read it).
extern ListRowValues RowValues;

// Reads grid row `row` into `out`: makes it the grid's current row (its
// addressing cursor); columns 10, 11 and 21 as numbers (their leading
// numeric part, 0 when none); the dates 4, 15 and 16 with their century
// taken again from the two-digit year; 7 and 8 likewise, but a blank value
// takes the text the cell shows (an incomplete date reaches the checks as
// typed); every other column as its value's text.
void ReadListRow(GridControl* grid, int row, ListRowValues& out);

// The processing kind a row's state gives: 2 for "1", cancelKind (3 in the
// change program, 1 in re-creation) for "0", current unchanged otherwise.
std::int16_t ProcKindForRowState(const std::string& rowState, std::int16_t cancelKind,
                                 std::int16_t current);

// The change program's row read: RowValues from grid row `row`, then
// ShpInfProcKind by the row's state (3 取消, 2 変更).
void ReadGridRow(GridControl* grid, std::int16_t row);

// Gives the grid the 22 columns of a list row: titles, cell kinds, widths
// and the 処理 drop-down list; whole rows are selected, several at once.
// Locks, colours and hidden columns are the screen's own.
void FormatListGrid(GridControl* grid);

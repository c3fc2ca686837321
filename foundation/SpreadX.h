// SpreadX: one grid of a list screen seen as a list of rows.
//
// The rows in use come first (rows 1 to Lines); blank rows fill the grid up
// to MinLines rows, so after the first Clear the grid always has
// max(Lines, MinLines) rows. Every row gets the same height (LineHeight).
// A row is added, replaced or removed as one tab-separated text, or, with an
// item layout (InitRowLayout), read and written as named items of up to
// three lines per cell.
//
// Misuse (a row outside the rows in use, an item name the layout lacks) is
// shown in a box titled "エラー" with the critical icon and changes nothing.
// Before Create binds a grid every member does nothing.
#pragma once

#include "GridControl.h"
#include "Variant.h"

#include <QColor>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The grid's row counter is 16-bit: a list holds at most this many rows.
inline constexpr int kMaxListRows = 32767;

// Tells the user that more lines matched than a list can hold and that only
// the first maxRows are shown, so that no line is missed unnoticed.
void ShowListRowLimitReached(int maxRows = kMaxListRows);

class SpreadX {
public:
    SpreadX() = default;

    // Binds the grid; pCtrl must be a GridControl.
    void Create(QWidget* pCtrl);
    GridControl* Client() const { return client_; }

    float LineHeight() const { return lineHeight_; }
    void LineHeight(float pH);
    int32_t Lines() const { return lines_; }
    int32_t MinLines() const { return minLines_; }
    void MinLines(int32_t pMin);

    void AddItem(const std::string& pStr, std::optional<int32_t> pIx = std::nullopt);
    // Appends the rows after the rows in use as AddItem would, each with its
    // text colour and block settings (GridRowLoad), in one step: the grid's
    // view learns of all of them at once.
    void AddItems(const std::vector<GridRowLoad>& rows);
    void UpdateItem(const std::string& pStr, int32_t pIx);
    void RemoveItem(int32_t pIx);
    void Clear(int32_t pCol = -1, int32_t pCol2 = -1, int32_t pRow = -1, int32_t pRow2 = -1);
    void ActiveCell(int32_t pRow, int32_t pCol = -1);
    void DrawGrid(const QColor& pColor = Qt::black, int pLineStyle = GridBorderSolid);
    // An invalid colour means the window's own text or background colour.
    void SetForeColor(const QColor& pColor = QColor(), int32_t pRow = -1, int32_t pCol = -1);
    void SetBackColor(const QColor& pColor = QColor(), int32_t pRow = -1, int32_t pCol = -1);
    void SetComboFindIndex(int32_t pCol, int32_t pRow, const std::string& pKey);
    std::string GetValue(int32_t pCol, int32_t pRow);
    void SetValue(int32_t pCol, int32_t pRow, const Variant& pVar);
    void SetLockCell(bool pIsLock, int32_t pCol = -1, int32_t pCol2 = -1, int32_t pRow = -1,
                     int32_t pRow2 = -1);
    void CopyItem(int16_t pIx);
    // The new row's number, 0 when Row lies outside 1 to Lines + 1.
    int32_t AddNewRow(std::optional<int32_t> Row = std::nullopt);
    // The first run of selected rows; false when no row is selected.
    bool SelRange(int32_t& StartRow, int32_t& EndRow);

    // ---- named items of multi-line rows ------------------------------------
    bool InitRowLayout(const std::string& layout);
    void GetItemPosAtRow(const std::string& itemname, int16_t& x, int16_t& y);
    int16_t GetColPosAtRow(const std::string& itemname);
    int16_t GetLinePosAtRow(const std::string& itemname);
    // Row empty: the grid's current row is meant, and Row is set to it.
    std::string GetItemFromRow(const std::string& itemname, std::optional<int32_t>& Row);
    std::string GetItemFromRow(const std::string& itemname, int32_t Row);
    // itemdata is given back trimmed of trailing spaces.
    void SetItemIntoRow(const std::string& itemname, Variant& itemdata, std::optional<int32_t>& Row);
    void SetItemIntoRow(const std::string& itemname, const Variant& itemdata, int32_t Row);
    std::string GetAllItemsFromRow(std::optional<int32_t>& Row);
    std::string GetAllItemsFromRow(int32_t Row);
    void SetAllItemsIntoRow(const std::string& RowData, std::optional<int32_t>& Row);
    void SetAllItemsIntoRow(const std::string& RowData, int32_t Row);
    std::string GetItemNameAtRow(int16_t x, int16_t y) const;
    void AddMultilineRow(const std::string& RowData, std::optional<int32_t> Row = std::nullopt);

private:
    void ShowError(const std::string& text);
    void clearRowText(int32_t row);
    void setRowHeights(int32_t from, int32_t to);
    int resolveRow(std::optional<int32_t>& Row) const;
    bool layoutUsable() const;

    GridControl* client_ = nullptr;
    int32_t lines_ = 0;
    int32_t minLines_ = 0;
    float lineHeight_ = 0;
    // Item layout: names_[line 0..2][column 0..layoutCols_-1].
    std::vector<std::string> names_[3];
    int layoutCols_ = 0;
    int layoutLineCount_ = 0;
    bool hasLayout_ = false;
};

/*
 * Drives a GridControl as a list of rows: rows are added, inserted, updated and removed by 1-based
 * index, while lines_ counts the rows in use and minLines_ keeps a floor of rows the grid always
 * has. Most members set the grid's cell block (Col, Col2, Row, Row2) and its block mode, then run
 * an Action or a setter on that block; BlockScope and RedrawOff put block mode and redraw back
 * when the member returns. A row layout from InitRowLayout names up to three lines per column, so
 * one cell holds up to three carriage-return-separated parts that are read and written by item
 * name. Create must attach the grid first; until then most members do nothing or return an empty
 * value.
 */
#include "SpreadX.h"

#include "MsgBox.h"
#include "SjisText.h"

#include <QString>

#include <algorithm>

namespace {

// Switches block mode for the length of one member and puts the grid's own
// setting back afterwards.
class BlockScope {
public:
    // Remembers the grid's block mode before changing it, so nested scopes and callers that had
    // block mode on get it back.
    BlockScope(GridControl* g, bool on) : g_(g), was_(g->BlockMode()) { g_->SetBlockMode(on); }
    ~BlockScope() { g_->SetBlockMode(was_); }
    BlockScope(const BlockScope&) = delete;
    BlockScope& operator=(const BlockScope&) = delete;

private:
    GridControl* g_;
    bool was_;
};

class RedrawOff {
public:
    // Suspends redraw while a member makes many row changes, so the grid repaints once when the
    // scope ends.
    explicit RedrawOff(GridControl* g) : g_(g), was_(g->ReDraw()) { g_->SetReDraw(false); }
    ~RedrawOff() { g_->SetReDraw(was_); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    GridControl* g_;
    bool was_;
};

void setBlock(GridControl* g, int c1, int c2, int r1, int r2)
{
    g->SetCol(c1);
    g->SetCol2(c2);
    g->SetRow(r1);
    g->SetRow2(r2);
}

// The block a Clear or SetLockCell names: negative bounds widen to all.
void blockBounds(int32_t a, int32_t b, int32_t& from, int32_t& to)
{
    // Either bound negative makes both -1; otherwise a reversed range collapses to its first
    // bound: (2, 5) gives 2 to 5, but (5, 2) gives 5 to 5.
    if (a < 0 || b < 0) {
        from = to = -1;
    } else {
        from = a;
        to = std::max(a, b);
    }
}

// At most three lines, split at carriage returns; a carriage return at the
// very end starts no further line.
std::vector<std::string> layoutLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    // "A\rB\r" gives "A" and "B"; an empty text gives no lines at all.
    while (pos < text.size() && lines.size() < 3) {
        size_t e = text.find('\r', pos);
        if (e == std::string::npos)
            e = text.size();
        lines.push_back(text.substr(pos, e - pos));
        pos = e + 1;
    }
    return lines;
}

// Names of one layout line: a tab ends a name when one follows, else a ";".
std::vector<std::string> layoutItems(const std::string& line)
{
    std::vector<std::string> items;
    size_t p = 0;
    for (;;) {
        // A tab anywhere further on is found before any ";", so "a;b\tc" gives "a;b" and "c". A
        // line with neither gives one item, possibly empty.
        const size_t tab = line.find('\t', p);
        if (tab != std::string::npos) {
            items.push_back(line.substr(p, tab - p));
            p = tab + 1;
            continue;
        }
        const size_t semi = line.find(';', p);
        if (semi != std::string::npos) {
            items.push_back(line.substr(p, semi - p));
            p = semi + 1;
            continue;
        }
        items.push_back(line.substr(p));
        return items;
    }
}

// A cell value split at carriage returns into at most three parts (the
// third keeps any further carriage returns).
std::vector<std::string> cellLines(const std::string& v)
{
    std::vector<std::string> parts;
    size_t p = 0;
    // "a\rb\rc\rd" gives "a", "b" and "c\rd"; there is always at least one part.
    while (parts.size() < 2) {
        const size_t e = v.find('\r', p);
        if (e == std::string::npos)
            break;
        parts.push_back(v.substr(p, e - p));
        p = e + 1;
    }
    parts.push_back(v.substr(p));
    return parts;
}

bool sameNameNoCase(const std::string& a, const std::string& b)
{
    // Compares through QString, so case is ignored for more than the ASCII letters.
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

void SpreadX::ShowError(const std::string& text)
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Critical, "エラー");
}

void SpreadX::Create(QWidget* pCtrl)
{
    // Only a GridControl is accepted; anything else shows an error and leaves the object without a
    // grid.
    auto* g = qobject_cast<GridControl*>(pCtrl);
    if (!g) {
        ShowError("コンポーネントの指定に誤りがあります");
        return;
    }
    client_ = g;
    // The height row 1 has at this point becomes the height given to every row this object adds or
    // resets.
    lineHeight_ = float(g->RowHeight(1));
}

void SpreadX::setRowHeights(int32_t from, int32_t to)
{
    // Starts at row 1 at the lowest, so the header row 0 keeps its own height.
    for (int32_t r = std::max(from, 1); r <= to; ++r)
        client_->SetRowHeight(r, lineHeight_);
}

void SpreadX::clearRowText(int32_t row)
{
    BlockScope block(client_, true);
    // The block spans every column of the one row, so ClearText blanks the whole row.
    setBlock(client_, 1, client_->MaxCols(), row, row);
    client_->Action(GridAction::ClearText);
}

void SpreadX::LineHeight(float pH)
{
    lineHeight_ = pH;
    if (!client_)
        return;
    setRowHeights(1, client_->MaxRows());
}

void SpreadX::MinLines(int32_t pMin)
{
    // A negative minimum is ignored and the grid left as it is.
    if (pMin < 0)
        return;
    minLines_ = pMin;
    if (!client_)
        return;
    const int32_t rows = client_->MaxRows();
    if (rows == pMin)
        return;
    RedrawOff off(client_);
    // Growing adds the new rows at the line height; shrinking stops at the rows in use, so with 10
    // rows, 4 in use and a minimum of 2 the grid keeps 4 rows.
    if (rows < pMin) {
        client_->SetMaxRows(pMin);
        setRowHeights(rows + 1, pMin);
    } else {
        client_->SetMaxRows(std::max(lines_, minLines_));
    }
}

int32_t SpreadX::AddNewRow(std::optional<int32_t> Row)
{
    if (!client_)
        return 0;
    // With no row given the new row goes after the last one in use; a given row must lie in 1 to
    // lines_ + 1, or 0 is returned after an error.
    int32_t target = lines_ + 1;
    if (Row) {
        if (*Row < 1 || *Row > lines_ + 1) {
            ShowError("挿入行指定エラー");
            return 0;
        }
        target = *Row;
    }
    // The grid gains a row only when every row it has is in use; otherwise the blank row after the
    // last one in use is taken.
    if (lines_ >= client_->MaxRows())
        client_->SetMaxRows(client_->MaxRows() + 1);
    // Inserting is needed only inside the used rows, where it moves rows target onwards down by
    // one; it is done on the single row with block mode off.
    if (target <= lines_) {
        BlockScope block(client_, false);
        client_->SetRow(target);
        client_->Action(GridAction::InsertRow);
    }
    clearRowText(target);
    client_->SetRowHeight(target, lineHeight_);
    ++lines_;
    return target;
}

void SpreadX::AddItem(const std::string& pStr, std::optional<int32_t> pIx)
{
    const int32_t r = AddNewRow(pIx);
    if (r == 0)
        return;
    {
        BlockScope block(client_, true);
        setBlock(client_, 1, client_->MaxCols(), r, r);
        // Setting the clip pastes pStr into the block that spans the whole row; the row height is
        // set again afterwards.
        client_->SetClip(QString::fromStdString(pStr));
    }
    client_->SetRowHeight(r, lineHeight_);
}

void SpreadX::AddItems(const std::vector<GridRowLoad>& rows)
{
    if (!client_ || rows.empty())
        return;
    RedrawOff off(client_);
    const int32_t first = lines_ + 1;
    // All rows are loaded in one LoadRows call after the used rows, growing the grid only when it
    // is too short.
    const int32_t needed = lines_ + int32_t(rows.size());
    if (needed > client_->MaxRows())
        client_->SetMaxRows(needed);
    client_->LoadRows(first, rows, lineHeight_);
    lines_ = needed;
}

void SpreadX::UpdateItem(const std::string& pStr, int32_t pIx)
{
    if (!client_)
        return;
    if (pIx < 1 || pIx > lines_) {
        ShowError("更新行指定エラー");
        return;
    }
    // The row is blanked first so cells that pStr does not reach lose their old text.
    clearRowText(pIx);
    {
        BlockScope block(client_, true);
        setBlock(client_, 1, client_->MaxCols(), pIx, pIx);
        client_->SetClip(QString::fromStdString(pStr));
    }
    client_->SetRowHeight(pIx, lineHeight_);
}

void SpreadX::RemoveItem(int32_t pIx)
{
    // An index outside the used rows is ignored without a message.
    if (!client_ || pIx < 1 || pIx > lines_)
        return;
    {
        BlockScope block(client_, false);
        client_->SetRow(pIx);
        client_->Action(GridAction::DeleteRow);
    }
    // Above the minimum the grid loses a row; at or below it the row count stays, and the row at
    // the old last index is blanked and the rows from there on get the line height back.
    if (lines_ > minLines_) {
        client_->SetMaxRows(client_->MaxRows() - 1);
    } else {
        clearRowText(lines_);
        setRowHeights(lines_, client_->MaxRows());
    }
    --lines_;
}

void SpreadX::Clear(int32_t pCol, int32_t pCol2, int32_t pRow, int32_t pRow2)
{
    if (!client_)
        return;
    RedrawOff off(client_);
    lines_ = 0;
    // Every row is given up at once; the block is cleared only when the minimum leaves rows to
    // clear, with negative bounds taken as all rows or columns.
    client_->SetMaxRows(minLines_);
    if (minLines_ > 0) {
        int32_t c1, c2, r1, r2;
        blockBounds(pCol, pCol2, c1, c2);
        blockBounds(pRow, pRow2, r1, r2);
        {
            BlockScope block(client_, true);
            setBlock(client_, c1, c2, r1, r2);
            client_->Action(GridAction::ClearText);
        }
        setRowHeights(1, client_->MaxRows());
    }
}

void SpreadX::ActiveCell(int32_t pRow, int32_t pCol)
{
    if (!client_)
        return;
    // Without a column the row is activated in the column the cursor is in.
    const int32_t col = pCol < 1 ? std::max(client_->ActiveCol(), 1) : pCol;
    BlockScope block(client_, false);
    client_->SetCol(col);
    client_->SetRow(pRow);
    // ActivateCell runs with block mode off, so it acts on the one cell just set.
    client_->Action(GridAction::ActivateCell);
}

void SpreadX::DrawGrid(const QColor& pColor, int pLineStyle)
{
    if (!client_)
        return;
    BlockScope block(client_, true);
    setBlock(client_, -1, -1, -1, -1);
    // An invalid colour draws black borders; the block of -1 bounds covers the whole grid.
    client_->SetCellBorderColor(pColor.isValid() ? pColor : QColor(Qt::black));
    client_->SetCellBorderType(GridBorderAll);
    client_->SetCellBorderStyle(pLineStyle);
    client_->Action(GridAction::DrawBorders);
}

void SpreadX::SetForeColor(const QColor& pColor, int32_t pRow, int32_t pCol)
{
    if (!client_)
        return;
    BlockScope block(client_, true);
    // The block is the single cell at pRow and pCol, so only that cell's colour changes.
    setBlock(client_, pCol, pCol, pRow, pRow);
    client_->SetForeColor(pColor);
}

void SpreadX::SetBackColor(const QColor& pColor, int32_t pRow, int32_t pCol)
{
    if (!client_)
        return;
    BlockScope block(client_, true);
    setBlock(client_, pCol, pCol, pRow, pRow);
    client_->SetBackColor(pColor);
}

void SpreadX::SetComboFindIndex(int32_t pCol, int32_t pRow, const std::string& pKey)
{
    if (!client_)
        return;
    BlockScope block(client_, false);
    client_->SetCol(pCol);
    client_->SetRow(pRow);
    // The selection is cleared first, so an empty key or a key no entry starts with leaves nothing
    // selected.
    client_->SetTypeComboBoxCurSel(-1);
    if (pKey.empty())
        return;
    std::string list = "\t";
    list += client_->TypeComboBoxList().toStdString();
    // The leading tab lets the key match only at the start of an entry, and the index is the
    // number of tabs before the match: list "A\tBB\tBC" and key "B" match at position 2 of
    // "\tA\tBB\tBC", one tab before it, so entry 1 ("BB") is selected.
    const size_t pos = list.find("\t" + pKey);
    if (pos == std::string::npos)
        return;
    client_->SetTypeComboBoxCurSel(int(std::count(list.begin(), list.begin() + long(pos), '\t')));
}

std::string SpreadX::GetValue(int32_t pCol, int32_t pRow)
{
    if (!client_)
        return {};
    // Reads through the grid's current cell, so after this call the cursor cell is pCol, pRow.
    client_->SetCol(pCol);
    client_->SetRow(pRow);
    return client_->Utf8Value();
}

void SpreadX::SetValue(int32_t pCol, int32_t pRow, const Variant& pVar)
{
    if (!client_)
        return;
    BlockScope block(client_, false);
    client_->SetCol(pCol);
    client_->SetRow(pRow);
    client_->SetValue(QString::fromStdString(pVar.toString()));
}

void SpreadX::SetLockCell(bool pIsLock, int32_t pCol, int32_t pCol2, int32_t pRow, int32_t pRow2)
{
    if (!client_)
        return;
    int32_t c1, c2, r1, r2;
    // Negative bounds lock or unlock every row or column of the grid.
    blockBounds(pCol, pCol2, c1, c2);
    blockBounds(pRow, pRow2, r1, r2);
    BlockScope block(client_, true);
    setBlock(client_, c1, c2, r1, r2);
    client_->SetLock(pIsLock);
}

void SpreadX::CopyItem(int16_t pIx)
{
    if (!client_)
        return;
    const int32_t before = lines_;
    const int32_t activeRow = client_->ActiveRow(), activeCol = client_->ActiveCol();
    // The new row goes below row pIx, and AddItem leaves it blank.
    const int32_t target = int32_t(pIx) + 1;
    AddItem("", target);
    // When no row could be inserted there is nothing to copy into: copying
    // anyway would overwrite the row below the active one.
    if (lines_ == before || activeRow < 1)
        return;
    // The active row is copied into the row just inserted. When the caller
    // names the active row that is the row below it; when it names another
    // row the copy still goes into the inserted blank row, so no row in use
    // is overwritten.
    const int32_t source = target <= activeRow ? activeRow + 1 : activeRow;
    // Block mode is switched by hand here and is left off afterwards, whatever it was before.
    client_->SetBlockMode(true);
    setBlock(client_, 1, client_->MaxCols(), source, source);
    client_->SetDestCol(1);
    client_->SetDestRow(target);
    client_->Action(GridAction::CopyBlock);
    client_->SetBlockMode(false);
    client_->SetCol(activeCol);
    client_->SetRow(target);
    // The new row is activated in the column that was active before the copy.
    client_->Action(GridAction::ActivateCell);
}

bool SpreadX::SelRange(int32_t& StartRow, int32_t& EndRow)
{
    StartRow = -1;
    EndRow = 0;
    if (!client_)
        return false;
    // Finds the first row for which IsSelected(0, r) holds, then extends over the rows right after
    // it that hold too: with rows 2, 3, 4 and 7 selected it gives 2 to 4. With none, false is
    // returned and StartRow stays -1, EndRow 0.
    const int32_t n = client_->MaxRows();
    for (int32_t r = 1; r <= n; ++r)
        if (client_->IsSelected(0, r)) {
            StartRow = r;
            break;
        }
    if (StartRow < 0)
        return false;
    for (int32_t r = StartRow; r <= n && client_->IsSelected(0, r); ++r)
        EndRow = r;
    return true;
}

// ---- named items ------------------------------------------------------------

bool SpreadX::InitRowLayout(const std::string& layout)
{
    if (!client_)
        return false;
    // Every name is first blanked over the grid's present column count, so a layout with fewer
    // lines or items leaves the rest unnamed; names beyond the column count are dropped.
    layoutCols_ = client_->MaxCols();
    for (auto& line : names_)
        line.assign(size_t(layoutCols_), std::string());
    layoutLineCount_ = 0;
    hasLayout_ = true;
    const auto lines = layoutLines(layout);
    for (size_t i = 0; i < lines.size(); ++i) {
        ++layoutLineCount_;
        const auto items = layoutItems(lines[i]);
        for (size_t k = 0; k < items.size() && int(k) < layoutCols_; ++k)
            names_[i][k] = TrimAsciiBlanks(items[k]);
    }
    // Each column's header joins its names over the layout's lines with carriage returns:
    // "A\tB\rC" over three columns gives "A\rC", "B\r" and "\r".
    for (int c = 1; c <= layoutCols_; ++c) {
        std::string header;
        for (int i = 0; i < layoutLineCount_; ++i) {
            if (i)
                header += '\r';
            header += names_[i][size_t(c - 1)];
        }
        client_->SetText(c, 0, QString::fromStdString(header));
    }
    return true;
}

bool SpreadX::layoutUsable() const
{
    return client_ && hasLayout_;
}

void SpreadX::GetItemPosAtRow(const std::string& itemname, int16_t& x, int16_t& y)
{
    x = 0;
    y = 0;
    // Searches all three lines, each from the first column, and takes the first name that matches;
    // columns are limited to those both the layout and the grid have now.
    const int cols = client_ ? std::min(layoutCols_, client_->MaxCols()) : 0;
    if (hasLayout_)
        for (int line = 0; line < 3; ++line)
            for (int c = 0; c < cols; ++c)
                if (sameNameNoCase(names_[line][size_t(c)], itemname)) {
                    x = int16_t(c + 1);
                    y = int16_t(line + 1);
                    return;
                }
    // A name not found leaves x and y at 0, which callers take as not found, after an error
    // message.
    ShowError("GetItemPosAtRow\r項目名 '" + itemname + "' は存在しません。");
}

int16_t SpreadX::GetColPosAtRow(const std::string& itemname)
{
    int16_t x, y;
    GetItemPosAtRow(itemname, x, y);
    return x;
}

int16_t SpreadX::GetLinePosAtRow(const std::string& itemname)
{
    int16_t x, y;
    GetItemPosAtRow(itemname, x, y);
    return y;
}

int SpreadX::resolveRow(std::optional<int32_t>& Row) const
{
    // A missing row is filled with the grid's current row and written back to the caller's
    // optional.
    if (!Row)
        Row = client_ ? client_->Row() : 0;
    return *Row;
}

std::string SpreadX::GetItemFromRow(const std::string& itemname, std::optional<int32_t>& Row)
{
    if (!client_)
        return {};
    const int r = resolveRow(Row);
    if (r < 1 || r > lines_) {
        ShowError("行指定エラー");
        return {};
    }
    int16_t x, y;
    GetItemPosAtRow(itemname, x, y);
    if (x == 0)
        return {};
    client_->SetCol(x);
    client_->SetRow(r);
    const auto parts = cellLines(client_->Utf8Value());
    // y picks the part of the cell: for the cell "a\rb", y 2 gives "b" and y 3 gives an empty
    // text.
    return size_t(y) <= parts.size() ? parts[size_t(y - 1)] : std::string();
}

std::string SpreadX::GetItemFromRow(const std::string& itemname, int32_t Row)
{
    std::optional<int32_t> r = Row;
    return GetItemFromRow(itemname, r);
}

void SpreadX::SetItemIntoRow(const std::string& itemname, Variant& itemdata, std::optional<int32_t>& Row)
{
    // Trailing half-width blanks are cut and the trimmed value is written back to the caller, even
    // when no grid is attached.
    const std::string data = RTrimAsciiBlanks(itemdata.toString());
    itemdata = Variant(data);
    if (!client_)
        return;
    const int r = resolveRow(Row);
    if (r < 1 || r > lines_) {
        ShowError("行指定エラー");
        return;
    }
    int16_t x, y;
    GetItemPosAtRow(itemname, x, y);
    if (x == 0)
        return;
    BlockScope block(client_, false);
    client_->SetCol(x);
    client_->SetRow(r);
    const auto parts = cellLines(client_->Utf8Value());
    std::string line[3];
    // Only the parts for the layout's lines are kept, then the item's line is replaced.
    for (int i = 0; i < layoutLineCount_ && size_t(i) < parts.size(); ++i)
        line[i] = parts[size_t(i)];
    line[y - 1] = data;
    const std::string value =
        line[1].empty() && line[2].empty() ? line[0] : line[0] + '\r' + line[1] + '\r' + line[2];
    client_->SetValue(QString::fromStdString(value));
}

void SpreadX::SetItemIntoRow(const std::string& itemname, const Variant& itemdata, int32_t Row)
{
    Variant d = itemdata;
    std::optional<int32_t> r = Row;
    SetItemIntoRow(itemname, d, r);
}

std::string SpreadX::GetAllItemsFromRow(std::optional<int32_t>& Row)
{
    if (!client_)
        return {};
    const int r = resolveRow(Row);
    if (r < 1 || r > lines_) {
        ShowError("行指定エラー");
        return {};
    }
    if (!layoutUsable()) {
        ShowError("行レイアウト指定エラー");
        return {};
    }
    std::string out;
    const int cols = client_->MaxCols();
    for (int line = 0; line < 3; ++line) {
        for (int c = 0; c < cols; ++c) {
            const std::string name = c < layoutCols_ ? names_[line][size_t(c)] : std::string();
            out += GetItemFromRow(name, r);
            out += '\t';
        }
        out += '\r';
    }
    return out;
}

std::string SpreadX::GetAllItemsFromRow(int32_t Row)
{
    std::optional<int32_t> r = Row;
    return GetAllItemsFromRow(r);
}

void SpreadX::SetAllItemsIntoRow(const std::string& RowData, std::optional<int32_t>& Row)
{
    if (!client_)
        return;
    const int r = resolveRow(Row);
    if (r < 1 || r > lines_) {
        ShowError("行指定エラー");
        return;
    }
    if (!layoutUsable()) {
        ShowError("行レイアウト指定エラー");
        return;
    }
    // RowData has the shape InitRowLayout reads; each item goes to the name at its line and
    // column, and items beyond the columns of both the grid and the layout are dropped.
    const auto lines = layoutLines(RowData);
    const int cols = std::min(client_->MaxCols(), layoutCols_);
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto items = layoutItems(lines[i]);
        for (size_t k = 0; k < items.size() && int(k) < cols; ++k)
            SetItemIntoRow(names_[i][k], Variant(items[k]), r);
    }
    client_->SetRowHeight(r, lineHeight_);
}

void SpreadX::SetAllItemsIntoRow(const std::string& RowData, int32_t Row)
{
    std::optional<int32_t> r = Row;
    SetAllItemsIntoRow(RowData, r);
}

std::string SpreadX::GetItemNameAtRow(int16_t x, int16_t y) const
{
    // Positions are 1-based; any position outside the layout gives an empty name.
    if (!hasLayout_ || x < 1 || x > layoutCols_ || y < 1 || y > 3)
        return {};
    return names_[y - 1][size_t(x - 1)];
}

void SpreadX::AddMultilineRow(const std::string& RowData, std::optional<int32_t> Row)
{
    // A row that cannot be added leaves row 0, so the fill reports it too.
    SetAllItemsIntoRow(RowData, AddNewRow(Row));
}

void ShowListRowLimitReached(int maxRows)
{
    // Tells the user that more than maxRows rows matched and that only the first maxRows are
    // shown.
    MsgBox("該当する明細が" + std::to_string(maxRows) + "件を超えました。\r\n先頭の" + std::to_string(maxRows) +
               "件のみ表示します。条件を絞り込んでください。",
           MsgButtons::OK, MsgIcon::Information, "情報");
}

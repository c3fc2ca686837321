// The grid control every list screen shows its rows in.
//
// A QTableView over our own table model. Screens address it the way list
// screens have always addressed a spreadsheet-like grid:
//
//   * An addressing cursor (Col, Row, Col2, Row2, BlockMode) that is NOT the
//     focus. Property writes (lock, colours, value, cell type ...) go to the
//     cell (Col, Row), or with BlockMode on to the block Col..Col2 x Row..Row2.
//     -1 as a column or row number means all columns or all rows; a setting
//     written with all rows becomes the column's default, so rows added later
//     take it too.
//   * The active cell (ActiveCol, ActiveRow) is the one with the focus; only
//     the user, Action(GridAction::ActivateCell) and SelectBlock in row mode
//     move it. Activating a cell selects nothing and keeps the selection: a
//     row is selected only by the user (click, Shift/Ctrl-click, keys) or by
//     SelectBlock and SetSelectedRows.
//   * Columns and rows are numbered from 1; row 0 is the header row (its Value
//     is the column title), column 0 the row header.
//   * MaxRows rows always exist; rows past the ones a screen uses are blank.
//
// Cell values are text. What a cell shows (Text) follows its type:
//   Edit     the value as is (a carriage return starts a new line on screen);
//   Date     value "YYYYMMDD", shown "YY/MM/DD"; a typed text that is no date
//            leaves the value blank and is shown as typed;
//   Float    value in plain form ("1234.5"), shown with the column's decimals
//            and thousands separator when switched on;
//   Integer  value in plain form;
//   ComboBox value is the 0-based index of the selected item ("" for none),
//            shown as the item's text;
//   Static   shown as is, never edited.
// Writing a value or text from code parses it by the cell type (a date takes
// "YYYYMMDD", "YYMMDD", "YY/MM/DD" or "YYYY/MM/DD"; a combo box takes an
// index or an item's text) and never raises an event. Reading never moves
// anything and never raises an event.
//
// Redraw: SetReDraw(false) stops painting and also stops telling the view
// about every single row; the view is brought up to date once when redraw is
// switched on again. This is what makes loading thousands of rows fast.
//
// Events (plain callbacks; assign the ones a screen handles):
//   OnKeyDown(keyCode, shift)      a key went down in the grid or in its cell
//                                  editor; setting keyCode to 0 drops the key.
//                                  Key codes: 8 backspace, 9 tab, 13 enter,
//                                  27 escape, 37..40 arrows, 46 delete,
//                                  letters and digits as upper-case ASCII,
//                                  112.. F1..; shift: 1 Shift, 2 Ctrl, 4 Alt.
//   OnEditMode(col, row, mode, changeMade)
//                                  mode 1 when editing of a cell starts, 0 when
//                                  it ends (changeMade: the user changed it).
//   OnChange(col, row)             the user changed a cell's text.
//   OnLeaveCell(col, row, newCol, newRow, cancel)
//   OnLeaveRow(row, rowWasLast, rowChanged, newRow, newRowIsLast, cancel)
//                                  before the active cell moves; cancel keeps
//                                  it where it is. OnLeaveRow only when the row
//                                  changes, and not when OnLeaveCell cancelled.
//   OnDblClick(col, row)           double-click; row 0 is the header row.
// Order when the user edits a cell and moves on: OnEditMode(.., 1, false)
// when the editor opens; on commit OnEditMode(.., 0, true), then OnChange;
// then OnLeaveCell, OnLeaveRow (when the row changes), and the move. A move
// started while a cell is being edited first ends the edit, so the handlers
// of OnLeaveCell always see the committed value.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GridModel;
class GridDelegate;

enum class GridCellType { Edit, Date, Float, Integer, ComboBox, Static };

enum class GridAction {
    ActivateCell,   // (Col, Row) becomes the active cell; the selection stays as it is
    SelectBlock,    // select the block (in row mode: its rows; the first becomes active)
    DeleteRow,      // delete row Row (or rows Row..Row2 in block mode); rows below move up,
                    // blank rows fill the end, MaxRows stays
    InsertRow,      // insert a blank row before Row; the last row drops off, MaxRows stays
    ClearText,      // empty the values of the block (settings stay)
    DrawBorders,    // give the block the border colour, style and type set before
    CopyBlock,      // copy the block (values and settings) to (DestCol, DestRow)
};

// OperationMode values.
constexpr int GridOpNormal = 0;
constexpr int GridOpReadOnly = 1;
constexpr int GridOpRowMode = 2;   // the user selects whole rows, several at once

// Border type bits.
constexpr int GridBorderLeft = 1, GridBorderRight = 2, GridBorderTop = 4, GridBorderBottom = 8;
constexpr int GridBorderAll = 15;
// Border styles.
constexpr int GridBorderNone = 0, GridBorderSolid = 1, GridBorderDash = 2, GridBorderDot = 3;

// One row of a bulk load (GridControl::LoadRows): its values from column 1
// on, tab-separated as a row of a clip, its text colour and the settings of
// one block of its cells.
struct GridRowLoad {
    std::string values;             // UTF-8
    QColor fore;                    // the whole row's text colour; invalid: left as it is
    int blockCol1 = 0, blockCol2 = 0;   // the block; 0: none
    bool blockLock = false;
    QColor blockBack;               // invalid: left as it is
    int blockBorderType = 0;        // border bits; 0: no border
    int blockBorderStyle = GridBorderSolid;
    QColor blockBorderColor = Qt::black;
};

// A colour written as the classic 0x00BBGGRR number (e.g. &HC0FFFF is light
// yellow). The top byte is ignored.
QColor VbColor(quint32 bgr);

class GridControl : public QTableView {
    Q_OBJECT
public:
    explicit GridControl(QWidget* parent = nullptr);
    ~GridControl() override;

    // ---- addressing cursor -------------------------------------------------
    int Col() const { return col_; }
    void SetCol(int c) { col_ = c; }
    int Row() const { return row_; }
    void SetRow(int r) { row_ = r; }
    int Col2() const { return col2_; }
    void SetCol2(int c) { col2_ = c; }
    int Row2() const { return row2_; }
    void SetRow2(int r) { row2_ = r; }
    bool BlockMode() const { return blockMode_; }
    void SetBlockMode(bool on) { blockMode_ = on; }
    int DestCol() const { return destCol_; }
    void SetDestCol(int c) { destCol_ = c; }
    int DestRow() const { return destRow_; }
    void SetDestRow(int r) { destRow_ = r; }

    // ---- size and the active cell ------------------------------------------
    int MaxCols() const;
    void SetMaxCols(int n);
    int MaxRows() const;
    void SetMaxRows(int n);
    // The focus cell; 0 when the grid has no rows (or no columns).
    int ActiveCol() const;
    int ActiveRow() const;

    // ---- settings of the current cell (Col, Row) or block -----------------
    GridCellType CellType() const;
    void SetCellType(GridCellType t);
    bool Lock() const;
    void SetLock(bool locked);
    QString Value() const;
    // Value() as UTF-8, as the cell holds it: no QString made and read.
    std::string Utf8Value() const;
    void SetValue(const QString& v);
    QString Text() const;
    void SetText(const QString& t);
    QColor BackColor() const;
    void SetBackColor(const QColor& c);   // invalid colour: the window background
    QColor ForeColor() const;
    void SetForeColor(const QColor& c);   // invalid colour: the window text colour
    // Values of the block, tab between columns, "\r\n" between rows. Writing
    // fills the block from its top-left cell; a lone "\r" stays inside a cell.
    QString Clip() const;
    void SetClip(const QString& clip);
    bool ColHidden() const;
    void SetColHidden(bool hidden);
    // Column width in half-width characters of the grid's font.
    double ColWidth(int col) const;
    void SetColWidth(int col, double chars);
    // Combo-box items joined by tabs, and the selected index (-1 for none).
    QString TypeComboBoxList() const;
    void SetTypeComboBoxList(const QString& tabJoined);
    int TypeComboBoxCurSel() const;
    void SetTypeComboBoxCurSel(int index);
    // Float cells: decimals shown, thousands separator, accepted range.
    void SetTypeFloatDecimalPlaces(int n);
    void SetTypeFloatSeparator(bool on);
    void SetTypeFloatRange(double min, double max);
    // Edit cells: at most this many characters typed (0: no limit).
    void SetTypeMaxEditLen(int n);
    void SetCellBorderColor(const QColor& c) { borderColor_ = c; }
    void SetCellBorderStyle(int style) { borderStyle_ = style; }
    void SetCellBorderType(int typeBits) { borderType_ = typeBits; }

    // ---- grid-wide settings -------------------------------------------------
    bool ReDraw() const { return redraw_; }
    void SetReDraw(bool on);
    int OperationMode() const { return opMode_; }
    void SetOperationMode(int mode);
    bool EditMode() const;
    void SetEditMode(bool on);       // on: start editing the active cell
    double RowHeight(int row) const; // pixels; rows without a height of their own give the default
    void SetRowHeight(int row, double h);
    void Refresh();

    void Action(GridAction a);

    // ---- methods ------------------------------------------------------------
    // Text of cell (col, row); false when the cell does not exist.
    bool GetText(int col, int row, QString& var) const;
    // Writes value into cell (col, row) as SetText would; never an event.
    void SetText(int col, int row, const QString& value);
    // Whether the cell is selected; in row mode col 0 or 1 asks for the row.
    bool IsSelected(int col, int row) const;
    // The rows IsSelected(1, row) reports, ascending; only the selection's
    // own rows are looked at, so a long list costs nothing extra.
    std::vector<int> SelectedRows() const;
    // Makes exactly these rows the selection (whole rows); the active cell
    // stays and no event is raised. A screen that inserts or removes rows
    // with redraw off puts the user's selection back on the same rows
    // through it: the view learns of such rows only in one step afterwards
    // and keeps the selection where it stood on the screen.
    void SetSelectedRows(const std::vector<int>& rows);
    // Writes rows firstRow, firstRow + 1, ... (which must exist) from their
    // loads in one step: each row's values as SetClip of that row writes
    // them, its text colour and its block's settings as the setters write
    // them, its height (< 0: left as it is). The view is told once: at the
    // end, or when redraw comes back on. Never an event.
    void LoadRows(int firstRow, const std::vector<GridRowLoad>& rows, double height = -1);

    // ---- events -------------------------------------------------------------
    std::function<void(int col, int row)> OnChange;
    std::function<void(int col, int row)> OnDblClick;
    std::function<void(int col, int row, int mode, bool changeMade)> OnEditMode;
    std::function<void(int col, int row, int newCol, int newRow, bool& cancel)> OnLeaveCell;
    std::function<void(int row, bool rowWasLast, bool rowChanged, int newRow, bool newRowIsLast,
                       bool& cancel)> OnLeaveRow;
    std::function<void(int& keyCode, int shift)> OnKeyDown;

    // Key code of a Qt key as OnKeyDown reports it (0 for keys it does not know).
    static int KeyCodeOf(int qtKey, const QString& text);

    // For a screen-wide key preview (InstallKeyPreview): raises OnKeyDown for
    // a key on its way to the grid ahead of the screen's key-press handler;
    // the grid then does not raise it again for the same key.
    void PreviewKeyDown(QKeyEvent* e, bool& dropped);
    void EndKeyPreview() { previewedKey_ = nullptr; }

    // Used by the cell editor: the user committed text into cell (col, row).
    void userCommit(int col, int row, const QString& typed, bool asValue);
    // Opens the list of the combo-box editor of the active cell, if open.
    void openComboList();
    // The active cell, when it is a combo-box cell the user may change:
    // starts its editing and opens its list. False for any other cell.
    // A combo-box cell shows a drop-down button; a click on it and Alt+Down
    // open the list too (and Enter into the cell, MoveNextControl).
    bool openActiveCombo();
    // The open cell editor (a QLineEdit or QComboBox), or nullptr.
    QWidget* EditorWidget() const;
    using QTableView::edit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class GridSelectionModel;
    friend class GridDelegate;
    struct Range { int c1, c2, r1, r2; bool allRows, allCols; };
    Range range() const;
    void syncView();                 // after redraw comes back on
    int charUnit() const;            // pixels of one half-width character
    void applyColumnLayout();
    bool requestMove(int newCol, int newRow);   // fires the leave events; false when cancelled
    void finishEdit();
    void moveActive(int col, int row);
    int fireKeyDown(QKeyEvent* e);

    GridModel* model_;
    GridDelegate* delegate_;
    int col_ = 1, row_ = 1, col2_ = 1, row2_ = 1;
    bool blockMode_ = false;
    int destCol_ = 1, destRow_ = 1;
    int activeCol_ = 1, activeRow_ = 1;
    bool redraw_ = true;
    int opMode_ = GridOpNormal;
    QColor borderColor_ = Qt::black;
    int borderStyle_ = GridBorderSolid;
    int borderType_ = GridBorderAll;
    bool moveApproved_ = false;      // leave events already fired for this move
    int approvedCol_ = 0, approvedRow_ = 0;
    bool rowChanged_ = false;        // the user changed a cell of the active row
    bool editing_ = false;
    bool pendingChange_ = false;
    int editCol_ = 0, editRow_ = 0;
    bool settingCurrent_ = false;    // our own code moves the view's current index
    bool structuring_ = false;       // rows are being inserted or removed
    QKeyEvent* forwardedKey_ = nullptr;
    QKeyEvent* previewedKey_ = nullptr;
    void restoreCurrent();
};

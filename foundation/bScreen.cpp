/*
 * Moves the focus on Enter and enforces per-box input rules for a Qt form. MoveNextControlFrom
 * walks the window's focus chain, steps cell by cell inside a grid, and opens combo boxes and grid
 * cells as it lands on them. Text boxes get a TextBoxInput filter that turns every typed, pasted
 * or input-method character into an int16 key code and passes it to the box's handler; that code
 * is ASCII, a single-byte kana code or a negative two-byte Shift-JIS code. The pure TextBoxState
 * functions decide each key and rewrite whole texts, and the QLineEdit overloads wrap them. Date
 * boxes on condition screens, form centring and clearing, and an application-wide key preview for
 * a screen are layered on top.
 */
#include "bScreen.h"

#include "BoxFocusRules.h"
#include "GridControl.h"
#include "MsgBox.h"
#include "SjisText.h"
#include "bDate.h"
#include "bMessage.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

// Widgets made of inner widgets (a combo box's line edit, a grid's cell
// editor) count as the one control they belong to.
bool isCompound(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QAbstractItemView*>(w);
}

// Walks up to the window and returns the outermost compound ancestor, or w itself when there is
// none; a combo's inner line edit therefore maps to the combo.
QWidget* controlOf(QWidget* w)
{
    QWidget* control = w;
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (isCompound(p))
            control = p;
    return control;
}

bool isCommandButton(const QWidget* w)
{
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w);
}

// Enter never lands on a push or tool button, even one that takes tab focus.
bool isCandidate(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !isCommandButton(w);
}

// Only these cell types are opened for typing by enterCell; other types just get the cursor.
bool enterable(GridCellType t)
{
    return t == GridCellType::ComboBox || t == GridCellType::Edit || t == GridCellType::Date
        || t == GridCellType::Integer || t == GridCellType::Float;
}

// Leaves the grid's Col/Row set to (col,row) whatever the result. The hidden flag is read with the
// row set to -1 and the row is then put back, so later calls still address the cell.
bool cellOpen(GridControl* g, int col, int row)
{
    g->SetCol(col);
    g->SetRow(row);
    if (g->Lock())
        return false;
    // A hidden column cannot be typed into, so it is passed over like a locked one.
    g->SetRow(-1);
    const bool hidden = g->ColHidden();
    g->SetRow(row);
    return !hidden;
}

void activate(GridControl* g, int col, int row)
{
    g->SetBlockMode(false);
    g->SetCol(col);
    g->SetRow(row);
    g->Action(GridAction::ActivateCell);
}

// Enter in a row-mode grid puts the cursor on row `row` and chooses that row
// alone, as the arrow keys do: the row the clerk sees highlighted is the one
// the cursor is on, so 詳細 and 確　定 act on the same row. Activating alone
// chooses nothing; a leave-cell handler that keeps the cursor where it was
// leaves the selection as well.
void chooseRow(GridControl* g, int row)
{
    activate(g, 1, row);
    if (g->ActiveRow() == row)
        g->SetSelectedRows({row});
    g->openActiveCombo();
}

// Moves the cursor and, if it really arrived, opens the cell: a combo cell drops down, and any
// other enterable type goes into edit mode.
void enterCell(GridControl* g, int col, int row)
{
    activate(g, col, row);
    if (g->ActiveCol() != col || g->ActiveRow() != row)
        return;   // a leave-cell handler kept the cursor where it was
    // Col/Row are set again because CellType reads the addressed cell, and the activation may have
    // left other values there.
    g->SetCol(col);
    g->SetRow(row);
    if (!enterable(g->CellType()))
        return;
    if (!g->openActiveCombo())
        g->SetEditMode(true);
}

// Step inside a grid; true when the Enter key has been dealt with there.
bool moveInsideGrid(GridControl* g)
{
    // Returns false when Enter should leave the grid for the next control. Example: 3 columns,
    // cursor at (2,1), column 3 locked: column 3 fails, then row 2 is scanned from column 1.
    const int maxRows = g->MaxRows(), maxCols = g->MaxCols();
    if (maxRows < 1 || maxCols < 1)
        return false;
    const int ar = g->ActiveRow(), ac = g->ActiveCol();
    // In row mode the cursor goes down one row, and Enter on the last row leaves the grid.
    if (g->OperationMode() == GridOpRowMode) {
        if (ar >= maxRows)
            return false;
        chooseRow(g, ar + 1);
        return true;
    }
    // At or past the last column, only the following row is searched. If none of its cells is
    // open, Enter is still taken, so it does not jump further down.
    if (ac >= maxCols) {
        if (ar < maxRows) {
            for (int c = 1; c <= maxCols; ++c)
                if (cellOpen(g, c, ar + 1)) {
                    enterCell(g, c, ar + 1);
                    return true;
                }
            return true;   // only the very next row is tried; the cursor stays
        }
        // Last column of the last row: the cell goes into edit mode and the focus moves on.
        g->SetEditMode(true);
        return false;
    }
    // Open cells to the right of the cursor on the same row come first.
    for (int c = ac + 1; c <= maxCols; ++c)
        if (cellOpen(g, c, ar)) {
            enterCell(g, c, ar);
            return true;
        }
    // Later rows are scanned from column 1. When nothing is open, false sends the focus out of the
    // grid without touching the cursor.
    if (ar < maxRows) {
        for (int r = ar + 1; r <= maxRows; ++r)
            for (int c = 1; c <= maxCols; ++c)
                if (cellOpen(g, c, r)) {
                    enterCell(g, c, r);
                    return true;
                }
        return false;
    }
    // Last row with no open cell to the right: the current cell is activated again for editing and
    // the focus moves on.
    activate(g, ac, ar);
    g->SetEditMode(true);
    return false;
}

void enterGrid(GridControl* g)
{
    if (g->MaxRows() < 1 || g->MaxCols() < 1)
        return;
    if (g->OperationMode() == GridOpRowMode) {
        // Also when Enter leaves the last row and comes back round to the
        // first: the first row is chosen as every further one is.
        chooseRow(g, 1);
        return;
    }
    // First open cell in reading order. If the grid has none, the cursor is left where the
    // cellOpen probes put it.
    for (int r = 1; r <= g->MaxRows(); ++r)
        for (int c = 1; c <= g->MaxCols(); ++c)
            if (cellOpen(g, c, r)) {
                enterCell(g, c, r);
                return;
            }
}

} // namespace

// Works from whatever widget has the application focus; nothing happens when none has it.
void MoveNextControl()
{
    MoveNextControlFrom(QApplication::focusWidget());
}

// Enter on a button is left alone. A grid first tries to keep the step inside itself, and only
// then does the focus leave for the next candidate in tab order.
void MoveNextControlFrom(QWidget* focused)
{
    if (!focused)
        return;
    QWidget* current = controlOf(focused);
    if (isCommandButton(current))
        return;
    if (auto* g = qobject_cast<GridControl*>(current); g && moveInsideGrid(g))
        return;

    // The form's controls in tab order.
    QWidget* form = current->window();
    std::vector<QWidget*> controls;
    int at = -1;
    QWidget* w = form->nextInFocusChain();
    // The guard caps the walk at 100000 widgets, so a focus chain that never comes back to the
    // form still ends.
    for (int guard = 0; w && w != form && guard < 100000; ++guard, w = w->nextInFocusChain()) {
        // Inner parts of compound controls and widgets of other windows are skipped, so each
        // control appears once.
        if (controlOf(w) != w || w->window() != form)
            continue;
        if (w == current)
            at = int(controls.size());
        controls.push_back(w);
    }
    const int n = int(controls.size());
    QWidget* next = nullptr;
    // Starts just after the current control and wraps round. With n=4 and at=3 the order is
    // 0,1,2,3, so the current control itself is tried last. If the current control is not in the
    // list, at=-1 makes the search start at index 0.
    for (int i = 1; i <= n && !next; ++i) {
        QWidget* c = controls[size_t((at + i + n) % n)];
        if (isCandidate(c))
            next = c;
    }
    if (!next)
        return;
    next->setFocus(Qt::TabFocusReason);
    // A null focus widget (the window not active, say) is not treated as a refusal, and the popup
    // or grid entry still runs.
    if (QApplication::focusWidget() && controlOf(QApplication::focusWidget()) != next)
        return;   // the control refused the focus
    if (auto* combo = qobject_cast<QComboBox*>(next))
        combo->showPopup();
    else if (auto* g = qobject_cast<GridControl*>(next))
        enterGrid(g);
}

// ===========================================================================
// Input discipline
// ===========================================================================

namespace {

// Several characters that arrive together (a paste, an input-method commit)
// beep once at most.
int beepScopeDepth = 0;
bool beepedInScope = false;

// The outermost scope clears the flag, and nested scopes (paste inside feed) share it, so one
// paste beeps once.
struct BeepOnce {
    BeepOnce()
    {
        if (beepScopeDepth++ == 0)
            beepedInScope = false;
    }
    ~BeepOnce() { --beepScopeDepth; }
    BeepOnce(const BeepOnce&) = delete;
    BeepOnce& operator=(const BeepOnce&) = delete;
};

// Outside any BeepOnce scope every refusal beeps.
void refuseBeep()
{
    if (beepScopeDepth > 0) {
        if (beepedInScope)
            return;
        beepedInScope = true;
    }
    Beep();
}

std::u32string toU32(const std::string& s)
{
    std::u32string out;
    for (std::size_t i = 0; i < s.size();)
        out += Utf8Next(s, i);
    return out;
}

std::string fromU32(const std::u32string& s)
{
    std::string out;
    for (char32_t c : s)
        Utf8Append(out, c);
    return out;
}

std::string utf8Of(char32_t c)
{
    return fromU32(std::u32string(1, c));
}

// Converts a UTF-16 index into a count of code points; a surrogate pair counts as one character.
int charCount(const QString& s, int utf16Pos)
{
    return int(QStringView(s).left(utf16Pos).toUcs4().size());
}

// Converts a code-point count back into a UTF-16 index, clamped to the string's end. A lone high
// surrogate at the end counts as one unit.
int utf16Pos(const QString& s, int charPos)
{
    int pos = 0;
    for (int i = 0; i < charPos && pos < s.size(); ++i)
        pos += (s[pos].isHighSurrogate() && pos + 1 < s.size()) ? 2 : 1;
    return pos;
}

// A blank list, empty or all spaces, means any character is allowed.
void allowedCheck(int16_t& key, const std::string& allowed)
{
    if (!IsBlankAllowedList(allowed))
        AllowedKeyPress(key, allowed);
}

bool isDigitKey(int16_t k) { return k >= '0' && k <= '9'; }

// Drops characters from the end until SjisByteLen of the rest fits byteLimit; a limit of 0 or less
// cuts nothing. The allowed list is then applied to the remainder.
void cutAndFilter(TextBoxState& box, std::u32string r, int byteLimit, const std::string& allowed)
{
    const int caret = box.selStart;
    if (byteLimit > 0)
        while (!r.empty() && SjisByteLen(fromU32(r)) > byteLimit)
            r.pop_back();
    std::string out = fromU32(r);
    if (!IsBlankAllowedList(allowed))
        out = FilterAllowed(out, allowed);
    box.text = out;
    // The caret keeps its old character index, clamped to the new length. The selection is always
    // cleared.
    box.selStart = std::min(caret, Utf8CharCount(out));
    box.selLength = 0;
}

// Writes only when the text differs, so an unchanged box keeps its caret and emits no textChanged.
void setBoxText(QLineEdit* box, const std::string& text)
{
    const QString t = QString::fromStdString(text);
    if (box->text() != t)
        box->setText(t);
}

} // namespace

// Builds the key code that the filters work on. ASCII keeps its value.
int16_t KeyCodeOf(char32_t c)
{
    if (c < 0x80)
        return int16_t(c);
    // Half-width katakana maps in order onto single-byte codes: U+FF61 gives 0xA1 and U+FF9F gives
    // 0xDF.
    if (c >= 0xFF61 && c <= 0xFF9F)
        return int16_t(0xA1 + (c - 0xFF61));
    const std::string sj = ToSjis(utf8Of(c));
    if (sj.size() != 2)
        return int16_t(0x8148);   // no two-byte form: counted as the full-width "？"
    // Shift-JIS lead bytes have the top bit set, so a two-byte code is negative as int16_t;
    // IsDoubleByteKey relies on that.
    return int16_t(uint16_t((uint8_t(sj[0]) << 8) | uint8_t(sj[1])));
}

// Inverse of KeyCodeOf. Zero, 0x80 to 0xA0 and positive codes above 0xDF give an empty string.
std::string KeyChar(int16_t keyCode)
{
    if (keyCode > 0 && keyCode < 0x80)
        return std::string(1, char(keyCode));
    if (keyCode >= 0xA1 && keyCode <= 0xDF)
        return FromSjis(std::string(1, char(keyCode)));
    if (keyCode < 0) {
        const auto u = uint16_t(keyCode);
        return FromSjis(std::string{char(u >> 8), char(u & 0xFF)});
    }
    // An empty result makes AllowedKeyPress refuse the key.
    return {};
}

bool IsDoubleByteKey(int16_t keyCode) { return keyCode < 0; }

// Empty counts as blank, since find_first_not_of then finds nothing.
bool IsBlankAllowedList(const std::string& allowed)
{
    return allowed.find_first_not_of(' ') == std::string::npos;
}

// Sets the code to 0 (refused) unless its character occurs in the list. A code that is already 0
// is left as it is.
void AllowedKeyPress(int16_t& keyCode, const std::string& allowed)
{
    if (keyCode == 0)
        return;
    const std::string ch = KeyChar(keyCode);
    if (ch.empty() || allowed.find(ch) == std::string::npos)
        keyCode = 0;
}

// Keeps a character only when its UTF-8 bytes occur in the list.
std::string FilterAllowed(const std::string& text, const std::string& allowed)
{
    std::u32string out;
    for (char32_t c : toU32(text))
        if (allowed.find(utf8Of(c)) != std::string::npos)
            out.push_back(c);
    return fromU32(out);
}

// Removes every character for which IsSingleByteChar is false, then applies the allowed list when
// it is not blank.
std::string StripDoubleByteText(const std::string& text, const std::string& allowed)
{
    std::u32string out;
    for (char32_t c : toU32(text))
        if (IsSingleByteChar(c))
            out.push_back(c);
    std::string r = fromU32(out);
    return IsBlankAllowedList(allowed) ? r : FilterAllowed(r, allowed);
}

// Reformats a number for editing, keeping as many decimals as the text had after its dot. Blank
// text gives "0", and text that is not a number comes back trimmed.
std::string NumberEditForm(const std::string& text)
{
    const int length = Utf8CharCount(text);
    const auto dot = toU32(text).find(U'.');
    const int point = dot == std::u32string::npos ? 0 : int(dot) + 1;
    const std::string trimmed = TrimAsciiBlanks(text);
    if (trimmed.empty())
        return "0";
    QString number = QString::fromStdString(trimmed);
    number.remove(u',');
    static const QRegularExpression numeric(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!numeric.match(number).hasMatch())
        return trimmed;   // not a number: left as it is
    const double v = number.toDouble();
    // Example: "1,234.50" has length 8 and point 6, so 2 decimals; "1234.50" is formatted to
    // "1234.50", and trailing zeros make it "1234.5".
    const int decimals = point ? std::max(length - point, 0) : 0;
    QString out = QString::number(v, 'f', decimals);
    if (point) {
        if (out.contains(u'.')) {
            // The dot stops the chopping, so "10.0" becomes "10." and whole-number digits are
            // never cut. A text like "12." has no decimals and gets its dot back below.
            while (out.endsWith(u'0'))
                out.chop(1);
        } else {
            out += u'.';
        }
    }
    // A minus with no nonzero digit is dropped, so "-0.00" ends as "0." and not "-0.".
    if (out.startsWith(u'-') && !out.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        out.remove(0, 1);
    return out.toStdString();
}

// Digits pass through the allowed list, backspace always passes, and any other key is refused,
// Enter and Ctrl+letter included.
void NumberKeyPress(const TextBoxState& box, int16_t& keyCode, const std::string& allowed)
{
    if (isDigitKey(keyCode)) {
        allowedCheck(keyCode, allowed);
    } else if (keyCode == 8) {
        return;
    } else if (keyCode == '.') {
        if (box.text.find('.') != std::string::npos)
            keyCode = 0;
        else
            allowedCheck(keyCode, allowed);
    } else if (keyCode == '+' || keyCode == '-') {
        const bool bothSigns = box.text.find('+') != std::string::npos && box.text.find('-') != std::string::npos;
        // A sign is taken only at the very start, and not once the text holds both a plus and a
        // minus.
        if (bothSigns || box.selStart != 0)
            keyCode = 0;
        else
            allowedCheck(keyCode, allowed);
    } else {
        keyCode = 0;
    }
}

// Only digits and backspace. In mode 0 at most 4 characters may remain, and in mode 1 at most 6;
// other modes have no count limit here.
void DateKeyPress(const TextBoxState& box, int mode, int16_t& keyCode, const std::string& allowed)
{
    if (!isDigitKey(keyCode)) {
        if (keyCode != 8)
            keyCode = 0;
        return;
    }
    // rest counts what stays after a selection is typed over. Example: mode 1, "250101" with 2
    // characters selected gives rest 4, so the digit is taken.
    const int rest = Utf8CharCount(box.text) - box.selLength;
    if ((mode == 0 && rest >= 4) || (mode == 1 && rest >= 6)) {
        keyCode = 0;
        return;
    }
    allowedCheck(keyCode, allowed);
}

// byteLimit 0 means no limit. Refuses with a beep when the key would not fit.
void LimitKeyPress(const TextBoxState& box, int16_t& keyCode, int byteLimit, const std::string& allowed)
{
    if (keyCode == 8 || byteLimit == 0)
        return;
    const int bytes = SjisByteLen(box.text);
    const int k = IsDoubleByteKey(keyCode) ? 1 : 0;
    // A double-byte key needs one byte more. Example: limit 8 and 7 bytes used: a single-byte key
    // gives 7 and is taken, filling the box; a double-byte key gives 8 and is refused.
    if (bytes - box.selLength + k >= byteLimit) {
        refuseBeep();
        keyCode = 0;
    }
    allowedCheck(keyCode, allowed);
}

// Code 22 is Ctrl+V, as mapped by onKey and paste.
void SingleByteKeyPress(int16_t& keyCode, const std::string& allowed)
{
    if (keyCode == 22) {
        const std::string clip = ClipboardText();
        // A byte length above the character count means the clipboard holds a double-byte
        // character, and the whole paste is refused.
        if (SjisByteLen(clip) != Utf8CharCount(clip))
            keyCode = 0;
        allowedCheck(keyCode, allowed);
        return;
    }
    if (keyCode == 8)
        return;
    if (IsDoubleByteKey(keyCode))
        keyCode = 0;
    allowedCheck(keyCode, allowed);
}

// Whole-text counterpart of SingleByteKeyPress, for text that got in without a key: double-byte
// characters are removed, then the text is cut to the limit and filtered.
void SingleByteChange(TextBoxState& box, int byteLimit, const std::string& allowed)
{
    std::u32string r;
    for (char32_t c : toU32(box.text))
        if (IsSingleByteChar(c))
            r.push_back(c);
    cutAndFilter(box, std::move(r), byteLimit, allowed);
}

void LimitChange(TextBoxState& box, int byteLimit, const std::string& allowed)
{
    cutAndFilter(box, toU32(box.text), byteLimit, allowed);
}

// ---- widgets ----------------------------------------------------------------

TextBoxState StateOf(const QLineEdit* box)
{
    // Positions are given in code points, not UTF-16 units. Without a selection, selStart is the
    // caret and selLength stays at its default.
    TextBoxState s;
    const QString t = box->text();
    s.text = t.toStdString();
    if (box->hasSelectedText()) {
        s.selStart = charCount(t, box->selectionStart());
        s.selLength = int(box->selectedText().toUcs4().size());
    } else {
        s.selStart = charCount(t, box->cursorPosition());
    }
    s.locked = box->isReadOnly();
    return s;
}

// Kept as a dynamic property and not as QLineEdit::maxLength; TextBoxMaxLength returns 0 when it
// was never set.
void SetTextBoxMaxLength(QLineEdit* box, int bytes) { box->setProperty("qvByteLimit", bytes); }

int TextBoxMaxLength(const QLineEdit* box) { return box->property("qvByteLimit").toInt(); }

// Replaces the displayed form with NumberEditForm's editing form, so blank text shows "0".
void NumberGotFocus(QLineEdit* box) { setBoxText(box, NumberEditForm(box->text().toStdString())); }

void NumberKeyPress(QLineEdit* box, int16_t& keyCode, const std::string& allowed)
{
    NumberKeyPress(StateOf(box), keyCode, allowed);
}

void DateGotFocus(QLineEdit* box, int mode)
{
    if (!box->isReadOnly())
        setBoxText(box, DateDelSlash(box->text().toStdString(), mode));
}

void DateLostFocus(QLineEdit* box, int mode)
{
    if (!box->isReadOnly())
        setBoxText(box, DateAddSlash(box->text().toStdString(), mode));
}

void DateKeyPress(QLineEdit* box, int mode, int16_t& keyCode, const std::string& allowed)
{
    DateKeyPress(StateOf(box), mode, keyCode, allowed);
}

void LimitKeyPress(QLineEdit* box, int16_t& keyCode, int byteLimit, const std::string& allowed)
{
    LimitKeyPress(StateOf(box), keyCode, byteLimit, allowed);
}

namespace {

// Runs a TextBoxState filter and writes back only when the text changed. The caret goes to the
// filter's selStart, converted to UTF-16.
template <class Filter>
void changeBox(QLineEdit* box, Filter filter)
{
    TextBoxState s = StateOf(box);
    const std::string before = s.text;
    filter(s);
    if (s.text == before)
        return;
    const QString t = QString::fromStdString(s.text);
    box->setText(t);
    box->setCursorPosition(utf16Pos(t, s.selStart));
}

} // namespace

void SingleByteChange(QLineEdit* box, int byteLimit, const std::string& allowed)
{
    changeBox(box, [&](TextBoxState& s) { SingleByteChange(s, byteLimit, allowed); });
}

void LimitChange(QLineEdit* box, int byteLimit, const std::string& allowed)
{
    changeBox(box, [&](TextBoxState& s) { LimitChange(s, byteLimit, allowed); });
}

// With a grid, the open line-edit editor is cleaned if there is one; otherwise the stored text of
// the active cell is, when a row is active.
void StripDoubleByte(QWidget* control, const std::string& allowed)
{
    if (auto* grid = qobject_cast<GridControl*>(control)) {
        if (auto* ed = qobject_cast<QLineEdit*>(grid->EditorWidget())) {
            setBoxText(ed, StripDoubleByteText(ed->text().toStdString(), allowed));
            return;
        }
        // Without an active row there is no cell to address.
        if (grid->ActiveRow() < 1)
            return;
        grid->SetCol(grid->ActiveCol());
        grid->SetRow(grid->ActiveRow());
        const std::string t = grid->Text().toStdString();
        const std::string r = StripDoubleByteText(t, allowed);
        if (r != t)
            grid->SetText(QString::fromStdString(r));
        return;
    }
    if (auto* box = qobject_cast<QLineEdit*>(control))
        setBoxText(box, StripDoubleByteText(box->text().toStdString(), allowed));
}

// Only when editMode is 0 and something changed: an unlocked date cell loses one trailing slash.
void GridDateEditEnd(GridControl* grid, int col, int row, int editMode, bool changeMade)
{
    if (!grid || editMode != 0 || !changeMade)
        return;
    grid->SetCol(col);
    grid->SetRow(row);
    if (grid->Lock())
        return;
    if (grid->CellType() != GridCellType::Date)
        return;
    QString t = grid->Text();
    if (t.endsWith(u'/')) {
        t.chop(1);
        grid->SetText(t);
    }
}

// Uses the frame geometry, so the title bar counts. Example: area 1920x1040 at (0,0) and frame
// 800x600 give (560,220). Without a usable primary screen the form goes to (0,0).
void CenterForm(QWidget* screen)
{
    if (!screen)
        return;
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect area = primary ? primary->availableGeometry() : QRect();
    if (!area.isValid()) {
        screen->move(0, 0);
        return;
    }
    const QRect outer = screen->frameGeometry();
    screen->move(area.left() + (area.width() - outer.width()) / 2,
                 area.top() + (area.height() - outer.height()) / 2);
}

// Line edits inside combo or spin boxes are skipped, so those controls keep their text. Every
// plain or rich text edit is cleared.
void ClearTextBoxes(QWidget* screen)
{
    if (!screen)
        return;
    for (QLineEdit* box : screen->findChildren<QLineEdit*>())
        if (controlOf(box) == box)
            box->clear();
    for (QPlainTextEdit* box : screen->findChildren<QPlainTextEdit*>())
        box->clear();
    for (QTextEdit* box : screen->findChildren<QTextEdit*>())
        box->clear();
}

namespace {

// Set on a condition date box while the text it holds is a wrong date the
// user has been told of (SearchDatesHold); any change of the text clears it.
constexpr const char* kToldWrongDate = "qvToldWrongDate";

// Marks the box as told before the message shows, so SearchDatesHold does not repeat it.
void TellWrongSearchDate(QLineEdit* box)
{
    box->setProperty(kToldWrongDate, true);
    ShowMsg(8);
}

// The focus rules of a condition screen's date boxes (WatchSearchDateBoxes).
class SearchDateBoxes : public BoxFocusRules {
public:
    SearchDateBoxes(QWidget* screen, const QWidget* exitButton)
        : BoxFocusRules(
              screen, [](QLineEdit* box) { DateGotFocus(box, DateModeYYMMDD); },
              [this](QLineEdit* box, QWidget* next) { left(box, next); }),
          exitButton_(exitButton)
    {
    }

private:
    // A blank box passes and a valid date gets its slashes back. Otherwise the focus is sent back
    // through FocusBack and the user is told.
    void left(QLineEdit* box, const QWidget* next)
    {
        // Leaving for 戻 る checks nothing: the user is on the way out.
        if (exitButton_ && next == exitButton_)
            return;
        const std::string text = box->text().toStdString();
        if (text.find_first_not_of(' ') == std::string::npos)
            return;
        if (IsSearchDateText(text)) {
            DateLostFocus(box, DateModeYYMMDD);
            return;
        }
        FocusBack(box);
        TellWrongSearchDate(box);
    }

    const QWidget* exitButton_;
};

} // namespace

// Each box takes at most 8 bytes of digits. The byte check runs first, and the date check only
// runs on a key it let through.
void WatchSearchDateBoxes(QWidget* screen, std::initializer_list<QLineEdit*> boxes, const QWidget* exitButton)
{
    auto* rules = new SearchDateBoxes(screen, exitButton);
    for (QLineEdit* box : boxes) {
        SetTextBoxMaxLength(box, 8);
        InstallKeyPress(box, [](QLineEdit* b, int16_t& k) {
            LimitKeyPress(b, k, 8, "");
            if (k != 0)
                DateKeyPress(b, DateModeYYMMDD, k, "");
        });
        rules->Watch(box);
        // Any edit withdraws the told mark, so a new wrong date is reported again.
        QObject::connect(box, &QLineEdit::textChanged, box, [box] { box->setProperty(kToldWrongDate, QVariant()); });
    }
}

// Blank counts as valid. Otherwise slashes are removed and the century added before IsDate8 checks
// for an 8-digit date.
bool IsSearchDateText(const std::string& text)
{
    return text.find_first_not_of(' ') == std::string::npos ||
           IsDate8(AddCentury(DateDelSlash(text, DateModeYYMMDD)));
}

// True when every box is blank or a valid date. Otherwise one wrong box gets the focus and the
// message, and false is returned.
bool SearchDatesHold(std::initializer_list<QLineEdit*> boxes)
{
    // The box the user is in: its window's focus widget, which it stays
    // while a message box has the activation (and the application's focus
    // widget is none).
    const auto userIn = [](const QLineEdit* box) { return box->window()->focusWidget() == box; };
    // The box the user is in comes first: sending the focus from it to
    // another wrong box would have its leave rule refuse it once more.
    QLineEdit* wrong = nullptr;
    // Example: A and B both wrong with the user in B: A is taken first, then B replaces it and
    // ends the loop.
    for (QLineEdit* box : boxes) {
        if (IsSearchDateText(box->text().toStdString()))
            continue;
        if (!wrong || userIn(box))
            wrong = box;
        if (userIn(box))
            break;
    }
    if (!wrong)
        return true;
    // Already told when its leave rule refused it, so the message is not shown twice.
    if (userIn(wrong)) {
        if (!wrong->property(kToldWrongDate).toBool())
            TellWrongSearchDate(wrong);
        return false;
    }
    wrong->setFocus(Qt::OtherFocusReason);
    TellWrongSearchDate(wrong);
    return false;
}

// Enter on a push button clicks it; elsewhere it moves the focus. The key is consumed either way.
void ConditionScreenEnter(int16_t& keyAscii)
{
    if (keyAscii != 13)
        return;
    if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget())) {
        keyAscii = 0;
        b->click();
        return;
    }
    MoveNextControl();
    keyAscii = 0;
}

// ---- the event filter --------------------------------------------------------

namespace {

// One per line edit, as its child. It routes typed keys, pastes, input-method commits and
// context-menu pastes through keyPress, and runs the focus hooks.
class TextBoxInput : public QObject {
public:
    explicit TextBoxInput(QLineEdit* box) : QObject(box), box_(box)
    {
        box->installEventFilter(this);
        // With drops off, no text can arrive by drag and drop, which would never pass keyPress.
        box->setAcceptDrops(false);
    }

    KeyPressHandler keyPress;
    std::function<void(QLineEdit*)> focusIn, focusOut;

    // Reuses the existing filter, so repeated installs change handlers instead of stacking
    // filters.
    static TextBoxInput* of(QLineEdit* box)
    {
        for (QObject* child : box->children())
            if (auto* f = dynamic_cast<TextBoxInput*>(child))
                return f;
        return new TextBoxInput(box);
    }

    // Characters one at a time through the key handler. A control
    // character that comes with the text is no key (a pasted Escape or
    // backspace must not act as one) and has no place in a stored text: it
    // goes in as a space, as the kanji remark's own paste does.
    void feed(const QString& text)
    {
        BeepOnce once;
        std::string line = text.toStdString();
        // Only the text before the first line break is used.
        line = BlankControlBytes(line.substr(0, line.find_first_of("\r\n")));
        for (char32_t c : QString::fromStdString(line).toUcs4()) {
            const int16_t original = KeyCodeOf(c);
            int16_t code = original;
            keyPress(box_, code);
            if (code == 0 || box_->isReadOnly())
                continue;
            // If the handler kept the code, the character itself is inserted. A character that
            // fell back to the "？" code therefore still goes in as itself; a changed code inserts
            // its own character.
            box_->insert(code == original ? QString::fromUcs4(&c, 1) : QString::fromStdString(KeyChar(code)));
        }
    }

    // The handler sees code 22 first. It may refuse the paste, replace it with one character, or
    // let the clipboard go through character by character.
    void paste()
    {
        BeepOnce once;
        int16_t code = 22;
        keyPress(box_, code);
        if (code == 0)
            return;
        if (code != 22) {
            if (!box_->isReadOnly())
                box_->insert(QString::fromStdString(KeyChar(code)));
            return;
        }
        feed(QString::fromStdString(ClipboardText()));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != box_)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
            // Without a handler every key reaches the box unfiltered.
            return keyPress && onKey(static_cast<QKeyEvent*>(e));
        case QEvent::InputMethod: {
            auto* im = static_cast<QInputMethodEvent*>(e);
            if (!keyPress || im->commitString().isEmpty())
                return false;
            const QString commit = im->commitString();
            // The composition ends as it would; the committed text comes
            // through the handler instead.
            QInputMethodEvent rest(im->preeditString(), im->attributes());
            // The replacement range is kept, so the box handles preedit and replacement as usual
            // while inserting nothing.
            rest.setCommitString(QString(), im->replacementStart(), im->replacementLength());
            QCoreApplication::sendEvent(box_, &rest);
            feed(commit);
            return true;
        }
        case QEvent::ContextMenu: {
            if (!keyPress)
                return false;
            std::unique_ptr<QMenu> menu(box_->createStandardContextMenu());
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String("edit-paste")) {
                    // The paste action's own connection is removed, so only the filtered paste
                    // runs.
                    a->disconnect();
                    connect(a, &QAction::triggered, this, [this] { paste(); });
                }
            menu->exec(static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
        // Focus events still reach the box after the hooks run.
        case QEvent::FocusIn:
            if (focusIn)
                focusIn(box_);
            return false;
        case QEvent::FocusOut:
            if (focusOut)
                focusOut(box_);
            return false;
        default:
            return false;
        }
    }

private:
    // Returns true when the key is consumed. Keys with no text, such as arrows or function keys,
    // go to the box untouched.
    bool onKey(QKeyEvent* k)
    {
        if (k->matches(QKeySequence::Paste)
            || (k->key() == Qt::Key_Insert && (k->modifiers() & Qt::ShiftModifier))) {
            paste();
            return true;
        }
        // Esc is the window's key: it presses the screen's cancel button
        // from every box. The key filters would drop it with every other
        // key they refuse (a date box takes digits only, a full box takes
        // nothing), so it goes past them to the box, which hands it on.
        if (k->key() == Qt::Key_Escape)
            return false;
        const auto mods = k->modifiers();
        int16_t code = 0;
        // Ctrl+A to Ctrl+Z become codes 1 to 26, so Ctrl+V is 22.
        if ((mods & Qt::ControlModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
            code = int16_t(k->key() - Qt::Key_A + 1);
        else if (k->key() == Qt::Key_Backspace)
            code = 8;
        else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            code = 13;
        if (code) {
            keyPress(box_, code);
            // Only a zeroed code stops the key; another nonzero code does not change what the box
            // does.
            return code == 0;
        }
        if (mods & Qt::ControlModifier)
            return false;
        const QString t = k->text();
        if (t.isEmpty())
            return false;
        // Alt and Meta combinations are the window's (its shortcuts have
        // already been offered them); the box itself would insert their
        // letter past the rule, a letter into a date box say.
        if (mods & (Qt::AltModifier | Qt::MetaModifier))
            return true;
        // A text with a control character (Tab, say) goes to the box unfiltered.
        for (QChar ch : t)
            if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
                return false;
        feed(t);
        return true;
    }

    QLineEdit* box_;
};

} // namespace

// A null box is ignored. A second call replaces the earlier handler.
void InstallKeyPress(QLineEdit* box, KeyPressHandler handler)
{
    if (box)
        TextBoxInput::of(box)->keyPress = std::move(handler);
}

// Sets the byte limit and installs the key filter, text-change filter and focus hooks the rule
// names. A None key filter leaves any earlier handler in place.
void ApplyTextBoxRule(QLineEdit* box, const TextBoxRule& rule)
{
    if (!box)
        return;
    SetTextBoxMaxLength(box, rule.byteLimit);
    TextBoxInput* input = TextBoxInput::of(box);
    if (rule.key != TextKeyFilter::None) {
        input->keyPress = [rule](QLineEdit* b, int16_t& k) {
            switch (rule.key) {
            case TextKeyFilter::Number: NumberKeyPress(b, k, rule.allowed); break;
            case TextKeyFilter::Date: DateKeyPress(b, rule.dateMode, k, rule.allowed); break;
            case TextKeyFilter::Limit: LimitKeyPress(b, k, rule.byteLimit, rule.allowed); break;
            case TextKeyFilter::SingleByte: SingleByteKeyPress(k, rule.allowed); break;
            case TextKeyFilter::Allowed:
                // Editing keys (backspace, Enter, Ctrl+letter) are not characters of the list.
                if (k >= 32 || k < 0)
                    allowedCheck(k, rule.allowed);
                break;
            case TextKeyFilter::None: break;
            }
        };
    }
    if (rule.change != TextChangeFilter::None) {
        // Guards against re-entry: the rewrite's setText emits textChanged again, and the nested
        // call would otherwise run the filter inside itself.
        auto busy = std::make_shared<bool>(false);
        QObject::connect(box, &QLineEdit::textChanged, box, [box, rule, busy] {
            if (*busy)
                return;
            *busy = true;
            if (rule.change == TextChangeFilter::SingleByte)
                SingleByteChange(box, rule.byteLimit, rule.allowed);
            else
                LimitChange(box, rule.byteLimit, rule.allowed);
            *busy = false;
        });
    }
    // A number box shows its editing form on focus and only when editable. A date box drops its
    // slashes on focus and adds them back on leaving.
    if (rule.focus == TextFocusForm::Number) {
        input->focusIn = [](QLineEdit* b) {
            if (!b->isReadOnly())
                NumberGotFocus(b);
        };
    } else if (rule.focus == TextFocusForm::Date) {
        const int mode = rule.dateMode;
        input->focusIn = [mode](QLineEdit* b) { DateGotFocus(b, mode); };
        input->focusOut = [mode](QLineEdit* b) { DateLostFocus(b, mode); };
    }
}

// ---- key preview --------------------------------------------------------------

namespace {

// Gives the ASCII-style code the screen's keyPress handler expects, or 0 for a key that has none.
int16_t asciiOf(const QKeyEvent* k)
{
    if ((k->modifiers() & Qt::ControlModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
        return int16_t(k->key() - Qt::Key_A + 1);
    switch (k->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    // Other keys with Ctrl, Alt or Meta have no code.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const QList<uint> ucs = k->text().toUcs4();
    if (ucs.isEmpty() || ucs.front() < 0x20 || ucs.front() == 0x7F)
        return 0;
    return KeyCodeOf(char32_t(ucs.front()));
}

// Installed on the application but acting only on keys sent to the focus widget inside its screen.
// It offers each key to keyDown, then to a grid's own preview, then to keyPress; a zeroed code or
// a dropped key stops the event.
class KeyPreviewFilter : public QObject {
public:
    KeyPreviewFilter(QWidget* screen, KeyPreview h) : QObject(screen), screen_(screen), h_(std::move(h))
    {
        // As the screen's child, the filter is deleted with the screen, and Qt then stops calling
        // it.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        // Once per key: when it reaches the focus widget, not again while it
        // travels up to the parents.
        if (w != QApplication::focusWidget() || (w != screen_ && !screen_->isAncestorOf(w)))
            return false;
        // The grid from the previous key gets its EndKeyPreview only when the next key arrives.
        if (lastGrid_) {
            lastGrid_->EndKeyPreview();
            lastGrid_ = nullptr;
        }
        auto* k = static_cast<QKeyEvent*>(e);
        int code = GridControl::KeyCodeOf(k->key(), k->text());
        if (h_.keyDown && code) {
            // Modifier bits: 1 Shift, 2 Ctrl, 4 Alt.
            int shift = 0;
            if (k->modifiers() & Qt::ShiftModifier) shift |= 1;
            if (k->modifiers() & Qt::ControlModifier) shift |= 2;
            if (k->modifiers() & Qt::AltModifier) shift |= 4;
            h_.keyDown(code, shift);
            if (code == 0)
                return true;
        }
        if (auto* g = qobject_cast<GridControl*>(controlOf(w))) {
            bool dropped = false;
            g->PreviewKeyDown(k, dropped);
            lastGrid_ = g;
            if (dropped)
                return true;
        }
        if (h_.keyPress) {
            // Keys with no ASCII code are not offered to keyPress.
            int16_t ascii = asciiOf(k);
            if (ascii) {
                h_.keyPress(ascii);
                if (ascii == 0)
                    return true;
            }
        }
        return false;
    }

private:
    QWidget* screen_;
    KeyPreview h_;
    // QPointer clears itself if the grid is deleted between keys.
    QPointer<GridControl> lastGrid_;
};

} // namespace

// Nothing is installed without a screen or an application object.
void InstallKeyPreview(QWidget* screen, KeyPreview handlers)
{
    if (screen && qApp)
        new KeyPreviewFilter(screen, std::move(handlers));
}

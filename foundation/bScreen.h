// Screen helpers every form uses: the Enter key that walks the form, and
// the input discipline of text boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

class GridControl;
class QLineEdit;
class QWidget;

// Enter-key navigation of the active form from the control that has the
// focus: through the unlocked cells of a grid first, then on to the next
// control in tab order (Qt's focus chain) that is visible, enabled, a tab
// stop and not a push or tool button, wrapping from the last to the first.
// Moving onto a combo box (or into a combo-box cell) opens its list. A grid
// in row mode is walked row by row, and each row Enter moves to, the first
// one when Enter enters the grid too, becomes the one row chosen.
// Nothing happens on a push button, or when nothing has the focus.
void MoveNextControl();
// The same from a given control (MoveNextControl passes the focus widget).
void MoveNextControlFrom(QWidget* focused);

// A screen that sees every key before its controls. For each key pressed in
// the screen, in this order: keyDown (key codes as GridControl::OnKeyDown),
// the grid's OnKeyDown when a grid has the focus, then keyPress with the
// character code (13 Enter, 8 backspace, 27 Escape, 1..26 Ctrl+letter,
// printable characters as KeyCodeOf). A handler that sets its code to 0
// swallows the key; otherwise it goes on to the control.
struct KeyPreview {
    std::function<void(int& keyCode, int shift)> keyDown;
    std::function<void(int16_t& keyAscii)> keyPress;
};
void InstallKeyPreview(QWidget* screen, KeyPreview handlers);

// ===========================================================================
// Input discipline of text boxes
// ===========================================================================
//
// Key codes: one code per typed character, passed by reference; a filter
// drops a key by setting it to 0. ASCII characters are their own codes (8
// backspace, 13 Enter, 22 Ctrl+V), half-width katakana their Shift-JIS byte
// (161..223), and a double-byte character its two Shift-JIS bytes read as a
// signed 16-bit number, so always negative.
//
// Byte lengths count Shift-JIS bytes (SjisByteLen); a box's limit in bytes is
// kept with SetTextBoxMaxLength and never as Qt's maxLength in characters.
//
// The filters come in two forms: on a TextBoxState (plain values, for tests
// and for code that is not a widget) and on a QLineEdit.

// Text, caret and selection of a text box, positions counted in characters.
struct TextBoxState {
    std::string text;
    int selStart = 0;
    int selLength = 0;
    bool locked = false;
};

int16_t KeyCodeOf(char32_t c);
std::string KeyChar(int16_t keyCode);   // the character of a key code, UTF-8
bool IsDoubleByteKey(int16_t keyCode);

// A list that is empty or only spaces restricts nothing.
bool IsBlankAllowedList(const std::string& allowed);
void AllowedKeyPress(int16_t& keyCode, const std::string& allowed);
std::string FilterAllowed(const std::string& text, const std::string& allowed);
std::string StripDoubleByteText(const std::string& text, const std::string& allowed);
// The edit form a number box shows when it gets the focus.
std::string NumberEditForm(const std::string& text);

void NumberKeyPress(const TextBoxState& box, int16_t& keyCode, const std::string& allowed);
void DateKeyPress(const TextBoxState& box, int mode, int16_t& keyCode, const std::string& allowed);
// Beeps when it drops a key for the limit.
void LimitKeyPress(const TextBoxState& box, int16_t& keyCode, int byteLimit, const std::string& allowed);
void SingleByteKeyPress(int16_t& keyCode, const std::string& allowed);
// A limit of 0 or less cuts nothing (a box without a length limit).
void SingleByteChange(TextBoxState& box, int byteLimit, const std::string& allowed);
void LimitChange(TextBoxState& box, int byteLimit, const std::string& allowed);

// ---- the same on widgets -----------------------------------------------------
TextBoxState StateOf(const QLineEdit* box);
void SetTextBoxMaxLength(QLineEdit* box, int bytes);
int TextBoxMaxLength(const QLineEdit* box);   // 0 when none was set

void NumberGotFocus(QLineEdit* box);
void NumberKeyPress(QLineEdit* box, int16_t& keyCode, const std::string& allowed);
void DateGotFocus(QLineEdit* box, int mode);
void DateLostFocus(QLineEdit* box, int mode);
void DateKeyPress(QLineEdit* box, int mode, int16_t& keyCode, const std::string& allowed);
void LimitKeyPress(QLineEdit* box, int16_t& keyCode, int byteLimit, const std::string& allowed);
void SingleByteChange(QLineEdit* box, int byteLimit, const std::string& allowed);
void LimitChange(QLineEdit* box, int byteLimit, const std::string& allowed);
// A text box, or a grid: the cell being edited, else the active cell.
void StripDoubleByte(QWidget* control, const std::string& allowed);
// Takes the values of the grid's OnEditMode event as they come.
void GridDateEditEnd(GridControl* grid, int col, int row, int editMode, bool changeMade);
void CenterForm(QWidget* screen);
// Empties every text box of the screen (not those inside combo boxes or grids).
void ClearTextBoxes(QWidget* screen);
// The date boxes of a condition screen (the list programs' search screen,
// the inquiry's conditions): eight characters at most, six digits while a
// box has the focus. A box is judged when the user leaves it for another
// control of the screen (BoxFocusRules): nothing while that is
// `exitButton` or the box is blank; a valid date shows as "YY/MM/DD";
// anything else is refused: the focus goes back into the box and message 8
// (日付の入力が間違っています) is shown, once. A message box or another window
// taking the focus is no leaving (or one wrong date would be told twice),
// and giving the focus back makes no other date box count as left (or two
// boxes would refuse each other without end).
void WatchSearchDateBoxes(QWidget* screen, std::initializer_list<QLineEdit*> boxes, const QWidget* exitButton);
// A condition date as such a box holds it: blank (an open bound), or a
// valid date as the box shows it ("YY/MM/DD") or edits it ("YYMMDD").
bool IsSearchDateText(const std::string& text);
// Before a condition screen acts on its dates (a list, a graph, a print,
// another date tab): true when every box holds a date or nothing. Else the
// first box with a wrong date is refused as leaving it is: the focus goes
// into it and message 8 is shown, once. The user has been told already when
// that box's leave rule refused this very text and the box has kept its
// window's focus since: a click on a button or a tab moves the focus before
// it acts, so the leave rule speaks first and the refusal here keeps silent.
bool SearchDatesHold(std::initializer_list<QLineEdit*> boxes);
// Enter in a condition screen's key preview: on a push button it presses
// the button, anywhere else it walks the form (MoveNextControl); either way
// it goes no further. Other keys pass.
void ConditionScreenEnter(int16_t& keyAscii);

// ---- the event filter --------------------------------------------------------
//
// Makes every character that reaches a text box go through its key handler
// one at a time, however it comes: typed, committed by an input method, or
// pasted (Ctrl+V, Shift+Insert or the context menu: the paste first passes
// as key 22, then its characters one by one, up to its first line break).
// A control character inside pasted or committed text arrives as a space.
// A handler that sets the code to 0 drops the character; one that changes
// it inserts the new character.
// Backspace (8), Enter (13) and Ctrl+letter (1..26) reach the handler too
// and go on to the box unless dropped. Escape never reaches the handler: it
// goes on to the box and from there to the screen (its cancel button).
// Several characters that arrive together beep at most once. Dropping text
// onto the box is off.
using KeyPressHandler = std::function<void(QLineEdit* box, int16_t& keyCode)>;
void InstallKeyPress(QLineEdit* box, KeyPressHandler handler);

// The usual combinations, ready made.
enum class TextKeyFilter { None, Number, Date, Limit, SingleByte, Allowed };
enum class TextChangeFilter { None, SingleByte, Limit };
enum class TextFocusForm { None, Number, Date };
struct TextBoxRule {
    TextKeyFilter key = TextKeyFilter::None;
    TextChangeFilter change = TextChangeFilter::None;
    TextFocusForm focus = TextFocusForm::None;
    int byteLimit = 0;          // also stored as the box's TextBoxMaxLength
    std::string allowed;
    int dateMode = 1;
};
void ApplyTextBoxRule(QLineEdit* box, const TextBoxRule& rule);

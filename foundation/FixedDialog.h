// The window every screen of the programs is, as its form says: a fixed
// dialog. Its title bar has no control box, no minimise and no maximise
// button (a form with a control box, the graph screen's, keeps its system
// menu and close button), and it keeps the size the screen gives itself.
//
// What the window manager is told, through Qt's xcb plugin: the window type
// dialog; _MOTIF_WM_HINTS whose functions are only move and resize (and
// close, with a control box), so no minimise and no maximise; and
// WM_NORMAL_HINTS with the minimum size equal to the maximum, which a
// manager reads as not resizable and so not maximisable either. A manager
// may still draw buttons the hints leave out (openbox keeps minimise and
// close, and greys maximise): the screen then takes a minimised, maximised
// or full-screen state straight back to its own, and answers a close by the
// rule below.
//
// A close asked from outside the screen (a window manager's close button or
// its Alt+F4, QWidget::close) is answered alike on the same screen in every
// program, by one of two rules:
//   - WindowClose::Refused: the screen that opens a program's round (the
//     search screen SC030010, the inquiry's conditions SC030020) ends only
//     by its own buttons, 一 覧 or 戻 る, which say what comes next; the
//     close does nothing.
//   - WindowClose::AsEscape: any other screen does what Esc does there
//     (QDialog::reject): it presses its cancel button (戻 る, 終 了,
//     閉じる), or does nothing where Esc does nothing.
// So no program's end depends on a window manager, and none can be ended by
// closing its windows: an end asked from outside the program (a signal at
// a logout or shutdown) ends it without closing its screens (ProgramEnd.h),
// never through quit(), which asks every window to close and which the
// first screen of a round refuses.
//
// A box or another modal window that stands over a screen (a message box,
// the input box, the print preview and the dialogs it opens, the print
// progress) is kept on screen by the same rule (KeepBoxOnScreen): while it
// is open the screen under it takes no input, so a box a manager could
// minimise for good would block the program with nothing left to answer.
#pragma once

class QDialog;
class QWidget;

enum class WindowClose {
    Refused,
    AsEscape,
};

// Sets the window flags of a screen and its rules for a close and for a
// window state. Call it once, while the screen is being built. The size is
// the screen's own: it fixes it (setFixedSize) once its form has settled it,
// before it is first shown, so that the size hints say fixed when the
// manager maps the window.
void MakeFixedDialog(QDialog* screen, WindowClose close, bool controlBox = false);

enum class BoxSize {
    Fixed,   // a box: it keeps the size it first shows with, as a screen does
    Free,    // the user may size it (the print preview)
};

// Takes a minimised state of the box straight back, as a screen does, and
// brings it to the front again; so does every dialog the box opens as its
// child (the preview's print and file dialogs). A Fixed box also takes a
// maximised or full-screen state back, and its size is fixed when it is
// first shown, so that the size hints say so and a manager offers no
// maximise (a title double-click included). Call it before the box is
// shown; a box's own close button keeps its own meaning.
void KeepBoxOnScreen(QWidget* box, BoxSize size);

// Screen helpers every form uses: the Enter key that walks the form, and
// the input discipline of text boxes.
#pragma once

class QWidget;

// Enter-key navigation of the active form from the control that has the
// focus: through the unlocked cells of a grid first, then on to the next
// control in tab order (Qt's focus chain) that is visible, enabled, a tab
// stop and not a push or tool button, wrapping from the last to the first.
// Moving onto a combo box (or into a combo-box cell) opens its list.
// Nothing happens on a push button, or when nothing has the focus.
void MoveNextControl();
// The same from a given control (MoveNextControl passes the focus widget).
void MoveNextControlFrom(QWidget* focused);

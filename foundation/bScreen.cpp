#include "bScreen.h"

#include "GridControl.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include <vector>

namespace {

// Widgets made of inner widgets (a combo box's line edit, a grid's cell
// editor) count as the one control they belong to.
bool isCompound(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QAbstractItemView*>(w);
}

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

bool isCandidate(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !isCommandButton(w);
}

bool enterable(GridCellType t)
{
    return t == GridCellType::ComboBox || t == GridCellType::Edit || t == GridCellType::Date
        || t == GridCellType::Integer || t == GridCellType::Float;
}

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

void openIfCombo(GridControl* g)
{
    if (g->CellType() != GridCellType::ComboBox)
        return;
    g->SetEditMode(true);
    g->openComboList();
}

void enterCell(GridControl* g, int col, int row)
{
    activate(g, col, row);
    if (g->ActiveCol() != col || g->ActiveRow() != row)
        return;   // a leave-cell handler kept the cursor where it was
    g->SetCol(col);
    g->SetRow(row);
    const GridCellType t = g->CellType();
    if (!enterable(t))
        return;
    g->SetEditMode(true);
    if (t == GridCellType::ComboBox)
        g->openComboList();
}

// Step inside a grid; true when the Enter key has been dealt with there.
bool moveInsideGrid(GridControl* g)
{
    const int maxRows = g->MaxRows(), maxCols = g->MaxCols();
    if (maxRows < 1 || maxCols < 1)
        return false;
    const int ar = g->ActiveRow(), ac = g->ActiveCol();
    if (g->OperationMode() == GridOpRowMode) {
        if (ar >= maxRows)
            return false;
        activate(g, 1, ar + 1);
        g->SetCol(1);
        g->SetRow(ar + 1);
        openIfCombo(g);
        return true;
    }
    if (ac >= maxCols) {
        if (ar < maxRows) {
            for (int c = 1; c <= maxCols; ++c)
                if (cellOpen(g, c, ar + 1)) {
                    enterCell(g, c, ar + 1);
                    return true;
                }
            return true;   // only the very next row is tried; the cursor stays
        }
        g->SetEditMode(true);
        return false;
    }
    for (int c = ac + 1; c <= maxCols; ++c)
        if (cellOpen(g, c, ar)) {
            enterCell(g, c, ar);
            return true;
        }
    if (ar < maxRows) {
        for (int r = ar + 1; r <= maxRows; ++r)
            for (int c = 1; c <= maxCols; ++c)
                if (cellOpen(g, c, r)) {
                    enterCell(g, c, r);
                    return true;
                }
        return false;
    }
    activate(g, ac, ar);
    g->SetEditMode(true);
    return false;
}

void enterGrid(GridControl* g)
{
    if (g->MaxRows() < 1 || g->MaxCols() < 1)
        return;
    if (g->OperationMode() == GridOpRowMode) {
        activate(g, 1, 1);
        g->SetCol(1);
        g->SetRow(1);
        openIfCombo(g);
        return;
    }
    for (int r = 1; r <= g->MaxRows(); ++r)
        for (int c = 1; c <= g->MaxCols(); ++c)
            if (cellOpen(g, c, r)) {
                enterCell(g, c, r);
                return;
            }
}

} // namespace

void MoveNextControl()
{
    MoveNextControlFrom(QApplication::focusWidget());
}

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
    for (int guard = 0; w && w != form && guard < 100000; ++guard, w = w->nextInFocusChain()) {
        if (controlOf(w) != w || w->window() != form)
            continue;
        if (w == current)
            at = int(controls.size());
        controls.push_back(w);
    }
    const int n = int(controls.size());
    QWidget* next = nullptr;
    for (int i = 1; i <= n && !next; ++i) {
        QWidget* c = controls[size_t((at + i + n) % n)];
        if (isCandidate(c))
            next = c;
    }
    if (!next)
        return;
    next->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() && controlOf(QApplication::focusWidget()) != next)
        return;   // the control refused the focus
    if (auto* combo = qobject_cast<QComboBox*>(next))
        combo->showPopup();
    else if (auto* g = qobject_cast<GridControl*>(next))
        enterGrid(g);
}

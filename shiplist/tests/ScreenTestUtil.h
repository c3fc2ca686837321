// Helpers for driving the list programs' screens offscreen.
#pragma once

#include "EventPump.h"
#include "GridControl.h"
#include "MsgBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <string>

// Puts the cursor on cell (c, r) as the program does: no row is chosen.
inline void ActivateCell(GridControl* grid, int c, int r)
{
    grid->SetCol(c);
    grid->SetRow(r);
    grid->Action(GridAction::ActivateCell);
}

// Exactly these rows selected, as with Ctrl and the mouse.
inline void SelectRows(GridControl* grid, std::initializer_list<int> rows)
{
    grid->clearSelection();
    for (int r : rows)
        grid->selectionModel()->select(grid->model()->index(r - 1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Clicks cell (c, r) of a shown grid as the user does: the cell becomes the
// active one and, in row mode, its row the selection (with Ctrl, one more
// selected row).
inline void ClickCell(GridControl* grid, int c, int r, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QModelIndex ix = grid->model()->index(r - 1, c - 1);
    grid->scrollTo(ix);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(ix).center());
    Pump();
}

// Chooses item `index` of the 処理 drop-down of row r as the user would.
inline void ChooseRowState(GridControl* grid, int r, int index)
{
    grid->setFocus();
    ActivateCell(grid, 22, r);
    grid->SetEditMode(true);
    auto* cb = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(cb, nullptr);
    cb->setCurrentIndex(index);
    emit cb->activated(index);
    Pump();
}

// Types text into cell (c, r) and commits it with Enter.
inline void TypeIntoCell(GridControl* grid, int c, int r, const QString& text)
{
    grid->setFocus();
    ActivateCell(grid, c, r);
    QTest::keyClicks(grid, text.left(1));
    QWidget* ed = QApplication::focusWidget();
    ASSERT_NE(ed, grid) << "no editor opened";
    QTest::keyClicks(ed, text.mid(1));
    QTest::keyClick(ed, Qt::Key_Return);
    Pump();
}

// Types each character as one key event carrying its text (any script).
inline void TypeChars(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &release);
    }
}

inline std::string CellValueOf(GridControl* grid, int c, int r)
{
    grid->SetCol(c);
    grid->SetRow(r);
    return grid->Value().toStdString();
}

inline bool CellLocked(GridControl* grid, int c, int r)
{
    grid->SetCol(c);
    grid->SetRow(r);
    return grid->Lock();
}

inline QColor CellBack(GridControl* grid, int c, int r)
{
    grid->SetCol(c);
    grid->SetRow(r);
    return grid->BackColor();
}

inline bool BoxShownWith(const std::string& part)
{
    for (const MsgBoxRecord& b : MsgBoxService::shown())
        if (b.text.find(part) != std::string::npos)
            return true;
    return false;
}

// What a window manager reads from a shown screen and what it does to it,
// offscreen: its hints (the window flags and the size hints Qt's xcb plugin
// turns into _MOTIF_WM_HINTS and WM_NORMAL_HINTS), its close (the close
// button, Alt+F4) and its minimise and maximise (the title bar's buttons, a
// title double-click), which reach the screen from the window system
// through the screen's window.
#pragma once

#include "EventPump.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

// A fixed dialog as its form says: a title bar with no minimise and no
// maximise button, without the close button and the system menu unless the
// form has a control box, and a size the user cannot change (the minimum is
// the maximum).
inline void ExpectFixedDialogHints(const QWidget* screen, bool controlBox = false)
{
    const Qt::WindowFlags flags = screen->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);   // only the buttons named here
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), controlBox);
    EXPECT_EQ(bool(flags & Qt::WindowSystemMenuHint), controlBox);
    EXPECT_EQ(screen->minimumSize(), screen->maximumSize());
    EXPECT_EQ(screen->size(), screen->maximumSize());
}

// The window manager's close of a shown screen.
inline void CloseAsTheWindowManagerDoes(QWidget* screen)
{
    ASSERT_NE(screen->windowHandle(), nullptr);
    screen->windowHandle()->close();
    Pump();
}

// The window manager's minimise, maximise or full screen of a shown window:
// the window system reports the new state of the window, and the widget
// learns of it as of a state it did not ask for.
inline void SetStateAsTheWindowManagerDoes(QWidget* window, Qt::WindowState state)
{
    ASSERT_NE(window->windowHandle(), nullptr);
    window->windowHandle()->setWindowState(state);
    Pump();
}

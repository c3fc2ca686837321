// What the tests of the detail screens (the change and re-creation
// programs' SC030310, the entry program's SC030130, the inquiry's read-only
// view) read off a form the same way: box and label texts, locked and open
// boxes, the texts of the boxes shown, and the screen opened as its list
// opens it.
#pragma once

#include "DetailForm.h"
#include "GridControl.h"
#include "MsgBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A numbered message as ShowMsg shows it without an extra line.
inline std::string Msg(const std::string& text) { return text + "\r"; }

inline std::string T(const QLineEdit* box) { return box->text().toStdString(); }
inline std::string T(const QLabel* label) { return label->text().toStdString(); }

// Locked as the form locks a box: read-only, the locked colour, out of the
// tab order; open as it opens one.
inline bool IsLocked(const QLineEdit* box)
{
    return box->isReadOnly() && box->palette().color(QPalette::Base) == VbColor(kLockedBackColor) &&
           !(box->focusPolicy() & Qt::TabFocus);
}
inline bool IsUnlocked(const QLineEdit* box)
{
    return !box->isReadOnly() && box->palette().color(QPalette::Base) == VbColor(kUnlockedBackColor) &&
           (box->focusPolicy() & Qt::TabFocus);
}

// The detail screen (Screen) a test opens, mixed into its fixture; the
// fixture's TearDown resets `screen` before its database goes.
template <class Screen>
class OpenedDetail {
protected:
    // A new screen, constructed as its list constructs it, the boxes shown
    // so far cleared.
    Screen& OpenScreen()
    {
        MsgBoxService::clear();
        screen = std::make_unique<Screen>();
        return *screen;
    }
    // Shown and active, for the tests that move the real focus.
    void ShowActive()
    {
        screen->show();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    // The texts of the boxes shown since the screen opened.
    static std::vector<std::string> Texts()
    {
        std::vector<std::string> out;
        for (const auto& r : MsgBoxService::shown())
            out.push_back(r.text);
        return out;
    }

    std::unique_ptr<Screen> screen;
};

// A real message box takes the activation from the screen while it is open
// and gives it back when it closes, and the screen's focus widget sees that
// as a focus-out and a focus-in of their own. Test boxes are answered without
// a window; while a BoxWindowSwitch lives, every box moves the activation to
// a window of its own and back all the same, so a screen that takes such a
// focus-out for the user leaving a box shows up in the boxes it shows.
#pragma once

#include "EventPump.h"
#include "MsgBox.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

class BoxWindowSwitch {
public:
    BoxWindowSwitch() { MsgBoxService::setObserver(&onBox); }
    ~BoxWindowSwitch() { MsgBoxService::setObserver(nullptr); }
    BoxWindowSwitch(const BoxWindowSwitch&) = delete;
    BoxWindowSwitch& operator=(const BoxWindowSwitch&) = delete;

private:
    static void onBox(const MsgBoxRecord&)
    {
        // A screen that shows a box again for the focus-out of a box would
        // otherwise stack boxes without end.
        static int depth = 0;
        if (depth >= 3)
            return;
        ++depth;
        QPointer<QWidget> screen = QApplication::activeWindow();
        {
            QWidget box;
            box.setWindowTitle(QStringLiteral("box"));
            box.show();
            box.activateWindow();
            (void)QTest::qWaitForWindowActive(&box);
            Pump();
        }
        if (screen) {
            screen->activateWindow();
            (void)QTest::qWaitForWindowActive(screen);
            Pump();
        }
        --depth;
    }
};

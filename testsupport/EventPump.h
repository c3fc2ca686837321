// Lets a screen under test handle what is queued for it (timers, posted
// events, a focus change) before the test looks at it.
#pragma once

#include <QCoreApplication>
#include <QTest>

// Handles the pending events, then waits `ms` milliseconds handling events
// and handles what came in meanwhile.
inline void Pump(int ms = 0)
{
    QCoreApplication::processEvents();
    if (ms > 0)
        QTest::qWait(ms);
    QCoreApplication::processEvents();
}

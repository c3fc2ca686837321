// The real boxes of the box service in a test: the service out of test mode
// for the one box, which is shown as a user sees it and handed to the test
// from a timer as soon as it is the modal window.
#pragma once

#include "MsgBox.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Runs `show` with the real boxes; `answer` gets the first modal dialog as
// soon as it is up and must close it.
inline void WithRealBox(const std::function<void()>& show, const std::function<void(QDialog*)>& answer)
{
    MsgBoxService::setTestMode(false);
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
            poll.stop();
            answer(dialog);
        }
    });
    poll.start();
    show();
    MsgBoxService::setTestMode(true);
}

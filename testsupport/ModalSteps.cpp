/*
 * Drives a program that opens modal screens: a 10 ms timer, firing inside the program's own event
 * loops, passes the active modal widget to each step in turn and advances only when a step returns
 * true. Once the steps are done or options.limit has passed, each modal is left through
 * options.leave, or else through its cmdExit button.
 */
#include "ModalSteps.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

ModalStepRun RunWithModalSteps(const std::function<int()>& program, std::vector<ModalStep> steps,
                               const ModalStepOptions& options)
{
    ModalStepRun run;
    const auto start = std::chrono::steady_clock::now();
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        run.sawScreen = true;
        const bool late = std::chrono::steady_clock::now() - start > options.limit;
        if (run.stepsDone < steps.size() && !late) {
            if (steps[run.stepsDone](modal))
                ++run.stepsDone;
            return;
        }
        if (options.leave)
            options.leave(modal);
        else if (auto* exit = modal->findChild<QPushButton*>("cmdExit"))
            exit->click();
    });
    driver.start();
    run.result = program();
    driver.stop();
    return run;
}

// Drives a program whose Main shows one modal screen after another, the way
// a user would: a timer looks at the modal screen that is open and gives it
// to the next step until that step says it is done with it.
//
// A step returns false while the screen it sees is not yet the one it waits
// for (or not yet ready), true once it has acted. After the last step, and
// once the time limit has passed, every screen still open is left with its
// 戻　る (the child button named "cmdExit" unless told otherwise), so the
// program always ends.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QWidget;

using ModalStep = std::function<bool(QWidget* modal)>;

struct ModalStepRun {
    int result = 0;               // what the program returned
    std::size_t stepsDone = 0;    // steps that said they were done
    bool sawScreen = false;       // a modal screen was open at some time
};

struct ModalStepOptions {
    std::chrono::milliseconds limit{20000};
    // Leaves a screen the steps are done with; clicks the child button
    // named "cmdExit" when empty.
    std::function<void(QWidget* modal)> leave;
};

ModalStepRun RunWithModalSteps(const std::function<int()>& program, std::vector<ModalStep> steps,
                               const ModalStepOptions& options = {});

// What the screenshot tools (sc030310shot, sc030130shot, sc030310viewshot)
// do before they open an installation, so that each works as plainly run:
// from a terminal with no display, and with no QV_SYSTEM_DIR.
#pragma once

#include <string>

// Qt's offscreen platform unless QT_QPA_PLATFORM names another: a tool
// draws into a file, the same picture with a display or without, and
// shows no window. Call before the QApplication is made.
void UseOffscreenPlatformUnlessNamed();

// Without QV_SYSTEM_DIR: makes a demo installation in a new temporary
// folder, points QV_SYSTEM_DIR at it and says so on standard error; the
// folder goes with the object. With QV_SYSTEM_DIR set it changes nothing.
// ok() is false, the reason on standard error, when the demo could not be
// made.
class ShotDemoInstallation {
public:
    explicit ShotDemoInstallation(const char* tool);
    ~ShotDemoInstallation();
    ShotDemoInstallation(const ShotDemoInstallation&) = delete;
    ShotDemoInstallation& operator=(const ShotDemoInstallation&) = delete;
    bool ok() const { return ok_; }

private:
    std::string dir_;
    bool ok_ = true;
};

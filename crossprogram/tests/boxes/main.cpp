// A list program as its executable starts it (QV_PROGRAM_ID, linked with
// that program's library), but with the box service in test mode: every
// box takes its default button and is written to standard output as it
// comes, and so is the first screen once it is up. A process test then
// reads what a user would have seen, and no box waits for a click.
//
// Output: records ended by RS (0x1E): "box " title US (0x1F) text, or
// "screen " and the screen's title.
#include "MsgBox.h"
#include "ProgramEnd.h"
#include "QtJapanese.h"
#include "bStartup.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

int Main();

namespace {

void Put(const std::string& record)
{
    std::fwrite(record.data(), 1, record.size(), stdout);
    std::fputc('\x1e', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LoadQtJapanese();
    InstallEndOnSignals();
    SetProgramId(QV_PROGRAM_ID);
    MsgBoxService::setTestMode(true);
    MsgBoxService::setObserver([](const MsgBoxRecord& box) { Put("box " + box.title + "\x1f" + box.text); });
    QTimer firstScreen;
    firstScreen.setInterval(20);
    QObject::connect(&firstScreen, &QTimer::timeout, [&firstScreen] {
        if (QWidget* screen = QApplication::activeModalWidget()) {
            Put("screen " + screen->windowTitle().toStdString());
            firstScreen.stop();
        }
    });
    firstScreen.start();
    return Main();
}

// Every test program: an offscreen QApplication (screens can be built and
// driven without a display), the message-box service and the print output
// in test mode, so no test ever waits on a modal box or a print preview,
// and Qt's settings in a folder of the program's own.
#include "MsgBox.h"
#include "PrintOutput.h"
#include "TempDir.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ClearMessageBoxes : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        MsgBoxService::clear();
        PrintOutput::clear();
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt writes its user settings (the file dialog's history of folders, the
    // tests' temporary ones among them) to $XDG_CONFIG_HOME/QtProject.conf:
    // never to the user's own, and gone when the program ends. The programs
    // a test starts inherit the folder.
    const TempDir qtSettings;
    setenv("XDG_CONFIG_HOME", qtSettings.path().c_str(), 1);
    QApplication app(argc, argv);
    MsgBoxService::setTestMode(true);
    PrintOutput::setTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClearMessageBoxes);
    return RUN_ALL_TESTS();
}

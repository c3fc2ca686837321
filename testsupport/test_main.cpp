// Every test program: an offscreen QApplication (screens can be built and
// driven without a display), the message-box service and the print output
// in test mode, so no test ever waits on a modal box or a print preview.
#include "MsgBox.h"
#include "PrintOutput.h"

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
    QApplication app(argc, argv);
    MsgBoxService::setTestMode(true);
    PrintOutput::setTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClearMessageBoxes);
    return RUN_ALL_TESTS();
}

// Every test program: an offscreen QApplication (screens can be built and
// driven without a display) and the message-box service in test mode, so no
// test ever waits on a modal box.
#include "MsgBox.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ClearMessageBoxes : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { MsgBoxService::clear(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    MsgBoxService::setTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClearMessageBoxes);
    return RUN_ALL_TESTS();
}

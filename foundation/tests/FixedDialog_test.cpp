#include "FixedDialog.h"

#include "EventPump.h"
#include "WindowManagerSteps.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A screen with a laid-out form; its cancel button closes it or, like the
// lists without one, Esc does nothing.
class Screen : public QDialog {
public:
    Screen(WindowClose close, bool cancelCloses, bool controlBox = false) : cancelCloses_(cancelCloses)
    {
        auto* form = new QVBoxLayout(this);
        form->addWidget(new QLabel(QStringLiteral("出荷検索条件入力"), this));
        form->addWidget(new QPushButton(QStringLiteral("戻 る"), this));
        MakeFixedDialog(this, close, controlBox);
        adjustSize();
        setFixedSize(size());
    }
    int cancels = 0;

    void reject() override
    {
        ++cancels;
        if (cancelCloses_)
            QDialog::reject();
    }

private:
    bool cancelCloses_;
};

void ShowActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

TEST(FixedDialog, TheFlagsSayNoMinimiseAndNoMaximise)
{
    for (bool controlBox : {false, true}) {
        SCOPED_TRACE(controlBox);
        Screen s(WindowClose::AsEscape, true, controlBox);
        ShowActive(&s);
        ExpectFixedDialogHints(&s, controlBox);
    }
}

TEST(FixedDialog, ACloseIsRefusedOrDoesWhatEscDoes)
{
    struct Case {
        const char* name;
        WindowClose close;
        bool cancelCloses;
        int cancels;   // reject() calls by one close
        bool closed;
    };
    const Case cases[] = {
        {"RefusedWithACancelButton", WindowClose::Refused, true, 0, false},
        {"RefusedWithout", WindowClose::Refused, false, 0, false},
        {"AsEscapePressingCancel", WindowClose::AsEscape, true, 1, true},
        {"AsEscapeWhereEscDoesNothing", WindowClose::AsEscape, false, 1, false},
    };
    for (const Case& c : cases) {
        for (bool fromTheManager : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (fromTheManager ? ", window manager" : ", close()"));
            Screen s(c.close, c.cancelCloses);
            ShowActive(&s);
            if (fromTheManager)
                CloseAsTheWindowManagerDoes(&s);
            else
                EXPECT_EQ(s.close(), c.closed);
            EXPECT_EQ(s.cancels, c.cancels);
            EXPECT_EQ(s.isVisible(), !c.closed);
            if (c.closed)
                EXPECT_EQ(s.result(), QDialog::Rejected);
        }
    }
    // A refusing screen still ends by its own buttons.
    Screen s(WindowClose::Refused, false);
    ShowActive(&s);
    s.accept();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.result(), QDialog::Accepted);
}

TEST(FixedDialog, AMinimisedMaximisedOrFullScreenWindowComesBackAsItsForm)
{
    for (Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized, Qt::WindowFullScreen}) {
        SCOPED_TRACE(state);
        Screen s(WindowClose::Refused, false);
        ShowActive(&s);
        const QSize size = s.size();
        s.setWindowState(state);
        Pump();
        EXPECT_EQ(s.windowState(), Qt::WindowNoState);
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(s.size(), size);
    }
}

}  // namespace

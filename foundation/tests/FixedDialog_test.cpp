/*
 * Tests the fixed-dialog helpers from the window's side: Screen dialogs set up by MakeFixedDialog,
 * and Box dialogs guarded by KeepBoxOnScreen. Each test shows a window and waits until it is
 * active. It then closes the window or changes its state, either as the window manager would
 * through the WindowManagerSteps helpers or by a direct Qt call. After pumping events it checks
 * the state, visibility, size and result. The last test drives the box service's own MsgBox and
 * InputBox through WithRealBox: one callback opens the box, and the other receives the shown
 * dialog and answers it so that the opening call returns.
 */
#include "FixedDialog.h"

#include "EventPump.h"
#include "MsgBox.h"
#include "RealBox.h"
#include "WindowManagerSteps.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A screen with a laid-out form; its cancel button closes it or, like the
// lists without one, Esc does nothing.
class Screen : public QDialog {
public:
    // cancelCloses decides whether reject() goes on to close the dialog, and controlBox is passed
    // straight to MakeFixedDialog. The label and button give the form a real laid-out size for the
    // later size checks.
    Screen(WindowClose close, bool cancelCloses, bool controlBox = false) : cancelCloses_(cancelCloses)
    {
        auto* form = new QVBoxLayout(this);
        form->addWidget(new QLabel(QStringLiteral("出荷検索条件入力"), this));
        form->addWidget(new QPushButton(QStringLiteral("戻 る"), this));
        MakeFixedDialog(this, close, controlBox);
        adjustSize();
        // Fixing the size to the adjusted size makes the minimum and maximum sizes equal, so any
        // later change of size shows up in the EXPECT_EQ on size().
        setFixedSize(size());
    }
    // Counts reject() calls whether or not they close, so a refused close (0 calls) can be told
    // apart from an Esc-like close that did nothing (1 call, still visible).
    int cancels = 0;

    // Counts every call first, then closes only when cancelCloses_ is set; otherwise the dialog
    // stays visible and its result is never set.
    void reject() override
    {
        ++cancels;
        if (cancelCloses_)
            QDialog::reject();
    }

private:
    bool cancelCloses_;
};

// This helper returns void, so a failed ASSERT_TRUE ends only this helper; the calling test
// records the failure and carries on.
void ShowActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

TEST(FixedDialog, TheFlagsSayNoMinimiseAndNoMaximise)
{
    // Runs once without and once with the control box; SCOPED_TRACE prints which pass failed.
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
    // Refused never reaches reject(). AsEscape calls it exactly once, and the screen closes only
    // when its cancel closes. So "AsEscapeWhereEscDoesNothing" expects one cancel and a window
    // that is still visible.
    const Case cases[] = {
        {"RefusedWithACancelButton", WindowClose::Refused, true, 0, false},
        {"RefusedWithout", WindowClose::Refused, false, 0, false},
        {"AsEscapePressingCancel", WindowClose::AsEscape, true, 1, true},
        {"AsEscapeWhereEscDoesNothing", WindowClose::AsEscape, false, 1, false},
    };
    for (const Case& c : cases) {
        // Each case runs once through the window manager's close and once through
        // QWidget::close(). close() returns true only when the close went through, which is why
        // its result is compared with c.closed.
        for (bool fromTheManager : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (fromTheManager ? ", window manager" : ", close()"));
            // A new Screen for each pass, so cancels starts at zero and no state from the previous
            // pass remains.
            Screen s(c.close, c.cancelCloses);
            ShowActive(&s);
            if (fromTheManager)
                CloseAsTheWindowManagerDoes(&s);
            else
                EXPECT_EQ(s.close(), c.closed);
            EXPECT_EQ(s.cancels, c.cancels);
            EXPECT_EQ(s.isVisible(), !c.closed);
            // The result is read only for a closed dialog; one that stayed open has not finished.
            if (c.closed)
                EXPECT_EQ(s.result(), QDialog::Rejected);
        }
    }
    // A refusing screen still ends by its own buttons.
    Screen s(WindowClose::Refused, false);
    ShowActive(&s);
    // accept() is expected to end the dialog with Accepted even though closing through the window
    // is refused.
    s.accept();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.result(), QDialog::Accepted);
}

TEST(FixedDialog, AMinimisedMaximisedOrFullScreenWindowComesBackAsItsForm)
{
    // All three states are tried through both paths, each on a new Screen whose size is taken
    // after it is shown.
    for (Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized, Qt::WindowFullScreen}) {
        for (bool fromTheManager : {true, false}) {
            SCOPED_TRACE(testing::Message() << state << (fromTheManager ? ", window manager" : ", setWindowState"));
            Screen s(WindowClose::Refused, false);
            ShowActive(&s);
            const QSize size = s.size();
            if (fromTheManager)
                SetStateAsTheWindowManagerDoes(&s, state);
            else
                s.setWindowState(state);
            // Pump() runs before the checks so that any handling of the state change queued as an
            // event has taken place.
            Pump();
            EXPECT_EQ(s.windowState(), Qt::WindowNoState);
            EXPECT_TRUE(s.isVisible());
            EXPECT_EQ(s.size(), size);
        }
    }
}

// ---- boxes over a screen -------------------------------------------------------

// A box laid out as the input box is: a prompt over a line that could take
// any width.
class Box : public QDialog {
public:
    // Unlike Screen, this box fixes no size of its own; whether it is fixed is left to
    // KeepBoxOnScreen.
    explicit Box(QWidget* parent = nullptr) : QDialog(parent)
    {
        auto* form = new QVBoxLayout(this);
        form->addWidget(new QLabel(QStringLiteral("出荷日を入力してください"), this));
        form->addWidget(new QLineEdit(this));
    }
};

// Masks out WindowActive, so an active, maximised box reads as plain WindowMaximized and the cases
// compare only minimised, maximised or full screen.
Qt::WindowStates StateOf(const QWidget* w) { return w->windowState() & ~Qt::WindowActive; }

TEST(KeepBoxOnScreen, NoBoxStaysMinimisedAndAFixedBoxKeepsItsSize)
{
    struct Case {
        BoxSize size;
        Qt::WindowState state;   // what the window manager sets
        Qt::WindowStates kept;   // what the box keeps of it
    };
    // A fixed box comes back from all three states. A free box comes back only from minimised and
    // keeps a maximise.
    const Case cases[] = {
        {BoxSize::Fixed, Qt::WindowMinimized, Qt::WindowNoState},
        {BoxSize::Fixed, Qt::WindowMaximized, Qt::WindowNoState},
        {BoxSize::Fixed, Qt::WindowFullScreen, Qt::WindowNoState},
        {BoxSize::Free, Qt::WindowMinimized, Qt::WindowNoState},
        {BoxSize::Free, Qt::WindowMaximized, Qt::WindowMaximized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.size == BoxSize::Fixed ? "fixed, " : "free, ") << c.state);
        Screen screen(WindowClose::Refused, false);
        ShowActive(&screen);
        Box box;
        KeepBoxOnScreen(&box, c.size);
        ShowActive(&box);
        const QSize size = box.size();
        // Fixed: the size hints say so, and the manager offers no maximise.
        EXPECT_EQ(box.minimumSize() == box.maximumSize(), c.size == BoxSize::Fixed);
        SetStateAsTheWindowManagerDoes(&box, c.state);
        Pump();
        EXPECT_EQ(StateOf(&box), c.kept);
        EXPECT_TRUE(box.isVisible());
        // Size and activation are checked only when the box went back to no state; a maximised
        // free box has a different size.
        if (c.kept == Qt::WindowNoState) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            EXPECT_EQ(box.size(), size);
        }
    }
}

// The dialogs a box opens over itself (the preview's file and print
// dialogs) come back as well; a screen's own rule stays its own.
TEST(KeepBoxOnScreen, ADialogTheBoxOpensComesBackToo)
{
    // Only the outer box goes through KeepBoxOnScreen; inner is a plain child dialog, which shows
    // what the outer box's setting does to dialogs it owns.
    Box box;
    KeepBoxOnScreen(&box, BoxSize::Free);
    ShowActive(&box);
    Box inner(&box);
    ShowActive(&inner);
    SetStateAsTheWindowManagerDoes(&inner, Qt::WindowMinimized);
    Pump();
    EXPECT_EQ(StateOf(&inner), Qt::WindowNoState);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&inner));
    SetStateAsTheWindowManagerDoes(&inner, Qt::WindowMaximized);
    EXPECT_EQ(StateOf(&inner), Qt::WindowMaximized);
}

// The box service's own boxes, shown for real: whatever the window manager
// does to one, it is back at once, the same size, and still answers.
TEST(KeepBoxOnScreen, TheBoxServicesBoxesComeBackAndKeepTheirSize)
{
    struct Case {
        const char* name;
        std::function<std::string()> show;
        std::function<void(QDialog*)> answer;
        std::string answered;
    };
    // Builds an answer that clicks the given standard button when the dialog is a QMessageBox that
    // has it, and rejects the dialog otherwise.
    const auto click = [](QMessageBox::StandardButton b) {
        return [b](QDialog* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d); box && box->button(b))
                box->button(b)->click();
            else
                d->reject();
        };
    };
    // The expected answers are MsgBox results converted to text, or, for the input box, the text
    // taken back or "cancelled" when no value comes back.
    const Case cases[] = {
        {"message box",
         [] { return std::to_string(int(MsgBox("日付の入力が間違っています", MsgButtons::OK, MsgIcon::Exclamation, "注意"))); },
         click(QMessageBox::Ok), "1"},
        {"question box",
         [] {
             return std::to_string(int(MsgBox("出荷情報も再作成しますか？", MsgButtons::YesNo, MsgIcon::Question, "確認", 2)));
         },
         click(QMessageBox::Yes), "6"},
        {"input box", [] { return InputBox("出荷日を入力してください", "出荷日設定", "24/11/05").value_or("cancelled"); },
         [](QDialog* d) {
             if (auto* line = d->findChild<QLineEdit*>())
                 line->setText(QStringLiteral("24/11/06"));
             d->accept();
         },
         "24/11/06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string answered;
        // The first callback opens the box and stores what it returns; the second receives the
        // shown dialog while the first is still waiting on it.
        WithRealBox([&] { answered = c.show(); },
                    [&](QDialog* box) {
                        Pump();
                        const QSize size = box->size();
                        // The service's boxes are expected to have a fixed size.
                        EXPECT_EQ(box->minimumSize(), box->maximumSize());
                        for (Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized, Qt::WindowFullScreen}) {
                            SCOPED_TRACE(state);
                            SetStateAsTheWindowManagerDoes(box, state);
                            Pump();
                            EXPECT_EQ(StateOf(box), Qt::WindowNoState);
                            EXPECT_TRUE(box->isVisible());
                            EXPECT_EQ(box->size(), size);
                            // Still the active modal widget after every state change, so the box
                            // can still be answered.
                            EXPECT_EQ(QApplication::activeModalWidget(), box);
                        }
                        // Answering ends the box, which lets c.show() return and fill in answered.
                        c.answer(box);
                    });
        EXPECT_EQ(answered, c.answered);
    }
}

}  // namespace

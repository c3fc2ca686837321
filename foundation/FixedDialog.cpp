#include "FixedDialog.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {

constexpr Qt::WindowStates kNotTheForm = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
// Set on a window that has its state rule, so that it never gets a second
// one (a screen's own, or a parent's passed on).
constexpr const char* kKeptOnScreen = "qvKeptOnScreen";

// The window states a screen or a box may not keep, taken back as soon as a
// window manager (or anything else) sets them.
class StateRule : public QObject {
public:
    StateRule(QWidget* window, Qt::WindowStates refused, bool fixSize)
        : QObject(window), window_(window), refused_(refused), fixSize_(fixSize)
    {
        window->setProperty(kKeptOnScreen, true);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::WindowStateChange:
            if (window_->windowState() & refused_)
                QTimer::singleShot(0, window_, [window = window_, refused = refused_] {
                    window->setWindowState(window->windowState() & ~refused);
                    if (window->isVisible())
                        window->activateWindow();
                });
            break;
        case QEvent::Show:
            // Sent once the box's layout has settled its size and before the
            // window is mapped, so the manager reads the fixed size hints.
            if (fixSize_)
                window_->setFixedSize(window_->size());
            break;
        case QEvent::LayoutRequest:
            // A layout that sets the window's least and most size (the
            // input box's) has just done so again: the size stays fixed.
            if (fixSize_ && window_->isVisible())
                window_->setFixedSize(window_->size());
            break;
        case QEvent::ChildPolished:
            // A dialog the window opens over itself blocks it as a box does.
            if (auto* dialog = qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child());
                dialog && dialog->isWindow())
                KeepBoxOnScreen(dialog, BoxSize::Free);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* window_;
    Qt::WindowStates refused_;
    bool fixSize_;
};

// A close from outside the screen, answered by its WindowClose rule.
class CloseRule : public QObject {
public:
    CloseRule(QDialog* screen, WindowClose close) : QObject(screen), screen_(screen), close_(close)
    {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != screen_ || event->type() != QEvent::Close)
            return false;
        answerClose(static_cast<QCloseEvent*>(event));
        return true;
    }

private:
    void answerClose(QCloseEvent* event)
    {
        event->ignore();
        if (close_ != WindowClose::AsEscape || !screen_->isVisible())
            return;
        QPointer<QDialog> screen(screen_);
        screen->reject();
        // A cancel button that closed the screen: the close went through.
        if (screen && !screen->isVisible())
            event->accept();
    }

    QDialog* screen_;
    WindowClose close_;
};

}  // namespace

void MakeFixedDialog(QDialog* screen, WindowClose close, bool controlBox)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (controlBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    screen->setWindowFlags(flags);
    new CloseRule(screen, close);
    new StateRule(screen, kNotTheForm, false);
}

void KeepBoxOnScreen(QWidget* box, BoxSize size)
{
    if (box->property(kKeptOnScreen).toBool())
        return;
    if (size == BoxSize::Fixed)
        new StateRule(box, kNotTheForm, true);
    else
        new StateRule(box, Qt::WindowMinimized, false);
}

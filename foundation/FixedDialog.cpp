#include "FixedDialog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {

constexpr Qt::WindowStates kNotTheForm = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

class FixedDialogRules : public QObject {
public:
    FixedDialogRules(QDialog* screen, WindowClose close) : QObject(screen), screen_(screen), close_(close)
    {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != screen_)
            return false;
        switch (event->type()) {
        case QEvent::Close:
            answerClose(static_cast<QCloseEvent*>(event));
            return true;
        case QEvent::WindowStateChange:
            if (screen_->windowState() & kNotTheForm)
                QTimer::singleShot(0, screen_, [screen = screen_] {
                    screen->setWindowState(screen->windowState() & ~kNotTheForm);
                    if (screen->isVisible())
                        screen->activateWindow();
                });
            return false;
        default:
            return false;
        }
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
    new FixedDialogRules(screen, close);
}

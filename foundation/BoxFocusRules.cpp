#include "BoxFocusRules.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

// The press and the release of the click on `control` that is being
// delivered while its focus change is refused. The press is the first the
// control's window takes after the refusal (a box shown meanwhile blocks
// the window); it is dropped, and so is its release when it comes after.
class DroppedClick : public QObject {
public:
    DroppedClick(QObject* owner, QWidget* control) : QObject(owner), control_(control)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
            && type != QEvent::MouseButtonRelease)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!control_) {
            end();
            return false;
        }
        if (!w || w->window() != control_->window())
            return false;
        const bool onControl = w == control_ || control_->isAncestorOf(w);
        if (!pressDropped_) {
            if (!onControl || type == QEvent::MouseButtonRelease) {
                end();
                return false;
            }
            pressDropped_ = true;
            // Released already (while the box was up): nothing more comes.
            if (QGuiApplication::mouseButtons() == Qt::NoButton)
                end();
            return true;
        }
        end();
        return type == QEvent::MouseButtonRelease && onControl;
    }

private:
    void end()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> control_;
    bool pressDropped_ = false;
};

}  // namespace

BoxFocusRules::BoxFocusRules(QObject* owner, Entered entered, Left left)
    : QObject(owner), entered_(std::move(entered)), left_(std::move(left))
{
}

void BoxFocusRules::Watch(QLineEdit* box) { box->installEventFilter(this); }

void BoxFocusRules::FocusBack(QLineEdit* box)
{
    // A press moving the focus out of the box is still on its way to the
    // control that took the focus.
    QWidget* const taker = QApplication::focusWidget();
    if (taker && taker != box && QGuiApplication::mouseButtons() != Qt::NoButton)
        new DroppedClick(this, taker);
    refocusing_ = true;
    box->setFocus(Qt::OtherFocusReason);
    refocusing_ = false;
}

bool BoxFocusRules::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) || refocusing_)
        return false;
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    const bool windowSwitch = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (event->type() == QEvent::FocusOut) {
        if (windowSwitch) {
            deactivatedIn_ = box;
            return false;
        }
        if (left_)
            left_(box, QApplication::focusWidget());
        return false;
    }
    const bool returning = windowSwitch && deactivatedIn_ == box;
    deactivatedIn_ = nullptr;
    if (!returning && entered_)
        entered_(box);
    return false;
}

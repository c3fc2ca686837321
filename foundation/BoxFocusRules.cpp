#include "BoxFocusRules.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

BoxFocusRules::BoxFocusRules(QObject* owner, Entered entered, Left left)
    : QObject(owner), entered_(std::move(entered)), left_(std::move(left))
{
}

void BoxFocusRules::Watch(QLineEdit* box) { box->installEventFilter(this); }

void BoxFocusRules::FocusBack(QLineEdit* box)
{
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

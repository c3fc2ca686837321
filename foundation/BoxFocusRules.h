// Entering and leaving the boxes of a screen as its field rules see them
// (the detail screens' fields, the condition screens' dates). A box is left
// when the focus moves on to another control of the screen (`next`, nullptr
// when none has it); another window taking the focus, a message box among
// them, is no leaving, and coming back from it into the same box no
// entering. A rule that refuses a box takes the focus back with FocusBack,
// whose own focus events reach no rule.
#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QLineEdit;
class QWidget;

class BoxFocusRules : public QObject {
public:
    using Entered = std::function<void(QLineEdit* box)>;
    using Left = std::function<void(QLineEdit* box, QWidget* next)>;
    BoxFocusRules(QObject* owner, Entered entered, Left left);

    void Watch(QLineEdit* box);
    void FocusBack(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Entered entered_;
    Left left_;
    bool refocusing_ = false;
    QLineEdit* deactivatedIn_ = nullptr;
};

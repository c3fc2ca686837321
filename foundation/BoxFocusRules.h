// Entering and leaving the boxes of a screen as its field rules see them
// (the detail screens' fields, the condition screens' dates). A box is left
// when the focus moves on to another control of the screen (`next`, nullptr
// when none has it); another window taking the focus, a message box among
// them, is no leaving, and coming back from it into the same box no
// entering. A rule that refuses a box takes the focus back with FocusBack,
// whose own focus events reach no rule. When a click on another control
// (a button, a check box) moved the focus, the click goes with the
// refusal: the control gets neither its press nor its release, so it does
// nothing and is not left drawn pressed once the rule's box is answered
// (the box takes the release of a click that is still under way).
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

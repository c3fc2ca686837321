// The two date boxes of a condition screen (From and To, six digits while
// one has the focus), left in the ways a user leaves them. The same table
// runs on the change program's search screen and on the inquiry program's
// condition screen: a wrong date is told once, with the focus back in its
// box; the other box is judged only when the user leaves it; a window
// taking the activation (a message box among them) judges nothing.
#pragma once

#include "BoxWindowSwitch.h"
#include "EventPump.h"
#include "MsgBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <ostream>
#include <string>

enum class DateLeave {
    Tab,           // Tab from From to To
    BackTab,       // Shift+Tab from To to From
    ClickOther,    // a click into the other date box
    FocusExit,     // the focus to 戻 る (a click on it)
    OtherWindow,   // another window takes the activation and gives it back
};

struct SearchDateCase {
    const char* name;
    int box;               // typed into last: 0 From, 1 To
    const char* other;     // typed into the other box first, left by a click into `box`
    const char* typed;     // typed into `box`
    int backspaces;        // then taken back from its end
    DateLeave leave;
    int messages;          // message 8 boxes shown when `box` is left
    int focusEnds;         // 0 From, 1 To, 2 戻 る
    const char* boxText;   // the texts at the end
    const char* otherText;
};

inline void PrintTo(const SearchDateCase& c, std::ostream* os) { *os << c.name; }

inline const SearchDateCase kSearchDateCases[] = {
    // Both crashed the screens: each box refused the other without end.
    {"WrongFromTabToAFilledTo", 0, "261215", "080230", 0, DateLeave::Tab, 1, 0, "080230", "26/12/15"},
    {"FromCutShortTabToAFilledTo", 0, "261215", "080229", 1, DateLeave::Tab, 1, 0, "08022", "26/12/15"},
    {"WrongFromClickIntoTheTo", 0, "261215", "080230", 0, DateLeave::ClickOther, 1, 0, "080230", "26/12/15"},
    {"WrongToBackToAFilledFrom", 1, "080229", "261299", 0, DateLeave::BackTab, 1, 1, "261299", "08/02/29"},
    {"WrongFromToAnEmptyTo", 0, "", "0802", 0, DateLeave::Tab, 1, 0, "0802", ""},
    {"GoodFromTabToAFilledTo", 0, "261215", "080229", 0, DateLeave::Tab, 0, 1, "08/02/29", "261215"},
    {"WrongFromForBack", 0, "261215", "080230", 0, DateLeave::FocusExit, 0, 2, "080230", "26/12/15"},
    {"WrongFromAnotherWindow", 0, "261215", "080230", 0, DateLeave::OtherWindow, 0, 0, "080230", "26/12/15"},
};

// Runs one case on a shown, active screen whose two date boxes are empty.
inline void RunSearchDateCase(QWidget* screen, QLineEdit* from, QLineEdit* to, QWidget* exitButton,
                              const SearchDateCase& c)
{
    QLineEdit* const boxes[2] = {from, to};
    QLineEdit* box = boxes[c.box];
    QLineEdit* other = boxes[1 - c.box];
    other->setFocus(Qt::MouseFocusReason);
    Pump();
    QTest::keyClicks(other, c.other);
    box->setFocus(Qt::MouseFocusReason);
    Pump();
    QTest::keyClicks(box, c.typed);
    for (int i = 0; i < c.backspaces; ++i)
        QTest::keyClick(box, Qt::Key_Backspace);
    ASSERT_TRUE(MsgBoxService::shown().empty());

    BoxWindowSwitch realBoxes;
    switch (c.leave) {
    case DateLeave::Tab:
        QTest::keyClick(box, Qt::Key_Tab);
        break;
    case DateLeave::BackTab:
        QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case DateLeave::ClickOther:
        other->setFocus(Qt::MouseFocusReason);
        break;
    case DateLeave::FocusExit:
        exitButton->setFocus(Qt::MouseFocusReason);
        break;
    case DateLeave::OtherWindow: {
        QWidget window;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        Pump();
        window.hide();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        break;
    }
    }
    Pump();

    int messages = 0;
    for (const MsgBoxRecord& b : MsgBoxService::shown())
        messages += b.text.rfind("日付の入力が間違っています", 0) == 0 ? 1 : 0;
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(MsgBoxService::shown().size(), static_cast<std::size_t>(c.messages));
    QWidget* const ends[3] = {from, to, exitButton};
    EXPECT_EQ(QApplication::focusWidget(), ends[c.focusEnds]);
    EXPECT_EQ(box->text().toStdString(), c.boxText);
    EXPECT_EQ(other->text().toStdString(), c.otherText);
}

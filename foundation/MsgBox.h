// The one way any part of the system shows a message box, an input box,
// beeps or touches the clipboard.
//
// In production the boxes are Qt dialogs. A test switches the service into
// test mode (testsupport's main does so for every test program): then no
// window is ever shown, each box takes the next queued answer (or its
// default button when none is queued) and every box is recorded so the test
// can read back its title, icon, buttons and text.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
// Values as the classic message-box results, so code may compare numbers.
enum class MsgAnswer { None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MsgBoxRecord {
    std::string title;
    std::string text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OK;
    int defaultButton = 1;        // 1 = first button, 2 = second, 3 = third
    bool systemModal = false;
    MsgAnswer answer = MsgAnswer::None;
};

// Shows a box and returns the button pressed. Line breaks in text may be
// "\r\n" or "\n".
MsgAnswer MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                 const std::string& title, int defaultButton = 1, bool systemModal = false);

// Input box: the typed text, or nullopt when cancelled.
std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                    const std::string& defaultText = {});

// The boxes asked for inside a held section or a BoxesHeld stretch
// (ProgramEnd.h), shown in their order once neither is held; or forgotten,
// when the program ends.
void ShowHeldBoxes();
void DropHeldBoxes();

void Beep();
void ClipboardClear();
void ClipboardSetText(const std::string& text);
std::string ClipboardText();

namespace MsgBoxService {

void setTestMode(bool on);
bool testMode();

// Answers for the next boxes, taken in order.
void setNextAnswer(MsgAnswer answer);
// Input for the next input boxes; nullopt answers "cancel".
void setNextInput(std::optional<std::string> input);

// Everything shown since the last clear (message boxes only).
const std::vector<MsgBoxRecord>& shown();
std::vector<std::string> shownInputPrompts();
int beepCount();
// Forgets queued answers, recorded boxes, beeps and the test clipboard.
void clear();

// Called for every box after it has been recorded; a screen test uses it to
// look at the screen while a box is "open". Empty by default.
using Observer = void (*)(const MsgBoxRecord&);
void setObserver(Observer observer);

} // namespace MsgBoxService

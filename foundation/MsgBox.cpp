/*
 * Routes every message box, input box, beep and clipboard call through one process-wide
 * ServiceState. In test mode answers come from queues and each message box is recorded; otherwise
 * Qt dialogs are shown. A box asked for while BoxesAreHeld() is true is stored in held and
 * answered at once with its default button, and ShowHeldBoxes later replays the stored boxes
 * through MsgBox in order. Clipboard text is mirrored in the state in both modes.
 */
#include "MsgBox.h"

#include "FixedDialog.h"
#include "ProgramEnd.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <deque>

namespace {

// answers and inputs are first-in first-out queues taken from the front; shown and inputPrompts
// grow until MsgBoxService::clear.
struct ServiceState {
    bool testMode = false;
    std::deque<MsgAnswer> answers;
    std::deque<std::optional<std::string>> inputs;
    std::vector<MsgBoxRecord> shown;
    std::vector<std::string> inputPrompts;
    int beeps = 0;
    std::string clipboard;
    MsgBoxService::Observer observer = nullptr;
    // Boxes asked for inside a held section (ProgramEnd.h), in order.
    std::vector<MsgBoxRecord> held;
};

ServiceState& state()
{
    static ServiceState s;
    return s;
}

std::vector<MsgAnswer> buttonAnswers(MsgButtons b)
{
    switch (b) {
    case MsgButtons::OK: return {MsgAnswer::OK};
    case MsgButtons::OKCancel: return {MsgAnswer::OK, MsgAnswer::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
    case MsgButtons::YesNoCancel: return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::YesNo: return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::RetryCancel: return {MsgAnswer::Retry, MsgAnswer::Cancel};
    }
    // Reached only for a MsgButtons value outside the listed cases.
    return {MsgAnswer::OK};
}

QString toQt(const std::string& s)
{
    QString q = QString::fromStdString(s);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A carriage return alone breaks the line too (the prompts of the
    // input boxes are written that way); not every Qt label takes it so.
    q.replace(u'\r', u'\n');
    return q;
}

// A box shown while the program's hourglass is up gets the arrow while it
// waits for its answer, whichever caller forgot to put the hourglass down.
class ArrowWhileAsking {
public:
    // The arrow is pushed only when some override cursor is already active; the destructor pops it
    // again, bringing back the cursor that was there before.
    ArrowWhileAsking() : pushed_(QGuiApplication::overrideCursor() != nullptr)
    {
        if (pushed_)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAsking()
    {
        if (pushed_)
            QGuiApplication::restoreOverrideCursor();
    }
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

private:
    bool pushed_;
};

MsgAnswer showQtBox(const MsgBoxRecord& r)
{
    // Without a QApplication nothing is shown and the first button answers: OK, Abort, Yes or
    // Retry.
    if (!qApp)
        return buttonAnswers(r.buttons).front();
    QMessageBox box;
    box.setWindowTitle(toQt(r.title));
    box.setText(toQt(r.text));
    switch (r.icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    if (r.systemModal)
        box.setWindowModality(Qt::ApplicationModal);
    const auto answers = buttonAnswers(r.buttons);
    std::vector<std::pair<QAbstractButton*, MsgAnswer>> buttons;
    for (MsgAnswer a : answers) {
        QMessageBox::StandardButton sb = QMessageBox::Ok;
        switch (a) {
        case MsgAnswer::OK: sb = QMessageBox::Ok; break;
        case MsgAnswer::Cancel: sb = QMessageBox::Cancel; break;
        case MsgAnswer::Abort: sb = QMessageBox::Abort; break;
        case MsgAnswer::Retry: sb = QMessageBox::Retry; break;
        case MsgAnswer::Ignore: sb = QMessageBox::Ignore; break;
        case MsgAnswer::Yes: sb = QMessageBox::Yes; break;
        case MsgAnswer::No: sb = QMessageBox::No; break;
        case MsgAnswer::None: break;
        }
        buttons.emplace_back(box.addButton(sb), a);
    }
    // An out-of-range default is clamped: 0 with YesNo picks Yes, and 5 with YesNo picks No.
    const int def = std::clamp(r.defaultButton, 1, static_cast<int>(buttons.size()));
    if (auto* pb = qobject_cast<QPushButton*>(buttons[def - 1].first))
        box.setDefaultButton(pb);
    // A single OK button also answers Escape.
    if (answers.size() == 1)
        box.setEscapeButton(buttons.front().first);
    KeepBoxOnScreen(&box, BoxSize::Fixed);
    {
        // The inner scope ends the arrow as soon as exec returns.
        ArrowWhileAsking arrow;
        box.exec();
    }
    for (auto& [btn, a] : buttons)
        if (box.clickedButton() == btn)
            return a;
    // Closed by the window's close button: as Escape would.
    if (std::find(answers.begin(), answers.end(), MsgAnswer::Cancel) != answers.end())
        return MsgAnswer::Cancel;
    return answers.size() == 1 ? answers.front() : answers.back();
}

} // namespace

namespace {

// Same clamping as showQtBox; it answers held boxes and test boxes that have no queued answer.
MsgAnswer defaultAnswer(MsgButtons buttons, int defaultButton)
{
    const auto answers = buttonAnswers(buttons);
    return answers[static_cast<std::size_t>(std::clamp(defaultButton, 1, static_cast<int>(answers.size())) - 1)];
}

} // namespace

MsgAnswer MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                 const std::string& title, int defaultButton, bool systemModal)
{
    auto& s = state();
    MsgBoxRecord r{title, text, icon, buttons, defaultButton, systemModal, MsgAnswer::None};
    // Work that holds the write lock or a file goes on to its end first;
    // the box follows once everything is let go.
    if (BoxesAreHeld()) {
        // The caller goes on with the default answer at once; the box shown later by ShowHeldBoxes
        // cannot change what was returned here.
        s.held.push_back(r);
        return defaultAnswer(buttons, defaultButton);
    }
    // Called before every box that is not held, in test mode as well as with real dialogs.
    EndProgramIfRequested();
    if (s.testMode) {
        if (!s.answers.empty()) {
            r.answer = s.answers.front();
            s.answers.pop_front();
        } else {
            r.answer = defaultAnswer(buttons, defaultButton);
        }
        // The record is stored after its answer is set, so shown() and the observer both see the
        // answer that was given.
        s.shown.push_back(r);
        if (s.observer)
            s.observer(r);
        return r.answer;
    }
    r.answer = showQtBox(r);
    return r.answer;
}

std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                    const std::string& defaultText)
{
    auto& s = state();
    if (s.testMode) {
        s.inputPrompts.push_back(prompt);
        // An empty input queue answers with defaultText, not with nullopt, so an unscripted test
        // input box reads as accepted.
        if (s.inputs.empty())
            return defaultText;
        auto v = s.inputs.front();
        s.inputs.pop_front();
        return v;
    }
    // Without a QApplication the input box reads as cancelled.
    if (!qApp)
        return std::nullopt;
    QInputDialog box;
    box.setWindowTitle(toQt(title));
    box.setLabelText(toQt(prompt));
    box.setTextValue(QString::fromStdString(defaultText));
    KeepBoxOnScreen(&box, BoxSize::Fixed);
    // Unlike in showQtBox, the arrow lasts until the function returns.
    ArrowWhileAsking arrow;
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue().toStdString();
}

void Beep()
{
    auto& s = state();
    // Beeps are counted in both modes; only outside test mode is a real beep made.
    ++s.beeps;
    if (!s.testMode)
        QApplication::beep();
}

void ClipboardClear()
{
    auto& s = state();
    s.clipboard.clear();
    if (!s.testMode && qApp)
        QApplication::clipboard()->clear();
}

void ClipboardSetText(const std::string& text)
{
    auto& s = state();
    // The mirror is written in both modes, but ClipboardText reads it back only in test mode or
    // when there is no QApplication.
    s.clipboard = text;
    if (!s.testMode && qApp)
        QApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string ClipboardText()
{
    auto& s = state();
    if (!s.testMode && qApp)
        return QApplication::clipboard()->text().toStdString();
    return s.clipboard;
}

void ShowHeldBoxes()
{
    auto& s = state();
    // Each box is copied and taken off the front before it is replayed, and holding is checked
    // again before every one, so the rest stay stored if a held stretch starts again. The answers
    // of replayed boxes are discarded.
    while (!s.held.empty() && !BoxesAreHeld()) {
        const MsgBoxRecord r = s.held.front();
        s.held.erase(s.held.begin());
        MsgBox(r.text, r.buttons, r.icon, r.title, r.defaultButton, r.systemModal);
    }
}

void DropHeldBoxes() { state().held.clear(); }

namespace MsgBoxService {

void setTestMode(bool on) { state().testMode = on; }
bool testMode() { return state().testMode; }
void setNextAnswer(MsgAnswer answer) { state().answers.push_back(answer); }
void setNextInput(std::optional<std::string> input) { state().inputs.push_back(std::move(input)); }
const std::vector<MsgBoxRecord>& shown() { return state().shown; }
// Returns a copy, unlike shown().
std::vector<std::string> shownInputPrompts() { return state().inputPrompts; }
int beepCount() { return state().beeps; }
void setObserver(Observer observer) { state().observer = observer; }

// Test mode and the observer are left as they are.
void clear()
{
    auto& s = state();
    s.answers.clear();
    s.inputs.clear();
    s.shown.clear();
    s.inputPrompts.clear();
    s.beeps = 0;
    s.clipboard.clear();
    s.held.clear();
}

} // namespace MsgBoxService

#include "PrintOutput.h"

#include "FixedDialog.h"
#include "MsgBox.h"
#include "bStartup.h"
#include "bPlovan.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

constexpr int kProgressDelayMs = 500;
constexpr int kProgressEventsMs = 50;

struct Failure {
    std::string member;
    int occurrence = 0;
    int number = 0;
    std::string description;
};

struct ServiceState {
    bool testMode = false;
    std::vector<std::shared_ptr<PrintJob>> jobs;
    std::deque<bool> beginAnswers;
    std::deque<PrintDelivery> deliveries;
    int cancelAfterCalls = 0;
    int cancelAtPoll = 0;
    std::vector<Failure> failures;
    std::map<std::string, int> memberCalls;
    std::vector<std::string> written;
};

ServiceState& state()
{
    static ServiceState s;
    return s;
}

std::string stamp(const std::tm& t, const char* format)
{
    char buf[32];
    std::strftime(buf, sizeof buf, format, &t);
    return buf;
}

// A title becomes part of a file name: nothing in it may leave the folder
// or trouble a shell or another desktop's file system.
std::string fileNamePart(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            out += '_';
        else
            out += static_cast<char>(c);
    }
    while (!out.empty() && (out.front() == '.' || out.front() == ' '))
        out.erase(out.begin());
    return out;
}

void appendWhole(std::string& out, std::int64_t n)
{
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

// An argument as the call's text shows it, appended to `out`: a report
// records thousands of calls, so no text of its own is made for each.
void appendArgText(std::string& out, const Variant& v, char form)
{
    if (form == 'b') {
        out += v.toInt64() != 0 ? "True" : "False";
    } else if (form == 'h') {
        char buf[24];
        std::snprintf(buf, sizeof buf, "&H%llX", static_cast<unsigned long long>(v.toInt64()));
        out += buf;
    } else if (v.isNull()) {
        out += "Null";
    } else if (v.isText()) {
        // In double quotes, a double quote written twice.
        const std::string& text = std::get<std::string>(v.raw());
        out += '"';
        for (std::size_t from = 0;;) {
            const std::size_t q = text.find('"', from);
            if (q == std::string::npos) {
                out.append(text, from, std::string::npos);
                break;
            }
            out.append(text, from, q + 1 - from);
            out += '"';
            from = q + 1;
        }
        out += '"';
    } else if (v.isInteger()) {
        appendWhole(out, std::get<std::int64_t>(v.raw()));
    } else if (const double d = v.toDouble(); d == std::floor(d) && std::fabs(d) < 1e15) {
        // A whole number (most positions), as Variant::toString writes it.
        appendWhole(out, static_cast<std::int64_t>(d));
    } else {
        out += v.toString();
    }
}

QString homeFileName(const std::string& title)
{
    const std::string name = fileNamePart(title.empty() ? ProgramId() : title);
    return QDir::homePath() + "/" + QString::fromStdString(name + "_" + stamp(CurrentLocalTime(), "%Y%m%d_%H%M%S") + ".pdf");
}

// The run-time error of a file that could not be written: the reason from
// the system's errno, and the file's name.
void SetFileError(int err, const std::string& path)
{
    SetRuntimeErrorFromErrno(err, path);
    int number = CurrentRuntimeError().number;
    if (number == kErrInvalidCall)
        number = kErrPathFileAccess;
    SetRuntimeError(number, RuntimeErrorText(number) + " " + path);
}

// The preview's own "PDF保存": the file the user picks, whole or not at all.
// True when it was written; a failure is told at once, in the preview.
bool savePdfFromPreview(const PrintDocument& doc, QWidget* parent)
{
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("PDF保存"), homeFileName(doc.title),
                                                QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    if (const int err = WritePrintPdf(doc, path.toStdString(), WholeFileRule::Replace)) {
        SetFileError(err, path.toStdString());
        ShowErrMsg("印刷ｴﾗｰ", "");
        ClearRuntimeError();
        return false;
    }
    return true;
}

// The screen the preview belongs on: that of the window the user works in.
QScreen* previewScreen()
{
    if (QWidget* w = QApplication::activeWindow())
        if (QScreen* s = w->screen())
            return s;
    if (QScreen* s = QGuiApplication::screenAt(QCursor::pos()))
        return s;
    return QGuiApplication::primaryScreen();
}

// Opens a window, frame included, inside the work area of its screen. The
// frame a window manager adds is known only once the window is shown (and
// some time after), so the window first takes the work area less a common
// frame, and is made smaller when, in its first moments on screen, its
// frame is seen to reach past the area. Later the user places it freely.
class WorkAreaFit : public QObject {
public:
    WorkAreaFit(QWidget& window, QScreen* screen) : QObject(&window), window_(window), screen_(screen)
    {
        if (!screen_)
            return;
        window.setGeometry(screen_->availableGeometry().marginsRemoved(kCommonFrame));
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (watched != &window_)
            return false;
        if (t == QEvent::Show)
            QTimer::singleShot(kSettleMs, this, [this] { window_.removeEventFilter(this); });
        if (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize)
            QTimer::singleShot(0, this, [this] { fit(); });
        return false;
    }

private:
    void fit()
    {
        const QRect area = screen_->availableGeometry();
        const QRect frame = window_.frameGeometry();
        if (!window_.isVisible() || area.contains(frame))
            return;
        const QRect inner = window_.geometry();
        const QMargins decoration(inner.left() - frame.left(), inner.top() - frame.top(),
                                  frame.right() - inner.right(), frame.bottom() - inner.bottom());
        window_.setGeometry(area.marginsRemoved(decoration));
    }

    static constexpr QMargins kCommonFrame{4, 32, 4, 4};
    static constexpr int kSettleMs = 2000;
    QWidget& window_;
    QScreen* screen_;
};

// Shows the preview until the user closes it; where the job went. A printer
// that refuses the job leaves the run-time error set and the delivery
// None.
struct PreviewOutcome {
    PrintDelivery delivery = PrintDelivery::None;
    bool failed = false;
};

PreviewOutcome showPreview(const PrintDocument& doc)
{
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, doc);
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(QString::fromStdString(doc.title.empty() ? ProgramId() : doc.title));
    // The dialog renders for its pages and, once the print dialog is
    // confirmed, for the printer; the last rendering before the preview
    // closes as accepted is the printer's.
    bool rendered = true;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc, &rendered](QPrinter* p) { rendered = RenderToPrinter(doc, *p); });
    bool saved = false;
    if (auto* toolbar = dialog.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* save = toolbar->addAction(QStringLiteral("PDF保存"));
        save->setObjectName(QStringLiteral("savePdf"));
        QObject::connect(save, &QAction::triggered, &dialog,
                         [&doc, &dialog, &saved] { saved = savePdfFromPreview(doc, &dialog) || saved; });
    }
    // The whole page in view, whatever size the window takes.
    if (auto* fitPage = dialog.findChild<QAction*>(QStringLiteral("fitPageAction")); fitPage && !fitPage->isChecked())
        fitPage->trigger();
    new WorkAreaFit(dialog, previewScreen());
    KeepBoxOnScreen(&dialog, BoxSize::Free);
    const bool printed = dialog.exec() == QDialog::Accepted;

    PreviewOutcome out;
    if (printed && !rendered) {
        const std::string name = printer.outputFileName().isEmpty() ? printer.printerName().toStdString()
                                                                    : printer.outputFileName().toStdString();
        SetRuntimeError(kErrDeviceIO, RuntimeErrorText(kErrDeviceIO) + " " + name);
        out.failed = true;
    } else if (printed) {
        out.delivery = PrintDelivery::Printer;
    } else if (saved) {
        out.delivery = PrintDelivery::File;
    }
    return out;
}

} // namespace

// ---- the recorded job ---------------------------------------------------------------

std::vector<std::string> PrintJob::callTexts() const
{
    std::vector<std::string> out;
    out.reserve(calls.size());
    for (const auto& c : calls)
        out.push_back(c.text);
    return out;
}

std::vector<std::string> PrintJob::callTexts(int page) const
{
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.page == page)
            out.push_back(c.text);
    return out;
}

// ---- the service --------------------------------------------------------------------

namespace PrintOutput {

std::string printDir()
{
    const char* d = std::getenv("QV_PRINT_DIR");
    return d ? std::string(d) : std::string();
}

Destination destination()
{
    return printDir().empty() ? Destination::Preview : Destination::Files;
}

void setTestMode(bool on) { state().testMode = on; }
bool testMode() { return state().testMode; }

int jobCount() { return static_cast<int>(state().jobs.size()); }

const PrintJob& job(int index)
{
    return *state().jobs.at(static_cast<std::size_t>(index));
}

const PrintJob& lastJob()
{
    if (state().jobs.empty())
        throw std::out_of_range("PrintOutput::lastJob: no job");
    return *state().jobs.back();
}

void setNextBeginPrintAnswer(bool answer) { state().beginAnswers.push_back(answer); }
void setNextDelivery(PrintDelivery delivery) { state().deliveries.push_back(delivery); }
void setCancelAfterCalls(int n) { state().cancelAfterCalls = n; }
void setCancelAtPoll(int n) { state().cancelAtPoll = n; }

void failCall(const std::string& member, int occurrence, int number, const std::string& description)
{
    auto& s = state();
    s.failures.push_back({member, s.memberCalls[member] + occurrence, number, description});
}

void clear()
{
    auto& s = state();
    s.jobs.clear();
    s.beginAnswers.clear();
    s.deliveries.clear();
    s.cancelAfterCalls = 0;
    s.cancelAtPoll = 0;
    s.failures.clear();
    s.memberCalls.clear();
}

const std::vector<std::string>& writtenFiles() { return state().written; }

} // namespace PrintOutput

// ---- one job ------------------------------------------------------------------------

struct PrintSession::Progress {
    QElapsedTimer sinceBegin;
    QElapsedTimer sinceEvents;
    std::unique_ptr<QProgressDialog> dialog;
    QString title;
    int page = 1;

    QString label() const { return QStringLiteral("印刷中…\n%1 ページ").arg(page); }

    void tick()
    {
        if (!dialog) {
            if (sinceBegin.elapsed() < kProgressDelayMs)
                return;
            dialog = std::make_unique<QProgressDialog>(label(), QStringLiteral("中止"), 0, 0);
            dialog->setWindowTitle(title);
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(0);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            KeepBoxOnScreen(dialog.get(), BoxSize::Free);
            dialog->show();
        } else if (sinceEvents.elapsed() < kProgressEventsMs) {
            return;
        }
        QCoreApplication::processEvents();
        sinceEvents.restart();
    }
};

PrintSession::PrintSession(PrintJob::Kind kind, const std::string& title)
    : job_(std::make_shared<PrintJob>())
{
    job_->kind = kind;
    job_->program = ProgramId();
    job_->document.title = title;
    began_ = CurrentLocalTime();
    auto& s = state();
    if (s.testMode) {
        record_ = true;
        s.jobs.push_back(job_);
    } else if (PrintOutput::destination() == PrintOutput::Destination::Preview && qApp) {
        progress_ = std::make_unique<Progress>();
        progress_->title = QString::fromStdString(title.empty() ? ProgramId() : title);
        progress_->sinceBegin.start();
        progress_->sinceEvents.start();
    }
}

PrintSession::~PrintSession() = default;

bool PrintSession::checkPrintDir()
{
    const std::string dir = PrintOutput::printDir();
    if (dir.empty() || dirChecked_)
        return true;
    // The system's reason goes into the error with the folder, as for a
    // PDF that cannot be written: a folder the user may not write into
    // reads differently from one that cannot be made.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int err = ec ? ec.value() : 0;
    if (err == 0) {
        std::string probe = dir + "/.qvprint_XXXXXX";
        const int fd = mkostemp(probe.data(), O_CLOEXEC);
        if (fd < 0) {
            err = errno ? errno : EACCES;
        } else {
            close(fd);
            unlink(probe.c_str());
        }
    }
    if (err != 0) {
        SetFileError(err, dir);
        return false;
    }
    dirChecked_ = true;
    return true;
}

RuntimeError PrintSession::scriptedFailure(const std::string& member)
{
    if (!record_)
        return {};
    auto& s = state();
    // Calls are counted only while a failure waits: failCall counts its
    // occurrence from the count it finds, so the calls made while none
    // waits are never looked at.
    if (s.failures.empty())
        return {};
    const int n = ++s.memberCalls[member];
    for (auto it = s.failures.begin(); it != s.failures.end(); ++it)
        if (it->member == member && it->occurrence == n) {
            RuntimeError e{it->number, it->description.empty() ? RuntimeErrorText(it->number) : it->description};
            s.failures.erase(it);
            return e;
        }
    return {};
}

bool PrintSession::nextBeginPrintAnswer()
{
    auto& s = state();
    if (!record_ || s.beginAnswers.empty())
        return true;
    const bool a = s.beginAnswers.front();
    s.beginAnswers.pop_front();
    return a;
}

bool PrintSession::cancelRequested(bool poll)
{
    if (poll)
        ++cancelReads_;
    if (job_->cancelled)
        return true;
    if (record_) {
        const auto& s = state();
        if ((s.cancelAfterCalls > 0 && static_cast<int>(job_->calls.size()) >= s.cancelAfterCalls)
            || (poll && s.cancelAtPoll > 0 && cancelReads_ >= s.cancelAtPoll))
            job_->cancelled = true;
    } else if (progress_) {
        progress_->tick();
        if (progress_->dialog && progress_->dialog->wasCanceled())
            job_->cancelled = true;
    }
    return job_->cancelled;
}

void PrintSession::tick()
{
    if (progress_)
        progress_->tick();
}

void PrintSession::pageStarted(int page)
{
    if (!progress_)
        return;
    progress_->page = page;
    if (progress_->dialog)
        progress_->dialog->setLabelText(progress_->label());
    progress_->tick();
}

void PrintSession::record(const char* member, std::vector<Variant> args, const char* forms, const char* answer,
                          int errorNumber)
{
    if (!record_)
        return;
    PrintCall& c = job_->calls.emplace_back();
    const std::size_t memberLength = std::char_traits<char>::length(member);
    const std::size_t answerLength = std::char_traits<char>::length(answer);
    c.member.assign(member, memberLength);
    c.page = std::max(1, static_cast<int>(job_->document.pages.size()));
    c.errorNumber = errorNumber;
    // Room for the usual call in one allocation, none for a short one.
    std::size_t room = memberLength + (forms ? 2 : 0) + (errorNumber ? 20 : answerLength + 3);
    for (const Variant& a : args)
        room += 2 + (a.isText() ? std::get<std::string>(a.raw()).size() + 2 : 12);
    c.text.reserve(room);
    c.text.assign(member, memberLength);
    // A property read (forms null) shows as its bare name: "Cancel = False".
    if (forms) {
        c.text += '(';
        const std::size_t nforms = std::char_traits<char>::length(forms);
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (i)
                c.text.append(", ", 2);
            appendArgText(c.text, args[i], i < nforms ? forms[i] : 'v');
        }
        c.text += ')';
    }
    if (errorNumber) {
        c.text.append(" = error ", 9);
        c.text += std::to_string(errorNumber);
    } else if (answerLength) {
        c.text.append(" = ", 3);
        c.text.append(answer, answerLength);
    }
    c.args = std::move(args);
}

bool PrintSession::finish(bool send)
{
    finished_ = true;
    job_->ended = true;
    progress_.reset();
    if (!send || job_->cancelled)
        return true; // 中止 drops what was recorded

    const std::string dir = PrintOutput::printDir();
    if (!dir.empty()) {
        if (!checkPrintDir())
            return false;
        auto& s = state();
        const std::string base = dir + "/" + fileNamePart(job_->program) + "_"
                                 + fileNamePart(job_->document.title) + "_" + stamp(began_, "%Y%m%d-%H%M%S") + "_";
        // A name another job, desk or anybody's link holds is passed over;
        // one taken between the look and the write as well.
        constexpr int kMaxNumber = 9999;
        int err = EEXIST;
        std::string path;
        for (int n = 1; n <= kMaxNumber && err == EEXIST; ++n) {
            path = base + std::to_string(n) + ".pdf";
            if (!DirectoryEntryExists(path))
                err = WritePrintPdf(job_->document, path, WholeFileRule::NewName);
        }
        if (err != 0) {
            SetFileError(err, path);
            return false;
        }
        job_->file = path;
        job_->delivery = PrintDelivery::File;
        s.written.push_back(path);
        return true;
    }
    if (record_) {
        auto& s = state();
        job_->delivery = PrintDelivery::Printer;
        if (!s.deliveries.empty()) {
            job_->delivery = s.deliveries.front();
            s.deliveries.pop_front();
        }
        return true;
    }
    if (!qApp) {
        SetRuntimeError(kErrInvalidCall);
        return false;
    }
    const PreviewOutcome out = showPreview(job_->document);
    job_->delivery = out.delivery;
    return !out.failed;
}

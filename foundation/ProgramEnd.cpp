/*
 * Ends the program cleanly on SIGTERM, SIGHUP or SIGINT, but only where it may end. The handler
 * keeps the first signal and writes a byte to a pipe; the event loop reads it and ends the program
 * unless a held section is open. The outermost held section to close ends the program if a request
 * came meanwhile, otherwise it shows the held boxes. Ending runs the registered end functions,
 * closes the database, then re-raises the signal.
 */
#include "ProgramEnd.h"

#include "DbEngine.h"
#include "MsgBox.h"
#include "bDAO.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// The first signal received; 0 means no end was requested.
volatile sig_atomic_t g_signal = 0;
// Both ends stay -1 when the pipe cannot be made; then only held-section exits and
// EndProgramIfRequested act on a request.
int g_pipe[2] = {-1, -1};
int g_depth = 0;
int g_boxesHeld = 0;
bool g_ending = false;

std::vector<std::function<void()>>& endFunctions()
{
    static std::vector<std::function<void()>> f;
    return f;
}

extern "C" void onEndSignal(int sig)
{
    const int saved = errno;
    if (g_signal == 0)
        g_signal = sig;
    if (g_pipe[1] >= 0) {
        const char c = 1;
        // The pipe is non-blocking, so a full pipe loses the byte instead of hanging the handler.
        [[maybe_unused]] const ssize_t n = write(g_pipe[1], &c, 1);
    }
    errno = saved;
}

[[noreturn]] void endNow()
{
    // Closing the database below ends an open transaction's section: that
    // must not end the program a second time.
    g_ending = true;
    const int sig = g_signal != 0 ? static_cast<int>(g_signal) : SIGTERM;
    auto& fs = endFunctions();
    // The last function registered runs first.
    for (auto it = fs.rbegin(); it != fs.rend(); ++it)
        (*it)();
    DBClose();
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    // The default action, unblocked, ends the process by the signal itself; _exit(128 + sig), e.g.
    // 143 for SIGTERM, runs only if raise returns.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(sig);
    _exit(128 + sig);
}

} // namespace

void InstallEndOnSignals()
{
    if (g_pipe[0] >= 0)
        return;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    // Interrupted system calls go on: a request only takes effect where the
    // program may end.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &sa, nullptr);
    SetDbWaitCancel(&EndRequested);
    if (g_pipe[0] >= 0 && QCoreApplication::instance()) {
        auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char buf[64];
            // Drains every byte, so several signals lead to one check.
            while (read(g_pipe[0], buf, sizeof buf) > 0) {
            }
            EndProgramIfRequested();
        });
    }
}

bool EndRequested() { return g_signal != 0; }

void AtProgramEnd(std::function<void()> f) { endFunctions().push_back(std::move(f)); }

HeldSection::HeldSection() { ++g_depth; }

HeldSection::~HeldSection()
{
    // Only the outermost section acts; g_ending stops a section closed during endNow from ending
    // again.
    if (--g_depth > 0 || g_ending)
        return;
    if (EndRequested()) {
        DropHeldBoxes();
        endNow();
    }
    ShowHeldBoxes();
}

bool InHeldSection() { return g_depth > 0; }

BoxesHeld::BoxesHeld() { ++g_boxesHeld; }

BoxesHeld::~BoxesHeld() { --g_boxesHeld; }

bool BoxesAreHeld() { return g_depth > 0 || g_boxesHeld > 0; }

void EndProgramIfRequested()
{
    if (EndRequested() && g_depth == 0)
        endNow();
}

void RequestEndForTest(int signalNumber)
{
    if (g_signal == 0)
        g_signal = signalNumber;
    SetDbWaitCancel(&EndRequested);
}

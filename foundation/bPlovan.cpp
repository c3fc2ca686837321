#include "bPlovan.h"

#include "IniFile.h"
#include "LeadingNumber.h"
#include "SjisText.h"
#include "bMessage.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::optional<std::tm>& testClock()
{
    static std::optional<std::tm> t;
    return t;
}

const char* rootName(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::Users: return "HKEY_USERS";
    case RegRoot::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    }
    return "";
}

} // namespace

std::string GetIniString(const std::string& file, const std::string& section,
                         const std::string& key)
{
    std::string buffer;
    int err = 0;
    const int length = ProfileGetString(file, section, key, {}, buffer, 256, &err);
    if (err != 0) {
        SetRuntimeErrorFromErrno(err, file);
        ShowErrMsg("設定値ﾌｧｲﾙ読み込みエラー", "");
        ClearRuntimeError();
        return {};
    }
    if (length <= 0)
        return {};
    return buffer.substr(0, buffer.find('\0'));
}

std::string GetIniValue(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& defaultValue)
{
    std::string buffer;
    const int length =
        ProfileGetString(file, TrimAsciiBlanks(section), TrimAsciiBlanks(key), defaultValue, buffer, 128);
    return length == 0 ? defaultValue : buffer;
}

std::int16_t PutIniValue(const std::string& file, const std::string& section,
                         const std::string& key, const std::string& value)
{
    return ProfileWriteString(TrimAsciiBlanks(file), TrimAsciiBlanks(section), TrimAsciiBlanks(key),
                              TrimAsciiBlanks(value))
               ? 1
               : 0;
}

std::string SystemSettingsDir()
{
    const char* dir = std::getenv("QV_SYSTEM_DIR");
    return dir && *dir ? dir : "/etc/qvdesk";
}

std::string RegistryFilePath() { return SystemSettingsDir() + "/registry.ini"; }

bool GetRegValue(RegRoot root, const std::string& subKey, const std::string& valueName,
                 std::string& value)
{
    std::string path = subKey;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    while (!path.empty() && path.front() == '\\')
        path.erase(path.begin());
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    const std::string section = std::string(rootName(root)) + (path.empty() ? "" : "\\" + path);

    IniFile reg;
    std::optional<std::string> raw;
    if (reg.load(RegistryFilePath()) && reg.hasSection(section))
        raw = reg.value(section, valueName);
    if (!raw) {
        value.clear();
        return false;
    }
    const std::string& v = *raw;
    if (v.rfind("dword:", 0) == 0) {
        char* end = nullptr;
        const std::string digits = v.substr(6);
        const unsigned long n = std::strtoul(digits.c_str(), &end, 16);
        if (digits.empty() || *end != '\0' || n > 0xFFFFFFFFul) {
            value.clear();
            return false;
        }
        char buf[16];
        std::snprintf(buf, sizeof buf, "&h%lX", n);
        value = buf;
        return true;
    }
    if (v.rfind("hex:", 0) == 0 || v.rfind("hex(", 0) == 0)
        return true;
    // A text value comes in a 1024-byte buffer with its terminator.
    std::string text = ToSjis(v);
    if (text.size() + 1 > 1024) {
        value.clear();
        return false;
    }
    const auto nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    value = FromSjis(text);
    return true;
}

std::string ShellCommandLine(const std::string& program, const std::vector<std::string>& args)
{
    std::string line = "\"" + program + "\"";
    for (const auto& a : args)
        line += " \"" + a + "\"";
    return line;
}

namespace {

// Closes the descriptors from `first` to `last` (below `most` where the
// system cannot do it at once).
void closeFrom(int first, long long last, int most)
{
    if (first > last)
        return;
    if (close_range(static_cast<unsigned>(first), static_cast<unsigned>(std::min<long long>(last, ~0U)), 0) == 0)
        return;
    for (long long fd = first; fd <= last && fd < most; ++fd)
        close(static_cast<int>(fd));
}

// Every descriptor from 3 on closed but the `n` in `stay` (negative ones
// are none): without allocating.
void closeAllBut(int* stay, int n, int most)
{
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && stay[j - 1] > stay[j]; --j) {
            const int t = stay[j];
            stay[j] = stay[j - 1];
            stay[j - 1] = t;
        }
    long long from = 3;
    for (int i = 0; i < n; ++i) {
        if (stay[i] < from)
            continue;
        closeFrom(static_cast<int>(from), stay[i] - 1LL, most);
        from = stay[i] + 1LL;
    }
    closeFrom(static_cast<int>(from), ~0U, most);
}

// A test's pipes to the keeper (SetKeeperStepsForTest): -1 for none.
int g_keeperSaid = -1;
int g_keeperGo = -1;
// The keeper's sync of the kept folder (SetKeeperFolderSyncForTest).
int (*g_syncKeptFolder)(int) = fsync;

// Tests only: the keeper tells the step it has come to and waits to be let
// go on (or killed there).
void keeperStep(char step)
{
    if (g_keeperSaid < 0)
        return;
    const KeeperStepForTest said{step, getpid()};
    (void)!write(g_keeperSaid, &said, sizeof said);
    char go = 0;
    while (read(g_keeperGo, &go, 1) < 0 && errno == EINTR) {
    }
}

// What this program is told on the keeper's pipe: the program's process,
// by that process itself before its exec (so it is told even when the
// keeper is killed right after making it), then the keeper's report:
// whether the program runs, and how the change in the kept folder went.
struct KeeperSays {
    char what = 0;       // 'p' the program's process, 'r' the keeper's report
    pid_t program = 0;
    int startErr = 0;    // 0 once the program runs, else why it could not start
    int changeErr = 0;   // the change in the kept folder, once the program runs
};

// The change in the kept folder: only system calls, no allocation.
int changeKeptFolder(int folder, const char* name, const char* replacement)
{
    if (name == nullptr || *name == '\0')
        return 0;
    const int r = replacement != nullptr && *replacement != '\0' ? renameat(folder, replacement, folder, name)
                                                                  : unlinkat(folder, name, 0);
    if (r != 0 && !(errno == ENOENT && (replacement == nullptr || *replacement == '\0')))
        return errno;
    keeperStep('u');
    return g_syncKeptFolder(folder) == 0 ? 0 : errno;
}

// The process that keeps `keep` open while the program runs, from fork on:
// only calls that are safe in the child of a program with threads, and
// nothing that allocates. Every signal stays blocked in it (since before
// the fork): an end asked from outside (Ctrl-C to the terminal's process
// group, a closed terminal, a logout) is the program's to take, and the
// keeper goes only with the program, or with a kill, so the turn it keeps
// lasts exactly as long as the program runs. Once the program runs it
// makes the change in the kept folder, then writes its report to
// `report` and waits for the program.
[[noreturn]] void keepWhileRunning(char* const argv[], char* const envp[], int keep, int report, int most,
                                   const char* name, const char* replacement)
{
    // For the program: this program's own handlers do not come along,
    // SIGPIPE and SIGCHLD are as a direct start gives them, and signals
    // this program was started ignoring stay ignored.
    struct sigaction was {}, byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s)
        if (sigaction(s, nullptr, &was) == 0 && was.sa_handler != SIG_DFL && was.sa_handler != SIG_IGN)
            sigaction(s, &byDefault, nullptr);
    sigaction(SIGPIPE, &byDefault, nullptr);
    sigaction(SIGCHLD, &byDefault, nullptr);
    prctl(PR_SET_NAME, "qvdesk-keeper", 0, 0, 0);
    // Nothing of this program's stays open but the descriptor to keep: not
    // its other locks (its run-once lock, say), not its database.
    int stay[] = {keep, report, g_keeperSaid, g_keeperGo};
    closeAllBut(stay, 4, most);

    keeperStep('m');
    KeeperSays said;
    said.what = 'r';
    int ran[2];
    pid_t pid = -1;
    if (pipe2(ran, O_CLOEXEC) != 0) {
        said.startErr = errno;
    } else {
        pid = _Fork();
        if (pid == 0) {
            // Told also when this program is gone: its pipe's SIGPIPE is
            // dropped (an ignored signal's pending one goes), not left to
            // end the program's process at its unmask.
            const KeeperSays made{'p', getpid(), 0, 0};
            (void)!write(report, &made, sizeof made);
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigaction(SIGPIPE, &ignore, nullptr);
            sigaction(SIGPIPE, &byDefault, nullptr);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            execve(argv[0], argv, envp);
            const int e = errno;
            (void)!write(ran[1], &e, sizeof e);
            _exit(127);
        }
        if (pid < 0)
            said.startErr = errno;
        else
            keeperStep('f');
        close(ran[1]);
        int e = 0;
        ssize_t n;
        while (pid > 0 && (n = read(ran[0], &e, sizeof e)) < 0 && errno == EINTR) {
        }
        if (pid > 0 && n == static_cast<ssize_t>(sizeof e))
            said.startErr = e != 0 ? e : EIO;
        close(ran[0]);
    }
    said.program = pid > 0 ? pid : 0;
    if (said.startErr == 0) {
        keeperStep('r');
        said.changeErr = changeKeptFolder(keep, name, replacement);
        keeperStep('c');
    }
    (void)!write(report, &said, sizeof said);
    close(report);
    // Left unreaped: the program's process goes to this program with the
    // keeper, which reaps it there, so its id is never free (and another
    // process's) before this program has waited for it.
    siginfo_t ended {};
    while (pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    _exit(0);
}

std::function<void()>& keeperMadeHook()
{
    static std::function<void()> hook;
    return hook;
}

// The program started by the keeping process: the keeper's report (the
// keeper in `keeper` when the program runs; else the keeper is gone), and
// the program's process in `program` once it was made (0 before). A keeper
// killed before it made the program's process started nothing; one killed
// after, before its report, leaves untold whether the program runs.
KeptStart startKeeping(char* const argv[], char* const envp[], int keep, const KeptFolderChange& change,
                       pid_t& keeper, pid_t& program)
{
    KeptStart result;
    program = 0;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        result.startErr = errno;
        return result;
    }
    struct rlimit files {};
    const int most = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                         ? static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 20))
                         : 1 << 16;
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    keeper = fork();
    if (keeper == 0)
        keepWhileRunning(argv, envp, keep, report[1], most, change.name.c_str(), change.replacement.c_str());
    const int forkErr = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(report[1]);
    if (keeper > 0 && keeperMadeHook())
        keeperMadeHook()();
    // Until the report, or until every writer is gone: the keeper, and
    // the program's process, which holds the pipe until its exec.
    bool reported = false;
    while (keeper > 0 && !reported) {
        KeeperSays said;
        const ssize_t n = read(report[0], &said, sizeof said);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != static_cast<ssize_t>(sizeof said))
            break;
        if (said.program > 0)
            program = said.program;
        if (said.what == 'r') {
            reported = true;
            result.startErr = said.startErr;
            result.changeErr = said.changeErr;
        }
    }
    close(report[0]);
    if (keeper < 0) {
        result.startErr = forkErr;
        return result;
    }
    if (!reported) {
        result.startErr = EIO;
        result.told = program == 0;
        // A keeper killed once it made its change, before its sync: the
        // change is put on the disk here, at once, not only once the
        // program has ended (a power cut meanwhile would undo it). Whether
        // it was made is the caller's to tell; a sync never hurts.
        if (!result.told && !change.name.empty())
            result.changeErr = g_syncKeptFolder(keep) == 0 ? 0 : errno;
    }
    if (result.startErr != 0) {
        while (waitpid(keeper, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return result;
}

// The program started as a child of this one (its name looked up on PATH
// when it has no "/"): 0 once it runs, else the reason it could not start.
int spawnDirectly(char* const argv[], char* const envp[], pid_t& pid)
{
    // The started program gets default signal handling and an empty signal
    // mask whatever this program has set up for itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int rc = posix_spawnp(&pid, argv[0], nullptr, &attr, argv, envp);
    posix_spawnattr_destroy(&attr);
    return rc;
}

} // namespace

void ShowFailedStart(const std::string& program, const std::vector<std::string>& args, int err)
{
    SetRuntimeErrorFromErrno(err, program.find('/') != std::string::npos ? program : "");
    ShowErrMsg("エラー", ShellCommandLine(program, args) + " 実行エラー");
    ClearRuntimeError();
}

void SetKeeperMadeHookForTest(std::function<void()> hook) { keeperMadeHook() = std::move(hook); }

void SetKeeperStepsForTest(int said, int go)
{
    g_keeperSaid = said;
    g_keeperGo = go;
}

void SetKeeperFolderSyncForTest(int (*sync)(int folder)) { g_syncKeptFolder = sync ? sync : fsync; }

namespace {

// The program's arguments and this program's environment without the
// database key, which never reaches a started program, even should it be
// in the environment again (the start-up has taken it out already).
struct StartArgs {
    std::vector<char*> argv, envp;
    StartArgs(const std::string& program, const std::vector<std::string>& args)
    {
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (char** e = environ; e && *e; ++e)
            if (std::strncmp(*e, "QV_DB_PASSWORD=", 15) != 0)
                envp.push_back(*e);
        envp.push_back(nullptr);
    }
};

void waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

void ShellAndWait(const std::string& program, const std::vector<std::string>& args,
                  const std::function<void()>& started)
{
    StartArgs start(program, args);
    pid_t pid = 0;
    const int err = program.empty() ? ENOENT : spawnDirectly(start.argv.data(), start.envp.data(), pid);
    if (err != 0) {
        ShowFailedStart(program, args, err);
    } else {
        if (started)
            started();
        waitFor(pid);
    }
    ClearRuntimeError();
}

KeptStart StartKeptAndWait(const std::string& program, const std::vector<std::string>& args,
                           const std::function<void()>& started, int keep, const KeptFolderChange& change)
{
    if (program.find('/') == std::string::npos)
        return KeptStart{ENOENT, 0, true};
    StartArgs start(program, args);
    // A keeper killed while its program runs leaves the program to the
    // nearest reaper above it: this program, meanwhile, so that `keep` is
    // held until the program has ended all the same, as the keeper would
    // have held it.
    int wasReaper = 0;
    prctl(PR_GET_CHILD_SUBREAPER, &wasReaper, 0, 0, 0);
    prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    pid_t keeper = 0, made = 0;
    const KeptStart result = startKeeping(start.argv.data(), start.envp.data(), keep, change, keeper, made);
    if (result.startErr == 0) {
        if (started)
            started();
        waitFor(keeper);
    }
    // Ours once its keeper is gone, ended or not (the keeper never reaps
    // it).
    if (made > 0)
        waitFor(made);
    prctl(PR_SET_CHILD_SUBREAPER, wasReaper, 0, 0, 0);
    return result;
}

std::tm CurrentLocalTime()
{
    if (testClock())
        return *testClock();
    const std::time_t now = std::time(nullptr);
    std::tm t {};
    localtime_r(&now, &t);
    return t;
}

void SetClockForTest(std::optional<std::tm> time) { testClock() = time; }

std::string TodayString()
{
    const std::tm t = CurrentLocalTime();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.tm_year % 100, t.tm_mon + 1, t.tm_mday);
    return buf;
}

std::string NowTimeString()
{
    return TimeString(CurrentLocalTime());
}

std::string FullDateString(const std::tm& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buf;
}

std::string TimeString(const std::tm& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::string NzTrim(const Variant& value)
{
    return value.isNull() ? std::string() : TrimAsciiBlanks(value.toString());
}

std::string NzRTrim(const Variant& value)
{
    return value.isNull() ? std::string() : RTrimAsciiBlanks(value.toString());
}

std::string NzNumStr(const Variant& value)
{
    if (value.isNull())
        return "0";
    bool ok = true;
    const double d = LeadingNumber(value.toString(), &ok);
    if (!ok)
        return "0";
    return Variant(d).toString();
}

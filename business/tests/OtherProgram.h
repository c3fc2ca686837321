// Another program, as the tests need one: a forked child that holds a file
// the way every program of the system does (flock LOCK_EX on the file) until
// the test lets it go, or that runs a piece of work and reports by its exit
// status.
#pragma once

#include "NohinHandOver.h"
#include "TempDir.h"
#include "bDAO.h"
#include "bFileIO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class FileHeldByOtherProgram {
public:
    // Returns once the child holds the file (created when missing).
    explicit FileHeldByOtherProgram(const std::string& path)
    {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0666);
            const char ok = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? '1' : '0';
            if (write(ready[1], &ok, 1) != 1)
                _exit(2);
            char c;
            while (read(release[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char ok = '0';
        held_ = read(ready[0], &ok, 1) == 1 && ok == '1';
        close(ready[0]);
    }
    ~FileHeldByOtherProgram() { let_go(); }
    FileHeldByOtherProgram(const FileHeldByOtherProgram&) = delete;
    FileHeldByOtherProgram& operator=(const FileHeldByOtherProgram&) = delete;

    bool held() const { return held_; }

    void let_go()
    {
        if (release_ >= 0) {
            close(release_);
            release_ = -1;
        }
        if (pid_ > 0) {
            int status;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// While it lives, openers of the EDI files wait only `ms` for a file another
// program has (the programs wait 30 s), so a test that holds a file for
// good sees the failure at once.
class FileLockWaitForTest {
public:
    explicit FileLockWaitForTest(int ms) { SetFileLockWaitForTest(ms); }
    ~FileLockWaitForTest() { SetFileLockWaitForTest(-1); }
    FileLockWaitForTest(const FileLockWaitForTest&) = delete;
    FileLockWaitForTest& operator=(const FileLockWaitForTest&) = delete;
};

// Runs work in a forked child; the child's exit status is work's result.
inline pid_t StartChild(const std::function<int()>& work)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work());
    return pid;
}

// Exit status of a child, -1 when it did not exit normally, -(signal) - 100
// when it was killed.
inline int WaitChild(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return -100 - WTERMSIG(status);
    return -1;
}

// A row of a run of this program that appends one record to `file`, runs
// `change` (a native statement: the row's change to the database, as a
// run's row makes one) when given, and commits (the run registered first,
// when it is not yet). False at the first step that fails; nothing is
// undone then.
inline bool CommitRowOfOneRecord(const std::string& file, const std::string& record,
                                 EdiRecordKind kind = EdiRecordKind::ShipmentInfo, const std::string& change = {})
{
    if (!RegisterRowRun() || !DBBeginTrans())
        return false;
    BeginRowRecords();
    if (AppendRecord(file, record, kind) != AppendResult::Appended || (!change.empty() && !DBExecuteNative(change))
        || !PrepareRowCommit() || !DBCommitTrans())
        return false;
    KeepRowRecords();
    return true;
}

// A delivery-slip hand-over in a program of its own, killed when it first
// comes to `step` (a fatal failure of the test when it was not killed).
inline void HandOverKilledAt(const FormHandOverSettings& settings, const std::vector<std::string>& paths,
                             HandOverStep step)
{
    ASSERT_EQ(WaitChild(StartChild([&] {
                  HandOverDeliveryFiles(settings, paths, [step](HandOverStep at, const std::string&) {
                      if (at == step)
                          raise(SIGKILL);
                  });
                  return 0;
              })),
              -100 - SIGKILL);
}

// The child's exit status as WaitChild gives it, once it ends within
// `seconds`; a child still running then is killed (SIGKILL) and nullopt
// returned: it hung.
inline std::optional<int> WaitChildAtMost(pid_t pid, int seconds)
{
    for (int i = 0; i < seconds * 10; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -100 - WTERMSIG(status) : -1;
        usleep(100000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
}

// Kills the child (SIGKILL) once `file` holds `bytes` or a minute has
// passed; the child's exit status as WaitChild gives it.
inline int KillOnceFileHolds(pid_t child, const std::string& file, std::size_t bytes)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFileBytes(file).size() < bytes && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(child, SIGKILL);
    return WaitChild(child);
}

// Another desk that appends a record to a file while this program's row
// holds it: the child first looks whether the file is taken (without
// waiting), says so, then appends as every writer does, waiting for the
// file. The constructor returns once the child has looked and has had a
// moment to begin its wait; Finish() waits for the child: 0 when its
// record went in.
class DeskAppendingMeanwhile {
public:
    DeskAppendingMeanwhile(const std::string& path, const std::string& record, EdiRecordKind kind)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid_ = StartChild([&] {
            KeepRowRecords();   // the forked copy of this program's holds is not the other desk's
            close(ready[0]);
            const int fd = OpenLockedDescriptor(path, O_RDWR, true);
            const char c = fd < 0 && errno == EWOULDBLOCK ? '1' : '0';
            if (fd >= 0)
                close(fd);
            if (write(ready[1], &c, 1) != 1)
                return 3;
            close(ready[1]);
            return AppendRecord(path, record, kind) == AppendResult::Appended ? 0 : 1;
        });
        close(ready[1]);
        char c = '0';
        foundTaken_ = read(ready[0], &c, 1) == 1 && c == '1';
        close(ready[0]);
        usleep(100000);
    }
    DeskAppendingMeanwhile(const DeskAppendingMeanwhile&) = delete;
    DeskAppendingMeanwhile& operator=(const DeskAppendingMeanwhile&) = delete;
    ~DeskAppendingMeanwhile() { Finish(); }

    // Whether the file was taken when the other desk came to it.
    bool foundTaken() const { return foundTaken_; }

    int Finish()
    {
        if (pid_ > 0) {
            result_ = WaitChild(pid_);
            pid_ = -1;
        }
        return result_;
    }

private:
    pid_t pid_ = -1;
    bool foundTaken_ = false;
    int result_ = -1;
};

#include "NohinHandOver.h"

#include "MsgBox.h"
#include "ProgramEnd.h"
#include "bDAO.h"
#include "bFileIO.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool DeliveryFileWritten = false;

namespace {

std::string trimBlanks(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Every line of the file, each ended by CR LF whatever ended it before (a
// last line without an end gets one).
void appendLines(const std::string& bytes, std::string& out)
{
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out.append(bytes, start, i - start);
            out += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) {
        out.append(bytes, start, std::string::npos);
        out += "\r\n";
    }
}

bool readWhole(int fd, std::string& out)
{
    out.clear();
    char buf[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = pread(fd, buf, sizeof buf, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buf, static_cast<std::size_t>(n));
        offset += n;
    }
}

void showOpenError(const std::string& path, int err)
{
    SetRuntimeErrorFromErrno(err, path);
    ShowErrInfo("ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ", "ﾌｧｲﾙ名：" + path);
    ClearRuntimeError();
}

struct HeldSource {
    std::string path;
    int fd;
};

void release(std::vector<HeldSource>& held)
{
    for (const HeldSource& h : held)
        close(h.fd);
    held.clear();
}

// The hold of one delivery file, without waiting: read and write where the
// user may, else read only (the file is then emptied rather than deleted,
// or kept). -1 with errno as OpenLockedDescriptor sets it.
int holdNow(const std::string& path)
{
    int fd = OpenLockedDescriptor(path, O_RDWR, true);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = OpenLockedDescriptor(path, O_RDONLY, true);
    return fd;
}

// The same, waiting for a file another program has until the deadline.
int holdWaiting(const std::string& path, FileLockDeadline deadline)
{
    int fd = OpenLockedDescriptorWaiting(path, O_RDWR, true, deadline);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = OpenLockedDescriptorWaiting(path, O_RDONLY, true, deadline);
    return fd;
}

// Holds every delivery file there is, in the order given. A file another
// program has (a writer's row, which holds it until its commit) is waited
// for, but never while this holds another one: every hold is let go, that
// file alone is waited for, and the round starts again with it in hand. So
// the hand-over never waits while it keeps a program from its file (the
// lock order of bFileIO.h). A file still taken when the wait is over is left
// for a later hand-over. A symbolic link in a file's place is named once
// and passed over.
std::vector<HeldSource> holdDeliveryFiles(const std::vector<std::string>& paths)
{
    const FileLockDeadline deadline = FileLockDeadlineFromNow();
    std::vector<HeldSource> held;
    std::vector<std::string> told;   // files named in a box already
    std::vector<std::string> givenUp;
    HeldSource waitedFor{{}, -1};
    for (;;) {
        std::string taken;
        for (const std::string& path : paths) {
            if (std::find(givenUp.begin(), givenUp.end(), path) != givenUp.end())
                continue;
            int fd;
            if (path == waitedFor.path) {
                fd = waitedFor.fd;
                waitedFor = {{}, -1};
            } else {
                fd = holdNow(path);
            }
            if (fd >= 0) {
                held.push_back({path, fd});
                continue;
            }
            if (errno == EWOULDBLOCK) {
                taken = path;
                break;
            }
            if (errno == EBADMSG && std::find(told.begin(), told.end(), path) == told.end()) {
                // Records a dead program may have left there cannot be told
                // from committed ones: the file waits for a later hand-over.
                told.push_back(path);
                ShowUnreadableRowNote(path);
            }
            else if (errno == ELOOP && std::find(told.begin(), told.end(), path) == told.end()) {
                // A link in a delivery file's place is nobody's delivery data:
                // joining it would copy whatever file it points at into the
                // merged file. It is neither joined nor deleted, and said.
                told.push_back(path);
                showOpenError(path, ELOOP);
            }
            // Missing, or a link: nothing to hand over.
        }
        if (taken.empty())
            return held;
        release(held);
        if (waitedFor.fd >= 0)
            close(waitedFor.fd);   // not reached this round: let go as well
        waitedFor = {{}, -1};
        const int fd = holdWaiting(taken, deadline);
        if (fd >= 0)
            waitedFor = {taken, fd};
        else
            givenUp.push_back(taken);   // still taken (or gone): waits for a later hand-over
    }
}

} // namespace

std::string FormProgramPath(const std::string& exePathSetting)
{
    std::string value = exePathSetting;
    for (std::size_t pos = value.find("/5"); pos != std::string::npos; pos = value.find("/5", pos + 1)) {
        if (pos > 0 && (value[pos - 1] == ' ' || value[pos - 1] == '\t')) {
            value.erase(pos);
            break;
        }
    }
    return trimBlanks(value);
}

bool StartFormProgram(const std::string& programPath, const std::string& dataPath)
{
    if (trimBlanks(programPath).empty() || !isRegularFile(programPath))
        return false;
    // A bare name is the file in the current folder, never one found on PATH.
    const std::string program =
        programPath.find('/') == std::string::npos ? "./" + programPath : programPath;
    if (trimBlanks(dataPath).empty())
        ShellAndWait(program);
    else
        ShellAndWait(program, {dataPath});
    return true;
}

HandOverResult HandOverDeliveryFiles(const FormHandOverSettings& settings,
                                     const std::vector<std::string>& nohinPaths,
                                     const HandOverObserver& observer)
{
    const auto notify = [&](HandOverStep step, const std::string& path) {
        if (observer)
            observer(step, path);
    };

    const std::string program = FormProgramPath(settings.exePath);
    if (program.empty() || !isRegularFile(program))
        return HandOverResult::NoFormProgram;
    const std::string dataName = trimBlanks(settings.nouhinData);
    if (dataName.empty())
        return HandOverResult::NoDataFileName;
    const std::string folder = settings.programFolder.empty() ? std::string(".") : settings.programFolder;
    const std::string target = folder + "/" + dataName;

    // One hand-over per folder at a time, up to the end of the form program,
    // so a second one cannot replace the merged file under the first.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        showOpenError(target, errno);
        return HandOverResult::MergeFailed;
    }
    if (flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
        close(folderFd);
        return HandOverResult::Busy;
    }
    struct FolderLock {
        int fd;
        ~FolderLock() { close(fd); }
    } folderLock{folderFd};

    // While it holds delivery files no box is shown and the program is not
    // ended: both wait until the files are handed over or let go.
    struct Holding {
        bool in = true;
        Holding() { EnterHeldSection(); }
        ~Holding() { leave(); }
        void leave()
        {
            if (in) {
                in = false;
                LeaveHeldSection();
            }
        }
    } holding;

    // New merged data is written beside the merged file under a name of its
    // own. Such a file left by a hand-over that was killed holds only copies
    // (its delivery files were not deleted yet), so it is cleared away here,
    // where no other hand-over can be writing one.
    const std::string tempPrefix = dataName + ".merge-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == tempPrefix.size() + 6 && name.compare(0, tempPrefix.size(), tempPrefix) == 0)
            std::filesystem::remove(entry.path(), ec);
    }
    std::string tempPath = folder + "/" + tempPrefix + "XXXXXX";
    const int tempFd = mkostemp(tempPath.data(), O_CLOEXEC);
    if (tempFd < 0) {
        showOpenError(target, errno);
        return HandOverResult::MergeFailed;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(tempFd, 0666 & ~mask);

    // Every delivery file that can be held, each once.
    std::vector<std::string> paths;
    for (const std::string& raw : nohinPaths) {
        const std::string path = trimBlanks(raw);
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
    std::vector<HeldSource> candidates = holdDeliveryFiles(paths);

    // Copy them, keeping the holds.
    std::vector<HeldSource> held;
    long long expected = 0;
    int writeErr = 0;
    for (const HeldSource& h : candidates) {
        struct stat st {};
        std::string bytes;
        if (writeErr != 0 || fstat(h.fd, &st) != 0 || !S_ISREG(st.st_mode) || !readWhole(h.fd, bytes)) {
            close(h.fd);
            continue;
        }
        held.push_back(h);
        std::string lines;
        appendLines(bytes, lines);
        if (!WriteAllBytes(tempFd, lines)) {
            writeErr = errno ? errno : EIO;
            continue;
        }
        expected += static_cast<long long>(lines.size());
        notify(HandOverStep::SourceCopied, h.path);
    }

    struct stat tempSt {};
    if (writeErr == 0 && fsync(tempFd) != 0)
        writeErr = errno;
    if (writeErr == 0 && (fstat(tempFd, &tempSt) != 0 || tempSt.st_size != expected))
        writeErr = EIO;
    if (close(tempFd) != 0 && writeErr == 0)
        writeErr = errno;
    if (writeErr != 0) {
        unlink(tempPath.c_str());
        release(held);
        ShowFileWriteError(target, writeErr);
        return HandOverResult::MergeFailed;
    }
    notify(HandOverStep::MergedWritten, tempPath);

    if (rename(tempPath.c_str(), target.c_str()) != 0) {
        const int err = errno;
        unlink(tempPath.c_str());
        release(held);
        showOpenError(target, err);
        return HandOverResult::MergeFailed;
    }
    SyncFolder(folder);
    notify(HandOverStep::MergedInPlace, target);

    if (expected == 0) {
        release(held);
        return HandOverResult::NothingToHandOver;
    }

    // Every record is in the merged file now; the delivery files go, still
    // held, so nothing can be appended to them on the way out.
    for (const HeldSource& h : held) {
        if (unlink(h.path.c_str()) != 0) {
            // A file that cannot be deleted is emptied instead, so its
            // records are not handed over a second time.
            while (ftruncate(h.fd, 0) != 0 && errno == EINTR) {
            }
        }
        notify(HandOverStep::SourceDeleted, h.path);
    }
    release(held);
    holding.leave();

    StartFormProgram(program, target);
    return HandOverResult::FormProgramRun;
}

HandOverResult RunNohinFormProgram(const std::string& settingsFile, const std::string& programFolder,
                                   const std::vector<std::string>& nohinPaths, const HandOverObserver& observer)
{
    if (!DeliveryFileWritten)
        return HandOverResult::NotDue;
    if (settingsFile.empty() || !isRegularFile(settingsFile))
        return HandOverResult::NoSettings;
    FormHandOverSettings settings;
    settings.exePath = GetIniString(settingsFile, "FORM", "EXEPATH");
    settings.nouhinData = GetIniString(settingsFile, "FORM", "NouhinData");
    settings.programFolder = programFolder;
    return HandOverDeliveryFiles(settings, nohinPaths, observer);
}

std::vector<std::string> DeliveryFilePaths()
{
    std::vector<std::string> paths;
    // Not DISTINCT: text compares without regard to case in the database,
    // while two paths that differ in case are two files here. The hand-over
    // takes each path once.
    RecordsetPtr rs = DBOpenRecordset("SELECT NohinPath FROM QVMT0040 WHERE NohinKBN <> 0", true);
    while (!RsEOF(rs)) {
        const Variant v = rs->Field("NohinPath");
        if (!v.isNull())
            paths.push_back(v.toString());
        if (!RsMoveNext(rs))
            break;
    }
    RsClose(rs);
    return paths;
}

#include "NohinHandOver.h"

#include "MsgBox.h"
#include "bDAO.h"
#include "bFileIO.h"
#include "bMessage.h"
#include "bPlovan.h"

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

void syncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

void showOpenError(const std::string& path, int err)
{
    SetRuntimeErrorFromErrno(err, path);
    ShowErrInfo("ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ", "ﾌｧｲﾙ名：" + path);
    ClearRuntimeError();
}

void showWriteError()
{
    MsgBox("ﾌｧｲﾙ書き込みｴﾗｰ", MsgButtons::OK, MsgIcon::None, ProgramTitle());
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

    // Copy every delivery file that can be held, keeping the hold.
    std::vector<HeldSource> held;
    std::vector<std::string> seen;
    long long expected = 0;
    bool writeOk = true;
    for (const std::string& raw : nohinPaths) {
        const std::string path = trimBlanks(raw);
        if (path.empty())
            continue;
        bool repeated = false;
        for (const std::string& s : seen)
            repeated = repeated || s == path;
        if (repeated)
            continue;
        seen.push_back(path);

        int fd = OpenLockedDescriptor(path, O_RDWR, true);
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = OpenLockedDescriptor(path, O_RDONLY, true);
        if (fd < 0 && errno == ELOOP) {
            // A link in a delivery file's place is nobody's delivery data:
            // joining it would copy whatever file it points at into the
            // merged file. It is neither joined nor deleted, and said.
            showOpenError(path, ELOOP);
            continue;
        }
        if (fd < 0)
            continue;  // missing, or another program has it: it waits for a later hand-over
        struct stat st {};
        std::string bytes;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !readWhole(fd, bytes)) {
            close(fd);
            continue;
        }
        held.push_back({path, fd});
        std::string lines;
        appendLines(bytes, lines);
        if (!WriteAllBytes(tempFd, lines)) {
            writeOk = false;
            break;
        }
        expected += static_cast<long long>(lines.size());
        notify(HandOverStep::SourceCopied, path);
    }

    struct stat tempSt {};
    const bool complete = writeOk && fsync(tempFd) == 0 && fstat(tempFd, &tempSt) == 0
                          && tempSt.st_size == expected;
    const bool closed = close(tempFd) == 0;
    if (!complete || !closed) {
        unlink(tempPath.c_str());
        release(held);
        showWriteError();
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
    syncFolder(folder);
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

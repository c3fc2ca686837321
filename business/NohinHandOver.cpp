#include "NohinHandOver.h"

#include "MsgBox.h"
#include "ProgramEnd.h"
#include "bDAO.h"
#include "bFileIO.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "WholeFile.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool DeliveryFileWritten = false;

namespace {

constexpr const char* kWaitingSuffix = ".wait";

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
                ShowUnresolvedRowNote(path);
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

bool StartFormProgram(const std::string& programPath, const std::string& dataPath,
                      const std::function<void()>& started)
{
    if (trimBlanks(programPath).empty() || !isRegularFile(programPath))
        return false;
    // A bare name is the file in the current folder, never one found on PATH.
    const std::string program =
        programPath.find('/') == std::string::npos ? "./" + programPath : programPath;
    if (trimBlanks(dataPath).empty())
        ShellAndWait(program, {}, started);
    else
        ShellAndWait(program, {dataPath}, started);
    return true;
}

namespace {

// What a hand-over left for the next one (the waiting file): merged records
// not yet given to the form program, and what it did with the delivery
// files whose records those are. Our own file; the form program never
// reads it.
//
//   qvwait 1
//   moved <path>                        a delivery file moved aside, whose records are below
//   emptied <inode> <length> <mtime> <sha-256> <path>
//                                       a delivery file to be emptied in place, whose
//                                       <length> bytes (of that hash, last changed at <mtime>,
//                                       nanoseconds) are below
//   data
//   <the merged records>
struct Emptied {
    std::string path;
    unsigned long long inode = 0;
    long long length = 0;
    long long mtime = 0;
    std::string hash;
};

long long mtimeOf(const struct stat& st)
{
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

struct Waiting {
    std::vector<std::string> moved;
    std::vector<Emptied> emptied;
    std::string data;
};

std::string sha256(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

std::string waitingText(const Waiting& w)
{
    std::string t = "qvwait 1\n";
    for (const std::string& m : w.moved)
        t += "moved " + m + "\n";
    for (const Emptied& e : w.emptied)
        t += "emptied " + std::to_string(e.inode) + " " + std::to_string(e.length) + " " + std::to_string(e.mtime) + " "
             + e.hash + " " + e.path + "\n";
    return t + "data\n" + w.data;
}

bool parseWaiting(const std::string& bytes, Waiting& w)
{
    std::size_t at = 0;
    std::string line;
    const auto next = [&] {
        const auto end = bytes.find('\n', at);
        if (end == std::string::npos)
            return false;
        line = bytes.substr(at, end - at);
        at = end + 1;
        return true;
    };
    if (!next() || line != "qvwait 1")
        return false;
    while (next()) {
        if (line == "data") {
            w.data = bytes.substr(at);
            return true;
        }
        if (line.rfind("moved ", 0) == 0) {
            w.moved.push_back(line.substr(6));
            continue;
        }
        std::istringstream in(line);
        std::string word;
        Emptied e;
        if (!(in >> word >> e.inode >> e.length >> e.mtime >> e.hash) || word != "emptied" || in.get() != ' ')
            return false;
        std::getline(in, e.path);
        w.emptied.push_back(e);
    }
    return false;
}

// The name a delivery file is moved aside under, in its own folder, while
// its records go into the waiting file: a name no writer opens, so nothing
// is appended to it any more, one of its own for each move, and the tag of
// the program folder whose hand-over moved it: a moved file is only ever
// joined by the hand-overs of that folder, whose waiting file knows it.
constexpr const char* kMovedPrefix = ".qvhand.";

std::string folderTag(const std::string& folder)
{
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
    const std::string name = ec ? folder : canonical.string();
    return sha256(name).substr(0, 16);
}

// The delivery file's name in a moved file's name is cut to this many
// bytes, so the whole name stays within a folder entry's limit.
constexpr std::size_t kNameInMovedName = 100;

std::string movedPrefixOf(const std::string& path, const std::string& tag)
{
    return std::string(kMovedPrefix) + NameOfPath(path).substr(0, kNameInMovedName) + "." + tag + ".";
}

std::string movedName(const std::string& path, const std::string& tag)
{
    return FolderOfPath(path) + "/" + movedPrefixOf(path, tag) + RandomHexDigits(16);
}

// Delivery files moved aside by a hand-over of this folder (`tag`) that did
// not finish, beside the delivery file at `path`.
std::vector<std::string> movedFilesOf(const std::string& path, const std::string& tag)
{
    const std::string prefix = movedPrefixOf(path, tag);
    std::vector<std::string> found;
    if (DIR* d = opendir(FolderOfPath(path).c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() == prefix.size() + 16 && name.compare(0, prefix.size(), prefix) == 0)
                found.push_back(FolderOfPath(path) + "/" + name);
        }
        closedir(d);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A file's bytes through a descriptor that is no link; false when it is
// not a regular file or cannot be read.
bool readRegular(const std::string& path, std::string& bytes)
{
    // Never waiting at the open: a FIFO under the name is no file of ours.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readWhole(fd, bytes);
    close(fd);
    return ok;
}

// Leftovers of WriteWholeFile's new files beside `name` from a hand-over
// that was killed while it wrote one: copies only.
void removeHalfWritten(const std::string& folder, const std::string& name)
{
    const std::string prefix = "." + name + ".";
    if (DIR* d = opendir(folder.c_str())) {
        std::vector<std::string> stale;
        while (const dirent* e = readdir(d)) {
            const std::string entry = e->d_name;
            if (entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0)
                stale.push_back(folder + "/" + entry);
        }
        closedir(d);
        for (const std::string& s : stale)
            RemoveEntry(s);
    }
}

// The records handed over in this hand-over, and what must happen to the
// delivery files they came from, once the waiting file holds them.
struct Gathered {
    Waiting waiting;
    std::vector<std::string> toRemove;   // moved files whose records are in `waiting`
    std::vector<HeldSource> toEmpty;     // delivery files emptied in place
    std::set<std::string> folders;       // of the delivery files touched
};

// Everything a hand-over leaves must stay: the waiting file's records, the
// moved files it does not know, and the delivery files that can be held.
// Each delivery file is moved aside under its hold (a writer opens the
// name anew and finds a new file); one that cannot be moved (a folder the
// desk may not rename in) is emptied in place once the waiting file holds
// its records, and one that can be neither is left for a desk that may.
void gather(const Waiting& before, const std::vector<std::string>& paths, std::vector<HeldSource>& held,
            const std::string& tag, Gathered& g, const HandOverObserver& notify)
{
    std::set<std::pair<dev_t, ino_t>> seen;   // a moved file seen under two spellings of its folder
    g.waiting.data = before.data;
    g.waiting.moved = before.moved;
    // What is known of a file emptied in place stays until the file is held
    // and looked at again.
    for (const Emptied& e : before.emptied)
        if (std::none_of(held.begin(), held.end(), [&](const HeldSource& h) { return h.path == e.path; }))
            g.waiting.emptied.push_back(e);
    for (const std::string& path : paths) {
        for (const std::string& moved : movedFilesOf(path, tag)) {
            struct stat st {};
            if (lstat(moved.c_str(), &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second)
                continue;
            g.folders.insert(FolderOfPath(path));
            g.toRemove.push_back(moved);
            if (std::find(before.moved.begin(), before.moved.end(), moved) != before.moved.end())
                continue;   // its records are waiting already
            std::string bytes;
            if (!readRegular(moved, bytes)) {
                g.toRemove.pop_back();
                continue;
            }
            appendLines(bytes, g.waiting.data);
            g.waiting.moved.push_back(moved);
        }
    }
    for (HeldSource& h : held) {
        struct stat st {};
        std::string bytes;
        if (fstat(h.fd, &st) != 0 || !S_ISREG(st.st_mode) || !readWhole(h.fd, bytes) || bytes.empty())
            continue;
        // A file whose emptying never happened is as it was then, to the
        // nanosecond of its last change (a record appended since, even one
        // byte for byte the same as an old one, changed it): its records are
        // waiting already. A file changed since is taken whole; in the
        // moment between its emptying and the waiting file's new version
        // that can hand its old records over a second time, never lose one.
        std::size_t from = 0;
        for (const Emptied& e : before.emptied)
            if (e.path == h.path && e.inode == static_cast<unsigned long long>(st.st_ino)
                && static_cast<long long>(bytes.size()) == e.length && mtimeOf(st) == e.mtime
                && sha256(bytes) == e.hash)
                from = bytes.size();
        const std::string moved = movedName(h.path, tag);
        // The random name no entry holds: where a file system refuses the
        // no-replace flag (NFS), a plain rename does as well.
        const bool renamed = RenameEntry(h.path, moved, false)
                             || ((errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) && RenameEntry(h.path, moved));
        if (renamed) {
            g.waiting.moved.push_back(moved);
            g.toRemove.push_back(moved);
        } else if ((fcntl(h.fd, F_GETFL) & O_ACCMODE) == O_RDWR) {
            g.waiting.emptied.push_back({h.path, static_cast<unsigned long long>(st.st_ino),
                                         static_cast<long long>(bytes.size()), mtimeOf(st), sha256(bytes)});
            g.toEmpty.push_back(h);
        } else {
            // Left for a desk that may: what is known of its earlier
            // emptying stays known.
            for (const Emptied& e : before.emptied)
                if (e.path == h.path)
                    g.waiting.emptied.push_back(e);
            continue;
        }
        g.folders.insert(FolderOfPath(h.path));
        appendLines(bytes.substr(from), g.waiting.data);
        if (notify)
            notify(HandOverStep::SourceMoved, h.path);
    }
}

} // namespace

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
    const std::string waitingPath = target + kWaitingSuffix;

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

    {
        // While it holds delivery files no box is shown; a request to end
        // is carried out once they are let go, and then every record is in
        // a delivery file, a moved one or the waiting file.
        const HeldSection holding;
        removeHalfWritten(folder, dataName);
        removeHalfWritten(folder, dataName + kWaitingSuffix);

        Waiting before;
        if (DirectoryEntryExists(waitingPath)) {
            std::string bytes;
            if (!readRegular(waitingPath, bytes) || !parseWaiting(bytes, before)) {
                // Never replaced unread: its records would be lost.
                showOpenError(waitingPath, errno ? errno : EIO);
                return HandOverResult::MergeFailed;
            }
        }

        // Each file once, also when two spellings name it (a hard link, a
        // share that ignores case): its own hold would keep it from itself.
        std::vector<std::string> paths;
        std::set<std::pair<dev_t, ino_t>> files;
        for (const std::string& raw : nohinPaths) {
            const std::string path = trimBlanks(raw);
            struct stat st {};
            if (path.empty() || std::find(paths.begin(), paths.end(), path) != paths.end()
                || (lstat(path.c_str(), &st) == 0 && !files.insert({st.st_dev, st.st_ino}).second))
                continue;
            paths.push_back(path);
        }
        std::vector<HeldSource> held = holdDeliveryFiles(paths);

        Gathered g;
        gather(before, paths, held, folderTag(folder), g, observer);
        if (g.waiting.data.empty()) {
            release(held);
            if (const int err = WriteWholeFile(target, "", WholeFileRule::ReplaceName)) {
                showOpenError(target, err);
                return HandOverResult::MergeFailed;
            }
            return HandOverResult::NothingToHandOver;
        }
        // Moved aside for good before the waiting file names them: a move a
        // power cut undid would hand its records over a second time.
        for (const std::string& f : g.folders) {
            if (!SyncFolder(f)) {
                const int err = errno;
                release(held);
                ShowFileWriteError(f, err);
                return HandOverResult::MergeFailed;
            }
        }
        if (const int err = WriteWholeFile(waitingPath, waitingText(g.waiting), WholeFileRule::ReplaceName)) {
            release(held);
            ShowFileWriteError(waitingPath, err);
            return HandOverResult::MergeFailed;
        }
        notify(HandOverStep::WaitingWritten, waitingPath);

        // The records wait in one place now: the delivery files go, for good
        // before the form program can have them.
        int goneErr = 0;
        for (const std::string& moved : g.toRemove) {
            if (!RemoveEntry(moved) && errno != ENOENT)
                goneErr = errno;
            notify(HandOverStep::SourceDeleted, moved);
        }
        for (const HeldSource& h : g.toEmpty) {
            if (!CutFile(h.fd, 0) || !SyncFile(h.fd))
                goneErr = errno;
            notify(HandOverStep::SourceDeleted, h.path);
        }
        for (const std::string& f : g.folders)
            if (!SyncFolder(f))
                goneErr = errno;
        release(held);
        // Not surely gone: the records keep waiting rather than go out now
        // and again with the files a power cut brought back.
        if (goneErr != 0) {
            ShowFileWriteError(waitingPath, goneErr);
            return HandOverResult::MergeFailed;
        }

        if (const int err = WriteWholeFile(target, g.waiting.data, WholeFileRule::ReplaceName)) {
            ShowFileWriteError(target, err);
            return HandOverResult::MergeFailed;
        }
        notify(HandOverStep::MergedInPlace, target);
    }

    // Given to the form program once it runs: only then do the records stop
    // waiting. A kill between its start and the removal below is the one
    // moment that can hand them a second time.
    StartFormProgram(program, target, [&] {
        notify(HandOverStep::FormStarted, target);
        RemoveEntry(waitingPath);
        SyncFolder(folder);
    });
    return HandOverResult::FormProgramRun;
}

HandOverResult RunNohinFormProgram(const std::string& settingsFile, const std::string& programFolder,
                                   const std::vector<std::string>& nohinPaths, const HandOverObserver& observer)
{
    if (!DeliveryFileWritten && !HandOverWaiting(settingsFile, programFolder))
        return HandOverResult::NotDue;
    if (settingsFile.empty() || !isRegularFile(settingsFile))
        return HandOverResult::NoSettings;
    FormHandOverSettings settings;
    settings.exePath = GetIniString(settingsFile, "FORM", "EXEPATH");
    settings.nouhinData = GetIniString(settingsFile, "FORM", "NouhinData");
    settings.programFolder = programFolder;
    return HandOverDeliveryFiles(settings, nohinPaths, observer);
}

bool HandOverWaiting(const std::string& settingsFile, const std::string& programFolder)
{
    if (settingsFile.empty() || !isRegularFile(settingsFile))
        return false;
    const std::string dataName = trimBlanks(GetIniString(settingsFile, "FORM", "NouhinData"));
    const std::string folder = programFolder.empty() ? std::string(".") : programFolder;
    return !dataName.empty() && DirectoryEntryExists(folder + "/" + dataName + kWaitingSuffix);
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

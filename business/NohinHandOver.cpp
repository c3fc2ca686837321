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

enum class ReadResult { Read, NotAFile, Unreadable, TooLarge };

// The file's bytes through `fd`, when it is a regular file of at most
// `most` bytes: a larger one is never read into memory.
ReadResult readAtMost(int fd, long long most, std::string& out)
{
    out.clear();
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return ReadResult::Unreadable;
    if (!S_ISREG(st.st_mode))
        return ReadResult::NotAFile;
    if (st.st_size > most)
        return ReadResult::TooLarge;
    char buf[65536];
    for (off_t offset = 0;;) {
        const ssize_t n = pread(fd, buf, sizeof buf, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ReadResult::Unreadable;
        }
        if (n == 0)
            return ReadResult::Read;
        out.append(buf, static_cast<std::size_t>(n));
        offset += n;
        if (static_cast<long long>(out.size()) > most)
            return ReadResult::TooLarge;
    }
}

// A file of ours, by name, never through a link and never waiting at the
// open (a FIFO under the name is no file of ours).
int openOwn(const std::string& path)
{
    return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}

// A file the hand-over cannot take, for whoever helps (the README says
// what to do with each).
void showNotHandedOver(const std::string& path, const std::string& reason)
{
    MsgBox("納品データを引き渡せないファイルがあります。\r\n"
           "システム管理者に連絡して下さい。\r\n"
           "ﾌｧｲﾙ名：" + path + "\r\n"
           "ｴﾗｰ内容：" + reason,
           MsgButtons::OK, MsgIcon::Critical, "ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ", 1, true);
}

std::string tooLargeReason()
{
    return "ファイルが大きすぎます（一度に引き渡せるのは " + std::to_string(MostHandedOverBytes) + " バイトまで）。";
}

struct HeldSource {
    std::string path;
    int fd;
    std::size_t order;   // the path's place among the delivery files
};

// The delivery files in this hand-over's hands, let go however it ends.
struct Holds {
    std::vector<HeldSource> files;
    Holds() = default;
    Holds(const Holds&) = delete;
    Holds& operator=(const Holds&) = delete;
    ~Holds() { release(); }
    void release()
    {
        for (const HeldSource& h : files)
            close(h.fd);
        files.clear();
    }
    bool has(const std::string& path) const
    {
        return std::any_of(files.begin(), files.end(), [&](const HeldSource& h) { return h.path == path; });
    }
};

// The hold of one delivery file: read and write where the user may (the
// look at its notes may cut it), else read only: moving it needs no more.
// -1 with errno as OpenLockedDescriptor sets it. With a deadline, a file
// another program has is waited for until then.
int hold(const std::string& path, const FileLockDeadline* deadline = nullptr)
{
    const auto open = [&](int flags) {
        return deadline ? OpenLockedDescriptorWaiting(path, flags, true, *deadline)
                        : OpenLockedDescriptor(path, flags, true);
    };
    int fd = open(O_RDWR);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = open(O_RDONLY);
    return fd;
}

// Holds every delivery file there is. A file another program has (a
// writer's row, which holds it until its commit) is waited for, but never
// while this holds another one: every hold is let go, that file alone is
// waited for, and the round starts again with it in hand. So the hand-over
// never keeps a program from its file while it waits (the lock order of
// bFileIO.h). A file still taken when the wait is over, a note that cannot
// be judged, or a symbolic link in a file's place is named in a box (shown
// once the files are let go) and left for a later hand-over.
void holdDeliveryFiles(const std::vector<std::string>& paths, Holds& held)
{
    const FileLockDeadline deadline = FileLockDeadlineFromNow();
    std::set<std::string> passedOver;
    for (;;) {
        std::string taken;
        std::size_t takenAt = 0;
        for (std::size_t i = 0; i < paths.size() && taken.empty(); ++i) {
            const std::string& path = paths[i];
            if (passedOver.count(path) != 0 || held.has(path))
                continue;
            const int fd = hold(path);
            if (fd >= 0) {
                held.files.push_back({path, fd, i});
            } else if (errno == EWOULDBLOCK) {
                taken = path;
                takenAt = i;
            } else if (errno == EBADMSG || errno == ELOOP) {
                // Records a dead program may have left there cannot be told
                // from committed ones; a link is nobody's delivery data.
                passedOver.insert(path);
                ShowFileOpenError(path, errno);
            }
            // Missing, or not the user's to open: nothing to hand over.
        }
        if (taken.empty())
            break;
        held.release();
        const int fd = hold(taken, &deadline);
        if (fd >= 0) {
            held.files.push_back({taken, fd, takenAt});
        } else {
            passedOver.insert(taken);
            if (errno == EWOULDBLOCK)
                ShowFileOpenError(taken, EWOULDBLOCK);
        }
    }
    // In the order of the customers, whatever was waited for.
    std::sort(held.files.begin(), held.files.end(),
              [](const HeldSource& x, const HeldSource& y) { return x.order < y.order; });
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
                      const std::function<void()>& started, int keep)
{
    if (trimBlanks(programPath).empty() || !isRegularFile(programPath))
        return false;
    // A bare name is the file in the current folder, never one found on PATH.
    const std::string program =
        programPath.find('/') == std::string::npos ? "./" + programPath : programPath;
    if (trimBlanks(dataPath).empty())
        ShellAndWait(program, {}, started, keep);
    else
        ShellAndWait(program, {dataPath}, started, keep);
    return true;
}

namespace {

// What a hand-over left for the next one (the waiting file): merged records
// not yet given to the form program, and the moved files whose records
// those are. Our own file; the form program never reads it.
//
//   qvwait 1
//   moved <path>        a delivery file moved aside, whose records are below
//   data
//   <the merged records>
struct Waiting {
    std::vector<std::string> moved;
    std::string data;
};

std::string waitingText(const Waiting& w)
{
    std::string t = "qvwait 1\n";
    for (const std::string& m : w.moved)
        t.append("moved ").append(m).append("\n");
    return t.append("data\n").append(w.data);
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
        if (line.rfind("moved ", 0) != 0)
            return false;
        w.moved.push_back(line.substr(6));
    }
    return false;
}

// The names of the moved files the waiting file may list besides its
// records.
constexpr long long kMostWaitingNameBytes = 64LL << 20;

// The waiting file as the last hand-over left it; false after the box that
// names it (its records are never replaced unread).
bool readWaiting(const std::string& path, Waiting& w)
{
    if (!DirectoryEntryExists(path))
        return true;
    const int fd = openOwn(path);
    std::string bytes;
    const ReadResult r = fd < 0 ? ReadResult::Unreadable : readAtMost(fd, MostHandedOverBytes + kMostWaitingNameBytes, bytes);
    const int err = errno;
    if (fd >= 0)
        close(fd);
    if (r == ReadResult::Read && parseWaiting(bytes, w))
        return true;
    std::string reason = "待機ファイルの形式ではありません。";
    if (r == ReadResult::TooLarge) {
        reason = tooLargeReason();
    } else if (r == ReadResult::Unreadable) {
        reason = "待機ファイルを読み込めません。" + ErrnoText(err, path);
    }
    showNotHandedOver(path, reason);
    return false;
}

// The name a delivery file is moved aside under, in its own folder, while
// its records go into the waiting file: a name no writer opens, so nothing
// is appended to it any more, one of its own for each move, and the tag of
// the program folder whose hand-over moved it: a moved file is only ever
// taken by the hand-overs of that folder, whose waiting file knows it.
constexpr const char* kMovedPrefix = ".qvhand.";

std::string folderTag(const std::string& folder)
{
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
    const std::string name = ec ? folder : canonical.string();
    return QCryptographicHash::hash(QByteArray::fromStdString(name), QCryptographicHash::Sha256)
        .toHex()
        .toStdString()
        .substr(0, 16);
}

// The delivery file's name in a moved file's name is cut to this many
// bytes, so the whole name stays within a folder entry's limit.
constexpr std::size_t kNameInMovedName = 100;

std::string movedPrefixOf(const std::string& path, const std::string& tag)
{
    return std::string(kMovedPrefix) + NameOfPath(path).substr(0, kNameInMovedName) + "." + tag + ".";
}

// Whether `name` is a moved file's: the prefix, a name, and two groups of
// 16 hex digits (the folder's tag, which the waiting file's own folder
// may spell otherwise when it is reached by another path, and the random
// part).
bool isMovedName(const std::string& name)
{
    const std::string prefix = kMovedPrefix;
    if (name.size() <= prefix.size() + 34 || name.rfind(prefix, 0) != 0)
        return false;
    const std::string tail = name.substr(name.size() - 34);
    return tail[0] == '.' && tail[17] == '.' && tail.find_first_not_of("0123456789abcdef", 1) == 17
           && tail.find_first_not_of("0123456789abcdef", 18) == std::string::npos;
}

// Files moved aside by a hand-over of this folder (`tag`) beside the
// delivery file at `path`. Only files: anything else under such a name is
// nobody's records.
std::vector<std::string> movedFilesOf(const std::string& path, const std::string& tag)
{
    const std::string prefix = movedPrefixOf(path, tag);
    std::vector<std::string> found;
    if (DIR* d = opendir(FolderOfPath(path).c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            struct stat st {};
            const std::string moved = FolderOfPath(path) + "/" + name;
            if (name.size() == prefix.size() + 16 && name.compare(0, prefix.size(), prefix) == 0
                && lstat(moved.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                found.push_back(moved);
        }
        closedir(d);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Moves `from` aside as a file of the delivery file at `path` under a new
// name of this hand-over's; "" when the desk may not (another user's file
// in a folder with the sticky bit, which it may not delete either).
std::string moveAside(const std::string& from, const std::string& path, const std::string& tag)
{
    const std::string to = FolderOfPath(path) + "/" + movedPrefixOf(path, tag) + RandomHexDigits(16);
    // The random name no entry holds: where a file system refuses the
    // no-replace flag (NFS), a plain rename does as well.
    const bool moved = RenameEntry(from, to, false)
                       || ((errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) && RenameEntry(from, to));
    return moved ? to : std::string();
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

// The records handed over in this hand-over, and the moved files they came
// from, to be deleted once the waiting file holds them.
struct Gathered {
    Waiting waiting;
    std::vector<std::string> toRemove;
    std::set<std::string> folders;       // whose entries changed
    std::string outOfReach;              // a moved file the waiting file names whose folder is out of reach
    int outOfReachErr = 0;
};

// The file's records, ended by CR LF, when they fit in what the hand-over
// may still carry. One that does not is left: for the next hand-over, or,
// when it is larger than any hand-over carries, named in a box.
bool takeLines(int fd, const std::string& path, const Gathered& g, std::string& lines)
{
    std::string bytes;
    const ReadResult r = readAtMost(fd, MostHandedOverBytes, bytes);
    lines.clear();
    if (r == ReadResult::Read)
        appendLines(bytes, lines);
    if (r == ReadResult::TooLarge || static_cast<long long>(lines.size()) > MostHandedOverBytes) {
        showNotHandedOver(path, tooLargeReason());
        return false;
    }
    return r == ReadResult::Read
           && static_cast<long long>(lines.size() + g.waiting.data.size()) <= MostHandedOverBytes;
}

// Everything a hand-over leaves must stay: the waiting file's records, the
// moved files it does not name, and the delivery files that can be held.
// Each of those files is moved aside under a name of this hand-over's (a
// delivery file under its hold: a writer opens the name anew and finds a
// new file); one the desk may not move is left for a desk that may.
// False when the folder of a moved file the waiting file names is out of
// reach (a share not mounted above it): whether the file is gone cannot be
// told, and its records must not go out before it is known to be.
bool gather(const Waiting& before, const std::vector<std::string>& paths, const Holds& held,
            const std::string& tag, Gathered& g, const HandOverObserver& notify)
{
    std::set<FileId> seen;   // a moved file seen under two spellings of its folder
    g.waiting = before;
    const auto remove = [&](const std::string& moved) {
        g.toRemove.push_back(moved);
        g.folders.insert(FolderOfPath(moved));
    };
    const auto take = [&](const std::string& moved, const std::string& lines) {
        g.waiting.data += lines;
        g.waiting.moved.push_back(moved);
        remove(moved);
    };
    // The moved files the waiting file names hold records it holds: they
    // go with it, by the names it gives them (a moved file is known by its
    // name's random part), whatever the customers' paths are now. The
    // waiting file is trusted as the program folder is, whose settings
    // file and programs every desk runs; only moved files' names are
    // taken from it.
    std::set<std::string> named;
    for (const std::string& moved : before.moved) {
        if (!isMovedName(NameOfPath(moved)))
            continue;
        named.insert(NameOfPath(moved));
        struct stat st {}, folder {};
        if (lstat(moved.c_str(), &st) != 0) {
            const int err = errno;
            if (err == ENOENT && stat(FolderOfPath(moved).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
                continue;   // gone, as an earlier hand-over left it
            g.outOfReach = moved;
            g.outOfReachErr = err == ENOENT ? ENOTDIR : err;
            return false;
        }
        if (S_ISREG(st.st_mode) && seen.insert(FileIdOf(st)).second)
            remove(moved);
    }
    for (const std::string& path : paths) {
        for (const std::string& moved : movedFilesOf(path, tag)) {
            struct stat st {};
            if (lstat(moved.c_str(), &st) != 0 || !seen.insert(FileIdOf(st)).second)
                continue;
            if (named.count(NameOfPath(moved)) != 0) {
                remove(moved);
                continue;
            }
            const int fd = openOwn(moved);
            if (fd < 0)
                continue;
            std::string lines;
            std::string ours;
            if (takeLines(fd, moved, g, lines))
                ours = moveAside(moved, path, tag);
            // What was read is what was moved: a file put under the name
            // meanwhile stays a moved file of the folder, for the next one.
            struct stat read {}, now {};
            const bool same = !ours.empty() && fstat(fd, &read) == 0 && lstat(ours.c_str(), &now) == 0
                              && SameFile(read, now);
            close(fd);
            if (same)
                take(ours, lines);
        }
    }
    for (const HeldSource& h : held.files) {
        std::string lines;
        if (!takeLines(h.fd, h.path, g, lines) || lines.empty())
            continue;
        const std::string moved = moveAside(h.path, h.path, tag);
        if (moved.empty())
            continue;
        take(moved, lines);
        if (notify)
            notify(HandOverStep::SourceMoved, h.path);
    }
    return true;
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
        ShowFileOpenError(target, errno);
        return HandOverResult::MergeFailed;
    }
    if (flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(folderFd);
        if (err == EWOULDBLOCK)
            return HandOverResult::Busy;
        // A folder that cannot be locked at all (a network file system
        // without locks on folders) would stop every hand-over unsaid.
        showNotHandedOver(folder, "プログラムのフォルダーをロックできません。" + ErrnoText(err, folder));
        return HandOverResult::MergeFailed;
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
        if (!readWaiting(waitingPath, before))
            return HandOverResult::MergeFailed;

        // Each file once, also when two spellings name it (a hard link, a
        // share that ignores case): its own hold would keep it from itself.
        std::vector<std::string> paths;
        std::set<FileId> files;
        for (const std::string& raw : nohinPaths) {
            const std::string path = trimBlanks(raw);
            struct stat st {};
            if (path.empty() || std::find(paths.begin(), paths.end(), path) != paths.end()
                || (lstat(path.c_str(), &st) == 0 && !files.insert(FileIdOf(st)).second))
                continue;
            paths.push_back(path);
        }
        Holds held;
        holdDeliveryFiles(paths, held);

        Gathered g;
        if (!gather(before, paths, held, folderTag(folder), g, observer)) {
            held.release();
            showNotHandedOver(g.outOfReach,
                              "移したファイルのフォルダーに届きません。" + ErrnoText(g.outOfReachErr, g.outOfReach));
            return HandOverResult::MergeFailed;
        }
        if (g.waiting.data.empty()) {
            held.release();
            // Moved files without a record have nothing to wait for, nor
            // has a waiting file without one.
            for (const std::string& moved : g.toRemove)
                RemoveEntry(moved);
            if (DirectoryEntryExists(waitingPath))
                RemoveEntry(waitingPath);
            if (const int err = WriteWholeFile(target, "", WholeFileRule::ReplaceName)) {
                ShowFileWriteError(target, err);
                return HandOverResult::MergeFailed;
            }
            return HandOverResult::NothingToHandOver;
        }
        // Moved aside for good before the waiting file names them: a move a
        // power cut undid would hand its records over a second time.
        for (const std::string& f : g.folders) {
            if (!SyncFolder(f)) {
                const int err = errno;
                held.release();
                ShowFileWriteError(f, err);
                return HandOverResult::MergeFailed;
            }
        }
        if (const int err = WriteWholeFile(waitingPath, waitingText(g.waiting), WholeFileRule::ReplaceName)) {
            held.release();
            ShowFileWriteError(waitingPath, err);
            return HandOverResult::MergeFailed;
        }
        notify(HandOverStep::WaitingWritten, waitingPath);

        // The records wait in one place now: the moved files go, for good
        // before the form program can have them.
        std::string notGone;
        int goneErr = 0;
        for (const std::string& moved : g.toRemove) {
            if (!RemoveEntry(moved) && errno != ENOENT) {
                goneErr = errno;
                notGone = moved;
            }
            notify(HandOverStep::SourceDeleted, moved);
        }
        for (const std::string& f : g.folders) {
            if (!SyncFolder(f)) {
                goneErr = errno;
                notGone = f;
            }
        }
        held.release();
        // Not surely gone: the records keep waiting rather than go out now
        // and again with the files a power cut brought back.
        if (goneErr != 0) {
            ShowFileWriteError(notGone, goneErr);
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
    // The folder's turn lasts as long as the form program runs, also when
    // this program is killed meanwhile: no later hand-over replaces the
    // merged file before it has read it.
    StartFormProgram(
        program, target,
        [&] {
            notify(HandOverStep::FormStarted, target);
            RemoveEntry(waitingPath);
            SyncFolder(folder);
        },
        folderLock.fd);
    return HandOverResult::FormProgramRun;
}

HandOverResult RunNohinFormProgram(const std::string& settingsFile, const std::string& programFolder,
                                   const std::vector<std::string>& nohinPaths, const HandOverObserver& observer)
{
    // The program's end: whatever stops the hand-over (memory it cannot
    // have, say) is told, and the records wait where they are, as after a
    // kill at that point.
    try {
        if (!DeliveryFileWritten && !HandOverWaiting(settingsFile, programFolder, nohinPaths))
            return HandOverResult::NotDue;
        if (settingsFile.empty() || !isRegularFile(settingsFile))
            return HandOverResult::NoSettings;
        FormHandOverSettings settings;
        settings.exePath = GetIniString(settingsFile, "FORM", "EXEPATH");
        settings.nouhinData = GetIniString(settingsFile, "FORM", "NouhinData");
        settings.programFolder = programFolder;
        return HandOverDeliveryFiles(settings, nohinPaths, observer);
    } catch (const std::bad_alloc&) {
        showNotHandedOver(programFolder, "メモリが不足しています。");
    } catch (const std::exception& e) {
        showNotHandedOver(programFolder, std::string("予期しないエラーが発生しました。") + e.what());
    }
    return HandOverResult::MergeFailed;
}

bool HandOverWaiting(const std::string& settingsFile, const std::string& programFolder,
                     const std::vector<std::string>& nohinPaths)
{
    if (settingsFile.empty() || !isRegularFile(settingsFile))
        return false;
    const std::string dataName = trimBlanks(GetIniString(settingsFile, "FORM", "NouhinData"));
    const std::string folder = programFolder.empty() ? std::string(".") : programFolder;
    if (dataName.empty())
        return false;
    if (DirectoryEntryExists(folder + "/" + dataName + kWaitingSuffix))
        return true;
    const std::string tag = folderTag(folder);
    return std::any_of(nohinPaths.begin(), nohinPaths.end(), [&](const std::string& raw) {
        const std::string path = trimBlanks(raw);
        return !path.empty() && !movedFilesOf(path, tag).empty();
    });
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

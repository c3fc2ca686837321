#include "NohinHandOver.h"

#include "MsgBox.h"
#include "ProgramEnd.h"
#include "bDAO.h"
#include "bFileIO.h"
#include "bMessage.h"
#include "bPlovan.h"
#include "SjisText.h"
#include "WholeFile.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <map>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

bool DeliveryFileWritten = false;

namespace {

constexpr const char* kWaitingSuffix = ".wait";
constexpr const char* kNextSuffix = ".next";

long long g_mostHandedOverBytes = 0;
nlink_t g_namesOfEveryFile = 1;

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

// A file of ours by name (openOwn), read as readAtMost reads it; errno
// says why when it is Unreadable.
ReadResult readOwn(const std::string& path, long long most, std::string& out)
{
    const int fd = openOwn(path);
    if (fd < 0)
        return ReadResult::Unreadable;
    const ReadResult r = readAtMost(fd, most, out);
    const int err = errno;
    close(fd);
    errno = err;
    return r;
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

std::string anotherNameReason() { return "ファイルに別の名前（ハードリンク）があります。"; }

std::string tooLargeReason()
{
    return "ファイルが大きすぎます（一度に引き渡せるのは " + std::to_string(MostHandedOverBytes()) + " バイトまで）。";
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
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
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

std::optional<KeptStart> StartFormProgram(const std::string& programPath, const std::string& dataPath,
                                          const std::function<void()>& started, int keep,
                                          const KeptFolderChange& change)
{
    if (trimBlanks(programPath).empty() || !isRegularFile(programPath))
        return std::nullopt;
    // A bare name is the file in the current folder, never one found on PATH.
    const std::string program =
        programPath.find('/') == std::string::npos ? "./" + programPath : programPath;
    std::vector<std::string> args;
    if (!trimBlanks(dataPath).empty())
        args.push_back(dataPath);
    const KeptStart run = StartKeptAndWait(program, args, started, keep, change);
    if (run.told && run.startErr != 0)
        ShowFailedStart(program, args, run.startErr);
    return run;
}

namespace {

// What a hand-over left for the next one (the waiting file): merged records
// not yet given to the form program, the moved files whose records those
// are, and the files being taken, whose records are still in them. Our own
// file; the form program never reads it.
//
//   qvwait 3 <bytes> <sha-256>   of everything after this line
//   moved <folder inode> <path>  a file taken, whose records are below
//   taking <folder inode> <path> a file being taken: its records are in it
//   data
//   <the merged records>
//
// The file proves itself whole by its first line: one cut short (a disk
// fault, a copy that stopped), with bytes added or changed, is not in its
// format, and nothing it names is touched. Each path is absolute and names
// a moved file (isMovedName); a backslash in it is written "\\" and a line
// feed "\n", so no path breaks a line. A file it names is only ever taken
// for gone in the folder it was renamed in (its inode, noted when the file
// was first named): an empty folder in its place (the mount point of a
// share that is not mounted) is no proof.
// The versions before are still read, as far as they can be checked
// (checksOut): 2 had no first-line proof and no folder on `moved` lines, 1
// had only `moved` lines, written as they were.
struct Waiting {
    std::vector<std::string> moved;
    std::vector<std::string> taking;
    std::map<std::string, unsigned long long> folderOf;   // a named file: its folder's inode (0: not noted)
    std::string data;
};

// The inode of the folder `path` is in, which the waiting file notes for a
// file being taken when it first names it; 0 when it cannot be looked at.
unsigned long long folderInodeOf(const std::string& path)
{
    struct stat st {};
    return stat(FolderOfPath(path).c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

std::string escapedPath(const std::string& path)
{
    std::string out;
    for (const char c : path) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

bool unescapePath(const std::string& text, std::string& path)
{
    path.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            path += text[i];
        } else if (i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == 'n')) {
            path += text[++i] == 'n' ? '\n' : '\\';
        } else {
            return false;
        }
    }
    return true;
}

// The first line's proof of what follows it.
std::string sha256Hex(std::string_view bytes)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return hash.result().toHex().toStdString();
}

std::string waitingText(const Waiting& w)
{
    std::string body;
    for (const auto& [kind, names] : {std::pair{"moved ", &w.moved}, std::pair{"taking ", &w.taking}}) {
        for (const std::string& m : *names) {
            const auto noted = w.folderOf.find(m);
            body.append(kind).append(std::to_string(noted != w.folderOf.end() ? noted->second : 0));
            body.append(" ").append(escapedPath(m)).append("\n");
        }
    }
    body.append("data\n").append(w.data);
    return "qvwait 3 " + std::to_string(body.size()) + " " + sha256Hex(body) + "\n" + body;
}

// The name a file is taken under, in its own folder: the prefix, the
// delivery file's name (cut to 100 bytes, so the whole name stays within a
// folder entry's limit) and 16 random hex digits, one of its own for each
// take. No writer opens such a name.
constexpr const char* kMovedPrefix = ".qvhand.";
constexpr std::size_t kNameInMovedName = 100;

bool isHex16(const std::string& s, std::size_t at)
{
    return s.size() >= at + 16 && s.find_first_not_of("0123456789abcdef", at) >= at + 16;
}

// Whether `name` is a moved file's: the prefix, a name, a dot and 16 hex
// digits at the end (the version before put a second group of 16 before
// them, which this takes as part of the name).
bool isMovedName(const std::string& name)
{
    const std::string prefix = kMovedPrefix;
    return name.size() > prefix.size() + 17 && name.rfind(prefix, 0) == 0 && name[name.size() - 17] == '.'
           && isHex16(name, name.size() - 16);
}

// The waiting file's names and records; `proven` once its first line
// proves it whole (the versions before carry no such proof).
bool parseWaiting(const std::string& bytes, Waiting& w, bool& proven)
{
    proven = false;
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
    if (!next())
        return false;
    int version = line == "qvwait 1" ? 1 : line == "qvwait 2" ? 2 : 0;
    if (line.rfind("qvwait 3 ", 0) == 0) {
        const std::string proof = line.substr(9);
        const auto blank = proof.find(' ');
        std::size_t length = 0;
        if (blank == std::string::npos
            || std::from_chars(proof.data(), proof.data() + blank, length)
                   != std::from_chars_result{proof.data() + blank, std::errc{}}
            || length != bytes.size() - at
            || proof.substr(blank + 1) != sha256Hex(std::string_view(bytes).substr(at)))
            return false;
        version = 3;
        proven = true;
    }
    if (version == 0)
        return false;
    const bool escaped = version >= 2;
    while (next()) {
        if (line == "data") {
            w.data = bytes.substr(at);
            return true;
        }
        const bool moved = line.rfind("moved ", 0) == 0;
        if (!moved && !(escaped && line.rfind("taking ", 0) == 0))
            return false;
        std::string text = line.substr(moved ? 6 : 7);
        unsigned long long folder = 0;
        if (!moved || version >= 3) {
            const auto blank = text.find(' ');
            if (blank == std::string::npos
                || std::from_chars(text.data(), text.data() + blank, folder) != std::from_chars_result{text.data() + blank, std::errc{}})
                return false;
            text.erase(0, blank + 1);
        }
        std::string path = text;
        if (escaped && !unescapePath(text, path))
            return false;
        // Only a moved file's name, by a path that does not depend on where
        // the program runs, is ever taken from it.
        if (path.empty() || path[0] != '/' || !isMovedName(NameOfPath(path)))
            return false;
        (moved ? w.moved : w.taking).push_back(path);
        w.folderOf[path] = folder;
    }
    return false;
}

// The names of the files the waiting file may name besides its records.
constexpr long long kMostWaitingNameBytes = 64LL << 20;

enum class Found { There, Gone, OutOfReach };

// Whether a file the waiting file names is there (a regular file: anything
// else under such a name is nobody's records), known to be gone, or out of
// reach: its folder is not there (a share not mounted above it), or not
// the folder `folderInode` names, so whether it is gone cannot be told.
Found lookFor(const std::string& path, unsigned long long folderInode, int& err)
{
    struct stat st {}, folder {};
    if (lstat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) ? Found::There : Found::Gone;
    err = errno;
    if (err == ENOENT && stat(FolderOfPath(path).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)
        && (folderInode == 0 || folderInode == static_cast<unsigned long long>(folder.st_ino)))
        return Found::Gone;
    if (err == ENOENT)
        err = ENOTDIR;
    return Found::OutOfReach;
}

// Whether a line of `whole` begins at `at`.
bool startsALine(const std::string& whole, std::size_t at)
{
    return at == 0 || whole[at - 1] == '\n';
}

// Where `part` stands in `whole` from the start of one of its lines, at
// `from` or after; npos where it does not.
std::size_t fromALineStart(const std::string& whole, const std::string& part, std::size_t from)
{
    for (std::size_t at = whole.find(part, from); at != std::string::npos; at = whole.find(part, at + 1))
        if (startsALine(whole, at))
            return at;
    return std::string::npos;
}

// Where `whole` goes on after `lines` lines from `from`; npos where it has
// fewer.
std::size_t afterLines(const std::string& whole, std::size_t from, std::size_t lines)
{
    for (; lines > 0; --lines) {
        const auto end = whole.find('\n', from);
        if (end == std::string::npos)
            return std::string::npos;
        from = end + 1;
    }
    return from;
}

// A waiting file of a version before, which nothing proves whole, as far
// as it can be checked: its records end where a record ends (one cut
// inside a record would go out cut, the next desk's record glued to it),
// and each moved file it names stands whole among them, each in a place of
// its own after the one before, as the hand-over joined them (one cut at a
// record's end, or right after `data`, would have that file deleted with
// records it no longer holds; a record written again byte for byte, by a
// re-creation, vouches for one file only). The hand-over put the records
// of the files it took after those it carried, in the order it names the
// files, so the last file named that has records, when it and the files
// after it are there, ends the records: a line after it is one no
// hand-over wrote (bytes added to the file), and would go out. A moved file that cannot be read, or whose folder is out
// of reach (whether it is there cannot be told, and it would be named on
// in a waiting file that proves itself), refuses it. One taken for gone
// vouches for nothing, but its records (one at least) still stand between
// the files around it: those versions noted no folder for a moved file, so
// an empty folder in its folder's place (a share not mounted) passes for
// its own, and a cut that took its records would go unseen.
bool checksOut(const Waiting& w)
{
    if (!w.data.empty() && !w.data.ends_with("\r\n"))
        return false;
    // Each moved file's lines; none for one taken for gone.
    std::vector<std::optional<std::string>> files;
    for (const std::string& m : w.moved) {
        const auto noted = w.folderOf.find(m);
        int err = 0;
        const Found f = lookFor(m, noted != w.folderOf.end() ? noted->second : 0, err);
        if (f == Found::Gone) {
            files.emplace_back();
            continue;
        }
        std::string bytes, lines;
        if (f == Found::OutOfReach || readOwn(m, MostHandedOverBytes(), bytes) != ReadResult::Read)
            return false;
        appendLines(bytes, lines);
        files.emplace_back(std::move(lines));
    }
    // The file whose records end the data: the last that has any, when
    // every file after it is there (empty, then). After one taken for gone
    // its records may follow.
    std::size_t last = files.size();
    for (std::size_t i = files.size(); i-- > 0;) {
        if (!files[i])
            break;
        if (!files[i]->empty()) {
            last = i;
            break;
        }
    }
    std::size_t from = 0, gone = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i]) {
            ++gone;
            continue;
        }
        const std::string& lines = *files[i];
        // After a record of its own for each file taken for gone since the
        // one before: the first place that leaves for the files after it,
        // and for the last the very end (a record carried from an earlier
        // hand-over and taken anew stands twice, the file's copy last).
        const std::size_t earliest = afterLines(w.data, from, gone);
        std::size_t at = std::string::npos;
        if (earliest != std::string::npos && i != last) {
            at = fromALineStart(w.data, lines, earliest);
        } else if (earliest != std::string::npos && lines.size() <= w.data.size() - earliest) {
            at = w.data.size() - lines.size();
            if (!startsALine(w.data, at) || w.data.compare(at, std::string::npos, lines) != 0)
                at = std::string::npos;
        }
        if (at == std::string::npos)
            return false;
        from = at + lines.size();
        gone = 0;
    }
    return afterLines(w.data, from, gone) != std::string::npos;
}

// The waiting file as the last hand-over left it; false after the box that
// names it (its records are never replaced unread).
bool readWaiting(const std::string& path, Waiting& w)
{
    if (!DirectoryEntryExists(path))
        return true;
    std::string bytes;
    const ReadResult r = readOwn(path, MostHandedOverBytes() + kMostWaitingNameBytes, bytes);
    const int err = errno;
    bool proven = false;
    if (r == ReadResult::Read && parseWaiting(bytes, w, proven) && (proven || checksOut(w)))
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

// A file this hand-over takes: read (under its hold, or as a file no
// writer opens), then given its new name once the waiting file names it.
struct Take {
    std::string from;
    std::string to;
    std::string lines;
    int fd;              // the file as read
    bool leftover;       // a file an earlier hand-over was taking
};

// The file's records, ended by CR LF, when the file is this hand-over's to
// take: its one name is the one it is taken by, and its records fit in what
// the hand-over may still carry. One that does not fit waits for the next
// hand-over; one larger than any hand-over carries, or with another name,
// is left and named in a box.
bool takeLines(int fd, const std::string& path, long long carried, std::string& lines)
{
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_nlink > g_namesOfEveryFile) {
        showNotHandedOver(path, anotherNameReason());
        return false;
    }
    std::string bytes;
    const ReadResult r = readAtMost(fd, MostHandedOverBytes(), bytes);
    lines.clear();
    if (r == ReadResult::Read)
        appendLines(bytes, lines);
    if (r == ReadResult::TooLarge || static_cast<long long>(lines.size()) > MostHandedOverBytes()) {
        showNotHandedOver(path, tooLargeReason());
        return false;
    }
    return r == ReadResult::Read && static_cast<long long>(lines.size()) + carried <= MostHandedOverBytes();
}

// A new name of this hand-over's for a file of the delivery file at `path`,
// in the same folder, by a path that does not depend on where the program
// runs.
std::string movedNameFor(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    const std::string p = ec ? path : full.string();
    return FolderOfPath(p) + "/" + kMovedPrefix + NameOfPath(p).substr(0, kNameInMovedName) + "."
           + RandomHexDigits(16);
}

// Whether a rename refused with `err` is that of another user's file in a
// folder with the sticky bit, which that user may rename (the desk may not:
// neither the file nor the folder is its own).
bool anotherUsersInStickyFolder(const std::string& path, int err)
{
    struct stat file {}, folder {};
    return err == EPERM && lstat(path.c_str(), &file) == 0 && stat(FolderOfPath(path).c_str(), &folder) == 0
           && (folder.st_mode & S_ISVTX) != 0 && file.st_uid != geteuid() && folder.st_uid != geteuid();
}

// `from` renamed to `to`, a name no entry has; false when the desk may not
// (another user's file in a folder with the sticky bit, say) or it is gone.
bool moveTo(const std::string& from, const std::string& to)
{
    // Where a file system refuses the no-replace flag (NFS), a plain rename
    // does as well: the random name no entry holds.
    return RenameEntry(from, to, false)
           || ((errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) && RenameEntry(from, to));
}

// What an earlier hand-over's waiting file names, sorted out: a moved file
// still there is to go (`toRemove`: its records are in the waiting file), a
// file being taken still there is taken again (`leftovers`), and what is
// known to be gone is dropped. What is out of reach stays named as it is,
// and a box says so: whether it is there cannot be told, and the rest goes
// on (a moved file's records are in the waiting file, a file being taken's
// in that file alone).
void sortOutNamed(Waiting& w, std::vector<std::string>& toRemove, std::vector<std::string>& leftovers)
{
    const auto sortOut = [&](std::vector<std::string>& names, std::vector<std::string>& there) {
        std::erase_if(names, [&](const std::string& name) {
            int err = 0;
            const Found f = lookFor(name, w.folderOf[name], err);
            if (f == Found::There)
                there.push_back(name);
            if (f == Found::OutOfReach)
                showNotHandedOver(name, "移したファイルのフォルダーに届きません。" + ErrnoText(err, name));
            if (f == Found::Gone)
                w.folderOf.erase(name);
            return f == Found::Gone;
        });
    };
    sortOut(w.moved, toRemove);
    sortOut(w.taking, leftovers);
}

// Deletes the files, each folder synced after; the first that failed in
// `failed` (errno returned), 0 when all are gone for good.
int removeFiles(const std::vector<std::string>& files, std::string& failed, const HandOverObserver& notify)
{
    int err = 0;
    std::set<std::string> folders;
    for (const std::string& f : files) {
        if (!RemoveEntry(f) && errno != ENOENT && err == 0) {
            err = errno;
            failed = f;
        }
        folders.insert(FolderOfPath(f));
        if (notify)
            notify(HandOverStep::SourceDeleted, f);
    }
    for (const std::string& f : folders) {
        if (!SyncFolder(f) && err == 0) {
            err = errno;
            failed = f;
        }
    }
    return err;
}

// The folder's turn, waited for as long as another hand-over of the folder
// has it (its form program runs): true once this hand-over has it; false
// with `result` when an end was asked meanwhile (Busy) or the folder
// cannot be locked at all (a box names it).
bool takeTurn(int folderFd, const std::string& folder, HandOverResult& result)
{
    for (auto pause = std::chrono::milliseconds(5);; pause = std::min(pause * 2, std::chrono::milliseconds(200))) {
        if (flock(folderFd, LOCK_EX | LOCK_NB) == 0)
            return true;
        const int err = errno;
        if (err != EWOULDBLOCK) {
            // A folder that cannot be locked at all (a network file system
            // without locks on folders) would stop every hand-over unsaid.
            showNotHandedOver(folder, "プログラムのフォルダーをロックできません。" + ErrnoText(err, folder));
            result = HandOverResult::MergeFailed;
            return false;
        }
        if (EndRequested()) {
            result = HandOverResult::Busy;
            return false;
        }
        std::this_thread::sleep_for(pause);
    }
}

} // namespace

bool HandOverCanTake(const std::string& deliveryPath)
{
    return movedNameFor(TrimAsciiBlanks(deliveryPath)).size() < PATH_MAX;
}

long long MostHandedOverBytes() { return g_mostHandedOverBytes > 0 ? g_mostHandedOverBytes : 256LL << 20; }

void SetMostHandedOverBytesForTest(long long bytes) { g_mostHandedOverBytes = bytes; }

void SetNamesOfEveryFileForTest(int names) { g_namesOfEveryFile = names > 0 ? static_cast<nlink_t>(names) : 1; }

namespace {

void notify(const HandOverObserver& observer, HandOverStep step, const std::string& path)
{
    if (observer)
        observer(step, path);
}

// A step the hand-over cannot go on without, failed with `err` (0: it did
// not) on `path`: named in the write-error box, and false, so the caller
// stops there and the records wait where they are.
bool done(int err, const std::string& path)
{
    if (err != 0)
        ShowFileWriteError(path, err);
    return err == 0;
}

// One of the hand-over's own files (the waiting file, its successor, the
// merged file) written whole under its name and on the disk.
bool putInPlace(const std::string& path, std::string_view bytes)
{
    return done(WriteWholeFile(path, bytes, WholeFileRule::ReplaceName), path);
}

// The taking: the files an earlier hand-over was taking (`leftovers`), then
// the delivery files, as far as they fit, each named in the waiting file as
// being taken, then renamed to that name, the renames put on the disk, and
// the waiting file written again with their records and the files named as
// moved (in `w`, and in `toRemove`). False once a box told why it could not
// go on: every record is then in a delivery file, a file the waiting file
// names or the waiting file. The delivery files are let go on return.
bool takeFiles(const std::string& waitingPath, const std::vector<std::string>& nohinPaths,
               const std::vector<std::string>& leftovers, Waiting& w, std::vector<std::string>& toRemove,
               const HandOverObserver& observer)
{
    // Each file once, also when two spellings name it (a share that
    // ignores case, a folder reached through a link): its own hold would
    // keep it from itself.
    std::vector<std::string> paths;
    std::set<FileId> files;
    for (const std::string& raw : nohinPaths) {
        // Trimmed as the writers trim it (blanks, not tabs): the file they
        // appended to is the one taken.
        const std::string path = TrimAsciiBlanks(raw);
        struct stat st {};
        if (path.empty() || std::find(paths.begin(), paths.end(), path) != paths.end()
            || (lstat(path.c_str(), &st) == 0 && !files.insert(FileIdOf(st)).second))
            continue;
        paths.push_back(path);
    }
    Holds held;
    holdDeliveryFiles(paths, held);

    std::vector<Take> takes;
    struct CloseReads {
        std::vector<Take>& takes;
        ~CloseReads()
        {
            for (const Take& t : takes)
                if (t.leftover)
                    close(t.fd);
        }
    } closeReads{takes};
    long long carried = static_cast<long long>(w.data.size());
    for (const std::string& left : leftovers) {
        const int fd = openOwn(left);
        std::string lines;
        if (fd < 0 || !takeLines(fd, left, carried, lines)) {
            if (fd >= 0)
                close(fd);
            continue;
        }
        carried += static_cast<long long>(lines.size());
        // Its new name beside it: the old one's without its random part.
        takes.push_back({left, left.substr(0, left.size() - 16) + RandomHexDigits(16), std::move(lines), fd, true});
    }
    for (const HeldSource& h : held.files) {
        std::string lines;
        if (!HandOverCanTake(h.path)) {
            // Never named: a name being taken that no call may give would
            // stay named for good.
            showNotHandedOver(h.path, "ファイルの名前を変えられません。" + ErrnoText(ENAMETOOLONG, h.path));
            continue;
        }
        if (!takeLines(h.fd, h.path, carried, lines) || lines.empty())
            continue;
        carried += static_cast<long long>(lines.size());
        takes.push_back({h.path, movedNameFor(h.path), std::move(lines), h.fd, false});
    }
    if (takes.empty())
        return true;

    // Named before taken: a file under a name the waiting file does not
    // give is no one's to take but by its delivery file's name. Each with
    // the folder it is taken in, for good: a name being taken is only ever
    // given up in that very folder.
    Waiting naming = w;
    for (const Take& t : takes) {
        const unsigned long long in = folderInodeOf(t.to);
        if (in == 0) {
            const int err = errno;
            ShowFileOpenError(FolderOfPath(t.to), err);
            return false;
        }
        naming.taking.push_back(t.to);
        naming.folderOf[t.to] = w.folderOf[t.to] = in;
    }
    if (!putInPlace(waitingPath, waitingText(naming)))
        return false;
    notify(observer, HandOverStep::TakingWritten, waitingPath);

    std::set<std::string> folders;
    for (const Take& t : takes) {
        if (!moveTo(t.from, t.to)) {
            // Left as it was (a leftover stays named as being taken).
            // Another user's file in a folder with the sticky bit waits for
            // that user, who may; any other refusal would keep its records
            // for good, unsaid.
            const int err = errno;
            if (err != ENOENT && !anotherUsersInStickyFolder(t.from, err))
                showNotHandedOver(t.from, "ファイルの名前を変えられません。" + ErrnoText(err, t.from));
            continue;
        }
        folders.insert(FolderOfPath(t.to));
        if (t.leftover) {
            w.taking.erase(std::find(w.taking.begin(), w.taking.end(), t.from));
            w.folderOf.erase(t.from);
        }
        // What was read is what was renamed, and the new name is still its
        // one name; else it stays named as being taken, its records in it:
        // a file put under the old name meanwhile is taken by a later
        // hand-over, and one given another name meanwhile has its records
        // under that name too, and waits with a box until that name is gone.
        struct stat read {}, now {};
        const bool same = fstat(t.fd, &read) == 0 && lstat(t.to.c_str(), &now) == 0 && SameFile(read, now);
        if (same && now.st_nlink <= g_namesOfEveryFile) {
            w.data += t.lines;
            w.moved.push_back(t.to);
            toRemove.push_back(t.to);
        } else {
            if (same)
                showNotHandedOver(t.to, anotherNameReason());
            w.taking.push_back(t.to);
        }
        notify(observer, HandOverStep::SourceMoved, t.from);
    }
    // Renamed for good before the waiting file holds their records: a
    // rename a power cut undid would hand them over a second time.
    for (const std::string& f : folders)
        if (!done(SyncFolder(f) ? 0 : errno, f))
            return false;
    if (!putInPlace(waitingPath, waitingText(w)))
        return false;
    notify(observer, HandOverStep::WaitingWritten, waitingPath);
    return true;
}

// The merged file given to the form program, which the keeper of the
// folder's turn (`turn`) starts and keeps; once it runs, the keeper deletes
// the waiting file, or puts `successor` in its place. What came of it is
// told here, the turn still held.
HandOverResult handToFormProgram(const std::string& program, const std::string& target,
                                 const std::string& waitingPath, const std::string& successor, int turn,
                                 const HandOverObserver& observer)
{
    // Given to the form program once it runs: only then do the records stop
    // waiting, and the keeper takes the waiting file away right then,
    // whatever becomes of this program meanwhile. The turn lasts as long as
    // the form program runs: no later hand-over replaces the merged file
    // before it has read it.
    struct stat waiting {};
    if (lstat(waitingPath.c_str(), &waiting) != 0)
        waiting = {};
    const std::optional<KeptStart> run = StartFormProgram(
        program, target, [&] { notify(observer, HandOverStep::FormStarted, target); }, turn,
        {NameOfPath(waitingPath), successor.empty() ? std::string() : NameOfPath(successor)});
    if (!run) {
        // Gone since it was looked at (while the turn was waited for, say):
        // the box of a start that fails, as for any.
        ShowFailedStart(program, {target}, ENOENT);
        return HandOverResult::FormProgramNotStarted;
    }
    if (run->told) {
        if (run->startErr != 0)
            return HandOverResult::FormProgramNotStarted;
        // The form program has the records, and the waiting file still
        // holds them: they would go out again. Whoever helps must know.
        if (run->changeErr != 0)
            ShowFileWriteError(waitingPath, run->changeErr);
        return HandOverResult::FormProgramRun;
    }
    // The keeper was killed before it said how the start went. It changes
    // the waiting file only once the form program runs: changed, the
    // program ran, and the change is on the disk once the folder's sync
    // that followed the keeper's end went well (it may have been killed
    // before its own sync; else a power cut would bring the records back to
    // go out again, unsaid); unchanged, it may run all the same, and the
    // records would go out again at the next hand-over. Only the printed
    // slips can tell, and the box must not say the program did not start.
    struct stat now {};
    if (waiting.st_ino != 0 && (lstat(waitingPath.c_str(), &now) != 0 || !SameFile(waiting, now))) {
        if (run->changeErr != 0)
            ShowFileWriteError(waitingPath, run->changeErr);
        return HandOverResult::FormProgramRun;
    }
    MsgBox("納品書発行プログラムが起動したかどうか確かめられません。\r\n"
           "印刷された納品書を確かめてから、システム管理者に連絡して下さい。\r\n"
           "ﾌｧｲﾙ名：" + waitingPath,
           MsgButtons::OK, MsgIcon::Critical, "エラー", 1, true);
    return HandOverResult::FormProgramUntold;
}

// The hand-over from the folder's turn taken to the turn let go.
HandOverResult handOverInTurn(const FormHandOverSettings& settings, const std::vector<std::string>& nohinPaths,
                              const HandOverObserver& observer)
{
    const std::string program = FormProgramPath(settings.exePath);
    if (program.empty() || !isRegularFile(program))
        return HandOverResult::NoFormProgram;
    const std::string dataName = trimBlanks(settings.nouhinData);
    if (dataName.empty())
        return HandOverResult::NoDataFileName;
    const std::string target =
        (settings.programFolder.empty() ? std::string(".") : settings.programFolder) + "/" + dataName;
    // The merged file's folder (the program folder, or one of its own that
    // NouhinData names) holds the waiting file: its turn is taken, and the
    // keeper of the turn changes it.
    const std::string folder = FolderOfPath(target);
    const std::string waitingPath = target + kWaitingSuffix;
    // What takes the waiting file's place once the form program runs, when
    // files are still being taken.
    const std::string nextPath = waitingPath + kNextSuffix;

    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        ShowFileOpenError(target, errno);
        return HandOverResult::MergeFailed;
    }
    struct FolderLock {
        int fd;
        ~FolderLock() { close(fd); }
    } folderLock{folderFd};
    if (HandOverResult notHad{}; !takeTurn(folderFd, folder, notHad))
        return notHad;

    bool staysNamed = false;   // the waiting file names files after the form program's start
    {
        // While it holds delivery files no box is shown; a request to end
        // is carried out once they are let go, and then every record is in
        // a delivery file, a file the waiting file names, or the waiting
        // file.
        const HeldSection holding;
        removeHalfWritten(folder, NameOfPath(target));
        removeHalfWritten(folder, NameOfPath(waitingPath));
        removeHalfWritten(folder, NameOfPath(nextPath));
        // Never put in place (its program was killed before the form
        // program ran): the waiting file still says everything.
        if (DirectoryEntryExists(nextPath))
            RemoveEntry(nextPath);

        Waiting w;
        if (!readWaiting(waitingPath, w))
            return HandOverResult::MergeFailed;
        std::vector<std::string> toRemove, leftovers;
        sortOutNamed(w, toRemove, leftovers);
        if (!takeFiles(waitingPath, nohinPaths, leftovers, w, toRemove, observer))
            return HandOverResult::MergeFailed;

        // The records wait in one place now: the moved files go, for good
        // before the form program can have them. Not surely gone: the
        // records keep waiting rather than go out now and again with the
        // files a power cut brought back.
        std::string notGone;
        const int removeErr = removeFiles(toRemove, notGone, observer);
        if (!done(removeErr, notGone))
            return HandOverResult::MergeFailed;
        // What stays named: files out of reach, and files still being taken.
        std::erase_if(w.moved, [&](const std::string& m) {
            return std::find(toRemove.begin(), toRemove.end(), m) != toRemove.end();
        });
        staysNamed = !w.moved.empty() || !w.taking.empty();

        if (w.data.empty()) {
            // Nothing to give the form program; a waiting file without
            // anything to say goes.
            bool said = false;
            if (staysNamed)
                said = putInPlace(waitingPath, waitingText(w));
            else
                said = done(!DirectoryEntryExists(waitingPath) || RemoveEntry(waitingPath) ? 0 : errno, waitingPath);
            if (!said || !putInPlace(target, ""))
                return HandOverResult::MergeFailed;
            return HandOverResult::NothingToHandOver;
        }
        if (!putInPlace(target, w.data))
            return HandOverResult::MergeFailed;
        notify(observer, HandOverStep::MergedInPlace, target);
        if (staysNamed) {
            Waiting next = w;
            next.data.clear();
            if (!putInPlace(nextPath, waitingText(next)))
                return HandOverResult::MergeFailed;
        }
    }
    return handToFormProgram(program, target, waitingPath, staysNamed ? nextPath : std::string(), folderLock.fd,
                             observer);
}

} // namespace

HandOverResult HandOverDeliveryFiles(const FormHandOverSettings& settings,
                                     const std::vector<std::string>& nohinPaths,
                                     const HandOverObserver& observer)
{
    // No box while the folder's turn is held: every other desk that ends
    // meanwhile waits for the turn without a window, and no clerk's box
    // left open may keep their slips. The boxes come once it is let go.
    HandOverResult result;
    {
        const BoxesHeld untilTheTurnIsLetGo;
        result = handOverInTurn(settings, nohinPaths, observer);
    }
    ShowHeldBoxes();
    return result;
}

HandOverResult RunNohinFormProgram(const std::string& settingsFile, const std::string& programFolder,
                                   const std::vector<std::string>& nohinPaths, const HandOverObserver& observer)
{
    // The program's end: whatever stops the hand-over (memory it cannot
    // have, say) is told, and the records wait where they are, as after a
    // kill at that point.
    try {
        if (!DeliveryFileWritten && !HandOverWaiting(settingsFile, programFolder))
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
    // What the hand-over noted before it stopped, once the turn is let go.
    ShowHeldBoxes();
    return HandOverResult::MergeFailed;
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

#include "bRowNotes.h"

#include "WholeFile.h"
#include "bDAO.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

namespace rownotes {

namespace {

constexpr const char* kNotePrefix = ".qvrow.";
// The file's name in a note's name is cut to this many bytes, so the whole
// name stays within a folder entry's limit; the note holds the whole name.
constexpr std::size_t kNameInNoteName = 100;
constexpr std::size_t kRandomDigits = 16;
// The first bytes of the row's first record kept in the note, to know a
// record that a crash cut short.
constexpr std::size_t kPrefixBytes = 64;
constexpr std::size_t kMaxNoteBytes = 65536;

std::uint64_t fnv1a(const char* data, std::size_t n)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

std::string hex64(std::uint64_t v)
{
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string toHex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::optional<std::string> fromHex(const std::string& text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned v = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = text[i + k];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else
                return std::nullopt;
        }
        out += static_cast<char>(v);
    }
    return out;
}

bool allHex(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string randomHex(std::size_t digits)
{
    std::string bytes(digits / 2, '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + have, bytes.size() - have, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    return toHex(bytes);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string notePrefixFor(const std::string& fileName)
{
    return std::string(kNotePrefix) + fileName.substr(0, kNameInNoteName) + ".";
}

// ---- the note's text ------------------------------------------------------------

struct NoteText {
    std::string runId;
    long long row = 0;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long offset = 0;
    bool created = false;
    long long firstLength = 0;
    std::string firstHash;
    std::string firstPrefix;
    std::string fileName;
};

std::string formatNote(const NoteText& n)
{
    std::ostringstream s;
    s << "qvrow 1\n"
      << "run " << n.runId << "\n"
      << "row " << n.row << "\n"
      << "pid " << getpid() << "\n"
      << "file " << n.device << " " << n.inode << " " << n.offset << " " << (n.created ? 1 : 0) << "\n"
      << "first " << n.firstLength << " " << n.firstHash << " " << toHex(n.firstPrefix) << "\n"
      << "name " << n.fileName << "\n";
    const std::string body = s.str();
    return body + "check " + hex64(fnv1a(body.data(), body.size())) + "\n";
}

enum class Parsed { Nothing, Note, Unreadable };

// A note's bytes: Nothing for an empty note or one whose writing never
// completed (its check line missing or wrong), Unreadable for a complete
// note that this program does not understand.
Parsed parseNote(const std::string& bytes, NoteText& n)
{
    if (bytes.empty())
        return Parsed::Nothing;
    const auto checkAt = bytes.rfind("check ");
    if (checkAt == std::string::npos || (checkAt > 0 && bytes[checkAt - 1] != '\n'))
        return Parsed::Nothing;
    const std::string body = bytes.substr(0, checkAt);
    if (bytes.substr(checkAt) != "check " + hex64(fnv1a(body.data(), body.size())) + "\n")
        return Parsed::Nothing;
    std::istringstream in(body);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    if (lines.size() != 7 || lines[0] != "qvrow 1")
        return Parsed::Unreadable;
    const auto field = [&](std::size_t i, const char* key) -> std::string {
        const std::string k = std::string(key) + " ";
        return lines[i].compare(0, k.size(), k) == 0 ? lines[i].substr(k.size()) : std::string();
    };
    n.runId = field(1, "run");
    std::istringstream rowIn(field(2, "row"));
    std::istringstream fileIn(field(4, "file"));
    std::istringstream firstIn(field(5, "first"));
    n.fileName = field(6, "name");
    int created = 0;
    std::string prefixHex;
    if (!(rowIn >> n.row) || !(fileIn >> n.device >> n.inode >> n.offset >> created)
        || !(firstIn >> n.firstLength >> n.firstHash))
        return Parsed::Unreadable;
    firstIn >> prefixHex;
    const std::optional<std::string> prefix = fromHex(prefixHex);
    if (!allHex(n.runId) || n.row < 1 || n.offset < 0 || n.firstLength < 1 || n.firstHash.size() != 16
        || !allHex(n.firstHash) || !prefix || n.fileName.empty())
        return Parsed::Unreadable;
    n.created = created != 0;
    n.firstPrefix = *prefix;
    return Parsed::Note;
}

// ---- this program's notes -------------------------------------------------------

struct OwnNote {
    std::string path;
    std::string folder;
    int fd = -1;
    std::size_t size = 0;           // of its text as last written
    unsigned long long device = 0;  // of the EDI file it describes
    unsigned long long inode = 0;
    bool inRow = false;             // describes the open row's records
};

struct State {
    std::string runId;
    long long rowNo = 0;
    bool rowNoted = false;
    bool runHasMarks = false;
    std::vector<OwnNote> notes;
    // Files as this program let them go (path: device, inode, size, times).
    std::map<std::string, std::string> letGo;
    std::string unreadableNote;
    std::string unreadableReason;
};

State& state()
{
    static State s;
    return s;
}

const std::string& runId()
{
    State& s = state();
    if (s.runId.empty()) {
        s.runId = randomHex(32);
        if (s.runId.size() != 32)
            s.runId = hex64(static_cast<std::uint64_t>(getpid())) + hex64(fnv1a(reinterpret_cast<const char*>(&s), sizeof s));
    }
    return s.runId;
}

// A new note beside the file, held by this program: created new, locked,
// and checked to be the entry its name gives (a recoverer that opened it
// in the moment before the lock may have deleted it).
int createNote(const std::string& folder, const std::string& fileName, std::string& notePath)
{
    for (int round = 0; round < 8; ++round) {
        notePath = folder + "/" + notePrefixFor(fileName) + randomHex(kRandomDigits);
        const int fd = open(notePath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        struct stat held {}, named {};
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && lstat(notePath.c_str(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool isOwnNote(const std::string& path)
{
    for (const OwnNote& n : state().notes)
        if (n.path == path)
            return true;
    return false;
}

std::optional<bool> rowCommitted(const NoteText& n)
{
    const std::optional<long long> table = DBNativeCountQuietly(
        std::string("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '") + kMarkTable + "'");
    if (!table)
        return std::nullopt;
    if (*table == 0)
        return false;
    const std::optional<long long> marks = DBNativeCountQuietly(std::string("SELECT COUNT(*) FROM ") + kMarkTable
                                                                + " WHERE RunId = '" + n.runId
                                                                + "' AND RowNo >= " + std::to_string(n.row));
    if (!marks)
        return std::nullopt;
    return *marks > 0;
}

Recovery unreadable(const std::string& notePath, const std::string& reason)
{
    state().unreadableNote = notePath;
    state().unreadableReason = reason;
    return Recovery::Unreadable;
}

} // namespace

void BeginRow()
{
    State& s = state();
    ++s.rowNo;
    s.rowNoted = false;
    for (OwnNote& n : s.notes)
        n.inRow = false;
}

bool NoteFirstRecord(const std::string& path, const struct stat& before, const std::string& record, bool created)
{
    State& s = state();
    const auto device = static_cast<unsigned long long>(before.st_dev);
    const auto inode = static_cast<unsigned long long>(before.st_ino);
    OwnNote* note = nullptr;
    for (OwnNote& n : s.notes)
        if (n.device == device && n.inode == inode)
            note = &n;
    bool fresh = false;
    if (!note) {
        OwnNote n;
        n.folder = FolderOfPath(path);
        n.device = device;
        n.inode = inode;
        n.fd = createNote(n.folder, nameOf(path), n.path);
        if (n.fd < 0)
            return false;
        s.notes.push_back(n);
        note = &s.notes.back();
        fresh = true;
    }
    NoteText t;
    t.runId = runId();
    t.row = s.rowNo;
    t.device = device;
    t.inode = inode;
    t.offset = static_cast<long long>(before.st_size);
    t.created = created;
    t.firstLength = static_cast<long long>(record.size());
    t.firstHash = hex64(fnv1a(record.data(), record.size()));
    t.firstPrefix = record.substr(0, kPrefixBytes);
    t.fileName = nameOf(path);
    const std::string text = formatNote(t);
    if (lseek(note->fd, 0, SEEK_SET) != 0 || !WriteAllBytes(note->fd, text)
        || (text.size() != note->size && ftruncate(note->fd, static_cast<off_t>(text.size())) != 0)
        || fdatasync(note->fd) != 0)
        return false;
    note->size = text.size();
    if (fresh && !SyncFolder(note->folder))
        return false;
    note->inRow = true;
    s.rowNoted = true;
    return true;
}

bool MarkRowCommitted()
{
    State& s = state();
    if (!s.rowNoted)
        return true;
    const std::string table = kMarkTable;
    // One row a program: the number of its last committed row. Rows
    // commit in order and a rolled-back row's notes are emptied before the
    // next row begins, so a note names a committed row exactly when its
    // number is not above this one.
    if (!DBExecuteNative("CREATE TABLE IF NOT EXISTS " + table
                         + " (RunId TEXT NOT NULL PRIMARY KEY, RowNo INTEGER NOT NULL) WITHOUT ROWID"))
        return false;
    if (!DBExecuteNative("INSERT OR REPLACE INTO " + table + " (RunId, RowNo) VALUES ('" + runId() + "', "
                         + std::to_string(s.rowNo) + ")"))
        return false;
    s.runHasMarks = true;
    return true;
}

void ClearRowNotes()
{
    State& s = state();
    for (OwnNote& n : s.notes) {
        if (!n.inRow)
            continue;
        if (ftruncate(n.fd, 0) == 0)
            fdatasync(n.fd);
        n.size = 0;
        n.inRow = false;
    }
    s.rowNoted = false;
}

namespace {

// Deletes this program's notes; the folders they were in, once each.
std::set<std::string> dropNotes()
{
    State& s = state();
    std::set<std::string> folders;
    for (OwnNote& n : s.notes) {
        unlink(n.path.c_str());
        close(n.fd);
        folders.insert(n.folder);
    }
    s.notes.clear();
    s.rowNoted = false;
    return folders;
}

} // namespace

void FinishRun()
{
    State& s = state();
    bool durable = true;
    for (const std::string& folder : dropNotes())
        durable = SyncFolder(folder) && durable;
    if (s.runHasMarks && durable
        && DBExecuteNativeQuietly(std::string("DELETE FROM ") + kMarkTable + " WHERE RunId = '" + runId() + "'"))
        s.runHasMarks = false;
}

void DropNotesAtEnd() { dropNotes(); }

namespace {

// The notes beside the file that are not this program's own.
std::vector<std::string> otherNotesOf(const std::string& path)
{
    const std::string folder = FolderOfPath(path);
    const std::string prefix = notePrefixFor(nameOf(path));
    std::vector<std::string> notes;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() == prefix.size() + kRandomDigits && name.compare(0, prefix.size(), prefix) == 0
                && !isOwnNote(folder + "/" + name))
                notes.push_back(folder + "/" + name);
        }
        closedir(d);
    }
    return notes;
}

} // namespace

bool HasOtherNotes(const std::string& path) { return !otherNotesOf(path).empty(); }

namespace {

std::string fileState(const struct stat& st)
{
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":"
           + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":"
           + std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}

} // namespace

void FileLetGo(const std::string& path, const struct stat& st)
{
    state().letGo[path] = fileState(st);
}

Recovery RecoverFile(const std::string& path, int fd)
{
    struct stat file {};
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))
        return Recovery::Done;
    // A dead row's records got there by an append, which changes the
    // file: one just as this program let it go holds none.
    const auto known = state().letGo.find(path);
    if (known != state().letGo.end() && known->second == fileState(file))
        return Recovery::Done;
    const std::string folder = FolderOfPath(path);
    const std::string fileName = nameOf(path);
    const std::vector<std::string> candidates = otherNotesOf(path);

    bool removed = false;
    for (const std::string& notePath : candidates) {
        int nfd = open(notePath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (nfd < 0 && (errno == EACCES || errno == EROFS))
            nfd = open(notePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (nfd < 0) {
            if (errno == ENOENT)
                continue;
            return unreadable(notePath, std::strerror(errno));
        }
        struct NoteFd {
            int fd;
            ~NoteFd() { close(fd); }
        } guard{nfd};
        // Locked: its program is running, and its row is its own affair.
        if (flock(nfd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK || errno == EAGAIN)
                continue;
            return unreadable(notePath, std::strerror(errno));
        }
        struct stat held {}, named {};
        if (fstat(nfd, &held) != 0 || held.st_nlink == 0 || lstat(notePath.c_str(), &named) != 0
            || held.st_dev != named.st_dev || held.st_ino != named.st_ino)
            continue;   // dealt with by another opener meanwhile
        if (held.st_size > static_cast<off_t>(kMaxNoteBytes))
            return unreadable(notePath, "too long");
        std::string bytes(static_cast<std::size_t>(held.st_size), '\0');
        if (!ReadBytesAt(nfd, 0, bytes))
            return unreadable(notePath, std::strerror(errno ? errno : EIO));
        NoteText n;
        switch (parseNote(bytes, n)) {
        case Parsed::Nothing:
            unlink(notePath.c_str());
            SyncFolder(folder);
            continue;
        case Parsed::Unreadable:
            return unreadable(notePath, "unknown format");
        case Parsed::Note:
            break;
        }
        if (n.fileName != fileName)
            continue;   // a file whose name begins the same: not ours to judge
        const bool sameFile = n.device == static_cast<unsigned long long>(file.st_dev)
                              && n.inode == static_cast<unsigned long long>(file.st_ino);
        if (sameFile) {
            const std::optional<bool> committed = rowCommitted(n);
            if (!committed)
                return unreadable(notePath, "database");
            if (!*committed) {
                struct stat now {};
                if (fstat(fd, &now) != 0)
                    return unreadable(notePath, std::strerror(errno));
                const long long size = now.st_size;
                bool cut = size <= n.offset;
                if (size > n.offset) {
                    const long long there = size - n.offset;
                    std::string got;
                    if (there >= n.firstLength) {
                        got.resize(static_cast<std::size_t>(n.firstLength));
                        cut = ReadBytesAt(fd, n.offset, got)
                              && hex64(fnv1a(got.data(), got.size())) == n.firstHash;
                    } else {
                        // Cut short by the crash: what is there must begin as the record did.
                        const std::size_t compare = static_cast<std::size_t>(
                            std::min<long long>(there, static_cast<long long>(n.firstPrefix.size())));
                        got.resize(compare);
                        cut = ReadBytesAt(fd, n.offset, got) && got == n.firstPrefix.substr(0, compare);
                    }
                    if (cut) {
                        if (ftruncate(fd, static_cast<off_t>(n.offset)) != 0 || fsync(fd) != 0)
                            return unreadable(notePath, std::strerror(errno));
                    }
                }
                // A file the dead row made and left empty goes, as a take-back removes it.
                if (cut && n.created && n.offset == 0) {
                    struct stat named2 {};
                    if (lstat(path.c_str(), &named2) == 0 && named2.st_dev == file.st_dev
                        && named2.st_ino == file.st_ino && unlink(path.c_str()) == 0)
                        removed = true;
                }
            }
        }
        // The note goes, and for good before another record can follow the
        // cut: one that came back would judge that record by the old row.
        unlink(notePath.c_str());
        SyncFolder(folder);
        if (removed)
            return Recovery::FileRemoved;
    }
    return Recovery::Done;
}

std::string LastUnreadableRowNote() { return state().unreadableNote; }
std::string LastUnreadableReason() { return state().unreadableReason; }

} // namespace rownotes

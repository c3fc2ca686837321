#include "bRowNotes.h"

#include "Schema.h"
#include "WholeFile.h"
#include "bDAO.h"
#include "bMessage.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace rownotes {

namespace {

constexpr const char* kNotePrefix = ".qvrow.";
constexpr const char* kMagic = "qvrow ";
constexpr const char* kVersion = "2";
// The file's name in a note's name is cut to this many bytes, so the whole
// name stays within a folder entry's limit; the note holds the whole name.
constexpr std::size_t kNameInNoteName = 100;
constexpr std::size_t kRandomDigits = 16;
constexpr std::size_t kMaxNoteBytes = 65536;
// How long an opener waits for a killed program's last lock on a note.
constexpr int kDyingProgramWaitMs = 2000;

bool allHex(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string signature(const std::string& secret, const std::string& body)
{
    return QMessageAuthenticationCode::hash(QByteArray::fromStdString(body), QByteArray::fromStdString(secret),
                                            QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Whether a note's signature is the one its body calls for, in a time that
// does not tell how many of its first digits were right: whoever can plant
// notes and time the openers learns nothing of the signature to forge.
bool sameSignature(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

std::string notePrefixFor(const std::string& fileName)
{
    return std::string(kNotePrefix) + fileName.substr(0, kNameInNoteName) + ".";
}

// The system's reason for an errno value, in the user's words.
std::string reasonOf(int err) { return ErrnoText(err ? err : EIO); }

// ---- the note's text ------------------------------------------------------------
//
//   qvrow 2
//   run <run id>
//   row <row number>
//   file <inode> <offset> <created 0|1>
//   name <file name>
//   first <length>
//   <the row's first record, its bytes as written>
//   check <HMAC-SHA256 of everything above, with the run's secret>

struct Note {
    std::string runId;
    long long row = 0;
    unsigned long long inode = 0;
    long long offset = 0;
    bool created = false;
    std::string fileName;
    std::string first;
};

std::string noteBody(const Note& n)
{
    std::ostringstream s;
    s << kMagic << kVersion << "\n"
      << "run " << n.runId << "\n"
      << "row " << n.row << "\n"
      << "file " << n.inode << " " << n.offset << " " << (n.created ? 1 : 0) << "\n"
      << "name " << n.fileName << "\n"
      << "first " << n.first.size() << "\n"
      << n.first;
    return s.str();
}

std::string noteText(const Note& n, const std::string& secret)
{
    const std::string body = noteBody(n);
    return body + "\ncheck " + signature(secret, body) + "\n";
}

enum class Parsed {
    Nothing,       // empty, or not a whole note: it describes no record
    Note,          // whole; its signature is still to be checked
    OtherVersion,  // a whole first line of a note this program does not know
};

// The note's bytes, and where its signature begins (body = bytes before
// "\ncheck ").
Parsed parseNote(const std::string& bytes, Note& n, std::string& body, std::string& check)
{
    std::size_t at = 0;
    const auto line = [&](std::string& out) {
        const auto end = bytes.find('\n', at);
        if (end == std::string::npos)
            return false;
        out = bytes.substr(at, end - at);
        at = end + 1;
        return true;
    };
    const auto field = [](const std::string& l, const char* key, std::string& value) {
        const std::string k = std::string(key) + " ";
        if (l.compare(0, k.size(), k) != 0)
            return false;
        value = l.substr(k.size());
        return true;
    };
    std::string l, v;
    if (!line(l) || l.compare(0, 6, kMagic) != 0)
        return Parsed::Nothing;
    if (l != std::string(kMagic) + kVersion)
        return Parsed::OtherVersion;
    std::string row, file, first;
    if (!line(l) || !field(l, "run", n.runId) || !allHex(n.runId) || !line(l) || !field(l, "row", row)
        || !line(l) || !field(l, "file", file) || !line(l) || !field(l, "name", n.fileName) || !line(l)
        || !field(l, "first", first))
        return Parsed::Nothing;
    long long length = 0;
    int created = 0;
    std::istringstream rowIn(row), fileIn(file), firstIn(first);
    if (!(rowIn >> n.row) || !(fileIn >> n.inode >> n.offset >> created) || !(firstIn >> length) || n.row < 1
        || n.offset < 0 || length < 1 || n.fileName.empty()
        || static_cast<unsigned long long>(length) > bytes.size() - at)
        return Parsed::Nothing;
    n.created = created != 0;
    n.first = bytes.substr(at, static_cast<std::size_t>(length));
    at += static_cast<std::size_t>(length);
    body = bytes.substr(0, at);
    const std::string rest = bytes.substr(at);
    if (rest.size() != 7 + 64 + 1 || rest.compare(0, 7, "\ncheck ") != 0 || rest.back() != '\n')
        return Parsed::Nothing;
    check = rest.substr(7, 64);
    return Parsed::Note;
}

// ---- this program's run and notes -------------------------------------------------

struct OwnNote {
    std::string path;
    std::string file;      // the EDI file it describes, as named
    std::string folder;
    int fd = -1;
    std::size_t size = 0;  // of its text as last written
    FileId fileId;         // of the EDI file it describes
    bool inRow = false;    // touched by the open row
    bool retired = false;  // could be neither emptied nor deleted: never written again
};

struct State {
    std::string runId;   // empty: no run registered
    std::string secret;
    long long rowNo = 0;
    bool rowNoted = false;
    std::vector<OwnNote> notes;
    std::string unresolvedNote;
    std::string unresolvedReason;
};

State& state()
{
    static State s;
    return s;
}

// A new note beside the file, held by this program: created new, locked,
// and checked to be the entry its name gives (a recoverer that opened it
// in the moment before the lock may have deleted it).
int createNote(const std::string& folder, const std::string& fileName, std::string& notePath)
{
    for (int round = 0; round < 8; ++round) {
        notePath = folder + "/" + notePrefixFor(fileName) + RandomHexDigits(kRandomDigits);
        const int fd = CreateNewFile(notePath, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        struct stat held {}, named {};
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && lstat(notePath.c_str(), &named) == 0
            && SameFile(held, named))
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

// Deletes this program's notes; the folders they were in, once each. False
// when a note could not be deleted.
bool dropNotes(std::set<std::string>& folders)
{
    State& s = state();
    bool all = true;
    for (OwnNote& n : s.notes) {
        if (!RemoveEntry(n.path) && errno != ENOENT)
            all = false;
        close(n.fd);
        folders.insert(n.folder);
    }
    s.notes.clear();
    s.rowNoted = false;
    return all;
}

} // namespace

bool RegisterRun()
{
    State& s = state();
    if (!s.runId.empty())
        return true;
    const std::string table = kMarkTable;
    // A database made before the table was in the schema gets it here, and
    // one whose table predates the runs' secrets gets the column.
    if (!DBTableExists(table)) {
        if (!DBExecuteNative(SchemaTableDDL(*FindSchemaTable(table))))
            return false;
    } else {
        if (!DBNativeRowQuietly("SELECT Secret FROM " + table + " LIMIT 1")
            && !DBExecuteNative("ALTER TABLE " + table + " ADD COLUMN Secret TEXT COLLATE NOCASE DEFAULT ''"))
            return false;
    }
    const std::string runId = RandomHexDigits(32);
    const std::string secret = RandomHexDigits(64);
    if (!DBExecuteNative("INSERT INTO " + table + " (RunId, Secret, RowNo) VALUES (?1, ?2, 0)", {runId, secret}))
        return false;
    s.runId = runId;
    s.secret = secret;
    s.rowNo = 0;
    return true;
}

void BeginRow()
{
    State& s = state();
    ++s.rowNo;
    s.rowNoted = false;
    for (OwnNote& n : s.notes)
        n.inRow = false;
}

bool NoteFirstRecord(const std::string& path, const struct stat& held, const std::string& record, bool created)
{
    State& s = state();
    if (s.runId.empty()) {
        errno = EINVAL;
        return false;
    }
    // Reused only for the same file under the same name: a file of another
    // name may have been given the inode of one this run wrote before, and
    // a note is found by its file's name.
    OwnNote* note = nullptr;
    for (OwnNote& n : s.notes)
        if (n.fileId == FileIdOf(held) && n.file == path && !n.retired)
            note = &n;
    bool fresh = false;
    if (!note) {
        OwnNote n;
        n.file = path;
        n.folder = FolderOfPath(path);
        n.fileId = FileIdOf(held);
        n.fd = createNote(n.folder, NameOfPath(path), n.path);
        if (n.fd < 0)
            return false;
        s.notes.push_back(n);
        note = &s.notes.back();
        fresh = true;
    }
    // Touched before it is written: a note whose writing fails half-way is
    // emptied by the take-back like the others.
    note->inRow = true;
    s.rowNoted = true;
    Note t;
    t.runId = s.runId;
    t.row = s.rowNo;
    t.inode = static_cast<unsigned long long>(held.st_ino);
    t.offset = static_cast<long long>(held.st_size);
    t.created = created;
    t.fileName = NameOfPath(path);
    t.first = record;
    const std::string text = noteText(t, s.secret);
    if (lseek(note->fd, 0, SEEK_SET) != 0 || !WriteAllBytes(note->fd, text)
        || (text.size() < note->size && !CutFile(note->fd, static_cast<long long>(text.size())))
        || !SyncFile(note->fd))
        return false;
    note->size = text.size();
    return !fresh || SyncFolder(note->folder);
}

bool MarkRowCommitted()
{
    State& s = state();
    if (!s.rowNoted)
        return true;
    // One row a run: the number of its last committed row. Written whole,
    // so a registration removed by hand comes back with the mark.
    return DBExecuteNative(std::string("INSERT OR REPLACE INTO ") + kMarkTable
                               + " (RunId, Secret, RowNo) VALUES (?1, ?2, ?3)",
                           {s.runId, s.secret, std::to_string(s.rowNo)});
}

bool RowCommittedAfterAll()
{
    State& s = state();
    if (!s.rowNoted)
        return false;
    const auto row = DBNativeRowQuietly(std::string("SELECT RowNo FROM ") + kMarkTable + " WHERE RunId = ?1",
                                        {s.runId});
    return row && !row->empty() && static_cast<long long>((*row)[0].toDouble()) == s.rowNo;
}

void ClearRowNotes()
{
    State& s = state();
    for (auto it = s.notes.begin(); it != s.notes.end();) {
        OwnNote& n = *it;
        if (!n.inRow) {
            ++it;
            continue;
        }
        n.inRow = false;
        if (CutFile(n.fd, 0) && SyncFile(n.fd)) {
            n.size = 0;
            ++it;
            continue;
        }
        // A note that cannot be emptied must not outlive its row otherwise:
        // it goes, and a later row of the file makes a new one. One that
        // cannot go either stays listed, so the run's registration stays
        // with it and the next opener can judge it.
        if ((RemoveEntry(n.path) || errno == ENOENT) && SyncFolder(n.folder)) {
            close(n.fd);
            it = s.notes.erase(it);
        } else {
            n.retired = true;
            ++it;
        }
    }
    s.rowNoted = false;
}

void FinishRun()
{
    State& s = state();
    std::set<std::string> folders;
    bool durable = dropNotes(folders);
    for (const std::string& folder : folders)
        durable = SyncFolder(folder) && durable;
    // The registration outlives every note that names its rows.
    if (!s.runId.empty() && durable)
        DBNativeRowQuietly(std::string("DELETE FROM ") + kMarkTable + " WHERE RunId = ?1", {s.runId});
    s.runId.clear();
    s.secret.clear();
    s.rowNo = 0;
}

void DropNotesAtEnd()
{
    std::set<std::string> folders;
    dropNotes(folders);
}

TakeBack TakeBackFrom(int fd, const std::string& path, long long offset, const std::string& first, bool created)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return TakeBack::Failed;
    // Deleted meanwhile (by a program outside the scheme): the records went
    // where the file went, and the name may hold another file now.
    if (st.st_nlink == 0)
        return TakeBack::NotThere;
    if (st.st_size > offset) {
        const long long there = std::min<long long>(st.st_size - offset, static_cast<long long>(first.size()));
        std::string got(static_cast<std::size_t>(there), '\0');
        if (!ReadBytesAt(fd, offset, got))
            return TakeBack::Failed;
        if (got != first.substr(0, got.size()))
            return TakeBack::NotThere;
        if (!CutFile(fd, offset) || !SyncFile(fd))
            return TakeBack::Failed;
    }
    // A file the row brought into being goes again: the customer's transfer
    // must not find an empty file the database never backed. Only while the
    // path still names the held file, and only when it is empty.
    if (created && offset == 0)
        RemoveEmptyFile(fd, path);
    return TakeBack::Done;
}

namespace {

// The notes beside the file that are not this program's own: those named
// for it, and those named for another name of the same file (a hard link,
// another spelling on a share that ignores case), which a desk that used
// that name made. `held`: the file, or nullptr for a look at names only.
std::vector<std::string> otherNotesOf(const std::string& path, const struct stat* held = nullptr)
{
    const std::string folder = FolderOfPath(path);
    const std::string prefix = notePrefixFor(NameOfPath(path));
    const std::size_t kPrefix = std::string(kNotePrefix).size();
    std::vector<std::string> notes;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.compare(0, kPrefix, kNotePrefix) != 0 || name.size() < kPrefix + 1 + 1 + kRandomDigits
                || isOwnNote(folder + "/" + name))
                continue;
            if (name.size() == prefix.size() + kRandomDigits && name.compare(0, prefix.size(), prefix) == 0) {
                notes.push_back(folder + "/" + name);
                continue;
            }
            // Another name: the note's file name is whole in its own name
            // unless it was cut.
            const std::string other = name.substr(kPrefix, name.size() - kPrefix - 1 - kRandomDigits);
            struct stat st {};
            if (held && other.size() < kNameInNoteName && lstat((folder + "/" + other).c_str(), &st) == 0
                && SameFile(st, *held))
                notes.push_back(folder + "/" + name);
        }
        closedir(d);
    }
    return notes;
}

Recovery unresolved(const std::string& notePath, const std::string& reason)
{
    state().unresolvedNote = notePath;
    state().unresolvedReason = reason;
    return Recovery::Unresolved;
}

// What the database says of a note's run: nullopt when it cannot be asked;
// an empty secret when it does not know the run.
struct RunMark {
    std::string secret;
    long long rowNo = 0;
};

std::optional<RunMark> markOf(const std::string& runId)
{
    if (!DBIsOpen())
        return std::nullopt;
    if (!DBTableExists(kMarkTable))
        return RunMark{};
    const auto row = DBNativeRowQuietly(std::string("SELECT Secret, RowNo FROM ") + kMarkTable + " WHERE RunId = ?1",
                                        {runId});
    if (!row)
        return std::nullopt;
    if (row->size() < 2)
        return RunMark{};
    return RunMark{(*row)[0].toString(), static_cast<long long>((*row)[1].toDouble())};
}

// A note another program left, opened without ever waiting at the open (a
// FIFO planted under a note's name must not stop the opener) and locked
// once its program is gone, waiting up to `waitMs` for that. -1 with errno:
// EWOULDBLOCK for a note its program still holds, ENOENT for one gone
// meanwhile, EINVAL for an entry that is no note file. `bytes`: the note
// as read, also when its program holds it.
int openDeadNote(const std::string& notePath, std::string& bytes, int waitMs = 0)
{
    int fd = open(notePath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = open(notePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat held {}, named {};
    int err = 0;
    if (fstat(fd, &held) != 0)
        err = errno;
    else if (!S_ISREG(held.st_mode))
        err = EINVAL;
    else if (held.st_size > static_cast<off_t>(kMaxNoteBytes))
        err = EFBIG;
    else {
        bytes.assign(static_cast<std::size_t>(held.st_size), '\0');
        if (!ReadBytesAt(fd, 0, bytes))
            err = errno ? errno : EIO;
    }
    for (int waited = 0; err == 0 && flock(fd, LOCK_EX | LOCK_NB) != 0; waited += 10) {
        if (errno != EWOULDBLOCK && errno != EAGAIN)
            err = errno;
        else if (waited >= waitMs)
            err = EWOULDBLOCK;
        else
            usleep(10000);
    }
    // Read again under the lock: what its program last wrote.
    if (err == 0 && (fstat(fd, &held) != 0 || held.st_nlink == 0 || lstat(notePath.c_str(), &named) != 0
                     || !SameFile(held, named)))
        err = ENOENT;   // dealt with by another opener meanwhile
    else if (err == 0) {
        bytes.assign(static_cast<std::size_t>(std::min<off_t>(held.st_size, kMaxNoteBytes)), '\0');
        if (!ReadBytesAt(fd, 0, bytes))
            err = errno ? errno : EIO;
    }
    if (err != 0) {
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// What a note says of the file held as `file` (named `fileName` in
// `folder`).
struct Judgement {
    enum Kind {
        Nothing,       // empty or not whole: no record follows it
        OtherVersion,  // a whole first line of a format this program does not know
        OtherFile,     // a note of another file whose name begins the same
        DatabaseDown,  // the database cannot be asked
        UnknownRun,    // a run the database does not know
        NoRecord,      // signed wrong, committed, or of another inode: nothing to take back
        OpenRow,       // a row of this file that did not commit
    } kind = Nothing;
    Note note;
};

Judgement judge(const std::string& bytes, const struct stat& file, const std::string& folder,
                const std::string& fileName)
{
    Judgement j;
    std::string body, check;
    switch (parseNote(bytes, j.note, body, check)) {
    case Parsed::Nothing:
        return j;
    case Parsed::OtherVersion:
        j.kind = Judgement::OtherVersion;
        return j;
    case Parsed::Note:
        break;
    }
    const Note& n = j.note;
    // A note of another file whose name begins the same is not ours to
    // judge; one of another name of this very file is.
    struct stat named {};
    if (n.fileName != fileName
        && !(lstat((folder + "/" + n.fileName).c_str(), &named) == 0 && SameFile(named, file))) {
        j.kind = Judgement::OtherFile;
        return j;
    }
    const std::optional<RunMark> mark = markOf(n.runId);
    if (!mark)
        j.kind = Judgement::DatabaseDown;
    else if (mark->secret.empty())
        j.kind = Judgement::UnknownRun;
    // A wrong signature means the note was never whole.
    else if (sameSignature(signature(mark->secret, body), check) && mark->rowNo < n.row
             && n.inode == static_cast<unsigned long long>(file.st_ino))
        j.kind = Judgement::OpenRow;
    else
        j.kind = Judgement::NoRecord;
    return j;
}

// The note goes, and for good before another record can follow a cut: a
// note that came back would judge that record by the old row. One that
// cannot be deleted (another user's, in a shared folder) is emptied in
// place; false when neither can be done.
bool retireNote(int fd, const std::string& notePath, const std::string& folder)
{
    if (RemoveEntry(notePath) || errno == ENOENT)
        return SyncFolder(folder);
    // Emptied only while it is a note alone: a link planted under a note's
    // name must not empty the file it names.
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_nlink != 1) {
        errno = EPERM;
        return false;
    }
    return CutFile(fd, 0) && SyncFile(fd);
}

} // namespace

bool NoteFits(const std::string& path)
{
    // Named as createNote names it, but for the random digits.
    return (FolderOfPath(path) + "/" + notePrefixFor(NameOfPath(path))).size() + kRandomDigits < PATH_MAX;
}

bool HasOtherNotes(const std::string& path) { return !otherNotesOf(path).empty(); }

void ForgetNotesOfMissingFile(const std::string& path)
{
    const std::string folder = FolderOfPath(path);
    for (const std::string& notePath : otherNotesOf(path)) {
        std::string bytes;
        const int fd = openDeadNote(notePath, bytes);
        if (fd < 0)
            continue;
        Note n;
        std::string body, check;
        const Parsed parsed = parseNote(bytes, n, body, check);
        struct stat named {};
        // Only a note of this very name: a file whose name begins the same
        // is no business of this look.
        if ((parsed == Parsed::Nothing || (parsed == Parsed::Note && n.fileName == NameOfPath(path)))
            && lstat(path.c_str(), &named) != 0 && errno == ENOENT)
            retireNote(fd, notePath, folder);
        close(fd);
    }
}

Recovery RecoverFile(const std::string& path, int fd)
{
    struct stat file {};
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))
        return Recovery::Done;
    const std::string folder = FolderOfPath(path);
    const std::string fileName = NameOfPath(path);
    for (const std::string& notePath : otherNotesOf(path, &file)) {
        std::string bytes;
        int nfd = openDeadNote(notePath, bytes);
        if (nfd < 0 && errno == EWOULDBLOCK) {
            // A running program's note of a file it let go describes a row
            // that committed or was taken back. One of an open row of this
            // very file is a killed program's whose locks the system lets go
            // one after the other, the file's first: it is waited for a
            // moment, never appended after.
            if (judge(bytes, file, folder, fileName).kind != Judgement::OpenRow)
                continue;
            nfd = openDeadNote(notePath, bytes, kDyingProgramWaitMs);
            if (nfd < 0 && errno == EWOULDBLOCK)
                return unresolved(notePath, "処理中ﾒﾓを他のプログラムが使用中です");
        }
        if (nfd < 0) {
            // Gone meanwhile, or something that is no note at all.
            if (errno == ENOENT || errno == EINVAL)
                continue;
            return unresolved(notePath, errno == EFBIG ? "処理中ﾒﾓの形式が正しくありません" : reasonOf(errno));
        }
        struct NoteFd {
            int fd;
            ~NoteFd() { close(fd); }
        } guard{nfd};
        const Judgement j = judge(bytes, file, folder, fileName);
        bool removed = false;
        switch (j.kind) {
        case Judgement::OtherFile:
            continue;
        case Judgement::OtherVersion:
            return unresolved(notePath, "処理中ﾒﾓの形式が正しくありません");
        case Judgement::DatabaseDown:
            return unresolved(notePath, "データベースに問い合わせできません");
        case Judgement::UnknownRun:
            return unresolved(notePath, "データベースに記録のない処理の処理中ﾒﾓです");
        case Judgement::Nothing:
        case Judgement::NoRecord:
            break;
        case Judgement::OpenRow: {
            switch (TakeBackFrom(fd, path, j.note.offset, j.note.first, j.note.created)) {
            case TakeBack::Done:
            case TakeBack::NotThere:
                break;
            case TakeBack::Failed:
                return unresolved(notePath, reasonOf(errno));
            }
            struct stat after {};
            removed = lstat(path.c_str(), &after) != 0 && errno == ENOENT;
            break;
        }
        }
        // A note that stayed would judge the next records by its row: until
        // it goes, nothing may be appended.
        if (!retireNote(nfd, notePath, folder))
            return unresolved(notePath, reasonOf(errno));
        if (removed)
            return Recovery::FileRemoved;
    }
    return Recovery::Done;
}

std::string LastUnresolvedRowNote() { return state().unresolvedNote; }
std::string LastUnresolvedReason() { return state().unresolvedReason; }

} // namespace rownotes

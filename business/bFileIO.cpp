#include "bFileIO.h"

#include "LeadingNumber.h"
#include "MsgBox.h"
#include "ProgramEnd.h"
#include "bMessage.h"
#include "bRowNotes.h"
#include "SjisText.h"

#include "DbEngine.h"
#include "bDAO.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct OpenFile {
    int fd = -1;
    int mode = 0;
    bool exclusive = false;  // opened with the hold
    int recordLength = 0;
    std::string path;      // trimmed, as opened
};

// The program's open files by file number. The programs are single-threaded;
// the mutex only keeps the table sound should a test append from threads.
std::mutex& tableMutex()
{
    static std::mutex m;
    return m;
}

std::map<int, OpenFile>& openFiles()
{
    static std::map<int, OpenFile> files;
    return files;
}

constexpr int kMaxFileNo = 511;

int takeFileNo(const OpenFile& f)
{
    std::lock_guard<std::mutex> lock(tableMutex());
    auto& files = openFiles();
    for (int no = 1; no <= kMaxFileNo; ++no) {
        if (!files.count(no)) {
            files[no] = f;
            return no;
        }
    }
    return 0;
}

int fdOf(int fileNo)
{
    std::lock_guard<std::mutex> lock(tableMutex());
    auto it = openFiles().find(fileNo);
    return it == openFiles().end() ? -1 : it->second.fd;
}

// The sequence number that a record's first characters begin with, as a
// whole number: the fraction dropped; a number too large for one (only a
// text that is no record number holds one) reads as 0.
long long leadingSeqNo(const std::string& chars)
{
    const double d = std::trunc(LeadingNumber(chars));
    return std::fabs(d) < 1e18 ? static_cast<long long>(d) : 0;
}

// Digits of a record's sequence number: the control-record lengths carry
// ten, every other layout five.
std::size_t seqNoWidth(int recordLength)
{
    return (recordLength == 450 || recordLength == 1000 || recordLength == 2000) ? 10 : 5;
}

// Reads the last record's number through an open descriptor.
bool readLastSeqNo(int fd, int recordLength, long long& result)
{
    result = 0;
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    const long long length = st.st_size;
    if (length == 0)
        return true;
    // Counted from 1: the first byte of the last record when every record is
    // recordLength bytes and CR LF. A file no longer than one record, and a
    // file exactly one byte longer, are read from their start.
    long long position = length > recordLength ? length - recordLength - 1 : 1;
    if (position < 1)
        position = 1;
    const std::size_t count = seqNoWidth(recordLength);
    std::string buf(count, '\0');
    ssize_t got;
    do {
        got = pread(fd, buf.data(), count, static_cast<off_t>(position - 1));
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return false;
    buf.resize(static_cast<std::size_t>(got));
    result = leadingSeqNo(buf);
    return true;
}

// Reads the number at the start of the file's last line, found by its line
// break rather than by the record length, so a last record of another
// layout (a customer whose version changed) still gives its own number. A
// last line too long to be a record falls back to the record-length rule.
bool readLastLineSeqNo(int fd, int recordLength, long long& result)
{
    result = 0;
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    const long long length = st.st_size;
    if (length == 0)
        return true;
    // The last line is looked for in the file's last 8 KB, which hold a
    // line break before the last record of every layout; only a longer
    // last line makes it look at the last 64 KB.
    const long long widest = std::min<long long>(length, 65536);
    long long window = std::min<long long>(length, 8192);
    std::string tail;
    std::size_t end = 0;
    std::size_t brk = std::string::npos;
    for (;;) {
        tail.assign(static_cast<std::size_t>(window), '\0');
        if (!ReadBytesAt(fd, length - window, tail))
            return false;
        end = tail.size();
        while (end > 0 && (tail[end - 1] == '\n' || tail[end - 1] == '\r'))
            --end;
        if (end > 0)
            brk = tail.find_last_of("\r\n", end - 1);
        if ((end > 0 && brk != std::string::npos) || window == widest)
            break;
        window = widest;
    }
    if (end == 0)
        return true;  // nothing but line breaks
    std::size_t start;
    if (brk != std::string::npos)
        start = brk + 1;
    else if (window == length)
        start = 0;
    else
        return readLastSeqNo(fd, recordLength, result);
    const std::size_t count = seqNoWidth(recordLength);
    result = leadingSeqNo(tail.substr(start, std::min(count, end - start)));
    return true;
}

void showSomethingWentWrong()
{
    MsgBox("エラーが発生しました", MsgButtons::OK, MsgIcon::None, ProgramTitle());
}

} // namespace

std::string ProgramTitle()
{
    return QCoreApplication::applicationName().toStdString();
}

void ShowFileWriteError(const std::string& path, int err, const std::string& line)
{
    std::string text = "ﾌｧｲﾙ書き込みｴﾗｰ";
    if (!line.empty())
        text += "\r\n" + line;
    if (!path.empty()) {
        const std::string trimmed = TrimAsciiBlanks(path);
        if (err == EWOULDBLOCK) {
            text += "\r\nｴﾗｰ内容：ファイルは他のプログラムで使用中です。";
        } else if (err != 0) {
            text += "\r\nｴﾗｰ内容：" + ErrnoText(err, trimmed);
        }
        text += "\r\nﾌｧｲﾙ名：" + trimmed;
    }
    MsgBox(text, MsgButtons::OK, MsgIcon::None, ProgramTitle());
}

namespace {
FileOpenRaceHook raceHook = nullptr;
} // namespace

void SetFileOpenRaceHookForTest(FileOpenRaceHook hook)
{
    raceHook = hook;
}

namespace {

// open(2), telling whether the open made the file: a file that may be
// created is first opened as it is, and made (O_EXCL) only when missing.
int openNoting(const std::string& path, int flags, bool& created)
{
    created = false;
    if (!(flags & O_CREAT))
        return open(path.c_str(), flags, 0666);
    if (flags & O_EXCL) {
        const int fd = CreateNewFile(path, flags & ~(O_CREAT | O_EXCL));
        created = fd >= 0;
        return fd;
    }
    for (int round = 0; round < 16; ++round) {
        const int fd = open(path.c_str(), flags & ~O_CREAT, 0666);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        const int made = CreateNewFile(path, flags & ~O_CREAT);
        if (made >= 0) {
            created = true;
            return made;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EBUSY;
    return -1;
}

} // namespace

int OpenLockedDescriptor(const std::string& path, int openFlags, bool exclusive, bool* created)
{
    if (created)
        *created = false;
    const bool truncate = (openFlags & O_TRUNC) != 0;
    // A symbolic link planted under the file's name in a shared output
    // folder would make us append to, read, empty or hand over whatever file
    // it points at with our rights: the name itself must be a file.
    // Never waiting at the open either: a FIFO under the name would
    // otherwise stop the program there for good.
    const int flags = (openFlags & ~O_TRUNC) | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    // A few rounds at most: another round is needed only when the file was
    // deleted or replaced between our open() and our lock, or was a dead
    // row's and went in its recovery.
    for (int round = 0; round < 16; ++round) {
        bool made = false;
        const int fd = openNoting(path, flags, made);
        if (fd < 0)
            return -1;
        if (raceHook)
            raceHook(path);
        if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            const int err = errno;
            close(fd);
            errno = (err == EWOULDBLOCK || err == EAGAIN) ? EWOULDBLOCK : err;
            return -1;
        }
        struct stat held {}, named {};
        if (fstat(fd, &held) != 0) {
            const int err = errno;
            close(fd);
            errno = err;
            return -1;
        }
        const bool same = lstat(path.c_str(), &named) == 0 && held.st_nlink > 0 && SameFile(held, named);
        if (!same) {
            close(fd);
            continue;
        }
        // A program that died inside a row may have left records its
        // database never committed: they come out before anything else is
        // appended or handed over (bRowNotes.h).
        if (exclusive && S_ISREG(held.st_mode)) {
            switch (rownotes::RecoverFile(path, fd)) {
            case rownotes::Recovery::Done:
                break;
            case rownotes::Recovery::FileRemoved:
                close(fd);
                continue;
            case rownotes::Recovery::Unresolved:
                close(fd);
                errno = EBADMSG;
                return -1;
            }
        }
        if (truncate && S_ISREG(held.st_mode) && !CutFile(fd, 0)) {
            const int err = errno;
            close(fd);
            errno = err;
            return -1;
        }
        if (created)
            *created = made;
        return fd;
    }
    errno = EBUSY;
    return -1;
}

// ---- Waiting for a file ----------------------------------------------------------

namespace {

int g_waitMs = -1;
std::function<void(const std::string&)> g_waitHook;

// The hourglass while an opener waits, put up only once it has to wait.
class HourglassWhileWaiting {
public:
    HourglassWhileWaiting() = default;
    HourglassWhileWaiting(const HourglassWhileWaiting&) = delete;
    HourglassWhileWaiting& operator=(const HourglassWhileWaiting&) = delete;
    ~HourglassWhileWaiting()
    {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
    }
    void Show()
    {
        if (!shown_ && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            shown_ = true;
        }
    }

private:
    bool shown_ = false;
};

} // namespace

int FileLockWaitMs() { return g_waitMs >= 0 ? g_waitMs : DbConnection::kBusyTimeoutMs; }

FileLockDeadline FileLockDeadlineFromNow()
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(FileLockWaitMs());
}

void SetFileLockWaitForTest(int ms) { g_waitMs = ms; }

void SetFileLockWaitHookForTest(std::function<void(const std::string&)> hook) { g_waitHook = std::move(hook); }

int OpenLockedDescriptorWaiting(const std::string& path, int openFlags, bool exclusive, FileLockDeadline deadline,
                                bool* created)
{
    HourglassWhileWaiting hourglass;
    bool waiting = false;
    // Short pauses at first: the other opener is most often a writer that
    // holds the file for one record or one row.
    for (auto pause = std::chrono::milliseconds(2);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
        const int fd = OpenLockedDescriptor(path, openFlags, exclusive, created);
        if (fd >= 0 || errno != EWOULDBLOCK)
            return fd;
        const auto now = std::chrono::steady_clock::now();
        // A program asked to end does not wait on another desk.
        if (now >= deadline || EndRequested()) {
            errno = EWOULDBLOCK;
            return -1;
        }
        if (!waiting) {
            waiting = true;
            hourglass.Show();
            if (g_waitHook)
                g_waitHook(path);
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    }
}

void ShowErrInfo(const std::string& title, const std::string& detail)
{
    if (CurrentRuntimeError().number == 0)
        return;
    ShowErrMsg(title, detail);
}

namespace {

// Why the last OpenFileNo failed, before its box could change errno.
int g_lastOpenErrno = 0;

} // namespace

void ShowFileOpenError(const std::string& path, int err)
{
    if (err == EBADMSG) {
        ShowUnresolvedRowNote(path);
        return;
    }
    if (err == EWOULDBLOCK)
        SetRuntimeError(kErrPermissionDenied, "ファイルは他のプログラムで使用中です。");
    else
        SetRuntimeErrorFromErrno(err ? err : EIO, path);
    ShowErrInfo("ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ", "ﾌｧｲﾙ名：" + path);
    ClearRuntimeError();
}

void ShowUnresolvedRowNote(const std::string& path)
{
    MsgBox("途中で終了したプログラムの処理中メモを確認できないため、ファイルを開けません。\r\n"
           "システム管理者に連絡して下さい。\r\n"
           "ﾌｧｲﾙ名：" + path + "\r\n"
           "処理中ﾒﾓ：" + rownotes::LastUnresolvedRowNote() + "\r\n"
           "ｴﾗｰ内容：" + rownotes::LastUnresolvedReason(),
           MsgButtons::OK, MsgIcon::Critical, "ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ", 1, true);
}

namespace {

// OpenFileNo, telling whether the open made the file.
int openFileNo(const std::string& path, int mode, int access, bool lock, int recordLength, bool* created)
{
    int flags = 0;
    switch (mode) {
    case FileModeAppend:
        flags = O_RDWR | O_APPEND | O_CREAT;
        break;
    case FileModeBinary:
    case FileModeRandom:
        switch (access) {
        case 0: flags = O_RDONLY; break;
        case 1: flags = O_WRONLY | O_CREAT; break;
        case 2: flags = O_RDWR | O_CREAT; break;
        default: return 0;
        }
        break;
    case FileModeInput:
        flags = O_RDONLY;
        break;
    case FileModeOutput:
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    default:
        return 0;
    }
    const std::string trimmed = TrimAsciiBlanks(path);
    const int fd = OpenLockedDescriptorWaiting(trimmed, flags, lock, FileLockDeadlineFromNow(), created);
    if (fd < 0) {
        g_lastOpenErrno = errno;
        ShowFileOpenError(trimmed, g_lastOpenErrno);
        return 0;
    }
    OpenFile f;
    f.fd = fd;
    f.mode = mode;
    f.exclusive = lock;
    f.path = trimmed;
    f.recordLength = mode == FileModeRandom ? (recordLength < 1 ? 128 : recordLength) : 0;
    const int no = takeFileNo(f);
    if (no == 0) {
        close(fd);
        ShowFileOpenError(trimmed, EMFILE);
    }
    return no;
}

} // namespace

int OpenFileNo(const std::string& path, int mode, int access, bool lock, int recordLength)
{
    return openFileNo(path, mode, access, lock, recordLength, nullptr);
}

bool CloseFileNo(int fileNo)
{
    OpenFile f;
    {
        std::lock_guard<std::mutex> lock(tableMutex());
        auto it = openFiles().find(fileNo);
        if (it == openFiles().end())
            return false;
        f = it->second;
        openFiles().erase(it);
    }
    return close(f.fd) == 0;
}

bool CanOpenFile(const std::string& path)
{
    const int fd = OpenLockedDescriptor(path, O_RDONLY, false);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return regular;
}

std::string ReplaceLineBreaks(const std::string& sjisBytes, const std::string& replacement)
{
    const std::string r = ToSjis(replacement);
    const char with = r.empty() ? ' ' : r[0];
    std::string out = sjisBytes;
    for (char& c : out)
        if (c == '\n')
            c = with;
    for (char& c : out)
        if (c == '\r')
            c = with;
    return out;
}

int GetEiajRecordLength(const std::string& kind, const std::string& version)
{
    // Lengths in the versions 1D, 2E, 2F and 2G.
    struct Row { const char* kinds[3]; int len[4]; };
    static const Row rows[] = {
        {{"0201"}, {1015, 1589, 0, 0}},
        {{"0202"}, {843, 1097, 0, 1157}},
        {{"0203"}, {1316, 1912, 1976, 2038}},
        {{"0301"}, {1770, 2706, 2900, 2989}},
        {{"0302"}, {1738, 2688, 2912, 3001}},
        {{"0303"}, {0, 0, 0, 3032}},
        {{"0401"}, {1219, 1733, 1782, 1843}},
        {{"0402"}, {672, 1213, 1292, 1353}},
        {{"0501", "0502", "0503"}, {3009, 4066, 4146, 4169}},
        {{"0504", "0505"}, {3009, 4066, 4146, 4169}},
        {{"0506"}, {2917, 3973, 4053, 0}},
        {{"0601"}, {1795, 2431, 2511, 2571}},
        {{"0602"}, {751, 1345, 1524, 1584}},
        {{"0701"}, {1092, 1266, 0, 0}},
        {{"0702"}, {1236, 1350, 0, 0}},
        {{"0703"}, {2381, 2937, 0, 0}},
        {{"0704"}, {742, 1168, 1378, 1438}},
        {{"0705"}, {418, 642, 858, 0}},
        {{"0801"}, {600, 1064, 0, 1124}},
        {{"0901"}, {480, 704, 966, 1026}},
        {{"1001"}, {603, 1067, 1131, 1191}},
        {{"1101"}, {437, 611, 873, 953}},
        {{"1102"}, {424, 598, 678, 738}},
        {{"1103"}, {511, 685, 796, 856}},
        {{"1104"}, {0, 0, 0, 602}},
        {{"1105"}, {339, 583, 647, 668}},
        {{"1106", "1107", "1108"}, {0, 0, 0, 1839}},
        {{"1109"}, {0, 0, 0, 871}},
        {{"9990", "9999", "999G"}, {450, 1000, 1000, 1000}},
    };

    std::string code;
    if (version == "1") code = "1D";
    else if (version == "2") code = "2E";
    else if (version == "3") code = "2F";
    else if (version == "4") code = "2G";
    else if (version == "5") code = kind.compare(0, 3, "999") == 0 ? "2G'" : "2H";
    else {
        code = version;
        for (char& c : code)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    }

    if (code == "2G'")
        return 2000;
    if (code == "2H") {
        if (kind == "1004") return 1327;
        if (kind == "1103") return 879;
        return 0;
    }
    int column;
    if (code == "1D") column = 0;
    else if (code == "2E") column = 1;
    else if (code == "2F") column = 2;
    else if (code == "2G") column = 3;
    else return 0;

    for (const Row& row : rows)
        for (const char* k : row.kinds)
            if (k && kind == k)
                return row.len[column];
    return 0;
}

long long GetLastSeqNo(const std::string& path, int recordLength)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return 0;
    const int fd = OpenLockedDescriptor(path, O_RDONLY, false);
    if (fd < 0) {
        if (errno == ENOENT)
            return 0;
        showSomethingWentWrong();
        return 0;
    }
    long long result = 0;
    const bool ok = readLastSeqNo(fd, recordLength, result);
    close(fd);
    if (!ok) {
        showSomethingWentWrong();
        return 0;
    }
    return result;
}

long long GetLastSeqNoOfFile(int fileNo, int recordLength)
{
    const int fd = fdOf(fileNo);
    long long result = 0;
    if (fd < 0 || !readLastLineSeqNo(fd, recordLength, result)) {
        showSomethingWentWrong();
        return 0;
    }
    return result;
}

namespace {

int g_lastAppendErrno = 0;

// A file the open row holds, from its first append until its commit or
// take-back: the one place that knows the file (its device and inode as
// this program holds it), whether the row's open made it, and where the
// row's records in it begin.
struct RowFile {
    int fileNo = 0;
    std::string path;
    FileId id;
    bool created = false;
    long long offset = -1;   // the file's length before the row's first record there; -1: none yet
    std::string first;       // that record, CR LF included
};

// The open row's records and files (BeginRowRecords to KeepRowRecords or
// TakeBackRowRecords); the programs are single-threaded.
struct Row {
    bool open = false;
    std::vector<NotedRecord> records;
    std::vector<RowFile> files;
};

Row& row()
{
    static Row r;
    return r;
}

void letRowFilesGo(Row& r)
{
    for (const RowFile& f : r.files)
        CloseFileNo(f.fileNo);
    r.files.clear();
    r.records.clear();
    r.open = false;
}

// The row's hold of the file the path names, or nullptr.
RowFile* heldByRow(const std::string& path)
{
    if (!row().open)
        return nullptr;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return nullptr;
    for (RowFile& f : row().files)
        if (f.id == FileIdOf(st))
            return &f;
    return nullptr;
}

RowFile* rowFileOf(int fileNo)
{
    for (RowFile& f : row().files)
        if (f.fileNo == fileNo)
            return &f;
    return nullptr;
}

std::function<void(RowStep)> g_rowStepHook;

void rowStep(RowStep step)
{
    if (g_rowStepHook)
        g_rowStepHook(step);
}

} // namespace

void SetRowStepHookForTest(std::function<void(RowStep)> hook) { g_rowStepHook = std::move(hook); }

int LastAppendErrno() { return g_lastAppendErrno; }

bool WriteRecordLine(int fileNo, const std::string& sjisRecord, EdiRecordKind kind)
{
    const int fd = fdOf(fileNo);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        g_lastAppendErrno = errno;
        return false;
    }
    const std::string line = sjisRecord + "\r\n";
    RowFile* rowFile = row().open ? rowFileOf(fileNo) : nullptr;
    // The row's first record in a file: the note that lets another desk
    // take it back should this program die before the row ends goes first.
    if (rowFile && rowFile->offset < 0) {
        if (!rownotes::NoteFirstRecord(rowFile->path, st, line, rowFile->created)) {
            g_lastAppendErrno = errno ? errno : EIO;
            return false;
        }
        rowFile->offset = st.st_size;
        rowFile->first = line;
        rowStep(RowStep::NoteWritten);
    }
    if (WriteAllBytes(fd, line)) {
        if (rowFile) {
            row().records.push_back({.kind = kind, .path = rowFile->path, .offset = st.st_size, .bytes = line});
            rowStep(RowStep::RecordWritten);
        }
        return true;
    }
    // Under the hold nobody else has written since; cutting the file back to
    // its old length leaves no partial line for the next reader to number on.
    const int err = errno;
    g_lastAppendErrno = err;
    CutFile(fd, st.st_size);
    errno = err;
    return false;
}

namespace {

// The file held for an append: the row's own hold when the row has the file
// already, else the file opened for append with the hold (waiting for it);
// a row keeps that hold. 0 after the open-error box.
struct AppendTarget {
    int fileNo = 0;
    bool keep = false;   // the row holds it: not closed after the append
    bool made = false;   // made by this append's open
    std::string path;
};

AppendTarget openForAppend(const std::string& path)
{
    g_lastAppendErrno = 0;
    const std::string trimmed = TrimAsciiBlanks(path);
    if (const RowFile* f = heldByRow(trimmed))
        return {f->fileNo, true, false, trimmed};
    bool created = false;
    const int no = openFileNo(trimmed, FileModeAppend, 2, true, 0, &created);
    if (no == 0) {
        g_lastAppendErrno = g_lastOpenErrno;
        return {};
    }
    struct stat st {};
    if (row().open && fstat(fdOf(no), &st) == 0) {
        row().files.push_back(
            {.fileNo = no, .path = trimmed, .id = FileIdOf(st), .created = created, .offset = -1, .first = {}});
        return {no, true, created, trimmed};
    }
    return {no, false, created, trimmed};
}

// The file let go after an append, unless the row keeps it held.
bool finishAppend(const AppendTarget& t)
{
    if (t.keep)
        return true;
    // A file this append made and got nothing into (no record built, or
    // its write refused: a full disk) goes again; the row's take-back does
    // the same for a file the row made.
    if (t.made)
        RemoveEmptyFile(fdOf(t.fileNo), t.path);
    if (CloseFileNo(t.fileNo))
        return true;
    g_lastAppendErrno = errno;
    return false;
}

} // namespace

AppendResult AppendNumberedRecord(const std::string& path, int recordLength,
                                  const std::function<std::optional<std::string>(long long)>& build,
                                  EdiRecordKind kind)
{
    const HeldSection holding;
    const AppendTarget t = openForAppend(path);
    if (t.fileNo == 0)
        return AppendResult::OpenFailed;
    const long long next = GetLastSeqNoOfFile(t.fileNo, recordLength) + 1;
    const std::optional<std::string> record = build(next);
    if (!record) {
        finishAppend(t);
        return AppendResult::BuildFailed;
    }
    const bool written = WriteRecordLine(t.fileNo, *record, kind);
    const bool closed = finishAppend(t);
    return written && closed ? AppendResult::Appended : AppendResult::WriteFailed;
}

AppendResult AppendRecord(const std::string& path, const std::string& sjisRecord, EdiRecordKind kind)
{
    const HeldSection holding;
    const AppendTarget t = openForAppend(path);
    if (t.fileNo == 0)
        return AppendResult::OpenFailed;
    const bool written = WriteRecordLine(t.fileNo, sjisRecord, kind);
    const bool closed = finishAppend(t);
    return written && closed ? AppendResult::Appended : AppendResult::WriteFailed;
}

// ---- Records of a row's transaction -------------------------------------------

bool RegisterRowRun() { return rownotes::RegisterRun(); }

void BeginRowRecords()
{
    static const bool dropAtEnd = [] {
        AtProgramEnd([] { rownotes::DropNotesAtEnd(); });
        return true;
    }();
    (void)dropAtEnd;
    letRowFilesGo(row());
    row().open = true;
    rownotes::BeginRow();
    rowStep(RowStep::Begun);
}

bool PrepareRowCommit()
{
    Row& r = row();
    if (!r.open)
        return true;
    // A power failure right after the COMMIT must not lose what the
    // database now says was sent.
    std::set<std::string> folders;
    for (const RowFile& f : r.files) {
        if (f.offset < 0)
            continue;
        if (!SyncFile(fdOf(f.fileNo))) {
            ShowFileWriteError(f.path, errno);
            return false;
        }
        if (f.created)
            folders.insert(FolderOfPath(f.path));
    }
    for (const std::string& folder : folders) {
        if (!SyncFolder(folder)) {
            ShowFileWriteError(folder, errno);
            return false;
        }
    }
    return rownotes::MarkRowCommitted();
}

bool RowCommittedAfterAll() { return row().open && rownotes::RowCommittedAfterAll(); }

void KeepRowRecords()
{
    if (row().open)
        rowStep(RowStep::Committed);
    letRowFilesGo(row());
}

std::vector<NotedRecord> TakeBackRowRecords()
{
    Row& r = row();
    std::vector<NotedRecord> kept;
    for (const RowFile& f : r.files) {
        const int fd = fdOf(f.fileNo);
        if (f.offset < 0) {
            // The row's open made the file but none of its records went in:
            // the note or the record was refused (a full disk). It goes as
            // it came, before the notes stop describing the row.
            if (f.created && fd >= 0)
                RemoveEmptyFile(fd, f.path);
            continue;
        }
        if (fd >= 0 && rownotes::TakeBack::Done == rownotes::TakeBackFrom(fd, f.path, f.offset, f.first, f.created))
            continue;
        // Changed by a program outside the scheme: the row's records in
        // this file stay, and the run names them.
        for (std::size_t i = r.records.size(); i-- > 0;)
            if (r.records[i].path == f.path && r.records[i].offset >= f.offset)
                kept.push_back(r.records[i]);
    }
    // The cuts are on the disk before the notes stop describing the row,
    // and both before another desk may append after them.
    rownotes::ClearRowNotes();
    letRowFilesGo(r);
    return kept;
}

void FinishRowRecordsOfRun()
{
    letRowFilesGo(row());
    rownotes::FinishRun();
}

const std::vector<NotedRecord>& NotedRowRecords()
{
    return row().records;
}

std::string NotedRecordNumber(const NotedRecord& record)
{
    const bool delivery = record.kind == EdiRecordKind::Delivery || record.kind == EdiRecordKind::OrderForm;
    return std::to_string(leadingSeqNo(record.bytes.substr(0, delivery ? 10 : 5)));
}

// ---- A program that died inside a row ------------------------------------------

void TakeBackRecordsOfDeadRows()
{
    std::vector<std::string> paths;
    const auto add = [&paths](const Variant& v) {
        const std::string p = v.isNull() ? std::string() : TrimAsciiBlanks(v.toString());
        if (!p.empty() && std::find(paths.begin(), paths.end(), p) == paths.end())
            paths.push_back(p);
    };
    RecordsetPtr customers = DBOpenRecordset("SELECT ShpInfPath, NohinPath, FormOdrMSG FROM QVMT0040", true);
    while (!RsEOF(customers)) {
        for (const char* column : {"ShpInfPath", "NohinPath", "FormOdrMSG"})
            add(customers->Field(column));
        if (!RsMoveNext(customers))
            break;
    }
    RsClose(customers);
    RecordsetPtr warehouse = DBOpenRecordset("SELECT IndFile FROM QVMT0070", true);
    while (!RsEOF(warehouse)) {
        add(warehouse->Field("IndFile"));
        if (!RsMoveNext(warehouse))
            break;
    }
    RsClose(warehouse);

    const FileLockDeadline deadline = FileLockDeadlineFromNow();
    for (const std::string& path : paths) {
        if (!rownotes::HasOtherNotes(path))
            continue;
        const int fd = OpenLockedDescriptorWaiting(path, O_RDWR, true, deadline);
        if (fd >= 0)
            close(fd);
        // Another desk that has the file takes care of it on its own open.
        else if (errno == EBADMSG)
            ShowUnresolvedRowNote(path);
        else if (errno == ENOENT)
            rownotes::ForgetNotesOfMissingFile(path);
    }
}

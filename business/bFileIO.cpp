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
    bool created = false;  // a writer's append open made the file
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
            SetRuntimeErrorFromErrno(err, trimmed);
            text += "\r\nｴﾗｰ内容：" + CurrentRuntimeError().description;
            ClearRuntimeError();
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

// Whether the last OpenLockedDescriptor that succeeded made the file: an
// append's open tells its row's take-back to remove a file it brought
// into being.
bool g_lastOpenCreated = false;

// open(2), telling whether the open made the file: a file that may be
// created is first opened as it is, and made (O_EXCL) only when missing.
int openNoting(const std::string& path, int flags, bool& created)
{
    created = false;
    if (!(flags & O_CREAT) || (flags & O_EXCL))
        return open(path.c_str(), flags, 0666);
    for (int round = 0; round < 16; ++round) {
        const int fd = open(path.c_str(), flags & ~O_CREAT, 0666);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        const int made = open(path.c_str(), flags | O_EXCL, 0666);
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

int OpenLockedDescriptor(const std::string& path, int openFlags, bool exclusive)
{
    g_lastOpenCreated = false;
    const bool truncate = (openFlags & O_TRUNC) != 0;
    // A symbolic link planted under the file's name in a shared output
    // folder would make us append to, read, empty or hand over whatever file
    // it points at with our rights: the name itself must be a file.
    const int flags = (openFlags & ~O_TRUNC) | O_CLOEXEC | O_NOFOLLOW;
    // A few rounds at most: another round is needed only when the file was
    // deleted or replaced between our open() and our lock, or was a dead
    // row's and went in its recovery.
    for (int round = 0; round < 16; ++round) {
        bool created = false;
        const int fd = openNoting(path, flags, created);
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
        const bool same = lstat(path.c_str(), &named) == 0 && held.st_nlink > 0
                          && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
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
            case rownotes::Recovery::Unreadable:
                close(fd);
                errno = EBADMSG;
                return -1;
            }
        }
        if (truncate && S_ISREG(held.st_mode) && ftruncate(fd, 0) != 0) {
            const int err = errno;
            close(fd);
            errno = err;
            return -1;
        }
        g_lastOpenCreated = created;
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

int OpenLockedDescriptorWaiting(const std::string& path, int openFlags, bool exclusive, FileLockDeadline deadline)
{
    HourglassWhileWaiting hourglass;
    bool waiting = false;
    // Short pauses at first: the other opener is most often a writer that
    // holds the file for one record or one row.
    for (auto pause = std::chrono::milliseconds(2);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
        const int fd = OpenLockedDescriptor(path, openFlags, exclusive);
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

void showOpenError(const std::string& path, int err)
{
    if (err == EBADMSG) {
        ShowUnreadableRowNote(path);
        return;
    }
    if (err == EWOULDBLOCK)
        SetRuntimeError(kErrPermissionDenied, "ファイルは他のプログラムで使用中です。");
    else
        SetRuntimeErrorFromErrno(err ? err : EIO, path);
    ShowErrInfo("ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ", "ﾌｧｲﾙ名：" + path);
    ClearRuntimeError();
}

} // namespace

void ShowUnreadableRowNote(const std::string& path)
{
    const std::string reason = rownotes::LastUnreadableReason();
    MsgBox("途中で終了したプログラムの処理中メモを確認できないため、ファイルを開けません。\r\n"
           "システム管理者に連絡して下さい。\r\n"
           "ﾌｧｲﾙ名：" + path + "\r\n"
           "処理中ﾒﾓ：" + rownotes::LastUnreadableRowNote() + "\r\n"
           "ｴﾗｰ内容：" + (reason == "database" ? std::string("データベースに問い合わせできません") : reason),
           MsgButtons::OK, MsgIcon::Critical, "ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ", 1, true);
}

int OpenFileNo(const std::string& path, int mode, int access, bool lock, int recordLength)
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
    const int fd = OpenLockedDescriptorWaiting(trimmed, flags, lock, FileLockDeadlineFromNow());
    if (fd < 0) {
        g_lastOpenErrno = errno;
        showOpenError(trimmed, g_lastOpenErrno);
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
        showOpenError(trimmed, EMFILE);
    }
    return no;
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
    struct stat st {};
    if (f.exclusive && fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode))
        rownotes::FileLetGo(f.path, st);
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

// A file a row holds from its first append until its commit or take-back.
struct RowHold {
    int fileNo = 0;
    unsigned long long device = 0;
    unsigned long long inode = 0;
};

// The open row's notes and holds (BeginRowRecords to KeepRowRecords or
// TakeBackRowRecords); the programs are single-threaded. A held file keeps
// its inode as well, so a file deleted by a program outside the scheme can
// never be mistaken for a new file that got the same inode number.
struct RowNotes {
    bool open = false;
    std::vector<NotedRecord> records;
    std::vector<RowHold> holds;
};

RowNotes& rowNotes()
{
    static RowNotes notes;
    return notes;
}

void closeNotes(RowNotes& notes)
{
    for (const RowHold& h : notes.holds)
        CloseFileNo(h.fileNo);
    notes.holds.clear();
    notes.records.clear();
    notes.open = false;
}

// The row's hold of the file (device and inode), or nullptr.
const RowHold* holdOfFile(unsigned long long device, unsigned long long inode)
{
    for (const RowHold& h : rowNotes().holds)
        if (h.device == device && h.inode == inode)
            return &h;
    return nullptr;
}

// The row's hold of the file the path names, or nullptr.
const RowHold* heldByRow(const std::string& path)
{
    if (!rowNotes().open)
        return nullptr;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return nullptr;
    return holdOfFile(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
}

const RowHold* holdOf(int fileNo)
{
    for (const RowHold& h : rowNotes().holds)
        if (h.fileNo == fileNo)
            return &h;
    return nullptr;
}

// The file at the path of a file number (while its hold is held), for the
// note of a record appended to it.
std::string pathOf(int fileNo)
{
    std::lock_guard<std::mutex> lock(tableMutex());
    auto it = openFiles().find(fileNo);
    return it == openFiles().end() ? std::string() : it->second.path;
}

bool createdByOpen(int fileNo)
{
    std::lock_guard<std::mutex> lock(tableMutex());
    auto it = openFiles().find(fileNo);
    return it != openFiles().end() && it->second.created;
}

// Takes one noted record out of its file through the row's hold of it.
// False when it is no longer the file's last record as written.
bool takeBack(const NotedRecord& r)
{
    const RowHold* hold = holdOfFile(r.device, r.inode);
    const int fd = hold ? fdOf(hold->fileNo) : -1;
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 0
              && st.st_size == r.offset + static_cast<long long>(r.bytes.size());
    if (ok) {
        std::string there(r.bytes.size(), '\0');
        ok = ReadBytesAt(fd, r.offset, there) && there == r.bytes;
    }
    if (ok) {
        int rc;
        while ((rc = ftruncate(fd, static_cast<off_t>(r.offset))) != 0 && errno == EINTR) {
        }
        ok = rc == 0;
    }
    // A file this record brought into being goes again: the customer's
    // transfer must not find an empty file the database never backed. Only
    // while the path still names the held file.
    if (ok && r.createdFile && r.offset == 0) {
        struct stat named {};
        if (lstat(r.path.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            unlink(r.path.c_str());
    }
    return ok;
}

std::function<void(RowStep)> g_rowStepHook;

void rowStep(RowStep step)
{
    if (g_rowStepHook)
        g_rowStepHook(step);
}

// Whether the open row has written a record into the file already.
bool rowHasRecordIn(const struct stat& st)
{
    for (const NotedRecord& r : rowNotes().records)
        if (r.device == static_cast<unsigned long long>(st.st_dev)
            && r.inode == static_cast<unsigned long long>(st.st_ino))
            return true;
    return false;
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
    RowNotes& notes = rowNotes();
    const bool rowRecord = notes.open && holdOf(fileNo);
    const bool createdFile = createdByOpen(fileNo) && st.st_size == 0;
    // The row's first record in a file: the note that lets another desk
    // take it back should this program die before the row ends goes first.
    if (rowRecord && !rowHasRecordIn(st)) {
        if (!rownotes::NoteFirstRecord(pathOf(fileNo), st, line, createdFile)) {
            g_lastAppendErrno = errno ? errno : EIO;
            return false;
        }
        rowStep(RowStep::NoteWritten);
    }
    if (WriteAllBytes(fd, line)) {
        if (rowRecord) {
            notes.records.push_back({.kind = kind, .path = pathOf(fileNo), .offset = st.st_size, .bytes = line,
                                     .createdFile = createdFile,
                                     .device = static_cast<unsigned long long>(st.st_dev),
                                     .inode = static_cast<unsigned long long>(st.st_ino)});
            rowStep(RowStep::RecordWritten);
        }
        return true;
    }
    // Under the hold nobody else has written since; cutting the file back to
    // its old length leaves no partial line for the next reader to number on.
    const int err = errno;
    g_lastAppendErrno = err;
    while (ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
    }
    errno = err;
    return false;
}

namespace {

// The file held for an append: the row's own hold when the row has the file
// already, else the file opened for append with the hold (waiting for it),
// noting whether the open made it; a row keeps that hold. 0 after the
// open-error box.
struct AppendTarget {
    int fileNo = 0;
    bool keep = false;   // the row holds it: not closed after the append
};

AppendTarget openForAppend(const std::string& path)
{
    g_lastAppendErrno = 0;
    const std::string trimmed = TrimAsciiBlanks(path);
    if (const RowHold* h = heldByRow(trimmed))
        return {h->fileNo, true};
    const int no = OpenFileNo(trimmed, FileModeAppend, 2, true);
    if (no == 0) {
        g_lastAppendErrno = g_lastOpenErrno;
        return {};
    }
    {
        std::lock_guard<std::mutex> lock(tableMutex());
        openFiles()[no].created = g_lastOpenCreated;
    }
    RowNotes& notes = rowNotes();
    struct stat st {};
    if (notes.open && fstat(fdOf(no), &st) == 0) {
        notes.holds.push_back({no, static_cast<unsigned long long>(st.st_dev),
                               static_cast<unsigned long long>(st.st_ino)});
        return {no, true};
    }
    return {no, false};
}

// The file let go after an append, unless the row keeps it held.
bool finishAppend(const AppendTarget& t)
{
    if (t.keep)
        return true;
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

void BeginRowRecords()
{
    static const bool dropAtEnd = [] {
        AtProgramEnd([] { rownotes::DropNotesAtEnd(); });
        return true;
    }();
    (void)dropAtEnd;
    RowNotes& notes = rowNotes();
    closeNotes(notes);
    notes.open = true;
    rownotes::BeginRow();
    rowStep(RowStep::Begun);
}

bool PrepareRowCommit()
{
    RowNotes& notes = rowNotes();
    if (!notes.open)
        return true;
    // A power failure right after the COMMIT must not lose what the
    // database now says was sent.
    for (const RowHold& h : notes.holds) {
        const int fd = fdOf(h.fileNo);
        if (fd >= 0 && fdatasync(fd) != 0) {
            ShowFileWriteError(pathOf(h.fileNo), errno);
            return false;
        }
    }
    for (const NotedRecord& r : notes.records) {
        if (r.createdFile && !SyncFolder(FolderOfPath(r.path))) {
            ShowFileWriteError(r.path, errno);
            return false;
        }
    }
    return rownotes::MarkRowCommitted();
}

void KeepRowRecords()
{
    if (rowNotes().open)
        rowStep(RowStep::Committed);
    closeNotes(rowNotes());
}

std::vector<NotedRecord> TakeBackRowRecords()
{
    RowNotes& notes = rowNotes();
    std::vector<NotedRecord> kept;
    // Newest first: a row's earlier record in the same file is the last one
    // again only once the later one is out.
    for (std::size_t i = notes.records.size(); i-- > 0;)
        if (!takeBack(notes.records[i]))
            kept.push_back(notes.records[i]);
    // The cuts are on the disk before the notes stop describing the row,
    // and both before another desk may append after them.
    for (const RowHold& h : notes.holds) {
        const int fd = fdOf(h.fileNo);
        if (fd >= 0)
            fsync(fd);
    }
    rownotes::ClearRowNotes();
    closeNotes(notes);
    return kept;
}

void FinishRowRecordsOfRun()
{
    closeNotes(rowNotes());
    rownotes::FinishRun();
}

const std::vector<NotedRecord>& NotedRowRecords()
{
    return rowNotes().records;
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
            ShowUnreadableRowNote(path);
    }
}

// File services of the EDI output files: the per-customer shipment and
// delivery files, the order-form message files and the warehouse's
// instruction file. They hold fixed-width Shift-JIS records, one a line,
// each ended by CR LF. They are only ever appended to; the one thing ever
// taken off their end is a record of a row whose transaction rolled back,
// while it is still the last one (see "Taking back" below).
//
// Locking scheme (every reader and writer of these files goes through it,
// whichever of our programs it runs in):
//
//   * A file is "held" by flock(LOCK_EX) on a descriptor of the file itself.
//     Opening with the lock switch holds the file.
//   * An open without the lock switch takes flock(LOCK_SH) for as long as it
//     stays open, so it cannot be had while another program holds the file,
//     and a hold cannot be taken while such an opener has it open. That is
//     the "exclusive means no other opener at all" rule the files have
//     always had. Every lock rule of the mode table ("others may not read",
//     "others may not write", "no other opener") is the exclusive hold:
//     flock knows no "deny write, allow read".
//   * Waiting: a file another program has is waited for, as long as a
//     statement waits for the database (FileLockWaitMs: the database's 30 s
//     busy wait), with the hourglass up, so desks take turns instead of
//     stopping each other. Only a file still not free after that fails, and
//     the caller shows the open-error box (error 70). The wait is polled
//     (flock with LOCK_NB and short pauses), so it is bounded however the
//     other program behaves.
//   * flock belongs to the open file description, not to the process, so two
//     opens in one program exclude each other as two programs do (a row
//     appending to a file it already holds goes through its own hold, see
//     below). Every descriptor is opened close-on-exec: a started program
//     never inherits (and so never keeps) a hold.
//   * The last part of a path must be the file itself: every open refuses a
//     symbolic link there (O_NOFOLLOW) with the open-error box, so a link
//     planted in a shared output folder never makes a program append to,
//     read, empty or hand over a file of the user running it. Folders on
//     the way (the settings' paths) may be links. Files created here get the
//     usual mode (0666 less the umask): the peers read them.
//   * After the lock is taken the opener checks that the path still names
//     the file it locked. A file that was deleted or replaced while the
//     opener waited between open() and flock() is let go and the path opened
//     again, so nothing is ever appended to a file that a hand-over has just
//     deleted.
//   * Numbering: a writer opens for append with the hold, reads the last
//     record's number through the held descriptor, appends the new record
//     with one write and closes (AppendNumberedRecord). Two programs
//     appending at once therefore never give two records one number, and a
//     record is never torn by another writer.
//   * A row's holds: the files hold only what the database committed. While
//     a row's transaction is open (BeginRowRecords) every file the row
//     appends to stays held from its first append until the row's commit
//     (KeepRowRecords) or rollback (TakeBackRowRecords). No other program
//     can append after the row's records, and the delivery-slip hand-over,
//     which holds a file before it copies it, can never take a record of a
//     row that is not committed yet: it waits for the commit or the
//     take-back. A second append of the row to the same file goes through
//     the hold it already has.
//   * Taking back: when the row's transaction rolls back, its records are
//     taken out again through the holds the row still has (so a take-back
//     never waits and is always possible), by the one rule a dead row's
//     records are taken back by as well (rownotes::TakeBackFrom): each file
//     is cut back to where the row's records in it begin, while the bytes
//     there are still the row's first record in it (a file the row created
//     is deleted again, also one its first record never went into: the
//     note or the record refused by a full disk), so the next record takes
//     the same number. Records in a file a program outside this scheme
//     changed there stay where they are and the run names them.
//   * A program that dies inside a row cannot take anything back itself
//     (the kernel lets its holds go). Its rows' notes beside the files let
//     the next exclusive opener of a file do it (bRowNotes.h): every
//     exclusive open first takes out the records of rows that never
//     committed, and a row syncs its files before its COMMIT.
//
// Lock order: why no wait can go round in a circle. The locks are the
// database's write lock (taken by BEGIN IMMEDIATE at a transaction's begin,
// waited for up to 30 s; the commit waits, as briefly, for other programs'
// reads that are under way) and the holds of the EDI files. The rules:
//   1. The database's write lock is only ever waited for by a program that
//      holds no file: a row's holds are let go at its commit or take-back,
//      before the next row begins; the re-creation's writers let each file
//      go right after its record; the hand-over and the readers begin no
//      transaction.
//   2. A program waits for a file while holding another file only when it
//      holds the database's write lock (a row of a write run), and that
//      lock has one holder at a time. The hand-over, which holds several
//      files at once, never waits while it holds one: when a file is taken
//      it lets go of all it has, waits for that one alone and starts again
//      (NohinHandOver.h).
//   3. A database read never waits on a file: every query is read whole
//      at once (bDAO.h), so no read is under way while its program waits
//      for a file, and a commit's wait for the reads of others ends.
// A circle of waits needs at least two programs that each hold something
// while they wait. A program waiting for the write lock holds nothing (1);
// a read under way waits for nothing (3); the hand-over holds nothing while
// it waits (2); a reader or writer outside a row holds one file and waits
// for nothing while it has it. What is left is the write lock's holder,
// which may wait for a file or, at its commit, for reads under way, and
// there is one such program at a time. So no circle can form, and the one
// program that may hold and wait only waits for programs that wait for
// nothing. Every wait for a file or the database is bounded besides, so a
// program outside the scheme can only make a run stop with the open-error
// box, never hang it. The one wait without a bound, a program's end waiting
// for its program folder's turn at the hand-over while another desk's form
// program runs (NohinHandOver.h), is made holding nothing, and nothing
// waits for it.
//
// File numbers stand for open files as small positive integers (0 = none);
// they are not descriptors and are valid only inside this program.
#pragma once

#include "WholeFile.h" // WriteAllBytes

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Modes of OpenFileNo.
enum FileOpenMode {
    FileModeAppend = 0,  // created when missing; read and write
    FileModeBinary = 1,  // access 0 read, 1 write, 2 read and write
    FileModeInput = 2,   // sequential reading; the file must exist
    FileModeOutput = 3,  // created or emptied
    FileModeRandom = 4,  // as binary, with a record length
};

// Opens the trimmed path under a free file number. access is read by modes 1
// and 4 only; recordLength by mode 4 only (below 1: the default length).
// A file another program has is waited for (FileLockWaitMs, hourglass up).
// Returns the file number, or 0 after the open-error box ("ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ",
// detail "ﾌｧｲﾙ名：" + the trimmed path; a file another program still holds
// after the wait is error 70 "ファイルは他のプログラムで使用中です。", a
// symbolic link in the file's place error 75).
// An access outside 0..2 for modes 1 and 4, or a mode outside 0..4, returns 0
// and opens nothing, without a box.
int OpenFileNo(const std::string& path, int mode, int access, bool lock, int recordLength = 0);

// Closes the file (and so lets its hold go). False when the number is not
// open or the close fails; no box.
bool CloseFileNo(int fileNo);

// True when the file exists and can be opened for reading now, that is no
// other opener holds it. It is opened and closed at once; no box.
bool CanOpenFile(const std::string& path);

// Shows the pending run-time error (bMessage.h) as ShowErrMsg does: a
// system-modal critical box with OK, titled `title`, reading
// "ｴﾗｰｺｰﾄﾞ：" + number, "ｴﾗｰ内容：" + text and the detail, joined by CR LF.
// Does nothing while no error is pending.
void ShowErrInfo(const std::string& title, const std::string& detail);

// Every LF byte and then every CR byte of a packed Shift-JIS record replaced
// by the first byte of the replacement's Shift-JIS form (a space when the
// replacement is empty). Works on the bytes: a packed record may end a
// field inside a double-byte character, and neither byte value occurs in
// one, so the record keeps its width and every other byte.
std::string ReplaceLineBreaks(const std::string& sjisBytes, const std::string& replacement = " ");

// Record length in bytes for an information kind ("0704", "9990", ...) and a
// version: a switch value "1".."5" or a version code ("1D", "2E", "2F", "2G",
// "2G'", "2H", any letter case). 0 for a pair with no such record.
int GetEiajRecordLength(const std::string& kind, const std::string& version);

// The number at the start of the last record of the file, its records being
// recordLength bytes plus CR LF: ten characters are read for lengths 450,
// 1000 and 2000, else five. 0 for a missing or empty file. A file that
// exists but cannot be read (another program holds it, for one) shows
// "エラーが発生しました" and gives 0.
long long GetLastSeqNo(const std::string& path, int recordLength);

// The number at the start of the file's last line, read through a file that
// is already open (held by the caller, so the number cannot change before the
// caller appends). The last line is found by its line break, not by the
// record length, so numbering continues after a record of another layout (a
// customer whose version changed) and for lengths the table lacks; only the
// ten-or-five rule takes recordLength. A read that fails shows
// "エラーが発生しました" and gives 0.
long long GetLastSeqNoOfFile(int fileNo, int recordLength);

// What a record is, so that a run can count and name the records that
// stay after a rollback.
enum class EdiRecordKind {
    ShipmentInfo,  // a customer's shipment-information file
    Delivery,      // a customer's delivery file (handed over at program end)
    OrderForm,     // a customer's order-form message file
    Instruction,   // the warehouse's instruction file
};

// Appends the record bytes and CR LF to a file opened for append with the
// hold. A short or failed write is taken back (the file is cut to its length
// before the write, which the hold makes safe) so no torn line is ever left;
// false then, no box (LastAppendErrno tells why). While a row's records are
// noted and the file is one the row holds, the written record is noted as
// `kind`.
bool WriteRecordLine(int fileNo, const std::string& sjisRecord, EdiRecordKind kind);

// Outcome of AppendNumberedRecord.
enum class AppendResult {
    Appended,
    OpenFailed,   // the open-error box has been shown
    BuildFailed,  // the builder gave nothing; the file is unchanged
    WriteFailed,  // the write or the close failed; a failed write leaves no part of the record
};

// The system's error number of the last append that ended in WriteFailed
// (ENOSPC for a full disk, say) or OpenFailed (EWOULDBLOCK: another program
// still held the file after the wait); 0 when it gave none.
int LastAppendErrno();

// One numbered record appended under one hold: the file is opened for
// append with the hold (waiting for it; open-error box on failure), or,
// inside a row that holds it already, taken through that hold; the number at the start
// of its last record is read with recordLength (GetLastSeqNoOfFile), the
// builder is given that number + 1 and returns the packed record bytes
// (without CR LF) or nullopt, the record is written (WriteRecordLine) and
// the file closed, or kept held while a row's records are noted. A file
// the open made that nothing went into (BuildFailed, WriteFailed) is
// removed again before it is closed; a row's take-back removes it. The
// writers show their own write-error box for any result but Appended.
AppendResult AppendNumberedRecord(const std::string& path, int recordLength,
                                  const std::function<std::optional<std::string>(long long nextSeqNo)>& build,
                                  EdiRecordKind kind);

// Appends one record that carries no file-wide number, under the hold.
AppendResult AppendRecord(const std::string& path, const std::string& sjisRecord, EdiRecordKind kind);

// ---- Records of a row's transaction ------------------------------------------

// One record appended while a row's records were noted.
struct NotedRecord {
    EdiRecordKind kind = EdiRecordKind::ShipmentInfo;
    std::string path;             // as opened (trimmed)
    long long offset = 0;         // the file's length before the append: where the record begins
    std::string bytes;            // the record and its CR LF, as written
};

// Before the transaction of a run's first row: the run is made known to
// the database, so that another desk can trust the notes its rows leave
// beside the files (bRowNotes.h). Once a run, until FinishRowRecordsOfRun;
// false after the database layer's box (no row may begin then).
bool RegisterRowRun();

// Notes every record appended from now on (AppendRecord and
// AppendNumberedRecord), for the row whose transaction has just begun, and
// keeps every file they append to held until KeepRowRecords or
// TakeBackRowRecords. Notes and holds left from an earlier row are let go.
void BeginRowRecords();

// Right before the row's COMMIT, inside its transaction: every file the row
// appended to is synced to the disk, and the row's mark written
// (bRowNotes.h). False after a box (the write-error box naming the file and
// the reason, or the database layer's); the row must roll back then.
bool PrepareRowCommit();

// The row's transaction committed: its records stay; the notes are closed
// and the row's files let go.
void KeepRowRecords();

// After a COMMIT that reported a failure and left no transaction open:
// whether the row committed all the same (bRowNotes.h); its records must
// stay then.
bool RowCommittedAfterAll();

// The row's transaction rolled back: its records are taken out of their
// files through the row's holds, as the locking scheme above says; then
// the files are let go. Returns the records that could not be taken back
// (newest first); the notes are emptied. Shows nothing: the run
// names what stays in its result box.
std::vector<NotedRecord> TakeBackRowRecords();

// The run is over: the notes beside the files that its rows made are
// deleted, then the run's registration (bRowNotes.h).
void FinishRowRecordsOfRun();

// At a program's start: every EDI file the settings name (the customers'
// shipment-information, delivery and order-form files, the warehouse's
// instruction file) that has a note of a program no longer running is
// opened exclusively once, so the records a dead row left are taken out
// before a customer's transfer can find them, not only when a desk next
// appends there. A note that cannot be resolved is named in a box.
void TakeBackRecordsOfDeadRows();

// Tests only: called at each step of a row, where a test ends the program
// as a kill or a power failure would.
enum class RowStep {
    Begun,          // the row's transaction has begun (BeginRowRecords)
    NoteWritten,    // the note of a file is on the disk; the row's first record there is not written yet
    RecordWritten,  // a record of the row has been written
    Committed,      // the COMMIT went through; the files are not let go yet
};
void SetRowStepHookForTest(std::function<void(RowStep)> hook);

// The records noted so far for the open row, oldest first; empty when no
// row's records are noted.
const std::vector<NotedRecord>& NotedRowRecords();

// The number a record begins with, as its file numbers it: ten characters
// of a delivery or order-form record, five of the others; leading blanks
// and zeros dropped ("0" for none).
std::string NotedRecordNumber(const NotedRecord& record);

// The scheme's open without file numbers and without any box: open(2) with
// openFlags (O_TRUNC is applied only once the lock is held; close-on-exec is
// added, and O_NOFOLLOW), then the exclusive hold or the shared lock, then
// the check that the path still names the locked file. Returns the
// descriptor, or -1 with errno set (EWOULDBLOCK: another opener has the
// file; ELOOP: the name is a symbolic link). Never waits. `created`, when
// given, tells whether the open made the file.
int OpenLockedDescriptor(const std::string& path, int openFlags, bool exclusive, bool* created = nullptr);
// An exclusive open first takes out the records that a program which died
// inside a row left without their committed row (bRowNotes.h). A note of
// that program that cannot be judged fails the open with EBADMSG; this
// box names the file, the note and why.
void ShowUnresolvedRowNote(const std::string& path);

// ---- Waiting for a file --------------------------------------------------------

// How long an opener waits for a file another program has: the database's
// busy wait (30 s) unless a test set another.
int FileLockWaitMs();
using FileLockDeadline = std::chrono::steady_clock::time_point;
// Now plus FileLockWaitMs.
FileLockDeadline FileLockDeadlineFromNow();

// OpenLockedDescriptor, but a file another opener has is tried again after
// short pauses until `deadline`, with the hourglass up while it waits.
// EWOULDBLOCK only when it is still taken then.
int OpenLockedDescriptorWaiting(const std::string& path, int openFlags, bool exclusive,
                                FileLockDeadline deadline, bool* created = nullptr);

// Tests only: the wait (milliseconds; below 0 the default again), and a
// hook called once each time an opener begins to wait for a file.
void SetFileLockWaitForTest(int ms);
void SetFileLockWaitHookForTest(std::function<void(const std::string& path)> hook);

// Tests only: called by OpenLockedDescriptor between open() and the lock, the
// moment at which another program may delete or replace the file.
using FileOpenRaceHook = void (*)(const std::string& path);
void SetFileOpenRaceHookForTest(FileOpenRaceHook hook);

// The open-error box of OpenFileNo for a failed open of `path` with the
// system's error number `err`: EWOULDBLOCK (still in another program's
// hands after the wait) is error 70, EBADMSG the note box above.
void ShowFileOpenError(const std::string& path, int err);

// The title of the program's own boxes: the application name of the running
// program.
std::string ProgramTitle();

// The write-error box: "ﾌｧｲﾙ書き込みｴﾗｰ", OK only, no icon, the program's
// title. The line whose record it was (LineNames, bLineGuard.h) follows when
// given, so the clerk knows which line was not written. With a file, the
// lines "ｴﾗｰ内容：" and the reason (when err, the system's error number,
// gives one; a full disk, say, or another program still holding the file)
// and "ﾌｧｲﾙ名：" and the trimmed path follow, joined by CR LF, so the user
// knows which file could not be written and why.
void ShowFileWriteError(const std::string& path = {}, int err = 0, const std::string& line = {});

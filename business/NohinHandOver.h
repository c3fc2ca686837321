// Hand-over of the delivery information to the delivery-slip form program
// when a program ends. The per-customer delivery files are a hand-over area:
// every program appends to them, and whichever program ends after writing
// delivery information (or while records of an earlier hand-over of its
// folder wait) joins all of them into one merged data file in its own
// folder, deletes them and starts the form program with that file,
// waiting until it ends.
//
// No record is ever lost on the way, whatever ends the hand-over (a signal,
// a kill, a power cut at any step), and none is handed over twice but in
// one moment (below). At every step each record is in exactly one place
// where it waits: its delivery file, the delivery file moved aside, or the
// waiting file; only the start of the form program takes it out of them.
//   * Each delivery file is held (the EDI files' exclusive hold, bFileIO.h)
//     from before it is read until it is gone, so no program can append to
//     it in between. A file another program holds is waited for (bounded,
//     as every opener of the EDI files waits, with the hourglass): a
//     writer's row holds its delivery file until its commit or its
//     take-back, so the hand-over takes only records the database has
//     committed. The hand-over never waits while it holds a file: it lets
//     go of what it has, waits for the one file alone and starts again (the
//     lock order of bFileIO.h). A file still taken after the wait is left
//     for a later hand-over and named in the open-error box (error 70),
//     shown once every file is let go.
//   * Under its hold each delivery file with records is moved aside in its
//     own folder (".qvhand.<name>.<folder tag>.<16 hex digits>"), a name no
//     writer opens; a writer then makes a new delivery file. The folder tag
//     is the program folder's: only hand-overs of that folder take a moved
//     file. A moved file an ended hand-over left unnamed by the waiting
//     file is taken by moving it once more under a name of this
//     hand-over's. A file the desk may not move (another user's, in a
//     folder with the sticky bit) it may not delete either: it is left,
//     records and all, for a desk that may, and the rest goes on.
//   * Once the moves are on the disk, the waiting file ("<NouhinData>.wait"
//     beside the merged file, our own format) is written whole (a new file
//     renamed over it, and on the disk): the records it waited with before,
//     and those of every file moved, with the names of those files. A
//     hand-over that ends before this leaves moved files, which the next
//     one takes; one that ends after it leaves moved files the waiting file
//     names, which the next one only deletes, by the names it gives
//     (while the folder of one is out of reach nothing goes out, since
//     whether it is gone cannot be told).
//   * Then the moved files are deleted and their folders synced, the
//     merged file is written whole from the waiting file's records, and the
//     form program is started with it. Only once it runs is the waiting
//     file deleted: a kill between the start and that deletion (and its
//     sync) hands those records a second time at the next hand-over, the
//     one moment that can. A start that fails leaves them waiting. The
//     folder's turn (below) is held for the form program by a small
//     process that starts it and waits for it (ShellAndWait), so it lasts
//     exactly as long as the form program runs, also when this program is
//     killed meanwhile: no hand-over replaces the merged file under it.
//   * A request to end (a signal) during the hand-over lets it go on until
//     it lets the delivery files go; then the program ends without starting
//     the form program, and the records wait for the next hand-over.
// One hand-over carries at most MostHandedOverBytes of records: a file that
// does not fit beside the others waits for the next hand-over, and one
// larger than that alone is left as it is and named in a box. A waiting file
// that cannot be read or is not in its format is never replaced (its
// records would be lost): the hand-over stops with a box naming it.
// A symbolic link standing in a delivery file's place is never followed:
// it is neither joined nor deleted, and the open-error box names it.
// Started programs never get the database key (ShellAndWait).
// One hand-over at a time runs per program folder (an exclusive flock on the
// folder itself, its turn, held until the form program has ended); a second
// one meanwhile does nothing and leaves the delivery files for a later
// hand-over. A folder that cannot be locked at all is named in a box.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Set by the delivery writer when a record was appended to a delivery file
// during this run. A rollback that takes a row's delivery record back out
// puts it back as it was before the row (RowTransaction, bRowRun.h);
// nothing else resets it. The hand-over at exit runs when it is set (or
// when records of an earlier hand-over wait: HandOverWaiting).
extern bool DeliveryFileWritten;

// The two [FORM] values of the settings file, as read, and the program's own
// folder (where the merged data file is made).
struct FormHandOverSettings {
    std::string exePath;     // EXEPATH
    std::string nouhinData;  // NouhinData
    std::string programFolder;
};

enum class HandOverResult {
    NotDue,             // no delivery file was written during the run and nothing waits: nothing read
    NoSettings,         // no settings file: nothing done
    NoFormProgram,      // EXEPATH blank or naming no file: nothing done
    NoDataFileName,     // NouhinData blank: nothing done
    Busy,               // another hand-over of this folder is running: nothing done
    MergeFailed,        // the merged file could not be made (box shown); the records keep waiting
    NothingToHandOver,  // the merge came out empty; the empty merged file is in place
    FormProgramRun,     // delivery files joined and deleted, form program started and ended
};

// Points a test can stop at (the hand-over is killed there).
enum class HandOverStep {
    SourceMoved,     // a delivery file was moved aside (path: the delivery file)
    WaitingWritten,  // the waiting file is in place (path: the waiting file)
    SourceDeleted,   // a moved file was deleted (path: that file)
    MergedInPlace,   // the merged file is in place (path: the merged file)
    FormStarted,     // the form program runs; the waiting file is not deleted yet (path: the merged file)
};
using HandOverObserver = std::function<void(HandOverStep, const std::string& path)>;

// The most bytes of records one hand-over carries (the merged file's
// size): they are held in memory on the way.
inline constexpr long long MostHandedOverBytes = 256LL << 20;

// The form program's path from the EXEPATH value: a "/5" switch (written
// after a blank) and everything after it dropped, then trimmed. A "/5"
// inside a path is part of the path.
std::string FormProgramPath(const std::string& exePathSetting);

// The hand-over itself, for the given distinct `NohinPath` values of the
// customers whose `NohinKBN` is not 0 (values repeated or blank are taken
// once or passed over).
HandOverResult HandOverDeliveryFiles(const FormHandOverSettings& settings,
                                     const std::vector<std::string>& nohinPaths,
                                     const HandOverObserver& observer = {});

// Starts the program with the data file's full path as its one argument
// (ShellAndWait: no shell; an empty dataPath gives no argument) and waits
// until it ends. Does nothing when the program path is blank or names no
// file. A start that fails shows ShellAndWait's box titled "エラー" whose
// last line is the command line followed by " 実行エラー". `started` is
// called once the program runs, before the wait; `keep` stays open exactly
// as long as the program runs (ShellAndWait). True when the program path
// names a file.
bool StartFormProgram(const std::string& programPath, const std::string& dataPath,
                      const std::function<void()>& started = {}, int keep = -1);

// The hand-over at program end: nothing when DeliveryFileWritten is not set
// and no records of an earlier hand-over of this folder wait
// (HandOverWaiting), or when there is no settings file; else [FORM]
// EXEPATH and NouhinData are read from settingsFile and
// HandOverDeliveryFiles runs with the merged file in programFolder. No
// exception leaves it: one that stops the hand-over is told in a box, and
// the records keep waiting.
HandOverResult RunNohinFormProgram(const std::string& settingsFile, const std::string& programFolder,
                                   const std::vector<std::string>& nohinPaths,
                                   const HandOverObserver& observer = {});

// Whether an earlier hand-over of the program folder left records that
// wait for the form program: the waiting file named after [FORM]
// NouhinData, or a file moved aside beside one of the delivery files.
// They are handed over at this program's end too, whatever it wrote.
bool HandOverWaiting(const std::string& settingsFile, const std::string& programFolder,
                     const std::vector<std::string>& nohinPaths);

// The delivery files of the customers: the `NohinPath` values of the
// QVMT0040 rows whose `NohinKBN` is not 0 (Null left out; repeats are taken
// once by the hand-over), read read-only. At program end the caller runs
//   RunNohinFormProgram(<settings file found at start-up>, <program folder>,
//                       DeliveryFilePaths());
std::vector<std::string> DeliveryFilePaths();

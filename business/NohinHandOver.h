// Hand-over of the delivery information to the delivery-slip form program
// when a program ends. The per-customer delivery files are a hand-over area:
// every program appends to them, and whichever program ends after writing
// delivery information joins all of them into one merged data file in its
// own folder, deletes them and starts the form program with that file,
// waiting until it ends.
//
// No record is ever lost on the way:
//   * each delivery file is held (the EDI files' exclusive hold, bFileIO.h)
//     from before its copy until after its deletion, so no program can append
//     to it in between;
//   * a file another program holds is waited for (bounded, as every opener
//     of the EDI files waits, with the hourglass): a writer's row holds its
//     delivery file until its commit or its take-back, so the hand-over
//     takes only records the database has committed, and a desk's run is
//     never stopped by another desk's hand-over. The hand-over never waits
//     while it holds a file: it lets go of what it has, waits for the one
//     file alone and starts again (the lock order of bFileIO.h). A file
//     still taken after the wait is left for a later hand-over;
//   * the merged data is written to a new file beside the merged file
//     ("<NouhinData>.merge-" and six characters), flushed to disk, its length
//     checked, and only then renamed over the merged file (which is replaced,
//     never appended to); such a file left by a killed hand-over holds only
//     copies and is removed by the next hand-over;
//   * a delivery file is deleted only after the merged file with its bytes is
//     in place. A hand-over killed at any moment leaves every record in its
//     delivery file or in the merged file.
// A symbolic link standing in a delivery file's place is never followed:
// it is neither joined nor deleted, and the open-error box names it.
// Started programs never get the database key (ShellAndWait).
// One hand-over at a time runs per program folder (an exclusive flock on the
// folder itself, held until the form program has ended); a second one meanwhile
// does nothing and leaves the delivery files for a later hand-over.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Set by the delivery writer when a record was appended to a delivery file
// during this run. A rollback that takes a row's delivery record back out
// puts it back as it was before the row (RowTransaction, bRowRun.h);
// nothing else resets it. The hand-over at exit runs only when it is set.
extern bool DeliveryFileWritten;

// The two [FORM] values of the settings file, as read, and the program's own
// folder (where the merged data file is made).
struct FormHandOverSettings {
    std::string exePath;     // EXEPATH
    std::string nouhinData;  // NouhinData
    std::string programFolder;
};

enum class HandOverResult {
    NotDue,             // no delivery file was written during the run: nothing read
    NoSettings,         // no settings file: nothing done
    NoFormProgram,      // EXEPATH blank or naming no file: nothing done
    NoDataFileName,     // NouhinData blank: nothing done
    Busy,               // another hand-over of this folder is running: nothing done
    MergeFailed,        // the merged file could not be made (box shown); delivery files kept
    NothingToHandOver,  // the merge came out empty; the empty merged file is in place
    FormProgramRun,     // delivery files joined and deleted, form program started and ended
};

// Points a test can stop at (the hand-over is killed there).
enum class HandOverStep {
    SourceCopied,   // a delivery file's lines are in the new file (path: the delivery file)
    MergedWritten,  // the new file is complete and flushed (path: the new file)
    MergedInPlace,  // it has been renamed over the merged file (path: the merged file)
    SourceDeleted,  // a delivery file has been deleted (path: the delivery file)
};
using HandOverObserver = std::function<void(HandOverStep, const std::string& path)>;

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
// last line is the command line followed by " 実行エラー". True when the
// program was started.
bool StartFormProgram(const std::string& programPath, const std::string& dataPath);

// The hand-over at program end: nothing when DeliveryFileWritten is not set
// (the settings file is not even read) or when there is no settings file;
// else [FORM] EXEPATH and NouhinData are read from settingsFile and
// HandOverDeliveryFiles runs with the merged file in programFolder.
HandOverResult RunNohinFormProgram(const std::string& settingsFile, const std::string& programFolder,
                                   const std::vector<std::string>& nohinPaths,
                                   const HandOverObserver& observer = {});

// The delivery files of the customers: the `NohinPath` values of the
// QVMT0040 rows whose `NohinKBN` is not 0 (Null left out; repeats are taken
// once by the hand-over), read read-only. At program end
// the caller runs
//   RunNohinFormProgram(<settings file found at start-up>, <program folder>,
//                       DeliveryFilePaths());
std::vector<std::string> DeliveryFilePaths();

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
// one moment (below). The one rule that keeps every record once: what one
// hand-over takes, no other can take. A hand-over takes a file only by
// giving it a name of its own, which its waiting file names before the
// file has it, and only while that name is the file's one name. So each
// record always waits in exactly one place that exactly one program folder
// knows: its delivery file (anyone's to take), a file under a name the
// folder's waiting file names (that folder's alone, whatever path other
// machines give it or their own folders), or the waiting file itself; only
// the start of the form program takes it out of them.
//   * One hand-over at a time runs per program folder: its turn is an
//     exclusive flock on the folder of the merged file (the program folder,
//     or a folder of its own there that NouhinData names), held while it
//     takes records and while its form program runs, and never while a box
//     is up: every box of the hand-over comes once the turn is let go, so
//     no clerk's unanswered box keeps another desk's slips. A hand-over
//     waits for the turn as long as it takes (another desk's form program
//     has it), holding nothing meanwhile; a request to end (a signal) or a
//     kill ends the wait, and the records wait as after any stop. A folder
//     that cannot be locked at all is named in a box.
//   * Each delivery file is held (the EDI files' exclusive hold, bFileIO.h)
//     from before it is read until it has its new name, so no program can
//     append to it in between. A file another program holds is waited for
//     (bounded, as every opener of the EDI files waits, with the
//     hourglass): a writer's row holds its delivery file until its commit
//     or its take-back, so the hand-over takes only records the database
//     has committed. The hand-over never waits while it holds a file: it
//     lets go of what it has, waits for the one file alone and starts again
//     (the lock order of bFileIO.h). A file still taken after the wait is
//     left for a later hand-over and named in the open-error box (error
//     70), shown once every file is let go.
//   * The waiting file ("<NouhinData>.wait" beside the merged file, our own
//     format, written whole and on the disk, and proving itself whole by
//     its first line) first names, as being taken,
//     the new name of every file this hand-over is about to take
//     (".qvhand.<name>.<16 random hex digits>" in the file's own folder, a
//     name no writer opens). Then each file is renamed to it (a writer then
//     makes a new delivery file), the renames are put on the disk, and the
//     waiting file is written again: the records it waited with before and
//     those of every file now taken, which it names as moved. A name being
//     taken that is there at the next hand-over of the folder is taken by
//     it (renamed once more, under a name of its own named first); one that
//     is not was never given. A name the waiting file gives, being taken or
//     moved, is judged gone only in the very folder it was named in (not an
//     empty one in its place, as under a share that is not mounted). A file
//     the desk may not rename (another user's, in a folder with the sticky
//     bit; such a file it may not delete either) is left as it is for a
//     desk that may: a delivery file for any hand-over, a file being taken
//     for this folder's next. A file no desk may rename (in a folder no one
//     may write, or read-only) is left and named in a box.
//   * A file with another name (a hard link) is never taken: its records
//     would stay under that name. It is left and named in a box; one given
//     another name between its read and its rename stays named as being
//     taken, with the box at every hand-over until that name is gone. A
//     delivery path whose new name would be longer than the system allows
//     is never named: the start-up probe and the writer refuse such a path
//     (HandOverCanTake, where that limit is stated).
//   * Then the moved files are deleted and their folders synced, the
//     merged file is written whole from the waiting file's records, and the
//     form program is started with it by a small process that holds the
//     folder's turn for it (StartKeptAndWait), so the turn lasts exactly
//     as long as the form program runs, also when this program is killed
//     meanwhile (and when that process is killed, this program holds it
//     until the form program has ended). That process deletes the waiting file (or puts in its
//     place the one that names only the files still being taken) and syncs
//     the folder once the form program runs, before it says so, so a kill
//     of this program at any moment never hands a record twice: only a
//     power cut from the moment that process makes the form program's
//     process (before that process's exec) to that deletion's sync, or a
//     kill of that process itself in that moment before the deletion,
//     hands those records a second time at the next hand-over (a keeper
//     killed between its deletion and its sync leaves the sync to this
//     program). A start that fails leaves them waiting; a keeper killed
//     before it told how the start went, with the waiting file still in
//     place, gets a box that says whether the program started cannot be
//     told (only the printed slips can).
//   * A request to end (a signal) during the hand-over lets it go on until
//     it lets the delivery files go; then the program ends without starting
//     the form program, and the records wait for the next hand-over.
// One hand-over carries at most MostHandedOverBytes() of records: a file
// that does not fit beside the others waits for the next hand-over, and one
// larger than that alone is left as it is and named in a box. A waiting
// file that cannot be read or is not in its format (one of a version
// before that nothing proves whole, too, where its records and its moved
// files do not bear it out) is never replaced (its records would be lost):
// the hand-over stops with a box naming it. A file
// it names whose folder is out of reach (whether that file is there cannot
// be told) stays named as it is, with a box, and the rest goes on.
// A symbolic link standing in a delivery file's place is never followed:
// it is neither joined nor deleted, and the open-error box names it.
// Started programs never get the database key (StartKeptAndWait).
#pragma once

#include "bPlovan.h"

#include <functional>
#include <optional>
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
    Busy,               // asked to end while another hand-over of this folder had the turn: nothing done
    MergeFailed,        // the merged file could not be made (box shown); the records keep waiting
    NothingToHandOver,  // the merge came out empty; the empty merged file is in place
    FormProgramRun,     // delivery files joined and deleted, form program started and ended
    FormProgramNotStarted,  // the form program could not be started (box shown); the records keep waiting
    FormProgramUntold,      // the start's keeper was killed before it told whether the form program runs
                            // (box shown); the records still wait, and may go out a second time
};

// Points a test can stop at (the hand-over is killed there).
enum class HandOverStep {
    TakingWritten,   // the waiting file names the files about to be taken (path: the waiting file)
    SourceMoved,     // a file was taken under its new name (path: the file as it was named)
    WaitingWritten,  // the waiting file holds their records (path: the waiting file)
    SourceDeleted,   // a moved file was deleted (path: that file)
    MergedInPlace,   // the merged file is in place (path: the merged file)
    FormStarted,     // the form program runs and the waiting file is gone (path: the merged file)
};
using HandOverObserver = std::function<void(HandOverStep, const std::string& path)>;

// The most bytes of records one hand-over carries (the merged file's
// size, 256 MiB): they are held in memory on the way.
long long MostHandedOverBytes();
// Tests only: another limit; 0 returns to the usual one.
void SetMostHandedOverBytesForTest(long long bytes);
// Tests only: every file has `names` names of which one is its own (a
// trace of a crash's states keeps each file under a second name); 0
// returns to one.
void SetNamesOfEveryFileForTest(int names);

// Whether the hand-over can take the delivery file at `deliveryPath`: the
// name it takes a file under, in the file's folder and by an absolute path,
// is within the system's limit on a path. That name is the folder, "/",
// ".qvhand.", the delivery file's name cut to 100 bytes, "." and 16 hex
// digits, and may have PATH_MAX - 1 = 4,095 bytes. So a delivery path
// (blanks trimmed, not tabs, as the writers trim it; a relative one with
// the working folder and "/" put before it, nothing else changed) may have
// at most 4,070 bytes when its name has at most 100 bytes; with a longer
// name its folder may have at most 3,969 bytes.
// This is the hand-over's part of the one limit on a delivery path,
// whatever the process (DeliveryPathFits, bEdiWriters.h, where the limit
// of each kind is stated): the start-up probe refuses a path beyond it
// (CheckOutputPaths, OutputProbe.h), so no list program starts with one,
// and the delivery writer refuses it as it refuses any file it cannot
// write.
bool HandOverCanTake(const std::string& deliveryPath);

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
// (no shell; an empty dataPath gives no argument) and waits until it ends.
// Does nothing when the program path is blank or names no file (nullopt).
// A start that fails shows ShellAndWait's box titled "エラー" whose last
// line is the command line followed by " 実行エラー". `started` is called
// once the program runs, before the wait. It is started through a keeper
// (StartKeptAndWait): `keep` stays open exactly as long as the program
// runs, and `change` is made in that folder once it runs; how that went,
// and a keeper killed before it told, are the caller's to tell.
std::optional<KeptStart> StartFormProgram(const std::string& programPath, const std::string& dataPath,
                                          const std::function<void()>& started = {}, int keep = -1,
                                          const KeptFolderChange& change = {});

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
// wait for the form program: its waiting file (named after [FORM]
// NouhinData) is there. They are handed over at this program's end too,
// whatever it wrote.
bool HandOverWaiting(const std::string& settingsFile, const std::string& programFolder);

// The delivery files of the customers: the `NohinPath` values of the
// QVMT0040 rows whose `NohinKBN` is not 0 (Null left out; repeats are taken
// once by the hand-over), read read-only. At program end the caller runs
//   RunNohinFormProgram(<settings file found at start-up>, <program folder>,
//                       DeliveryFilePaths());
std::vector<std::string> DeliveryFilePaths();

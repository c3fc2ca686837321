// Notes that let any desk take the records of a row that never committed
// back out of an EDI file, after the program that wrote them was ended
// without its own take-back: killed outright, crashed, or cut off by a power
// failure.
//
// A row of a write run appends its records before its transaction commits
// (bFileIO.h: the row holds each file until its commit or take-back). While
// the program lives, a rollback takes the records back itself. For the
// program that dies inside the row:
//   * A run is registered in the database before its first row (table
//     EdiRowMarks: the run's random id, a random secret, and the number of
//     its last committed row, 0 at first), and that commit is on the disk
//     before any note of the run is.
//   * Before the row's first record goes into a file, a note beside the
//     file is made durable (written and fdatasync'd; a new note's folder
//     synced too): the run and the row's number, the file (its name and
//     inode), where the row's records begin in it (its length before them),
//     whether the row's open made the file, and the row's first record
//     there, byte for byte. The note is signed with the run's secret
//     (HMAC-SHA256). Only then is the record written.
//   * The note is ".qvrow.<file name>.<16 hex digits>" in the file's folder.
//     The program keeps it open and locked (flock) while it lives and reuses
//     it for its later rows' appends to that file, so a note always
//     describes the last row of its program that appended there. A row that
//     is taken back empties its notes (on the disk) before it lets its files
//     go. At the end of a run the program deletes its notes, syncs their
//     folders, and only then deletes its registration.
//   * Before the COMMIT, each file the row appended to is synced (a file
//     the row made, its folder too), and the run's mark is set to the row
//     inside the row's transaction. The commit is on the disk when it
//     returns (the database runs with synchronous = EXTRA), before a note
//     of the row can be reused or deleted. Rows commit in order and a row
//     taken back empties its notes before the next row begins, so a note
//     names a committed row exactly when the mark is not below its number.
//   * Every opener that holds a file exclusively (the writers, the
//     delivery-slip hand-over and the start-up pass, under the file's hold)
//     first looks at every note of that file that is not its own, always:
//     a dead row's note never outlives the next hold of its file, so no
//     record is appended after a dead row's records before they are judged.
//     A note that is locked belongs to a running program and is left alone:
//     its rows that touched the file have ended, as the file is free.
//     Otherwise its program is gone, and the note is judged:
//       - an empty note, or one that is not a whole note (a crash cut its
//         writing short), describes no record: no record follows a note
//         before it is whole on the disk. It is deleted;
//       - a whole note of a run the database does not know is never acted
//         on (another installation's database, a note planted by someone):
//         it stays, and the open fails (LastUnresolvedRowNote);
//       - a note whose signature is wrong (a rewriting a crash cut short, or
//         a forgery) describes no record of the run: deleted;
//       - a note of a committed row: its records stay; the note is deleted;
//       - otherwise the row never committed: the file is cut back where the
//         row's records begin, but only while the file is the one the note
//         names (its inode) and the bytes there are the row's first record
//         (or the part of it a crash left) (TakeBackFrom, the same rule the
//         live take-back follows). A file the row made and left empty is
//         removed. The note is deleted after, and that is on the disk
//         before another record can follow the cut.
//     A note that cannot be read, or whose run the database cannot be asked
//     about, is not guessed at either: the open fails and the opener names
//     the note.
#pragma once

#include <string>
#include <sys/stat.h>

namespace rownotes {

// Before the transaction of a run's first row begins: the run is
// registered in the database (a committed row of EdiRowMarks), once a run.
// False after the database layer's box: no row may begin then.
bool RegisterRun();

// A new row of the run begins (numbered from 1 in each run).
void BeginRow();

// Before the row's first record goes into the file at `path`, held by the
// row: its note now describes the row's records there, on the disk. `held`
// is the file's state before the record, `record` the bytes about to be
// written, `created` whether the row's open made the file. False with errno
// set: the record must not be written then.
bool NoteFirstRecord(const std::string& path, const struct stat& held, const std::string& record, bool created);

// Inside the row's transaction, before its COMMIT: the run's mark set to
// the row. False after the database layer's box.
bool MarkRowCommitted();

// After a COMMIT that reported a failure and left no transaction open: true
// when the database holds the row all the same (the engine can report a
// commit that stands, when syncing the folder after it failed), as its mark
// tells.
bool RowCommittedAfterAll();

// The row's records are taken back (and the cuts are on the disk): its
// notes describe nothing any more, on the disk, before the files go.
void ClearRowNotes();

// The run is over: its notes are deleted (on the disk), then its
// registration. Nothing is shown; a registration that cannot be deleted
// stays (it is a few bytes).
void FinishRun();

// The same when the program ends on a request: notes deleted, the
// registration left (the database is not waited for then).
void DropNotesAtEnd();

// The one take-back rule, for a live row's take-back and a dead row's
// alike: the file (held through `fd`, named `path`) is cut back to
// `offset` when the bytes from there are the row's first record `first`,
// or the start of it where the file ends inside it; a file the row made
// (`created`, `offset` 0) is removed when it is empty then and `path` still
// names it. The cut is on the disk before this returns.
enum class TakeBack {
    Done,      // the row's records are out of the file (or were never in it)
    NotThere,  // other bytes stand where the row's records began: nothing cut
    Failed,    // the cut failed (errno set)
};
TakeBack TakeBackFrom(int fd, const std::string& path, long long offset, const std::string& first, bool created);

// What a look at a file's notes found.
enum class Recovery {
    Done,          // nothing left to do (records taken back where due)
    FileRemoved,   // the file was a dead row's and is gone: open it again
    Unresolved,    // a note could not be judged (LastUnresolvedRowNote)
};

// The notes of the file at `path` that `fd` holds exclusively, as above.
Recovery RecoverFile(const std::string& path, int fd);

// Whether the file's folder holds a note of the file that is not this
// program's own (a look at the folder only).
bool HasOtherNotes(const std::string& path);

// The file at `path` is not there: the notes of it that no running program
// holds describe records that went with it (a file a dead row made, whose
// making a power cut undid), and go.
void ForgetNotesOfMissingFile(const std::string& path);

// Whether the note of the file at `path` (as the writer opens it) fits
// within the system's limit on a path: the file's folder, "/", ".qvrow.",
// its name cut to 100 bytes, "." and 16 hex digits, at most PATH_MAX - 1
// = 4,095 bytes. The limit of each kind of file is stated once, at
// EdiPathFits (bEdiWriters.h).
bool NoteFits(const std::string& path);

// The note and the reason (in the user's words) of the last Unresolved.
std::string LastUnresolvedRowNote();
std::string LastUnresolvedReason();

// The table of the runs.
inline constexpr const char* kMarkTable = "EdiRowMarks";

} // namespace rownotes

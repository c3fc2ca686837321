// Notes that let any desk take the records of a row that never committed
// back out of an EDI file, after the program that wrote them was ended
// without its own take-back: killed outright, crashed, or cut off by a power
// failure.
//
// A row of a write run appends its records before its transaction commits
// (bFileIO.h: the row holds each file until its commit or take-back). While
// the program lives, a rollback takes the records back itself. For the
// program that dies inside the row:
//   * Before the row's first record goes into a file, a note beside the
//     file is made durable (written and fdatasync'd; a new note's folder
//     fsync'd too): the row (the program's run id and the row's number),
//     the file (device, inode, name), where the row's records begin in it
//     (its length before them), and the row's first record there (length,
//     a hash and its first bytes). Only then is the record written.
//   * The note is ".qvrow.<file name>.<16 hex digits>" in the file's folder.
//     The program keeps it open and locked (flock) while it lives and reuses
//     it for its later rows' appends to that file, so a note always
//     describes the last row of its program that appended there. A row that
//     is taken back empties its notes before it lets its files go. At the
//     end of a run the program deletes its notes.
//   * Before the COMMIT, each file the row appended to is synced
//     (fdatasync; a file the row made, its folder too), and the program's
//     mark in the table EdiRowMarks (its run id, and the number of its last
//     committed row) is set to the row inside the row's transaction. Rows
//     commit in order and a row taken back empties its notes before the
//     next row begins, so a note names a committed row exactly when the
//     mark's number is not below the note's; and a committed row's records
//     are on the disk before the mark is.
//   * Every opener that holds a file exclusively (the writers and the
//     delivery-slip hand-over, under the file's hold) first looks at the
//     notes of that file. A note that is locked belongs to a running program
//     and is left alone. Otherwise its program is gone: when the row's mark
//     is in the database the row committed and its records stay; when not,
//     the file is cut back to where the row's records begin (only while the
//     bytes there are still the row's first record, or the part of it that a
//     crash cut short), and a file the row made that is empty then is
//     removed. The note is deleted after.
//   * A note whose check line is missing or wrong was never completed, and
//     no record follows a note that was not: it describes nothing and is
//     deleted. A note that cannot be read (no access, a failing disk, a
//     format not known) or whose row the database cannot be asked about is
//     not guessed at: the open fails with EBADMSG and the opener names the
//     note (LastUnreadableRowNote).
//   * A mark must outlive every note that names its rows: the mark of a run
//     is deleted only after its notes are deleted and that is durable.
//     The mark of a program that died stays; it is a few bytes.
#pragma once

#include <string>
#include <sys/stat.h>

namespace rownotes {

// A new row of this program begins (numbered from 1 in each program).
void BeginRow();

// Before the row's first record goes into a file: the file's note now
// describes the row's records there, durably. `before` is the file's state
// before the record (the row holds the file), `record` the bytes about to
// be written, `created` whether the row's open made the file. False with
// errno set: the record must not be written then.
bool NoteFirstRecord(const std::string& path, const struct stat& before, const std::string& record, bool created);

// Inside the row's transaction, before its COMMIT: the program's mark set
// to the row. False after the database layer's box.
bool MarkRowCommitted();

// The row's records are taken back (and the cut is on the disk): its notes
// describe nothing any more. Before the row lets its files go.
void ClearRowNotes();

// The run is over: its notes are deleted (durably), then its marks.
// Nothing is shown; a mark that cannot be deleted stays.
void FinishRun();

// The same when the program ends on a request: notes deleted, marks left
// (the database is not waited for then).
void DropNotesAtEnd();

// What a look at a file's notes found.
enum class Recovery {
    Done,          // nothing left to do (records taken back where due)
    FileRemoved,   // the file was a dead row's and is gone: open it again
    Unreadable,    // a note could not be resolved (LastUnreadableRowNote)
};

// The notes of the file at `path` that `fd` holds exclusively, as above.
// A file found just as this program last let it go (FileLetGo) is not
// looked at again: nobody has appended to it since.
Recovery RecoverFile(const std::string& path, int fd);

// This program lets go of a file it held exclusively, in this state.
void FileLetGo(const std::string& path, const struct stat& st);

// Whether the file's folder holds a note of the file that is not this
// program's own (a look at the folder only).
bool HasOtherNotes(const std::string& path);

// The note and the reason of the last Unreadable.
std::string LastUnreadableRowNote();
std::string LastUnreadableReason();

// The table of the marks.
inline constexpr const char* kMarkTable = "EdiRowMarks";

} // namespace rownotes

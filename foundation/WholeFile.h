// Writing a file that a reader sees whole or not at all: the bytes go to a
// new file beside the target (a name of its own, created exclusively), are
// flushed to the disk, and only then does that file take the target's name.
// A write that fails (a full disk, a folder taken away) leaves nothing
// behind: the old file, if any, stays as it was. The new name is on the
// disk (its folder synced) before the write counts as done.
//
// Three rules for the name:
//   Replace  the file of that name is replaced and keeps its mode; a name
//            that is a symbolic link replaces the file the link names, so
//            the link keeps pointing at it (a settings file kept elsewhere).
//            A new file gets the usual mode (0666 less the umask).
//   ReplaceName  whatever entry has the name is replaced by the new file: a
//            symbolic link there is replaced itself, never written through
//            (a file of our own in a folder others may write). The usual
//            mode.
//   NewName  the file takes the name only while no directory entry has it:
//            a file, a folder or a symbolic link (dangling or not) under the
//            name fails the write with EEXIST and is left as it is; nothing
//            is ever written through a link. The usual mode, so the other
//            desks can read the file. Two writers racing for one name never
//            both get it.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

enum class WholeFileRule : std::uint8_t { Replace, ReplaceName, NewName };

// 0 on success, else the errno value of the step that failed (EEXIST: the
// name is taken, under NewName). The target's folder must exist.
int WriteWholeFile(const std::string& path, std::string_view bytes, WholeFileRule rule);

// Writes every byte through the descriptor, retrying short and interrupted
// writes; false with errno set when the system refuses (EIO for a write that
// makes no progress).
bool WriteAllBytes(int fd, std::string_view bytes);

// The folder part of a path: "." for a bare name, "/" for a name at the root.
std::string FolderOfPath(const std::string& path);
// The name part of a path: what follows its last "/".
std::string NameOfPath(const std::string& path);

// `digits` random lowercase hex digits (an even number), from the system's
// random source: the part of a name no other program or run picks, and a
// secret no one can guess.
std::string RandomHexDigits(std::size_t digits);

// Makes what happened to the folder's entries (a file made, renamed or
// deleted in it) durable; false with errno set when that failed.
bool SyncFolder(const std::string& folder);

// Fills `out` (its size says how many bytes) with the file's bytes from
// `offset` on, retrying short and interrupted reads; false when the file
// ends before or the read fails.
bool ReadBytesAt(int fd, long long offset, std::string& out);

// Whether a directory entry of any kind (a dangling link included) has the
// name.
bool DirectoryEntryExists(const std::string& path);

// A file as the system tells files apart, whatever its names: its device
// and inode. Ordered, so a set holds each file once.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    friend auto operator<=>(const FileId&, const FileId&) = default;
};
inline FileId FileIdOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }
// Whether two looks (the fstat of a held file, the lstat of a name) saw
// one file.
inline bool SameFile(const struct stat& a, const struct stat& b) { return FileIdOf(a) == FileIdOf(b); }

// ---- Changes to the disk, in one place ----------------------------------------
//
// The files whose state after a crash matters (the EDI files, the notes of
// their rows, the hand-over's files) change on the disk only through these,
// WriteAllBytes, SyncFolder and WriteWholeFile: the calls that make, write,
// cut, sync, rename or delete. So a test can record every change and every
// sync in order and build each state a power cut could leave behind.

// open(2) of a file that must not exist yet (O_CREAT | O_EXCL, mode 0666
// less the umask) with the flags given; -1 with errno set.
int CreateNewFile(const std::string& path, int flags);
// mkostemp(3) with O_CLOEXEC: the template's Xs replaced by the name made.
int CreateTempFile(std::string& pathTemplate);
// ftruncate(2), retried when interrupted.
bool CutFile(int fd, long long length);
// fdatasync(2): the file's bytes and length are on the disk.
bool SyncFile(int fd);
// rename(2); with `replace` false an entry under `to` fails it (EEXIST).
bool RenameEntry(const std::string& from, const std::string& to, bool replace = true);
// unlink(2).
bool RemoveEntry(const std::string& path);
// The name removed while it names the file held through `fd` and that file
// is empty, and the removal synced: a file an open made and nothing went
// into goes again, never one put under the name meanwhile. False when
// nothing was removed or the folder's sync failed (errno set then).
bool RemoveEmptyFile(int fd, const std::string& path);

// One change as a test's recorder sees it, after it was made.
struct DiskChange {
    enum class Kind { Create, Write, Cut, Sync, SyncFolder, Rename, Remove };
    Kind kind = Kind::Write;
    std::string path;             // Create, Rename (from), Remove; SyncFolder: the folder
    std::string to;               // Rename
    unsigned long long inode = 0; // Create, Write, Cut, Sync
    long long offset = 0;         // Write: where the bytes went; Cut: the new length
    std::string bytes;            // Write
};

// Tests only: the recorder is called with nullptr right before each change
// (so the test can look at what else stands then, the database say) and
// with the change once it is made; empty: nothing is recorded.
void SetDiskRecorderForTest(std::function<void(const DiskChange*)> recorder);

// Tests only: while set, the bytes of every file written go to this device
// (such as /dev/full, which refuses them as a full disk does) in place of
// the new file beside the target; "" ends it.
void SetWholeFileSinkForTest(const std::string& device);

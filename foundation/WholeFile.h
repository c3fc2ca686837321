// Writing a file that a reader sees whole or not at all: the bytes go to a
// new file beside the target (a name of its own, created exclusively), are
// flushed to the disk, and only then does that file take the target's name.
// A write that fails (a full disk, a folder taken away) leaves nothing
// behind: the old file, if any, stays as it was.
//
// Two rules for the name:
//   Replace  the file of that name is replaced and keeps its mode; a name
//            that is a symbolic link replaces the file the link names, so
//            the link keeps pointing at it (a settings file kept elsewhere).
//            A new file gets the usual mode (0666 less the umask).
//   NewName  the file takes the name only while no directory entry has it:
//            a file, a folder or a symbolic link (dangling or not) under the
//            name fails the write with EEXIST and is left as it is; nothing
//            is ever written through a link. The usual mode, so the other
//            desks can read the file. Two writers racing for one name never
//            both get it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class WholeFileRule : std::uint8_t { Replace, NewName };

// 0 on success, else the errno value of the step that failed (EEXIST: the
// name is taken, under NewName). The target's folder must exist.
int WriteWholeFile(const std::string& path, std::string_view bytes, WholeFileRule rule);

// Writes every byte through the descriptor, retrying short and interrupted
// writes; false with errno set when the system refuses (EIO for a write that
// makes no progress).
bool WriteAllBytes(int fd, std::string_view bytes);

// The folder part of a path: "." for a bare name, "/" for a name at the root.
std::string FolderOfPath(const std::string& path);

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

// Tests only: while set, the bytes of every file written go to this device
// (such as /dev/full, which refuses them as a full disk does) in place of
// the new file beside the target; "" ends it.
void SetWholeFileSinkForTest(const std::string& device);

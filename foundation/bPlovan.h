// Small services the programs need from the system: the settings file,
// the registry stand-in, starting another program and waiting for it, the
// date and time texts, and turning possibly-null database values into text.
#pragma once

#include "Variant.h"

#include <cstdint>
#include <ctime>
#include <sys/types.h>
#include <optional>
#include <functional>
#include <string>
#include <vector>

// ---- Settings file (PLOVAN.INI): Shift-JIS private-profile files ----

// [section] key of the file, at most 255 Shift-JIS bytes; "" when missing or
// empty. Names are used as given. A file that exists but cannot be read is
// reported with ShowErrMsg titled "設定値ﾌｧｲﾙ読み込みエラー" and gives "".
std::string GetIniString(const std::string& file, const std::string& section,
                         const std::string& key);
// [section] key (names trimmed of blanks), at most 127 Shift-JIS bytes, never
// ending in half a double-byte character. An empty or missing value gives
// `defaultValue`. Shows nothing.
std::string GetIniValue(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& defaultValue = {});
// Writes [section] key=value (all four trimmed of blanks), creating the file,
// section or key as needed. Non-zero on success, 0 on failure; shows nothing.
std::int16_t PutIniValue(const std::string& file, const std::string& section,
                         const std::string& key, const std::string& value);

// ---- Registry stand-in ----

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// Folder of the system-wide settings: $QV_SYSTEM_DIR, else /etc/qvdesk.
std::string SystemSettingsDir();
// The registry stand-in: registry.ini in SystemSettingsDir(). Its sections
// are "<root>\<sub-key path>" (root as HKEY_LOCAL_MACHINE etc.), its keys the
// value names. A value "dword:0000001a" is a double word, one starting with
// "hex:" or "hex(" another type, anything else a text.
std::string RegistryFilePath();
// Reads a value. True with the text in `value` for a text value; a double
// word gives "&h" and its hexadecimal digits; other types leave `value` as
// it was. False with `value` = "" when the key or value is missing, the
// text does not fit 1024 bytes with its terminator, or the file cannot be
// read. Shows nothing.
bool GetRegValue(RegRoot root, const std::string& subKey, const std::string& valueName,
                 std::string& value);

// ---- Starting a program ----

// The command line as shown to the user: every part in double quotes,
// separated by one blank.
std::string ShellCommandLine(const std::string& program, const std::vector<std::string>& args);

// A change the keeping process (StartKeptAndWait with `keep`, a folder's
// descriptor) makes in that folder once the program runs and before it
// tells this program so: the entry `name` is removed, or replaced by the
// entry `replacement` when one is given, and the folder synced. Made by the
// keeper, it goes with the start whatever becomes of this program
// meanwhile: a program killed between the keeper's start and the
// program's own start leaves no state that says the program never ran.
struct KeptFolderChange {
    std::string name;          // "" for no change
    std::string replacement;
};

// Starts `program` (a path; a bare name is looked up in PATH) with exactly
// the arguments given, no shell involved, and waits without a time limit for
// it to end. A failed start shows ShowErrMsg titled "エラー" with the detail
// line ShellCommandLine(...) + " 実行エラー". The run-time error is cleared
// in every case; the exit code is not read. The program gets this
// program's environment without QV_DB_PASSWORD. `started`, when given, is
// called once the program runs, before the wait.
void ShellAndWait(const std::string& program, const std::vector<std::string>& args = {},
                  const std::function<void()>& started = {});

// What a start through a keeping process came to.
struct KeptStart {
    int startErr = 0;    // 0 once the program ran, else why it could not start
    int changeErr = 0;   // the errno of the change in the kept folder, once the program ran; untold
                         // (below), that of this program's own sync of the kept folder
    // False when the keeper went without a word (it was killed) after it
    // made the program's process: whether the program runs, and whether the
    // change was made, cannot be told. One killed before is a start that
    // failed.
    bool told = true;
};

// As ShellAndWait, but the program is started by a small process of this
// program's that keeps `keep` (a close-on-exec descriptor holding a lock,
// say) open, and nothing else of it, for exactly as long as the program
// runs: also when this program is killed meanwhile, and never in whatever
// the program leaves running. `program` must be a path with a "/". Once
// the program runs, the keeper makes `change` in the folder `keep` is, if
// one is given, and only then tells this program. A keeper killed before
// it told, after it made the program's process, may have made the change
// without its sync: this program syncs that folder itself right then. A
// keeper killed while the program runs leaves the program to this
// program, which waits for it holding `keep`, so `keep` is held as long as
// the program runs all the same. Shows nothing: the caller tells what went wrong once it has let go
// of what it holds.
KeptStart StartKeptAndWait(const std::string& program, const std::vector<std::string>& args,
                           const std::function<void()>& started, int keep, const KeptFolderChange& change = {});

// The box of a start that failed with `err`, as ShellAndWait shows it.
void ShowFailedStart(const std::string& program, const std::vector<std::string>& args, int err);

// Tests only: called in this program right after the keeping process was
// made, before the program is known to run (a test ends this program there).
void SetKeeperMadeHookForTest(std::function<void()> hook);
// Tests only: the keeping process writes KeeperStepForTest to `said` at
// each of its steps and waits for one byte from `go` before it goes on (a
// test kills it there, say). Both close-on-exec; -1 for none.
struct KeeperStepForTest {
    char step;     // 'm' made, 'f' the program's process made (before its exec),
                   // 'r' the program runs, 'u' the change in the kept folder made (before its sync),
                   // 'c' after its sync (before the report)
    pid_t keeper;
};
void SetKeeperStepsForTest(int said, int go);
// Tests only: the kept folder is synced after its change (by the keeping
// process, or by this program when the keeper was killed before it told)
// with `sync` instead of fsync (nullptr: fsync again). It runs in the
// keeper too, a fork of this program: async-signal-safe calls only.
void SetKeeperFolderSyncForTest(int (*sync)(int folder));

// ---- Date and time texts ----

// Today as "YY/MM/DD" and the time as "HH:MM:SS" (24-hour), zero-padded.
std::string TodayString();
std::string NowTimeString();
// One reading of the clock as printed pages show when they were printed:
// "YYYY/MM/DD" and "HH:MM:SS" (24-hour), zero-padded. Taking both from the
// same reading keeps a job begun at midnight from pairing one day's date
// with the next day's time.
std::string FullDateString(const std::tm& time);
std::string TimeString(const std::tm& time);
// The local time these read: the system clock, or the time a test set.
std::tm CurrentLocalTime();
// Fixes the clock for tests; nullopt returns to the system clock.
void SetClockForTest(std::optional<std::tm> time);

// ---- Possibly-null values as text ----

// "" for Null, else the text without leading and trailing blanks.
std::string NzTrim(const Variant& value);
// "" for Null, else the text without trailing blanks.
std::string NzRTrim(const Variant& value);
// "0" for Null, else the number the text starts with in its shortest form
// (" 12abc" -> "12", "1,000" -> "1", "1.50" -> "1.5", "" -> "0").
std::string NzNumStr(const Variant& value);

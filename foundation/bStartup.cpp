/*
 * Works out the running program's identifier and folder, keeps one copy of each program per user
 * with a file lock, and finds the settings and database folders. ProgramId and ProgramDir come
 * from the executable's path unless an override has been set. FindSettingsDir must run before
 * FindDBDir, because FindDBDir reads PLOVAN.INI through SettingsFilePath, which is built from
 * SettingsDir. Each lock taken stays open in a process-wide map until ReleaseInstanceLock closes
 * it.
 */
#include "bStartup.h"

#include "bPlovan.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

CompanyRec CompanyInfo;
std::string SettingsDir;
std::string DBDir;

void InitCompanyInfo(CompanyRec& rec) { rec = CompanyRec{}; }

std::string SettingsFilePath() { return SettingsDir + "/" + kSettingsFileName; }

// ---- the program ------------------------------------------------------------

namespace {

// The optional is a function-local static, so it exists before its first use whatever the order of
// static initialisation.
std::optional<std::string>& programIdOverride()
{
    static std::optional<std::string> id;
    return id;
}

std::optional<std::string>& programDirOverride()
{
    static std::optional<std::string> dir;
    return dir;
}

std::string upperAscii(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

fs::path executablePath()
{
    std::error_code ec;
    // When the link cannot be read, the path is empty. ProgramId then gives "", and ProgramDir
    // gives "".
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

std::string withoutTrailingSlashes(std::string path)
{
    // A lone "/" is kept: "/opt/qv//" becomes "/opt/qv", and "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool fileIsThere(const std::string& dir, const char* name)
{
    std::error_code ec;
    // An empty folder is looked up as the root folder.
    return fs::is_regular_file(fs::path(dir.empty() ? "/" : dir) / name, ec);
}

bool isBlank(const std::string& s)
{
    // Only spaces and tabs count, so an empty string is blank too.
    return s.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

std::string ProgramId()
{
    if (programIdOverride())
        return *programIdOverride();
    // For example, "/opt/qv/qv040101" gives "QV040101".
    return upperAscii(executablePath().stem().string());
}

void SetProgramId(const std::string& id)
{
    if (id.empty())
        programIdOverride().reset();
    else
        programIdOverride() = upperAscii(id);
}

std::string ProgramDir()
{
    if (programDirOverride())
        return withoutTrailingSlashes(*programDirOverride());
    return withoutTrailingSlashes(executablePath().parent_path().string());
}

void SetProgramDirForTest(std::optional<std::string> dir) { programDirOverride() = std::move(dir); }

std::string GetWindowsDir() { return withoutTrailingSlashes(SystemSettingsDir()); }

// ---- the single-copy rule ---------------------------------------------------------

namespace {

// Open lock files of this process by program identifier. The lock is an
// open-file-description lock: it belongs to this descriptor, is never
// inherited by programs we start (close-on-exec), and goes when the
// process ends, however it ends.
std::map<std::string, int>& heldLocks()
{
    static std::map<std::string, int> locks;
    return locks;
}

// Only letters, digits, "_" and "-" reach the file name.
std::string lockKey(const std::string& programId)
{
    // For example, "qv04.01" gives "QV04_01". Ids that differ only in the replaced characters
    // share one lock.
    std::string key = upperAscii(programId);
    for (char& c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            c = '_';
    return key.empty() ? std::string("_") : key;
}

} // namespace

std::string InstanceLockPath(const std::string& programId)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && fs::is_directory(runtime))
        return withoutTrailingSlashes(runtime) + "/qvdesk-" + lockKey(programId) + ".lock";
    return "/tmp/qvdesk-" + std::to_string(::getuid()) + "-" + lockKey(programId) + ".lock";
}

bool AcquireInstanceLock(const std::string& programId)
{
    const std::string key = lockKey(programId);
    if (heldLocks().count(key))
        return true;

    const std::string path = InstanceLockPath(programId);
    // O_NOFOLLOW makes the open fail on a symbolic link at the path, and that failure lets the
    // program run.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;   // cannot tell whether another copy runs: do not stop the program
    struct stat st {};
    // The file is used only when it is a regular file owned by this user.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        // Somebody else's file in a shared folder must not keep us from running.
        ::close(fd);
        return true;
    }

    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // The lock covers one byte at offset 0, so the file's contents never matter.
    lock.l_len = 1;
    // F_OFD_SETLK does not wait. Only EACCES or EAGAIN mean that another process holds the lock;
    // any other error lets the program run.
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EACCES || err == EAGAIN)
            return false;
        return true;
    }
    // The descriptor must stay open, because closing it would drop the lock.
    heldLocks()[key] = fd;
    return true;
}

void ReleaseInstanceLock(const std::string& programId)
{
    auto it = heldLocks().find(lockKey(programId));
    if (it == heldLocks().end())
        return;
    ::close(it->second);
    heldLocks().erase(it);
}

// ---- settings and database folders ----------------------------------------------------

std::string StripOneTrailingSeparator(const std::string& path)
{
    // Only one separator is removed: "a//" gives "a/".
    if (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        return path.substr(0, path.size() - 1);
    return path;
}

bool FindSettingsDir()
{
    SettingsDir = ProgramDir();
    // SettingsDir keeps the fallback folder even when that folder lacks the file too.
    if (!fileIsThere(SettingsDir, kSettingsFileName))
        SettingsDir = GetWindowsDir();
    return fileIsThere(SettingsDir, kSettingsFileName);
}

bool FindDBDir()
{
    const std::string programDir = ProgramDir();
    // A database in the program folder wins without reading PLOVAN.INI.
    if (fileIsThere(programDir, kDatabaseFileName)) {
        DBDir = programDir;
        return true;
    }
    const std::string ini = SettingsFilePath();
    DBDir = StripOneTrailingSeparator(GetIniString(ini, "PATH", "DBPATH_181"));
    // DBPATH_181 is kept only when its folder holds the database. DBPATH is taken unchecked, and
    // any non-blank value gives true.
    if (isBlank(DBDir) || !fileIsThere(DBDir, kDatabaseFileName))
        DBDir = StripOneTrailingSeparator(GetIniString(ini, "PATH", "DBPATH"));
    return !isBlank(DBDir);
}

/*
 * Wraps each system call that makes, writes, cuts, syncs, renames or removes a file. When a test
 * recorder is set, it is called with nullptr just before the call and with a DiskChange once the
 * call succeeds, and errno is left as the call set it. WriteWholeFile builds on these wrappers. It
 * settles the target name by rule and creates a hidden temporary file beside it with mkostemp.
 * fillFile writes the bytes, syncs them and sets the mode; the file then takes the name by rename
 * or through placeUnderNewName. On failure the temporary is removed, and on success the folder is
 * synced last.
 */
#include "WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Empty until SetDiskRecorderForTest sets it; every caller of changed checks it first, so without
// a recorder no DiskChange is built.
std::function<void(const DiskChange*)>& recorder()
{
    static std::function<void(const DiskChange*)> r;
    return r;
}

void aboutToChange()
{
    if (recorder())
        recorder()(nullptr);
}

unsigned long long inodeOf(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

void changed(DiskChange::Kind kind, unsigned long long inode, const std::string& path = {}, long long offset = 0,
             std::string_view bytes = {}, const std::string& to = {})
{
    // A recorder may make calls of its own, so errno is restored to what the recorded system call
    // left for its caller.
    const int saved = errno;
    DiskChange c;
    c.kind = kind;
    c.inode = inode;
    c.path = path;
    c.offset = offset;
    c.bytes = std::string(bytes);
    c.to = to;
    recorder()(&c);
    errno = saved;
}

std::string& testSink()
{
    static std::string device;
    return device;
}

mode_t newFileMode()
{
    // The umask can only be read by setting it, so it is set to 0 and put back at once; with a
    // mask of 022 the mode is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The bytes into the new file `fd` (or the test's device), flushed.
int fillFile(int fd, std::string_view bytes, mode_t mode)
{
    int target = fd;
    if (!testSink().empty()) {
        target = ::open(testSink().c_str(), O_WRONLY | O_CLOEXEC);
        if (target < 0)
            return errno;
    }
    int err = 0;
    // The file's own descriptor is synced through SyncFile so that the recorder sees a Sync, while
    // a test device gets a plain fsync; the errno of the first failing step is kept.
    if (!WriteAllBytes(target, bytes) || (target == fd ? !SyncFile(target) : ::fsync(target) != 0))
        err = errno;
    if (target != fd)
        ::close(target);
    // The mode is set after the bytes are flushed, so the file has its final mode before it takes
    // the name.
    if (err == 0 && ::fchmod(fd, mode) != 0)
        err = errno;
    return err;
}

// `temp` takes the name `path` only while no entry has it. A file system
// without that kind of rename (NFS) gets a hard link, which refuses a taken
// name just as well.
int placeUnderNewName(const std::string& temp, const std::string& path)
{
    if (RenameEntry(temp, path, false))
        return 0;
    // Only these errors select the link fallback; EEXIST for a taken name is returned as it is.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    if (::link(temp.c_str(), path.c_str()) != 0)
        return errno;
    RemoveEntry(temp);
    return 0;
}

} // namespace

bool WriteAllBytes(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        aboutToChange();
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        if (recorder())
            changed(DiskChange::Kind::Write, inodeOf(fd), {}, static_cast<long long>(::lseek(fd, 0, SEEK_CUR)) - n,
                    bytes.substr(done, static_cast<std::size_t>(n)));
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int CreateNewFile(const std::string& path, int flags)
{
    aboutToChange();
    const int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 && recorder())
        changed(DiskChange::Kind::Create, inodeOf(fd), path);
    return fd;
}

int CreateTempFile(std::string& pathTemplate)
{
    aboutToChange();
    const int fd = ::mkostemp(pathTemplate.data(), O_CLOEXEC);
    if (fd >= 0 && recorder())
        changed(DiskChange::Kind::Create, inodeOf(fd), pathTemplate);
    return fd;
}

bool CutFile(int fd, long long length)
{
    aboutToChange();
    int rc;
    while ((rc = ::ftruncate(fd, static_cast<off_t>(length))) != 0 && errno == EINTR) {
    }
    if (rc == 0 && recorder())
        changed(DiskChange::Kind::Cut, inodeOf(fd), {}, length);
    return rc == 0;
}

bool SyncFile(int fd)
{
    aboutToChange();
    const bool ok = ::fdatasync(fd) == 0;
    if (ok && recorder())
        changed(DiskChange::Kind::Sync, inodeOf(fd));
    return ok;
}

bool RenameEntry(const std::string& from, const std::string& to, bool replace)
{
    aboutToChange();
    const bool ok = replace ? ::rename(from.c_str(), to.c_str()) == 0
                            : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
    if (ok && recorder())
        changed(DiskChange::Kind::Rename, 0, from, 0, {}, to);
    return ok;
}

bool RemoveEntry(const std::string& path)
{
    aboutToChange();
    const bool ok = ::unlink(path.c_str()) == 0;
    if (ok && recorder())
        changed(DiskChange::Kind::Remove, 0, path);
    return ok;
}

bool RemoveEmptyFile(int fd, const std::string& path)
{
    struct stat held {}, named {};
    // lstat does not follow a link, so a link or another file put under the name since the open
    // does not match, and a file that got any bytes is kept.
    if (::fstat(fd, &held) != 0 || held.st_size != 0 || ::lstat(path.c_str(), &named) != 0
        || !SameFile(held, named))
        return false;
    return RemoveEntry(path) && SyncFolder(FolderOfPath(path));
}

void SetDiskRecorderForTest(std::function<void(const DiskChange*)> r) { recorder() = std::move(r); }

std::string FolderOfPath(const std::string& path)
{
    // a.txt gives ., /a gives / and x/y/z gives x/y.
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOfPath(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomHexDigits(std::size_t digits)
{
    // Each byte gives two hex digits, so an odd count is rounded down: 5 gives 4 digits.
    std::string bytes(digits / 2, '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + have, bytes.size() - have, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    // Any bytes getrandom did not give come from std::random_device, one byte from each draw.
    if (have < bytes.size()) {
        std::random_device rd;
        for (; have < bytes.size(); ++have)
            bytes[have] = static_cast<char>(rd());
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    aboutToChange();
    const bool ok = ::fsync(fd) == 0;
    // errno is saved before the close, so the error of a failing fsync reaches the caller.
    const int err = errno;
    ::close(fd);
    if (ok && recorder())
        changed(DiskChange::Kind::SyncFolder, 0, folder);
    errno = err;
    return ok;
}

bool ReadBytesAt(int fd, long long offset, std::string& out)
{
    std::size_t have = 0;
    while (have < out.size()) {
        // pread leaves the descriptor's offset unmoved; a return of 0 means the file ended before
        // out was full.
        const ssize_t got =
            ::pread(fd, out.data() + have, out.size() - have, static_cast<off_t>(offset + static_cast<long long>(have)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        have += static_cast<std::size_t>(got);
    }
    return true;
}

bool DirectoryEntryExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

int WriteWholeFile(const std::string& path, std::string_view bytes, WholeFileRule rule)
{
    namespace fs = std::filesystem;
    if (path.empty())
        return ENOENT;
    fs::path target(path);
    mode_t mode = newFileMode();
    if (rule == WholeFileRule::Replace) {
        std::error_code ec;
        // Replacing a symbolic link would cut it off from the file it names.
        if (fs::is_symlink(target, ec)) {
            // weakly_canonical follows the link; if it fails, target stays the name as given.
            const fs::path resolved = fs::weakly_canonical(target, ec);
            if (!ec)
                target = resolved;
        }
        struct stat st {};
        // stat follows links, so an existing target's permission bits carry over; only a missing
        // file keeps the usual mode.
        if (::stat(target.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                return EISDIR;
            mode = st.st_mode & 07777;
        } else if (errno != ENOENT) {
            return errno;
        }
    } else if (rule == WholeFileRule::NewName && DirectoryEntryExists(path)) {
        return EEXIST; // spares writing a file that cannot take the name
    }

    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string name = ".";
    name += target.filename().string();
    // The temporary file lies in the target's folder, so the rename never crosses file systems;
    // for /data/out.csv the template is /data/.out.csv.XXXXXX.
    std::string temp = (dir / (name + ".XXXXXX")).string();
    const int fd = CreateTempFile(temp);
    if (fd < 0)
        return errno;
    int err = fillFile(fd, bytes, mode);
    // A failing close also counts, because it can report a write error, unless an earlier error is
    // already kept.
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0) {
        if (rule == WholeFileRule::NewName)
            err = placeUnderNewName(temp, target.string());
        else
            err = RenameEntry(temp, target.string()) ? 0 : errno;
    }
    if (err != 0) {
        // The temporary file is removed on any failure; the target was never renamed over, so it
        // is left as it was.
        RemoveEntry(temp);
        return err;
    }
    // Success is reported only once the folder that holds the new name is synced.
    return SyncFolder(dir.string()) ? 0 : errno;
}

void SetWholeFileSinkForTest(const std::string& device)
{
    testSink() = device;
}

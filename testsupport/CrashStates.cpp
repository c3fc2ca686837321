/*
 * Records the disk changes made under a set of root folders and replays them into every state a
 * power cut could leave. Start notes each root file by path and inode, hard-links it into the
 * stash and copies the database. Each change then reaches record, either through the test disk
 * recorder or through Made. record keeps the changes that touch the roots and takes a database
 * copy after each one. ForEachState replays the steps up to each point, branching over what was
 * not yet synced, and hands each distinct state to a visitor. Restore writes one state back;
 * CheckInChild runs a check in a forked process.
 */
#include "CrashStates.h"

#include "TempDir.h"
#include "WholeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// One recorded change: path and to for names, inode, and offset with bytes for a write. For a Cut,
// offset alone is the new length, and for a Mark, path holds the mark's text. dbBefore and dbAfter
// index the database copies taken around the change.
struct CrashTrace::Step {
    enum class Kind { Create, Write, Cut, Sync, SyncFolder, Rename, Remove, Mark };
    Kind kind = Kind::Mark;
    std::string path;
    std::string to;
    unsigned long long inode = 0;
    long long offset = 0;
    std::string bytes;
    int dbBefore = -1;   // the database copy right before the change
    int dbAfter = -1;    // and right after it
};

namespace {

std::string folderOf(const std::string& path) { return FolderOfPath(path); }

// The stash keeps one hard link per inode, so a file removed or replaced during the run keeps its
// inode alive and Restore can link it back; inode 42 becomes stash + "/ino-42".
std::string stashName(const std::string& stash, unsigned long long inode)
{
    return stash + "/ino-" + std::to_string(inode);
}

// Inode, size, modification time and change-time nanoseconds joined into one string, or "-" for a
// missing file; copyDatabase compares these to skip a copy when neither the database nor its
// journal looks changed.
std::string signatureOf(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return "-";
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "."
           + std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ctim.tv_nsec);
}

// A Cut truncates or zero-extends to offset; a write past the end pads with zeros first, so "ab"
// written at offset 5 into a 3-byte file gives 7 bytes with zeros at 3 and 4.
void applyToBytes(std::string& bytes, const CrashTrace::Step& s)
{
    using K = CrashTrace::Step::Kind;
    if (s.kind == K::Cut) {
        bytes.resize(static_cast<std::size_t>(s.offset), '\0');
        return;
    }
    const std::size_t at = static_cast<std::size_t>(s.offset);
    if (bytes.size() < at + s.bytes.size())
        bytes.resize(at + s.bytes.size(), '\0');
    bytes.replace(at, s.bytes.size(), s.bytes);
}

// Only Create, Rename and Remove change the name table; writes, cuts, syncs and marks leave it as
// it is.
void applyToNames(std::map<std::string, unsigned long long>& names, const CrashTrace::Step& s)
{
    using K = CrashTrace::Step::Kind;
    switch (s.kind) {
    case K::Create:
        names[s.path] = s.inode;
        break;
    case K::Rename: {
        const auto it = names.find(s.path);
        if (it == names.end())
            break;   // the name it took was lost itself
        const unsigned long long inode = it->second;
        names.erase(it);
        names[s.to] = inode;
        break;
    }
    case K::Remove:
        names.erase(s.path);
        break;
    default:
        break;
    }
}

} // namespace

// Steps are held through a pointer because Step is only declared in the header. The stash is made
// here because Start links into it.
CrashTrace::CrashTrace(std::vector<std::string> roots, std::string database, std::string stash)
    : roots_(std::move(roots)), database_(std::move(database)), stash_(std::move(stash)), steps_(new std::vector<Step>)
{
    fs::create_directories(stash_);
}

// Uninstalls the recorder first when still recording, so the recorder's captured this never
// outlives the trace.
CrashTrace::~CrashTrace()
{
    if (recording_)
        Stop();
    delete steps_;
}

// Returns the index of a stash copy matching the database now, or -1 with no database. Only the
// last copy is compared: if the signatures still match it is reused, otherwise db-N is written
// with N the number of copies so far. The journal is copied only when it exists, and copy errors
// land in ec instead of throwing.
int CrashTrace::copyDatabase()
{
    if (database_.empty())
        return -1;
    const std::string signature = signatureOf(database_) + "|" + signatureOf(database_ + "-journal");
    if (lastDb_ >= 0 && dbSignatures_[static_cast<std::size_t>(lastDb_)] == signature)
        return lastDb_;
    const int n = static_cast<int>(dbSignatures_.size());
    const std::string copy = stash_ + "/db-" + std::to_string(n);
    std::error_code ec;
    fs::copy_file(database_, copy, fs::copy_options::overwrite_existing, ec);
    if (fs::exists(database_ + "-journal"))
        fs::copy_file(database_ + "-journal", copy + "-journal", fs::copy_options::overwrite_existing, ec);
    dbSignatures_.push_back(signature);
    lastDb_ = n;
    return n;
}

// Every regular file under the roots is noted, symlinks skipped. Paths sharing an inode share one
// bytes entry, and known_ makes each inode's stash link only once.
void CrashTrace::Start()
{
    for (const std::string& root : roots_) {
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (e.is_symlink() || !e.is_regular_file())
                continue;
            const std::string path = e.path().string();
            struct stat st {};
            if (stat(path.c_str(), &st) != 0)
                continue;
            const auto inode = static_cast<unsigned long long>(st.st_ino);
            initialNames_[path] = inode;
            initialBytes_[inode] = ReadFileBytes(path);
            if (known_.insert(inode).second)
                link(path.c_str(), stashName(stash_, inode).c_str());
        }
    }
    // Taken before recording starts, so point 0 has a copy to restore.
    copyDatabase();
    recording_ = true;
    SetDiskRecorderForTest([this](const DiskChange* c) { record(c); });
}

// The final copy becomes lastDb_, which ForEachState uses as the database after the last step.
void CrashTrace::Stop()
{
    SetDiskRecorderForTest({});
    recording_ = false;
    copyDatabase();
}

// Before and after name the same copy, and the mark's text appears in State::marks for every point
// past this step.
void CrashTrace::Mark(const std::string& what)
{
    Step s;
    s.kind = Step::Kind::Mark;
    s.path = what;
    s.dbBefore = s.dbAfter = copyDatabase();
    steps_->push_back(s);
}

void CrashTrace::Made(const DiskChange& change)
{
    if (recording_)
        record(&change);
}

std::size_t CrashTrace::Changes() const { return steps_->size(); }

std::map<std::string, std::string> CrashTrace::Initial() const
{
    std::map<std::string, std::string> files;
    for (const auto& [path, inode] : initialNames_)
        files[path] = initialBytes_.at(inode);
    return files;
}

// errno is saved and restored so recording leaves the recorded operation's errno unchanged. A null
// change means only the database may have changed: a fresh copy is taken and no step is added.
void CrashTrace::record(const void* change)
{
    const int saved = errno;
    const auto* c = static_cast<const DiskChange*>(change);
    if (!c) {
        copyDatabase();
        errno = saved;
        return;
    }
    // A path matches when it equals a root or starts with the root plus "/", so root "/a/b" does
    // not match "/a/bc".
    const auto underRoots = [this](const std::string& path) {
        for (const std::string& r : roots_)
            if (path.compare(0, r.size() + 1, r + "/") == 0 || path == r)
                return true;
        return false;
    };
    Step s;
    // dbBefore is the latest copy so far and dbAfter is taken after the change, so a step that
    // committed shows two different copies.
    s.dbBefore = lastDb_;
    bool keep = false;
    using DK = DiskChange::Kind;
    switch (c->kind) {
    case DK::Create:
        // A created file counts only under the roots, and its inode is then linked into the stash.
        // Later writes, cuts and syncs are kept only for known inodes, which are files present at
        // Start or created under the roots.
        keep = underRoots(c->path);
        if (keep && known_.insert(c->inode).second)
            link(c->path.c_str(), stashName(stash_, c->inode).c_str());
        s.kind = Step::Kind::Create;
        break;
    case DK::Write:
        s.kind = Step::Kind::Write;
        keep = known_.count(c->inode) > 0;
        break;
    case DK::Cut:
        s.kind = Step::Kind::Cut;
        keep = known_.count(c->inode) > 0;
        break;
    case DK::Sync:
        s.kind = Step::Kind::Sync;
        keep = known_.count(c->inode) > 0;
        break;
    case DK::SyncFolder:
        s.kind = Step::Kind::SyncFolder;
        // The folder's own path is tested with "/x" appended, which asks whether a file inside it
        // would lie under a root; a root folder therefore counts as well.
        keep = underRoots(c->path + "/x");
        break;
    case DK::Rename:
        s.kind = Step::Kind::Rename;
        // Kept when either side is under a root, so moves into and out of the roots are both
        // recorded.
        keep = underRoots(c->path) || underRoots(c->to);
        break;
    case DK::Remove:
        s.kind = Step::Kind::Remove;
        keep = underRoots(c->path);
        break;
    }
    if (keep) {
        s.path = c->path;
        s.to = c->to;
        s.inode = c->inode;
        s.offset = c->offset;
        s.bytes = c->bytes;
        s.dbAfter = copyDatabase();
        steps_->push_back(std::move(s));
    }
    errno = saved;
}

void CrashTrace::ForEachState(const std::function<void(const State&)>& visit) const
{
    using K = Step::Kind;
    std::set<std::string> seen;
    const std::vector<Step>& steps = *steps_;
    // The point runs up to steps.size() inclusive, so the final point has every change made.
    for (std::size_t point = 0; point <= steps.size(); ++point) {
        // What is on the disk for sure, and what may or may not be, after
        // the changes before the point.
        std::map<std::string, unsigned long long> names = initialNames_;
        std::map<unsigned long long, std::string> bytes = initialBytes_;
        std::map<std::string, std::vector<const Step*>> folderPending;
        std::map<unsigned long long, std::vector<const Step*>> filePending;
        std::set<std::string> marks;
        for (std::size_t i = 0; i < point; ++i) {
            const Step& s = steps[i];
            switch (s.kind) {
            case K::Create:
                // A new file gets empty bytes for sure, but its name waits in its folder's pending
                // list until a SyncFolder of exactly that folder path.
                bytes[s.inode] = "";
                folderPending[folderOf(s.path)].push_back(&s);
                break;
            case K::Rename:
            case K::Remove:
                // A rename is pending under its source folder only.
                folderPending[folderOf(s.path)].push_back(&s);
                break;
            case K::Write:
            case K::Cut:
                filePending[s.inode].push_back(&s);
                break;
            case K::Sync:
                // A sync makes all pending writes and cuts of that inode durable, in their
                // recorded order.
                for (const Step* p : filePending[s.inode])
                    applyToBytes(bytes[s.inode], *p);
                filePending[s.inode].clear();
                break;
            case K::SyncFolder:
                for (const Step* p : folderPending[s.path])
                    applyToNames(names, *p);
                folderPending[s.path].clear();
                break;
            case K::Mark:
                marks.insert(s.path);
                break;
            }
        }
        // The choices: how much of each file's unsynced changes, which of
        // each folder's unsynced entries, which database copy.
        struct Choice {
            bool file;
            unsigned long long inode;
            std::string folder;
            std::size_t options;
            bool prefixes;
        };
        std::vector<Choice> choices;
        // A file with k unsynced changes has k+1 options, where pick n keeps the first n changes:
        // three writes give none, one, two or all three.
        for (const auto& [inode, pending] : filePending)
            if (!pending.empty())
                choices.push_back({true, inode, {}, pending.size() + 1, true});
        for (const auto& [folder, pending] : folderPending) {
            if (pending.empty())
                continue;
            // Up to six pending entries are kept or lost independently, with 2^n options and bit k
            // of the pick for entry k. With more than six, only prefixes are tried: three entries
            // give 8 options, but seven give 8 instead of 128.
            const bool prefixes = pending.size() > 6;
            choices.push_back({false, 0, folder, prefixes ? pending.size() + 1 : (std::size_t{1} << pending.size()),
                               prefixes});
        }
        std::set<int> databases;
        // Two candidate databases: the copy after the previous step (the first copy at point 0, -1
        // with none), and the copy before the next step (the last copy at the end). The set merges
        // them when they are equal.
        databases.insert(point == 0 ? (dbSignatures_.empty() ? -1 : 0) : steps[point - 1].dbAfter);
        databases.insert(point < steps.size() ? steps[point].dbBefore : lastDb_);

        std::size_t combos = 1;
        for (const Choice& c : choices)
            combos *= c.options;
        // Past a few thousand combinations each choice is varied alone,
        // the others all kept or all lost.
        std::vector<std::vector<std::size_t>> picks;
        if (combos <= 4096) {
            std::vector<std::size_t> pick(choices.size(), 0);
            // Mixed-radix decoding of n: with options {2, 4}, n = 5 gives pick {1, 2}, since 5 % 2
            // = 1, then 2 % 4 = 2.
            for (std::size_t n = 0; n < combos; ++n) {
                std::size_t rest = n;
                for (std::size_t i = 0; i < choices.size(); ++i) {
                    pick[i] = rest % choices[i].options;
                    rest /= choices[i].options;
                }
                picks.push_back(pick);
            }
        } else {
            // Two bases, all lost (0) and all kept (options-1), plus each choice run through all
            // its options with the others held at the base; repeated states are dropped later by
            // key.
            for (const bool allKept : {false, true}) {
                std::vector<std::size_t> base(choices.size());
                for (std::size_t i = 0; i < choices.size(); ++i)
                    base[i] = allKept ? choices[i].options - 1 : 0;
                picks.push_back(base);
                for (std::size_t i = 0; i < choices.size(); ++i)
                    for (std::size_t o = 0; o < choices[i].options; ++o) {
                        std::vector<std::size_t> p = base;
                        p[i] = o;
                        picks.push_back(p);
                    }
            }
        }
        for (const std::vector<std::size_t>& pick : picks) {
            // Copied per pick, so each combination starts from the durable names and bytes.
            std::map<std::string, unsigned long long> n = names;
            std::map<unsigned long long, std::string> b = bytes;
            std::string what = "after change " + std::to_string(point) + " of " + std::to_string(steps.size());
            for (std::size_t i = 0; i < choices.size(); ++i) {
                const Choice& c = choices[i];
                if (c.file) {
                    const auto& pending = filePending.at(c.inode);
                    for (std::size_t k = 0; k < pick[i]; ++k)
                        applyToBytes(b[c.inode], *pending[k]);
                    what += "; inode " + std::to_string(c.inode) + " keeps " + std::to_string(pick[i]) + " of "
                            + std::to_string(pending.size()) + " unsynced changes";
                } else {
                    const auto& pending = folderPending.at(c.folder);
                    std::string kept;
                    for (std::size_t k = 0; k < pending.size(); ++k) {
                        // Kept entries are applied in recorded order whatever subset is chosen; a
                        // rename whose source name is absent is skipped by applyToNames.
                        const bool keep = c.prefixes ? k < pick[i] : ((pick[i] >> k) & 1) != 0;
                        if (keep)
                            applyToNames(n, *pending[k]);
                        kept += keep ? '1' : '0';
                    }
                    what += "; " + c.folder + " keeps entries " + kept;
                }
            }
            for (const int db : databases) {
                State state;
                state.point = point;
                state.database = db;
                state.marks = marks;
                for (const auto& [path, inode] : n) {
                    state.files[path] = b[inode];
                    state.inodes[path] = inode;
                }
                // States are compared by database copy, marks, and each path's inode, content hash
                // and length. seen spans all points, so a state repeated at a later point is not
                // visited again.
                std::string key = std::to_string(db) + "|";
                for (const std::string& m : marks)
                    key += m + ";";
                for (const auto& [path, content] : state.files)
                    key += path + "=" + std::to_string(state.inodes[path]) + ":"
                           + std::to_string(std::hash<std::string>{}(content)) + "/" + std::to_string(content.size())
                           + ";";
                if (!seen.insert(key).second)
                    continue;
                state.what = what + "; database copy " + std::to_string(db);
                visit(state);
            }
        }
    }
}

// Deletes every non-folder entry under the roots, leaving folders in place. Each file is then
// hard-linked back from the stash and overwritten with its bytes, so both path and inode match the
// state. Any journal is removed before the database copy goes in, so a copy taken without a
// journal leaves none.
void CrashTrace::Restore(const State& state) const
{
    for (const std::string& root : roots_) {
        std::vector<fs::path> gone;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (!e.is_directory())
                gone.push_back(e.path());
        for (const fs::path& p : gone)
            unlink(p.c_str());
    }
    for (const auto& [path, content] : state.files) {
        const unsigned long long inode = state.inodes.at(path);
        fs::create_directories(fs::path(path).parent_path());
        if (link(stashName(stash_, inode).c_str(), path.c_str()) != 0)
            ADD_FAILURE() << "cannot put " << path << " back: " << std::strerror(errno);
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0 || !WriteAllBytes(fd, content))
            ADD_FAILURE() << "cannot write " << path << ": " << std::strerror(errno);
        if (fd >= 0)
            close(fd);
    }
    if (!database_.empty() && state.database >= 0) {
        const std::string copy = stash_ + "/db-" + std::to_string(state.database);
        fs::copy_file(copy, database_, fs::copy_options::overwrite_existing);
        fs::remove(database_ + "-journal");
        if (fs::exists(copy + "-journal"))
            fs::copy_file(copy + "-journal", database_ + "-journal", fs::copy_options::overwrite_existing);
    }
}

// The child runs check, writes its report into the pipe and leaves with _exit, which skips exit
// handlers and stdio flushing inherited from the parent. The parent reads until end of file,
// waits, and appends the raw status if the child did not exit with 0, for instance when it was
// killed by a signal.
std::string CheckInChild(const std::function<std::string()>& check)
{
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        const std::string wrong = check();
        std::size_t done = 0;
        while (done < wrong.size()) {
            const ssize_t n = write(out[1], wrong.data() + done, wrong.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(out[1]);
    std::string wrong;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        wrong.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        wrong += " (the check's process ended with status " + std::to_string(status) + ")";
    return wrong;
}

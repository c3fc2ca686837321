/*
 * Lets a test act as a different user on shared folders. As root that user is "nobody", whose ids
 * come from the password database, and ln is started through setpriv or runuser to plant a
 * symbolic link. As an ordinary user the process plants the link itself.
 */
#include "SecondUser.h"

#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string firstExisting(std::initializer_list<const char*> paths)
{
    // X_OK keeps only paths the process may execute.
    for (const char* p : paths)
        if (access(p, X_OK) == 0)
            return p;
    return {};
}

std::string setprivPath() { return firstExisting({"/usr/bin/setpriv", "/bin/setpriv"}); }
std::string runuserPath() { return firstExisting({"/usr/sbin/runuser", "/sbin/runuser", "/usr/bin/runuser"}); }
std::string lnPath() { return firstExisting({"/usr/bin/ln", "/bin/ln"}); }

int run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // argv[0] is used as the path, so each program is named by its full path and inherits the
    // test's environment. A failed spawn, or a child that did not exit normally, gives -1.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

std::optional<std::string> SecondUserUnavailable()
{
    // An ordinary user needs nothing else, since it plants the links itself.
    if (geteuid() != 0)
        return std::nullopt;
    if (!getpwnam("nobody"))
        return "the tests run as root and there is no user \"nobody\" to plant the link";
    if (setprivPath().empty() && runuserPath().empty())
        return "the tests run as root and neither setpriv nor runuser is there to act as \"nobody\"";
    if (lnPath().empty())
        return "no ln command";
    return std::nullopt;
}

void MakeSharedFolder(const fs::path& root, const fs::path& folder)
{
    fs::create_directories(folder);
    const fs::path rel = folder.lexically_relative(root);
    // An empty result, or one starting with "..", means the folder lies outside root, and its
    // permissions are left alone.
    if (rel.empty() || *rel.begin() == "..")
        return;   // only folders of the test's own tree are opened up
    fs::path p = root;
    chmod(p.c_str(), 0755);
    // For root /t and folder /t/a/b, /t and /t/a become 0755 and /t/a/b becomes 0777.
    for (const fs::path& part : rel.parent_path()) {
        p /= part;
        chmod(p.c_str(), 0755);
    }
    chmod(folder.c_str(), 0777);
}

bool PlantLinkAsSecondUser(const std::string& target, const std::string& link)
{
    if (geteuid() != 0)
        return symlink(target.c_str(), link.c_str()) == 0;
    if (SecondUserId() == static_cast<uid_t>(-1))
        return false;
    const std::string uid = std::to_string(SecondUserId());
    const std::string gid = std::to_string(SecondUserGroupId());
    int rc;
    if (!setprivPath().empty())
        rc = run({setprivPath(), "--reuid=" + uid, "--regid=" + gid, "--clear-groups", lnPath(), "-s", target, link});
    else
        rc = run({runuserPath(), "-u", "nobody", "--", lnPath(), "-s", target, link});
    struct stat st {};
    // The link must exist and be owned by nobody's uid, so a link left by someone else does not
    // count.
    return rc == 0 && lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid == SecondUserId();
}

uid_t SecondUserId()
{
    const struct passwd* nobody = getpwnam("nobody");
    return nobody ? nobody->pw_uid : static_cast<uid_t>(-1);
}

gid_t SecondUserGroupId()
{
    const struct passwd* nobody = getpwnam("nobody");
    return nobody ? nobody->pw_gid : static_cast<gid_t>(-1);
}

bool BecomeSecondUser()
{
    const uid_t uid = SecondUserId();
    const gid_t gid = SecondUserGroupId();
    // Groups and group ids are dropped before the user id, since once the user is no longer root
    // the other calls would be refused.
    return geteuid() == 0 && uid != static_cast<uid_t>(-1) && setgroups(0, nullptr) == 0
           && setresgid(gid, gid, gid) == 0 && setresuid(uid, uid, uid) == 0;
}

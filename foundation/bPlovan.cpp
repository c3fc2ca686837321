#include "bPlovan.h"

#include "IniFile.h"
#include "LeadingNumber.h"
#include "SjisText.h"
#include "bMessage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::optional<std::tm>& testClock()
{
    static std::optional<std::tm> t;
    return t;
}

const char* rootName(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::Users: return "HKEY_USERS";
    case RegRoot::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    }
    return "";
}

} // namespace

std::string GetIniString(const std::string& file, const std::string& section,
                         const std::string& key)
{
    std::string buffer;
    int err = 0;
    const int length = ProfileGetString(file, section, key, {}, buffer, 256, &err);
    if (err != 0) {
        SetRuntimeErrorFromErrno(err, file);
        ShowErrMsg("設定値ﾌｧｲﾙ読み込みエラー", "");
        ClearRuntimeError();
        return {};
    }
    if (length <= 0)
        return {};
    return buffer.substr(0, buffer.find('\0'));
}

std::string GetIniValue(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& defaultValue)
{
    std::string buffer;
    const int length =
        ProfileGetString(file, TrimAsciiBlanks(section), TrimAsciiBlanks(key), defaultValue, buffer, 128);
    return length == 0 ? defaultValue : buffer;
}

std::int16_t PutIniValue(const std::string& file, const std::string& section,
                         const std::string& key, const std::string& value)
{
    return ProfileWriteString(TrimAsciiBlanks(file), TrimAsciiBlanks(section), TrimAsciiBlanks(key),
                              TrimAsciiBlanks(value))
               ? 1
               : 0;
}

std::string SystemSettingsDir()
{
    const char* dir = std::getenv("QV_SYSTEM_DIR");
    return dir && *dir ? dir : "/etc/qvdesk";
}

std::string RegistryFilePath() { return SystemSettingsDir() + "/registry.ini"; }

bool GetRegValue(RegRoot root, const std::string& subKey, const std::string& valueName,
                 std::string& value)
{
    std::string path = subKey;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    while (!path.empty() && path.front() == '\\')
        path.erase(path.begin());
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    const std::string section = std::string(rootName(root)) + (path.empty() ? "" : "\\" + path);

    IniFile reg;
    std::optional<std::string> raw;
    if (reg.load(RegistryFilePath()) && reg.hasSection(section))
        raw = reg.value(section, valueName);
    if (!raw) {
        value.clear();
        return false;
    }
    const std::string& v = *raw;
    if (v.rfind("dword:", 0) == 0) {
        char* end = nullptr;
        const std::string digits = v.substr(6);
        const unsigned long n = std::strtoul(digits.c_str(), &end, 16);
        if (digits.empty() || *end != '\0' || n > 0xFFFFFFFFul) {
            value.clear();
            return false;
        }
        char buf[16];
        std::snprintf(buf, sizeof buf, "&h%lX", n);
        value = buf;
        return true;
    }
    if (v.rfind("hex:", 0) == 0 || v.rfind("hex(", 0) == 0)
        return true;
    // A text value comes in a 1024-byte buffer with its terminator.
    std::string text = ToSjis(v);
    if (text.size() + 1 > 1024) {
        value.clear();
        return false;
    }
    const auto nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    value = FromSjis(text);
    return true;
}

std::string ShellCommandLine(const std::string& program, const std::vector<std::string>& args)
{
    std::string line = "\"" + program + "\"";
    for (const auto& a : args)
        line += " \"" + a + "\"";
    return line;
}

void ShellAndWait(const std::string& program, const std::vector<std::string>& args,
                  const std::function<void()>& started)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The started program gets default signal handling and an empty signal
    // mask whatever this program has set up for itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The database key never reaches a started program, even should it be
    // in the environment again (the start-up has taken it out already).
    std::vector<char*> envp;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "QV_DB_PASSWORD=", 15) != 0)
            envp.push_back(*e);
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int rc = program.empty()
                       ? ENOENT
                       : posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        SetRuntimeErrorFromErrno(rc, program.find('/') != std::string::npos ? program : "");
        ShowErrMsg("エラー", ShellCommandLine(program, args) + " 実行エラー");
    } else {
        if (started)
            started();
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ClearRuntimeError();
}

std::tm CurrentLocalTime()
{
    if (testClock())
        return *testClock();
    const std::time_t now = std::time(nullptr);
    std::tm t {};
    localtime_r(&now, &t);
    return t;
}

void SetClockForTest(std::optional<std::tm> time) { testClock() = time; }

std::string TodayString()
{
    const std::tm t = CurrentLocalTime();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.tm_year % 100, t.tm_mon + 1, t.tm_mday);
    return buf;
}

std::string NowTimeString()
{
    return TimeString(CurrentLocalTime());
}

std::string FullDateString(const std::tm& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buf;
}

std::string TimeString(const std::tm& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::string NzTrim(const Variant& value)
{
    return value.isNull() ? std::string() : TrimAsciiBlanks(value.toString());
}

std::string NzRTrim(const Variant& value)
{
    return value.isNull() ? std::string() : RTrimAsciiBlanks(value.toString());
}

std::string NzNumStr(const Variant& value)
{
    if (value.isNull())
        return "0";
    bool ok = true;
    const double d = LeadingNumber(value.toString(), &ok);
    if (!ok)
        return "0";
    return Variant(d).toString();
}

// qvdemo DIR: makes a demo installation in DIR (see DemoData.h).
//
// The programs are started against it with QV_SYSTEM_DIR=DIR, so DIR is
// their system settings folder: they read DIR/PLOVAN.INI and take the
// database key as any program does with that setting (QV_DB_PASSWORD, else
// DIR/dbpassword, else the default). The key is chosen here the same way.
#include "DemoData.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// `s` as one word a shell reads back unchanged: quoted when it holds
// anything but the characters of plain paths (a blank, a quote, a $ ...).
std::string ShellWord(const std::string& s)
{
    if (!s.empty() && s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./,:@%+=-")
                          == std::string::npos)
        return s;
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The change program beside this command (both are built into one folder).
std::string ChangeProgramPath(const char* argv0)
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        self = std::filesystem::absolute(argv0, ec);
    return (self.parent_path() / "QV030104").string();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]).empty() || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: qvdemo DIR\n"
                             "Creates a demo installation (database, PLOVAN.INI, form-program stand-in) in DIR.\n");
        return 2;
    }
    std::error_code ec;
    std::string dir = std::filesystem::absolute(argv[1], ec).lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    setenv("QV_SYSTEM_DIR", dir.c_str(), 1);

    std::string error;
    if (!CreateDemoInstallation(dir, &error)) {
        std::fprintf(stderr, "qvdemo: %s\n", error.c_str());
        return 1;
    }
    std::printf("Demo installation created in %s\n"
                "Start a program against it with:\n"
                "  QV_SYSTEM_DIR=%s %s\n",
                dir.c_str(), ShellWord(dir).c_str(), ShellWord(ChangeProgramPath(argv[0])).c_str());
    return 0;
}

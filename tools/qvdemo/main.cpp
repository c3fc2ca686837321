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
                "  QV_SYSTEM_DIR=%s build/bin/QV030104\n",
                dir.c_str(), dir.c_str());
    return 0;
}

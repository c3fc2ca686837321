/*
 * Prepares a screenshot tool's process before Qt starts. It selects Qt's offscreen platform when
 * the environment names none. When QV_SYSTEM_DIR is unset, it builds a throwaway demo installation
 * in a fresh temporary folder and exports that folder's path. The folder and the variable are
 * removed when the object is destroyed.
 */
#include "ShotSetup.h"

#include "DemoData.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

void UseOffscreenPlatformUnlessNamed()
{
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); !platform || !*platform)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

ShotDemoInstallation::ShotDemoInstallation(const char* tool)
{
    if (const char* dir = std::getenv("QV_SYSTEM_DIR"); dir && *dir)
        return;
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec)
        tmp = "/tmp";
    std::string pattern = (tmp / (std::string(tool) + "-demo-XXXXXX")).string();
    // mkdtemp replaces the trailing XXXXXX in place, so on success pattern holds the real path of
    // the new folder.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "%s: no temporary folder for a demo installation: %s\n", tool, std::strerror(errno));
        ok_ = false;
        return;
    }
    dir_ = pattern;
    // The demo's database key follows QV_SYSTEM_DIR, as the tool's will.
    setenv("QV_SYSTEM_DIR", dir_.c_str(), 1);
    std::string error;
    if (!CreateDemoInstallation(dir_, &error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        ok_ = false;
        return;
    }
    std::fprintf(stderr, "%s: QV_SYSTEM_DIR is not set: drawing from a demo installation made for this run\n",
                 tool);
}

ShotDemoInstallation::~ShotDemoInstallation()
{
    // dir_ stays empty when QV_SYSTEM_DIR was already set or mkdtemp failed, so a caller's own
    // folder and variable are left alone. After a failed demo build dir_ is already set, so the
    // partly built folder is still removed.
    if (dir_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    unsetenv("QV_SYSTEM_DIR");
}

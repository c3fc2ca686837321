// An installation in a temporary folder for start-up tests: a program
// folder, a system settings folder, a data folder and a folder for the
// single-copy locks; and a process that holds a program's lock.
#pragma once

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

inline void WriteTextFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The folders of one installation under one temporary folder.
struct TestInstallation {
    TempDir root;
    std::filesystem::path programDir = root.path() / "prog";
    std::filesystem::path systemDir = root.path() / "sys";
    std::filesystem::path dataDir = root.path() / "data";
    std::filesystem::path runtimeDir = root.path() / "run";

    TestInstallation()
    {
        for (const auto& d : {programDir, systemDir, dataDir, runtimeDir})
            std::filesystem::create_directories(d);
    }
};

// A child process that holds the program's lock as a running copy would,
// until it is killed.
class LockHolder {
public:
    explicit LockHolder(const std::string& lockPath)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        const char* path = lockPath.c_str();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_len = 1;
            const char ok = (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0) ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char ok = '0';
        if (pid_ > 0 && ::read(ready[0], &ok, 1) == 1)
            locked_ = ok == '1';
        ::close(ready[0]);
    }
    ~LockHolder() { kill(); }

    bool locked() const { return locked_; }
    void kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

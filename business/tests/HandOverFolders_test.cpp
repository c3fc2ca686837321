// Hand-overs of two program folders over the same delivery files, and
// delivery files named twice: every record reaches a form program once, and
// nothing planted in a folder stops a hand-over.
#include "NohinHandOver.h"
#include "bFileIO.h"

#include "MsgBox.h"
#include "OtherProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t pos; (pos = bytes.find("\r\n", start)) != std::string::npos; start = pos + 2)
        lines.push_back(bytes.substr(start, pos - start));
    return lines;
}

// Two program folders (two installations of the programs, or two programs
// installed apart) whose customers share the delivery files.
class TwoFolders : public ::testing::Test {
protected:
    TempDir dir;
    std::string progA = dir.file("progA");
    std::string progB = dir.file("progB");
    std::string handedA = dir.file("handedA.txt");
    std::string handedB = dir.file("handedB.txt");
    std::string n1 = dir.file("a/N1.TXT");
    FormHandOverSettings a, b;

    void SetUp() override
    {
        fs::create_directories(progA);
        fs::create_directories(progB);
        fs::create_directories(dir.path() / "a");
        for (auto [s, prog, handed, name] : {std::tuple{&a, progA, handedA, "formA.sh"},
                                             std::tuple{&b, progB, handedB, "formB.sh"}}) {
            const std::string script = dir.file(name);
            WriteFileBytes(script, "#!/bin/sh\ncat \"$1\" >> '" + handed + "'\n");
            fs::permissions(script, fs::perms::owner_all);
            s->exePath = script;
            s->nouhinData = "NOUHIN.DAT";
            s->programFolder = prog;
        }
        WriteFileBytes(n1, "0000000001AAAA\r\n0000000002BBBB\r\n");
    }

    // Every record handed over by both folders, once each would be 2 lines.
    std::vector<std::string> AllHanded() const
    {
        std::vector<std::string> all = Lines(ReadFileBytes(handedA));
        for (const std::string& l : Lines(ReadFileBytes(handedB)))
            all.push_back(l);
        std::sort(all.begin(), all.end());
        return all;
    }
};

// Folder A's hand-over has moved N1 aside and written its waiting file;
// folder B's hand-over runs in that moment (no crash at all): the moved
// file is A's alone.
TEST_F(TwoFolders, AHandOverOfAnotherFolderLeavesAMovedFileAlone)
{
    bool ran = false;
    ASSERT_EQ(HandOverDeliveryFiles(a, {n1},
                                    [&](HandOverStep step, const std::string&) {
                                        if (step != HandOverStep::WaitingWritten || ran)
                                            return;
                                        ran = true;
                                        // Another desk: a process of its own.
                                        EXPECT_EQ(WaitChild(StartChild([&] {
                                                      return static_cast<int>(HandOverDeliveryFiles(b, {n1}));
                                                  })),
                                                  static_cast<int>(HandOverResult::NothingToHandOver));
                                    }),
              HandOverResult::FormProgramRun);
    EXPECT_EQ(AllHanded(), (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB"}))
        << "A handed: " << ReadFileBytes(handedA) << " B handed: " << ReadFileBytes(handedB);
}

// Folder A's hand-over is killed once its waiting file is in place; folder
// B's hand-over runs next, then A's again: A's records go out once, by A.
TEST_F(TwoFolders, AKilledHandOverIsFinishedByItsOwnFolderAlone)
{
    ASSERT_EQ(WaitChild(StartChild([&] {
                  HandOverDeliveryFiles(a, {n1}, [](HandOverStep step, const std::string&) {
                      if (step == HandOverStep::WaitingWritten)
                          raise(SIGKILL);
                  });
                  return 0;
              })),
              -100 - SIGKILL);
    EXPECT_EQ(HandOverDeliveryFiles(b, {n1}), HandOverResult::NothingToHandOver);
    EXPECT_EQ(HandOverDeliveryFiles(a, {n1}), HandOverResult::FormProgramRun);
    EXPECT_EQ(AllHanded(), (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB"}))
        << "A handed: " << ReadFileBytes(handedA) << " B handed: " << ReadFileBytes(handedB);
}

// A FIFO planted under the waiting file's name (anyone who may write the
// program folder may make one): the hand-over must not hang holding the
// delivery files; it stops with a box and the records keep waiting.
TEST_F(TwoFolders, APlantedFifoDoesNotStopTheHandOver)
{
    ASSERT_EQ(mkfifo((progA + "/NOUHIN.DAT.wait").c_str(), 0666), 0);
    const pid_t child = StartChild([&] { return static_cast<int>(HandOverDeliveryFiles(a, {n1})); });
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 50 && (done = waitpid(child, &status, WNOHANG)) == 0; ++i)
        usleep(100000);
    if (done == 0) {
        ADD_FAILURE() << "the hand-over still runs after 5 s";
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == static_cast<int>(HandOverResult::MergeFailed)) << status;
    EXPECT_EQ(ReadFileBytes(n1), "0000000001AAAA\r\n0000000002BBBB\r\n");
}

// Two customers whose delivery paths are two spellings of one file (one
// with "/./", a folder reached through a link, a case-blind share).
TEST_F(TwoFolders, TwoSpellingsOfOneDeliveryFileDoNotHangTheHandOver)
{
    const std::string alias = dir.file("a/./N1.TXT");
    const pid_t child = StartChild([&] { return static_cast<int>(HandOverDeliveryFiles(a, {n1, alias})); });
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 100 && (done = waitpid(child, &status, WNOHANG)) == 0; ++i)
        usleep(100000);
    if (done == 0) {
        ADD_FAILURE() << "hand-over still running after 10 s";
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
}

// The same two spellings when a killed hand-over left the file moved aside
// (no waiting file yet): its records must be handed over once.
TEST_F(TwoFolders, AMovedFileSeenUnderTwoSpellingsIsHandedOverOnce)
{
    ASSERT_EQ(WaitChild(StartChild([&] {
                  HandOverDeliveryFiles(a, {n1}, [](HandOverStep step, const std::string&) {
                      if (step == HandOverStep::SourceMoved)
                          raise(SIGKILL);
                  });
                  return 0;
              })),
              -100 - SIGKILL);
    ASSERT_FALSE(fs::exists(n1));
    EXPECT_EQ(HandOverDeliveryFiles(a, {n1, dir.file("a/./N1.TXT")}), HandOverResult::FormProgramRun);
    EXPECT_EQ(AllHanded(), (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB"}))
        << "A handed: " << ReadFileBytes(handedA);
}

} // namespace

#include "NohinHandOver.h"

#include "MsgBox.h"
#include "OtherProgram.h"
#include "TempDir.h"
#include "bFileIO.h"
#include "ProgramEnd.h"
#include "CrashStates.h"
#include "SecondUser.h"
#include "WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// A form program that adds the merged file's records to `handed`.
std::string FormAppendingTo(const std::string& handed)
{
    return "#!/bin/sh\ncat \"$1\" >> '" + handed + "'\n";
}

std::vector<std::string> LinesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t pos; (pos = bytes.find("\r\n", start)) != std::string::npos; start = pos + 2)
        lines.push_back(bytes.substr(start, pos - start));
    return lines;
}

class HandOver : public ::testing::Test {
protected:
    TempDir dir;
    std::string prog = dir.file("prog");
    std::string merged = prog + "/NOUHIN.DAT";
    std::string log = dir.file("form.log");
    std::string copy = dir.file("form.copy");
    std::string script = dir.file("form.sh");
    std::string n1 = dir.file("a/N1.TXT");
    std::string n2 = dir.file("b/N2.TXT");
    std::string n3 = dir.file("c/N3.TXT");
    FormHandOverSettings settings;

    void SetUp() override
    {
        DeliveryFileWritten = false;
        fs::create_directories(prog);
        for (const char* sub : {"a", "b", "c"})
            fs::create_directories(dir.path() / sub);
        // The form program: records how many arguments it got and what they
        // were, and what the merged file held while it ran.
        WriteFileBytes(script, "#!/bin/sh\n"
                               "printf '%s\\n' \"$#\" > '" + log + "'\n"
                               "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" + log + "'; done\n"
                               "cat \"$1\" > '" + copy + "'\n");
        fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        WriteFileBytes(n1, "0000000001AAAA\r\n0000000002BBBB\r\n");
        WriteFileBytes(n2, "0000000003CCCC");        // last line without its end
        WriteFileBytes(n3, "0000000004DDDD\n");      // ended by LF alone
        settings.exePath = script;
        settings.nouhinData = "NOUHIN.DAT";
        settings.programFolder = prog;
    }
    void TearDown() override { DeliveryFileWritten = false; }

    std::vector<std::string> Paths() const { return {n1, n2, n3}; }

    std::vector<std::string> FilesInProg() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(prog))
            names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(HandOver, JoinsDeletesAndStartsTheFormProgramWithOneArgument)
{
    WriteFileBytes(merged, "OLD RUN\r\n");  // replaced, never appended to
    WriteFileBytes(dir.file("PLOVAN.INI"), "[FORM]\r\nEXEPATH=" + script + " /5 X\r\nNouhinData=NOUHIN.DAT\r\n");
    DeliveryFileWritten = true;
    // Repeated, blank and missing paths are passed over.
    const std::vector<std::string> paths{n1, "  " + n2 + " ", n1, "", dir.file("none/N9.TXT"), n3};

    EXPECT_EQ(RunNohinFormProgram(dir.file("PLOVAN.INI"), prog, paths), HandOverResult::FormProgramRun);

    const std::string expected =
        "0000000001AAAA\r\n0000000002BBBB\r\n0000000003CCCC\r\n0000000004DDDD\r\n";
    EXPECT_EQ(ReadFileBytes(merged), expected);
    EXPECT_EQ(ReadFileBytes(copy), expected);
    EXPECT_EQ(ReadFileBytes(log), "1\n[" + merged + "]\n");
    EXPECT_FALSE(fs::exists(n1));
    EXPECT_FALSE(fs::exists(n2));
    EXPECT_FALSE(fs::exists(n3));
    EXPECT_EQ(FilesInProg(), std::vector<std::string>{"NOUHIN.DAT"});
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A file another desk still has after the wait is left for a later
// hand-over and named in the open-error box (error 70); the box comes up
// once the hand-over has let every file go (a held section's boxes do).
TEST_F(HandOver, FileHeldPastTheWaitIsKeptForLaterAndNamed)
{
    FileHeldByOtherProgram other(n2);
    ASSERT_TRUE(other.held());
    FileLockWaitForTest shortWait(200);

    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);

    EXPECT_EQ(ReadFileBytes(merged), "0000000001AAAA\r\n0000000002BBBB\r\n0000000004DDDD\r\n");
    EXPECT_EQ(ReadFileBytes(n2), "0000000003CCCC");
    EXPECT_FALSE(fs::exists(n1));
    EXPECT_FALSE(fs::exists(n3));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    const MsgBoxRecord& box = MsgBoxService::shown()[0];
    EXPECT_EQ(box.title, "ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ");
    EXPECT_EQ(box.text, "ｴﾗｰｺｰﾄﾞ：70\r\nｴﾗｰ内容：ファイルは他のプログラムで使用中です。\r\nﾌｧｲﾙ名：" + n2);

    // Once the file is free, the next hand-over takes its records.
    other.let_go();
    MsgBoxService::clear();
    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
    EXPECT_EQ(ReadFileBytes(merged), "0000000003CCCC\r\n");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A file another program has for a moment (a writer's row until its
// commit) is waited for and joined. While the hand-over waits it holds no
// other delivery file, so that program, or a third, is never kept waiting
// for one in turn.
TEST_F(HandOver, FileHeldForAMomentIsWaitedForHoldingNoOtherFile)
{
    auto other = std::make_unique<FileHeldByOtherProgram>(n2);
    ASSERT_TRUE(other->held());
    std::vector<std::string> othersFree;
    SetFileLockWaitHookForTest([&](const std::string& path) {
        EXPECT_EQ(path, n2);
        for (const std::string& p : {n1, n3}) {
            const int fd = OpenLockedDescriptor(p, O_RDWR, true);   // another opener of this program
            if (fd >= 0) {
                othersFree.push_back(p);
                close(fd);
            }
        }
    });
    std::thread lettingGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.reset();
    });

    const HandOverResult r = HandOverDeliveryFiles(settings, Paths());
    lettingGo.join();
    SetFileLockWaitHookForTest({});

    EXPECT_EQ(r, HandOverResult::FormProgramRun);
    EXPECT_EQ(othersFree, (std::vector<std::string>{n1, n3}));
    EXPECT_EQ(ReadFileBytes(merged),
              "0000000001AAAA\r\n0000000002BBBB\r\n0000000003CCCC\r\n0000000004DDDD\r\n");
    EXPECT_FALSE(fs::exists(n1));
    EXPECT_FALSE(fs::exists(n2));
    EXPECT_FALSE(fs::exists(n3));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A delivery file is renamed under its hold: a writer meanwhile starts a
// new one, which waits for the next hand-over.
TEST_F(HandOver, AWriterDuringTheHandOverStartsAFreshFile)
{
    AppendResult during = AppendResult::OpenFailed;
    const auto observer = [&](HandOverStep step, const std::string& path) {
        if (step == HandOverStep::SourceMoved && path == n1)
            during = AppendRecord(n1, "0000000009NEW!", EdiRecordKind::Delivery);
    };
    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths(), observer), HandOverResult::FormProgramRun);
    EXPECT_EQ(during, AppendResult::Appended);
    EXPECT_EQ(LinesOf(ReadFileBytes(merged)).size(), 4u);
    EXPECT_EQ(ReadFileBytes(n1), "0000000009NEW!\r\n");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(HandOver, EndsQuietlyWhenThereIsNothingToDo)
{
    WriteFileBytes(merged, "OLD RUN\r\n");
    const std::string ini = dir.file("PLOVAN.INI");
    struct Case {
        std::string name;
        bool written;
        std::string iniText;  // "" = no settings file
        std::vector<std::string> paths;
        HandOverResult result;
        std::string mergedAfter;
    };
    const std::string form = "[FORM]\r\nEXEPATH=" + script + "\r\nNouhinData=NOUHIN.DAT\r\n";
    const Case cases[] = {
        {"nothing written this run", false, form, Paths(), HandOverResult::NotDue, "OLD RUN\r\n"},
        {"no settings file", true, "", Paths(), HandOverResult::NoSettings, "OLD RUN\r\n"},
        {"form program missing", true, "[FORM]\r\nEXEPATH=" + dir.file("nope.sh") + "\r\nNouhinData=NOUHIN.DAT\r\n",
         Paths(), HandOverResult::NoFormProgram, "OLD RUN\r\n"},
        {"form program blank", true, "[FORM]\r\nEXEPATH= /5\r\nNouhinData=NOUHIN.DAT\r\n", Paths(),
         HandOverResult::NoFormProgram, "OLD RUN\r\n"},
        {"data name blank", true, "[FORM]\r\nEXEPATH=" + script + "\r\nNouhinData=  \r\n", Paths(),
         HandOverResult::NoDataFileName, "OLD RUN\r\n"},
        // Nothing to join: the merged file is emptied and stays; nothing is
        // started.
        {"empty merge", true, form, {dir.file("none.txt"), ""}, HandOverResult::NothingToHandOver, ""},
    };
    for (const Case& c : cases) {
        WriteFileBytes(merged, "OLD RUN\r\n");
        fs::remove(ini);
        if (!c.iniText.empty())
            WriteFileBytes(ini, c.iniText);
        DeliveryFileWritten = c.written;
        EXPECT_EQ(RunNohinFormProgram(ini, prog, c.paths), c.result) << c.name;
        EXPECT_EQ(ReadFileBytes(merged), c.mergedAfter) << c.name;
        EXPECT_TRUE(fs::exists(n1) && fs::exists(n2) && fs::exists(n3)) << c.name;
        EXPECT_FALSE(fs::exists(log)) << c.name;
        EXPECT_EQ(FilesInProg(), std::vector<std::string>{"NOUHIN.DAT"}) << c.name;
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A merged file that cannot be written (a folder under its name here;
// another user's file in a sticky program folder alike) is named in the
// write-error box, also when there is nothing to hand over.
TEST_F(HandOver, AMergedFileThatCannotBeWrittenIsNamedInTheWriteErrorBox)
{
    fs::create_directory(merged);
    WriteFileBytes(dir.file("x/.keep"), "");
    for (const std::vector<std::string>& paths : {Paths(), std::vector<std::string>{}}) {
        MsgBoxService::clear();
        EXPECT_EQ(HandOverDeliveryFiles(settings, paths), HandOverResult::MergeFailed);
        ASSERT_EQ(MsgBoxService::shown().size(), 1u);
        EXPECT_EQ(MsgBoxService::shown()[0].text.rfind("ﾌｧｲﾙ書き込みｴﾗｰ", 0), 0u);
        EXPECT_NE(MsgBoxService::shown()[0].text.find("ﾌｧｲﾙ名：" + merged), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(log));
}

TEST(FormProgram, PathDropsTheSwitchOnly)
{
    struct Case { const char* setting; const char* path; };
    const Case cases[] = {
        {"C:\\FORM\\SLIP.EXE /5 X", "C:\\FORM\\SLIP.EXE"},
        {"  /opt/form/slip  ", "/opt/form/slip"},
        {"/opt/form/slip /5", "/opt/form/slip"},
        {"/opt/5/slip", "/opt/5/slip"},
        {"/srv/q/slip\t/5 A /5 B", "/srv/q/slip"},
        {" /5", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormProgramPath(c.setting), c.path) << c.setting;
}

TEST(FormProgram, FailedStartShowsTheCommandLine)
{
    TempDir dir;
    const std::string notRunnable = dir.file("slip.bin");
    WriteFileBytes(notRunnable, "not a program");
    fs::permissions(notRunnable, fs::perms::owner_read | fs::perms::owner_write);
    const std::string data = dir.file("NOUHIN.DAT");

    // Started directly, or by the process that keeps a descriptor while
    // the program runs (the hand-over's turn): the same box, no start.
    const int keep = open("/dev/null", O_RDONLY | O_CLOEXEC);
    for (const int k : {-1, keep}) {
        MsgBoxService::clear();
        bool started = false;
        EXPECT_TRUE(StartFormProgram(notRunnable, data, [&] { started = true; }, k));
        EXPECT_FALSE(started);
        ASSERT_EQ(MsgBoxService::shown().size(), 1u);
        const MsgBoxRecord& box = MsgBoxService::shown()[0];
        EXPECT_EQ(box.title, "エラー");
        EXPECT_EQ(box.icon, MsgIcon::Critical);
        EXPECT_NE(box.text.find("ｴﾗｰｺｰﾄﾞ：70"), std::string::npos) << box.text;
        const std::string lastLine = box.text.substr(box.text.rfind("\r\n") + 2);
        EXPECT_EQ(lastLine, "\"" + notRunnable + "\" \"" + data + "\" 実行エラー");
    }
    close(keep);

    MsgBoxService::clear();
    EXPECT_FALSE(StartFormProgram(dir.file("missing"), data));
    EXPECT_FALSE(StartFormProgram("  ", data));
    EXPECT_FALSE(StartFormProgram(dir.path().string(), data));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// Ended at each step of the hand-over, outright (a kill, a crash) or on a
// request (a logout: SIGTERM), and then the next hand-over: every record
// reaches the form program exactly once, and nothing is left beside the
// files. Also a kill once the form program runs: the waiting file went
// with its start.
TEST_F(HandOver, EndedAtAnyStepEachRecordIsHandedOverOnce)
{
    const std::string handed = dir.file("handed.txt");
    const std::vector<std::string> all{"0000000001AAAA", "0000000002BBBB", "0000000003CCCC", "0000000004DDDD"};
    // Steps of a full run: the files named, three files moved, the waiting
    // file, three deletions, the merged file, the form program's start.
    constexpr int kSteps = 10;
    for (const int signal : {SIGKILL, SIGTERM}) {
        for (int endAt = 1; endAt <= kSteps; ++endAt) {
            SCOPED_TRACE((signal == SIGKILL ? "killed at step " : "asked to end at step ") + std::to_string(endAt));
            SetUp();
            WriteFileBytes(script, FormAppendingTo(handed));
            fs::remove(handed);
            fs::remove(merged);
            const pid_t child = StartChild([&] {
                int reached = 0;
                HandOverDeliveryFiles(settings, Paths(), [&](HandOverStep step, const std::string&) {
                    if (++reached != endAt)
                        return;
                    if (signal == SIGKILL)
                        raise(SIGKILL);
                    RequestEndForTest(SIGTERM);
                });
                // The program's end after its hand-over.
                EndProgramIfRequested();
                return 0;
            });
            ASSERT_EQ(WaitChild(child), -100 - signal);

            // A form program started before the end hands its records
            // over; nothing is left for the next one then. While that form
            // program still runs, the folder's next hand-over waits its turn.
            const bool formStarted = endAt == kSteps;
            EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()),
                      formStarted ? HandOverResult::NothingToHandOver : HandOverResult::FormProgramRun);
            std::vector<std::string> expected = all;
            std::sort(expected.begin(), expected.end());
            // The killed program's form program may still be writing.
            std::vector<std::string> got;
            for (int wait = 0; wait < 500; ++wait) {
                got = LinesOf(ReadFileBytes(handed));
                if (got.size() >= expected.size())
                    break;
                usleep(10000);
            }
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expected);
            EXPECT_EQ(FilesInProg(), std::vector<std::string>{"NOUHIN.DAT"});
            EXPECT_TRUE(MsgBoxService::shown().empty());
            for (const char* sub : {"a", "b", "c"})
                EXPECT_TRUE(fs::is_empty(dir.path() / sub)) << sub;
        }
    }
}

// Asked to end while it waits for a delivery file another desk holds: the
// wait gives up at once, the other files' records wait for the next
// hand-over, and that one hands every record over once.
TEST_F(HandOver, AskedToEndWhileItWaitsForAFileLosesNothing)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    {
        FileHeldByOtherProgram other(n2);
        ASSERT_TRUE(other.held());
        const pid_t child = StartChild([&] {
            SetFileLockWaitHookForTest([](const std::string&) { RequestEndForTest(SIGTERM); });
            HandOverDeliveryFiles(settings, Paths());
            return 0;
        });
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(WaitChild(child), -100 - SIGTERM);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
    EXPECT_FALSE(fs::exists(handed));
    ASSERT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
    EXPECT_EQ(ReadFileBytes(handed), "0000000001AAAA\r\n0000000002BBBB\r\n0000000004DDDD\r\n0000000003CCCC\r\n");
    EXPECT_EQ(FilesInProg(), std::vector<std::string>{"NOUHIN.DAT"});
}

// The desk killed once the keeper of its turn is made, before it knows the
// form program runs: the keeper starts the form program all the same, and
// the waiting file goes with that start, so every record reaches the form
// program once; the next hand-over (which waits for the turn until the form
// program has ended) finds nothing.
TEST_F(HandOver, ADeskKilledWhileItsFormProgramIsStartedHandsEachRecordOnce)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, "#!/bin/sh\nsleep 0.2\ncat \"$1\" >> '" + handed + "'\n");
    ASSERT_EQ(WaitChild(StartChild([&] {
                  SetKeeperMadeHookForTest([] { raise(SIGKILL); });
                  HandOverDeliveryFiles(settings, Paths());
                  return 0;
              })),
              -100 - SIGKILL);

    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::NothingToHandOver);
    EXPECT_EQ(ReadFileBytes(handed), "0000000001AAAA\r\n0000000002BBBB\r\n0000000003CCCC\r\n0000000004DDDD\r\n");
    EXPECT_EQ(FilesInProg(), std::vector<std::string>{"NOUHIN.DAT"});
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A delivery file with another name (two customers' paths that are hard
// links of one file, or a link made elsewhere) is never taken: its records
// would stay under the other name and go out again. It is left, records
// and all, with a box naming it, while the rest goes out; once the other
// name is gone its records go out, once.
TEST_F(HandOver, ADeliveryFileWithAnotherNameIsLeftWithABoxNamingIt)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    const std::string alsoN1 = dir.file("b/N1-ALSO.TXT");
    struct Case {
        const char* what;
        std::string link;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"two customers' paths", alsoN1, {n1, alsoN1, n3}},
        {"a link elsewhere", dir.file("n1-kept"), {n1, n3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(handed);
        WriteFileBytes(n1, "0000000001AAAA\r\n0000000002BBBB\r\n");
        WriteFileBytes(n3, "0000000004DDDD\n");
        fs::create_hard_link(n1, c.link);
        MsgBoxService::clear();

        EXPECT_EQ(HandOverDeliveryFiles(settings, c.paths), HandOverResult::FormProgramRun);
        EXPECT_EQ(ReadFileBytes(handed), "0000000004DDDD\r\n");
        EXPECT_EQ(ReadFileBytes(n1), "0000000001AAAA\r\n0000000002BBBB\r\n");
        ASSERT_EQ(MsgBoxService::shown().size(), 1u);
        EXPECT_EQ(MsgBoxService::shown()[0].text,
                  "納品データを引き渡せないファイルがあります。\r\nシステム管理者に連絡して下さい。\r\n"
                  "ﾌｧｲﾙ名：" + n1 + "\r\nｴﾗｰ内容：ファイルに別の名前（ハードリンク）があります。");

        fs::remove(c.link);
        MsgBoxService::clear();
        EXPECT_EQ(HandOverDeliveryFiles(settings, c.paths), HandOverResult::FormProgramRun);
        EXPECT_EQ(ReadFileBytes(handed), "0000000004DDDD\r\n0000000001AAAA\r\n0000000002BBBB\r\n");
        EXPECT_FALSE(fs::exists(n1));
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

// A delivery path with a line feed and a backslash in its name (a customer
// table filled outside the programs): the waiting file names its files so
// that they read back. Killed after each of its writes, the next
// hand-over hands every record once.
TEST_F(HandOver, ADeliveryPathWithALineFeedReadsBackFromTheWaitingFile)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    fs::create_directories(dir.path() / "d");
    const std::string odd = dir.file("d/N\nL\\1.TXT");
    for (const HandOverStep step : {HandOverStep::TakingWritten, HandOverStep::WaitingWritten}) {
        SCOPED_TRACE(step == HandOverStep::TakingWritten ? "being taken" : "moved");
        fs::remove(handed);
        WriteFileBytes(odd, "0000000001AAAA\r\n");
        ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, {odd}, step));
        EXPECT_EQ(HandOverDeliveryFiles(settings, {odd}), HandOverResult::FormProgramRun);
        EXPECT_EQ(ReadFileBytes(handed), "0000000001AAAA\r\n");
        EXPECT_TRUE(MsgBoxService::shown().empty()) << MsgBoxService::shown()[0].text;
        EXPECT_TRUE(fs::is_empty(dir.path() / "d"));
        EXPECT_EQ(FilesInProg(), std::vector<std::string>{"NOUHIN.DAT"});
    }
}

// Delivery files that together pass what one hand-over carries (a small
// limit here): each hand-over takes what fits beside what it carries, also
// when it was killed once its waiting file held them, so no merged file
// ever passes the limit (nor a waiting file what can be read back), and
// every record goes out once.
TEST_F(HandOver, FilesTogetherLargerThanOneHandOverGoOutOverSeveral)
{
    struct Limit {
        Limit() { SetMostHandedOverBytesForTest(40); }
        ~Limit() { SetMostHandedOverBytesForTest(0); }
    } limit;
    const std::string handed = dir.file("handed.txt");
    const std::string sizes = dir.file("sizes.txt");
    WriteFileBytes(script, "#!/bin/sh\ncat \"$1\" >> '" + handed + "'\nwc -c < \"$1\" >> '" + sizes + "'\n");

    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, Paths(), HandOverStep::WaitingWritten));
    int handOvers = 0;
    while (handOvers < 5 && HandOverDeliveryFiles(settings, Paths()) == HandOverResult::FormProgramRun)
        ++handOvers;

    std::vector<std::string> got = LinesOf(ReadFileBytes(handed));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB", "0000000003CCCC", "0000000004DDDD"}));
    EXPECT_EQ(handOvers, 2);
    std::istringstream each(ReadFileBytes(sizes));
    for (long size = 0; each >> size;)
        EXPECT_LE(size, 40);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(FilesInProg(), std::vector<std::string>{"NOUHIN.DAT"});
}

} // namespace

namespace {

TEST_F(HandOver, RecordsAppendedWhileHandOversRunAreEachHandedOverOnce)
{
    // The form program keeps everything it was handed.
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    fs::remove(n1);

    constexpr int kRecords = 400;
    // Half-way the writer waits until three hand-overs have run, so the
    // appends meet hand-overs however slow the machine is.
    const std::string halfWay = dir.file("three-hand-overs");
    const pid_t writer = StartChild([&] {
        for (int i = 1; i <= kRecords;) {
            if (i == kRecords / 2)
                for (int wait = 0; !fs::exists(halfWay) && wait < 6000; ++wait)
                    usleep(5000);
            char rec[16];
            std::snprintf(rec, sizeof rec, "R%05d", i);
            const AppendResult r = AppendRecord(n1, rec, EdiRecordKind::Delivery);
            if (r == AppendResult::Appended)
                ++i;
            else if (r != AppendResult::OpenFailed)
                return 1;
            MsgBoxService::clear();
            usleep(300);
        }
        return 0;
    });
    int status = 0;
    int handOvers = 0;
    while (waitpid(writer, &status, WNOHANG) == 0) {
        HandOverDeliveryFiles(settings, {n1});
        if (++handOvers == 3)
            WriteFileBytes(halfWay, "");
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GE(handOvers, 3);
    HandOverDeliveryFiles(settings, {n1});

    std::string expected;
    for (int i = 1; i <= kRecords; ++i) {
        char rec[16];
        std::snprintf(rec, sizeof rec, "R%05d\r\n", i);
        expected += rec;
    }
    EXPECT_EQ(ReadFileBytes(handed), expected) << handOvers << " hand-overs";
    EXPECT_FALSE(fs::exists(n1));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

} // namespace

namespace {

// Every state a power cut during a hand-over could leave (a waiting file
// from an earlier hand-over carried along), and the next hand-over on
// each: every delivery record reaches the form program exactly once. A
// state where the form program had started while the waiting file's
// removal (by the keeper of the turn, before it says the form program
// runs) was not yet on the disk is the one moment that hands records a
// second time; those are counted apart.
TEST_F(HandOver, EveryStateAPowerCutCouldLeaveHandsEachRecordOverOnce)
{
    const std::string handed = dir.file("handed.txt");
    const std::string handedNext = dir.file("handed-next.txt");
    const std::string scriptNext = dir.file("form-next.sh");
    WriteFileBytes(scriptNext, FormAppendingTo(handedNext));
    fs::permissions(scriptNext, fs::perms::owner_all);
    FormHandOverSettings next = settings;
    next.exePath = scriptNext;

    // An earlier hand-over ended before the form program started: its
    // records wait; then desks appended more, and a later hand-over was
    // killed once it had renamed one file, which the waiting file names as
    // being taken; then a desk appended again.
    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, Paths(), HandOverStep::MergedInPlace));
    WriteFileBytes(n1, "0000000005EEEE\r\n");
    WriteFileBytes(n3, "0000000006FFFF\r\n0000000007GGGG\r\n");
    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, {n1}, HandOverStep::SourceMoved));
    WriteFileBytes(n1, "0000000008HHHH\r\n");
    const std::vector<std::string> all{"0000000001AAAA", "0000000002BBBB", "0000000003CCCC", "0000000004DDDD",
                                       "0000000005EEEE", "0000000006FFFF", "0000000007GGGG", "0000000008HHHH"};

    WriteFileBytes(script, FormAppendingTo(handed));
    // The trace keeps each file under a name of its own besides.
    struct SecondNames {
        SecondNames() { SetNamesOfEveryFileForTest(2); }
        ~SecondNames() { SetNamesOfEveryFileForTest(0); }
    } secondNames;
    CrashTrace trace({dir.file("a"), dir.file("b"), dir.file("c"), prog}, "", dir.file("stash"));
    trace.Start();
    ASSERT_EQ(HandOverDeliveryFiles(settings, Paths(),
                                    [&](HandOverStep step, const std::string&) {
                                        if (step != HandOverStep::FormStarted)
                                            return;
                                        trace.Mark("form started");
                                        // What the keeper did before it said so.
                                        DiskChange removed, synced;
                                        removed.kind = DiskChange::Kind::Remove;
                                        removed.path = merged + ".wait";
                                        synced.kind = DiskChange::Kind::SyncFolder;
                                        synced.path = prog;
                                        trace.Made(removed);
                                        trace.Made(synced);
                                    }),
              HandOverResult::FormProgramRun);
    trace.Stop();
    std::vector<std::string> handedFirst = LinesOf(ReadFileBytes(handed));
    std::sort(handedFirst.begin(), handedFirst.end());
    ASSERT_EQ(handedFirst, all);

    int states = 0, twice = 0;
    trace.ForEachState([&](const CrashTrace::State& s) {
        ++states;
        trace.Restore(s);
        fs::remove(handedNext);
        const bool started = s.marks.count("form started") > 0;
        const bool stillWaiting = s.files.count(merged + ".wait") > 0;
        if (started && stillWaiting)
            ++twice;
        const std::string wrong = CheckInChild([&] {
            HandOverDeliveryFiles(next, Paths());
            std::vector<std::string> got = LinesOf(ReadFileBytes(handedNext));
            if (started)
                got.insert(got.end(), all.begin(), all.end());
            std::vector<std::string> expected = all;
            if (started && stillWaiting)
                expected.insert(expected.end(), all.begin(), all.end());
            std::sort(got.begin(), got.end());
            std::sort(expected.begin(), expected.end());
            std::string problems;
            if (got != expected) {
                problems += "handed over:";
                for (const std::string& g : got)
                    problems += " " + g;
            }
            for (const std::string& f : {n1, n2, n3})
                if (fs::exists(f) && !ReadFileBytes(f).empty())
                    problems += "; left in " + f;
            for (const char* sub : {"a", "b", "c"})
                if (!fs::is_empty(dir.path() / sub))
                    problems += std::string("; left in folder ") + sub;
            if (FilesInProg() != std::vector<std::string>{"NOUHIN.DAT"})
                problems += "; left in the program folder";
            if (!MsgBoxService::shown().empty())
                problems += "; a box: " + MsgBoxService::shown()[0].text;
            return problems;
        });
        EXPECT_EQ(wrong, "") << s.what;
    });
    std::cout << "hand-over: " << trace.Changes() << " changes, " << states << " crash states checked, " << twice
              << " of them in the moment that hands records twice\n";
    RecordProperty("crash_states", states);
    EXPECT_GT(states, 10);
}

} // namespace

// ---- two program folders, two spellings, planted files ----------------------------

namespace {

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
            WriteFileBytes(script, FormAppendingTo(handed));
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
        std::vector<std::string> all = LinesOf(ReadFileBytes(handedA));
        for (const std::string& l : LinesOf(ReadFileBytes(handedB)))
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
    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(a, {n1}, HandOverStep::WaitingWritten));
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
    EXPECT_EQ(WaitChildAtMost(child, 5), static_cast<int>(HandOverResult::MergeFailed));
    EXPECT_EQ(ReadFileBytes(n1), "0000000001AAAA\r\n0000000002BBBB\r\n");
}

// Two customers whose delivery paths are two spellings of one file (one
// with "/./", a folder reached through a link, a case-blind share).
TEST_F(TwoFolders, TwoSpellingsOfOneDeliveryFileDoNotHangTheHandOver)
{
    const std::string alias = dir.file("a/./N1.TXT");
    const pid_t child = StartChild([&] { return static_cast<int>(HandOverDeliveryFiles(a, {n1, alias})); });
    EXPECT_EQ(WaitChildAtMost(child, 10), static_cast<int>(HandOverResult::FormProgramRun));
}

// The same two spellings when a killed hand-over left the file moved aside
// (no waiting file yet): its records must be handed over once.
TEST_F(TwoFolders, AMovedFileSeenUnderTwoSpellingsIsHandedOverOnce)
{
    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(a, {n1}, HandOverStep::SourceMoved));
    ASSERT_FALSE(fs::exists(n1));
    EXPECT_EQ(HandOverDeliveryFiles(a, {n1, dir.file("a/./N1.TXT")}), HandOverResult::FormProgramRun);
    EXPECT_EQ(AllHanded(), (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB"}))
        << "A handed: " << ReadFileBytes(handedA);
}

// A hand-over killed once its waiting file named the moved file; the next
// one reaches the file under another spelling, or not at all (the customer
// turned off meanwhile, or the list could not be read): the file goes with
// the waiting file's records, which go out once.
TEST_F(TwoFolders, AMovedFileTheWaitingFileNamesGoesWithItHoweverItIsReached)
{
    fs::create_directory_symlink(dir.path() / "a", dir.path() / "alink");
    const std::string n2 = dir.file("b/N2.TXT");
    fs::create_directories(dir.path() / "b");
    struct Case {
        const char* what;
        std::vector<std::string> killed, next;
    };
    const Case cases[] = {
        {"with /./", {n1}, {dir.file("a/./N1.TXT")}},
        {"with //", {n1}, {dir.file("a//N1.TXT")}},
        {"through a folder link", {n1}, {dir.file("alink/N1.TXT")}},
        {"two customers in the other order", {n1, dir.file("a/./N1.TXT")}, {dir.file("a/./N1.TXT"), n1}},
        {"its customer no longer listed", {n1}, {n2}},
        {"no customer listed", {n1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(handedA);
        WriteFileBytes(n1, "0000000001AAAA\r\n0000000002BBBB\r\n");
        ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(a, c.killed, HandOverStep::WaitingWritten));
        EXPECT_EQ(HandOverDeliveryFiles(a, c.next), HandOverResult::FormProgramRun);
        EXPECT_EQ(HandOverDeliveryFiles(a, {n1, n2}), HandOverResult::NothingToHandOver);
        EXPECT_EQ(AllHanded(), (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB"}));
        EXPECT_EQ(fs::directory_iterator(dir.path() / "a"), fs::directory_iterator());
    }
}

// The same program folder reached by two paths (two machines that mount
// the share in two places; a bind mount here), whose moved files therefore
// carry two tags: the waiting file's moved files go with it all the same.
TEST_F(TwoFolders, TheWaitingFileOfOneFolderReachedByTwoPathsIsHandedOnce)
{
    const std::string other = dir.file("progA-mounted");
    fs::create_directories(other);
    if (geteuid() != 0 || mount(progA.c_str(), other.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no bind mounts here";
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{other};
    FormHandOverSettings viaOther = a;
    viaOther.programFolder = other;

    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(a, {n1}, HandOverStep::WaitingWritten));
    EXPECT_EQ(HandOverDeliveryFiles(viaOther, {n1}), HandOverResult::FormProgramRun);
    EXPECT_EQ(HandOverDeliveryFiles(a, {n1}), HandOverResult::NothingToHandOver);
    EXPECT_EQ(AllHanded(), (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB"}));
}

// A program killed while its form program runs (the form program goes on):
// the folder's next hand-over waits its turn until that form program has
// ended, never replacing the merged file it is still to read; and only
// until then: what the form program leaves running keeps no turn.
TEST_F(TwoFolders, TheFolderIsTakenExactlyAsLongAsTheFormProgramRuns)
{
    const std::string script = a.exePath;
    const std::string deskPid = dir.file("desk.pid");
    const std::string helperPid = dir.file("helper.pid");
    // The form program waits (10 s at most) until the keeper has deleted
    // the waiting file; one that stays ends it without the kill, which
    // fails the test rather than hanging it.
    WriteFileBytes(script, "#!/bin/sh\n"
                           "i=0; while [ -e \"$1.wait\" ]; do\n"
                           "  i=$((i + 1)); [ $i -le 1000 ] || exit 1; sleep 0.01\n"
                           "done\n"
                           "kill -9 $(cat '" + deskPid + "')\n"
                           "sleep 20 & echo $! > '" + helperPid + "'\n"
                           "sleep 1; cat \"$1\" >> '" + handedA + "'\n");
    struct KillHelper {
        std::string file;
        ~KillHelper()
        {
            const std::string pid = ReadFileBytes(file);
            if (!pid.empty())
                kill(std::stoi(pid), SIGKILL);
        }
    } killHelper{helperPid};
    ASSERT_EQ(WaitChildAtMost(StartChild([&] {
                  WriteFileBytes(deskPid, std::to_string(getpid()));
                  return static_cast<int>(HandOverDeliveryFiles(a, {n1}));
              }), 30),
              std::optional<int>(-100 - SIGKILL))
        << "the form program never saw the waiting file go";
    WriteFileBytes(script, FormAppendingTo(handedA));
    const std::string n2 = dir.file("a/N2.TXT");
    WriteFileBytes(n2, "0000000003CCCC\r\n");

    // The next hand-over has its turn once the form program has ended
    // (it wrote its records first), long before the helper's 20 s.
    const auto before = std::chrono::steady_clock::now();
    const pid_t next = StartChild([&] { return static_cast<int>(HandOverDeliveryFiles(a, {n1, n2})); });
    EXPECT_EQ(WaitChildAtMost(next, 15), std::optional<int>(static_cast<int>(HandOverResult::FormProgramRun)));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(15));
    EXPECT_EQ(ReadFileBytes(handedA), "0000000001AAAA\r\n0000000002BBBB\r\n0000000003CCCC\r\n");
    EXPECT_FALSE(ReadFileBytes(helperPid).empty()) << "the helper left running was never started";
}

// Ctrl-C in the terminal the program runs in (SIGINT to its whole process
// group) while its form program runs, and the form program goes on: the
// program waits for it still, and the folder's turn lasts as long as the
// form program runs.
TEST_F(TwoFolders, AnEndAskedOfTheWholeProcessGroupLeavesTheTurnToTheFormProgram)
{
    const std::string running = dir.file("running");
    const std::string go = dir.file("go");
    WriteFileBytes(a.exePath, "#!/bin/sh\n"
                              "trap '' INT HUP TERM\n"
                              ": > '" + running + "'\n"
                              "while [ ! -e '" + go + "' ]; do sleep 0.05; done\n"
                              "cat \"$1\" >> '" + handedA + "'\n");
    const pid_t desk = StartChild([&] {
        setpgid(0, 0);
        InstallEndOnSignals();
        const int r = static_cast<int>(HandOverDeliveryFiles(a, {n1}));
        EndProgramIfRequested();
        return r;
    });
    setpgid(desk, desk);
    for (int i = 0; i < 500 && !(fs::exists(running) && !fs::exists(progA + "/NOUHIN.DAT.wait")); ++i)
        usleep(10000);
    if (!fs::exists(running)) {
        WriteFileBytes(go, "");
        WaitChildAtMost(desk, 10);
        FAIL() << "the form program never ran";
    }
    kill(-desk, SIGINT);
    usleep(300000);

    int status = 0;
    EXPECT_EQ(waitpid(desk, &status, WNOHANG), 0) << "the program no longer waits for its form program";
    // Another desk's end meanwhile waits for the turn.
    const std::string n2 = dir.file("a/N2.TXT");
    WriteFileBytes(n2, "0000000003CCCC\r\n");
    const pid_t other = StartChild([&] { return static_cast<int>(HandOverDeliveryFiles(a, {n1, n2})); });
    usleep(300000);
    EXPECT_EQ(waitpid(other, &status, WNOHANG), 0) << "the other desk did not wait for its turn";

    WriteFileBytes(go, "");
    EXPECT_EQ(WaitChildAtMost(desk, 10), std::optional<int>(-100 - SIGINT));
    EXPECT_EQ(WaitChildAtMost(other, 10), std::optional<int>(static_cast<int>(HandOverResult::FormProgramRun)));
    EXPECT_EQ(ReadFileBytes(handedA), "0000000001AAAA\r\n0000000002BBBB\r\n0000000003CCCC\r\n");
}

// The folder of a moved file the waiting file names is out of reach (a
// share not mounted, a folder taken away), or an empty folder stands in its
// place (the mount point of a share not mounted, which the list programs'
// start-up makes anew): its records are in the waiting file and go out,
// while the file stays named, and a box names it at every end, until its
// folder is back and the next hand-over deletes it.
TEST_F(TwoFolders, AMovedFileOutOfReachStaysNamedUntilItsFolderIsBack)
{
    const fs::path folder = dir.path() / "a", away = dir.path() / "a-away";
    for (const bool emptyInPlace : {false, true}) {
        SCOPED_TRACE(emptyInPlace ? "an empty folder in its place" : "its folder gone");
        MsgBoxService::clear();
        fs::remove(handedA);
        fs::remove(handedB);
        WriteFileBytes(n1, "0000000001AAAA\r\n0000000002BBBB\r\n");
        ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(a, {n1}, HandOverStep::WaitingWritten));
        const fs::path moved = fs::directory_iterator(folder)->path();
        fs::rename(folder, away);
        if (emptyInPlace)
            fs::create_directory(folder);

        const std::string box = "納品データを引き渡せないファイルがあります。\r\nシステム管理者に連絡して下さい。\r\n"
                                "ﾌｧｲﾙ名：" + moved.string() + "\r\nｴﾗｰ内容：移したファイルのフォルダーに届きません。パスが見つかりません。";
        EXPECT_EQ(HandOverDeliveryFiles(a, {n1}), HandOverResult::FormProgramRun);
        EXPECT_EQ(HandOverDeliveryFiles(a, {n1}), HandOverResult::NothingToHandOver);
        ASSERT_EQ(MsgBoxService::shown().size(), 2u);
        EXPECT_EQ(MsgBoxService::shown()[0].text, box);
        EXPECT_EQ(MsgBoxService::shown()[1].text, box);

        MsgBoxService::clear();
        fs::remove_all(folder);
        fs::rename(away, folder);
        EXPECT_EQ(HandOverDeliveryFiles(a, {n1}), HandOverResult::NothingToHandOver);
        EXPECT_FALSE(fs::exists(progA + "/NOUHIN.DAT.wait"));
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_EQ(AllHanded(), (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB"}));
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

// A file being taken without a record gives a program's end nothing to
// wait for: it goes, and so does the waiting file.
TEST_F(TwoFolders, AMovedFileWithoutARecordGoes)
{
    const std::string ini = dir.file("PLOVAN.INI");
    WriteFileBytes(ini, "[FORM]\r\nEXEPATH=" + a.exePath + "\r\nNouhinData=NOUHIN.DAT\r\n");
    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(a, {n1}, HandOverStep::SourceMoved));
    const fs::path moved = fs::directory_iterator(dir.path() / "a")->path();
    ASSERT_EQ(truncate(moved.c_str(), 0), 0);
    ASSERT_TRUE(HandOverWaiting(ini, progA));
    EXPECT_EQ(RunNohinFormProgram(ini, progA, {n1}), HandOverResult::NothingToHandOver);
    EXPECT_FALSE(HandOverWaiting(ini, progA));
    EXPECT_FALSE(fs::exists(moved));
    EXPECT_TRUE(fs::is_empty(dir.path() / "a"));
}

// A file the waiting file names as moved, carried by hand into the
// customer's new delivery folder: its records are in the waiting file and
// go out from there, once; the carried file is no one's to take again.
TEST_F(TwoFolders, AMovedFileCarriedToTheCustomersNewFolderIsNotHandedAgain)
{
    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(a, {n1}, HandOverStep::WaitingWritten));
    const fs::path moved = fs::directory_iterator(dir.path() / "a")->path();
    fs::create_directories(dir.path() / "b");
    fs::rename(moved, dir.path() / "b" / moved.filename());
    const std::string n2 = dir.file("b/N1.TXT");

    EXPECT_EQ(HandOverDeliveryFiles(a, {n2}), HandOverResult::FormProgramRun);
    EXPECT_EQ(HandOverDeliveryFiles(a, {n2}), HandOverResult::NothingToHandOver);
    EXPECT_EQ(AllHanded(), (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB"}));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A machine of its own: a process in a private mount namespace in which
// `folder` is seen at `at` (each machine's own program folder, installed
// under one path), the rest shared.
pid_t StartOnMachine(const std::string& folder, const std::string& at, const std::function<int()>& work)
{
    return StartChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount(folder.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return 99;
        return work();
    });
}

// Two machines whose program folders have one path, each its own folder,
// and one delivery folder. A hand-over takes only what its own waiting
// file names, so neither ever takes the other's files: not while the
// other's hand-over is under way (no crash at all, machine A between its
// renames and their deletion), nor after it was killed.
TEST_F(TwoFolders, TwoMachinesWhoseProgramFoldersHaveOnePathHandEachRecordOnce)
{
    const std::string at = dir.file("prog");
    fs::create_directories(at);
    if (geteuid() != 0 || WaitChild(StartOnMachine(progA, at, [] { return 0; })) != 0)
        GTEST_SKIP() << "no private mount namespaces here";
    FormHandOverSettings onA = a, onB = b;
    onA.programFolder = onB.programFolder = at;
    const auto handedBy = [](const std::string& file) { return LinesOf(ReadFileBytes(file)); };
    const auto handOverOn = [&](const std::string& machine, const FormHandOverSettings& s) {
        return WaitChildAtMost(StartOnMachine(machine, at, [&] { return static_cast<int>(HandOverDeliveryFiles(s, {n1})); }), 15);
    };
    const std::optional<int> ran = static_cast<int>(HandOverResult::FormProgramRun);

    const std::string renamed = dir.file("A-renamed");
    const std::string goOn = dir.file("A-goes-on");
    const pid_t machineA = StartOnMachine(progA, at, [&] {
        return static_cast<int>(HandOverDeliveryFiles(onA, {n1}, [&](HandOverStep step, const std::string&) {
            if (step != HandOverStep::WaitingWritten)
                return;
            WriteFileBytes(renamed, "");
            for (int i = 0; i < 1000 && !fs::exists(goOn); ++i)
                usleep(10000);
        }));
    });
    for (int i = 0; i < 1000 && !fs::exists(renamed); ++i)
        usleep(10000);
    WriteFileBytes(n1, "0000000003CCCC\r\n");
    EXPECT_EQ(handOverOn(progB, onB), ran);
    WriteFileBytes(goOn, "");
    EXPECT_EQ(WaitChildAtMost(machineA, 15), ran);
    EXPECT_EQ(handedBy(handedA), (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB"}));
    EXPECT_EQ(handedBy(handedB), (std::vector<std::string>{"0000000003CCCC"}));

    // Machine A killed once its waiting file holds the records; B ends
    // next, with a record of its own, then A.
    WriteFileBytes(n1, "0000000004DDDD\r\n0000000005EEEE\r\n");
    EXPECT_EQ(WaitChild(StartOnMachine(progA, at, [&] {
                  HandOverDeliveryFiles(onA, {n1}, [](HandOverStep step, const std::string&) {
                      if (step == HandOverStep::WaitingWritten)
                          raise(SIGKILL);
                  });
                  return 0;
              })),
              -100 - SIGKILL);
    WriteFileBytes(n1, "0000000006FFFF\r\n");
    EXPECT_EQ(handOverOn(progB, onB), ran);
    EXPECT_EQ(handOverOn(progA, onA), ran);
    EXPECT_EQ(handedBy(handedA),
              (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB", "0000000004DDDD", "0000000005EEEE"}));
    EXPECT_EQ(handedBy(handedB), (std::vector<std::string>{"0000000003CCCC", "0000000006FFFF"}));
    EXPECT_TRUE(fs::is_empty(dir.path() / "a"));
    EXPECT_TRUE(fs::is_empty(at));
}

// A desk that ends while another desk's form program has the folder's turn
// waits for the turn (the other desk's records are the form program's
// first). Asked to end meanwhile, it ends by that signal at once, and its
// records wait in their delivery file for the next hand-over, which hands
// them once.
TEST_F(TwoFolders, AnEndAskedWhileWaitingForTheTurnLeavesTheRecordsWaiting)
{
    const std::string running = dir.file("running");
    const std::string go = dir.file("go");
    struct GoOnExit {
        std::string file;
        ~GoOnExit() { WriteFileBytes(file, ""); }
    } goOnExit{go};
    WriteFileBytes(a.exePath, "#!/bin/sh\n"
                              ": > '" + running + "'\n"
                              "while [ ! -e '" + go + "' ]; do sleep 0.05; done\n"
                              "cat \"$1\" >> '" + handedA + "'\n");
    const pid_t desk = StartChild([&] { return static_cast<int>(HandOverDeliveryFiles(a, {n1})); });
    for (int i = 0; i < 500 && !fs::exists(running); ++i)
        usleep(10000);
    ASSERT_TRUE(fs::exists(running));

    const std::string n2 = dir.file("a/N2.TXT");
    WriteFileBytes(n2, "0000000003CCCC\r\n");
    const pid_t other = StartChild([&] {
        InstallEndOnSignals();
        const int r = static_cast<int>(HandOverDeliveryFiles(a, {n1, n2}));
        EndProgramIfRequested();
        return r;
    });
    usleep(300000);
    int status = 0;
    EXPECT_EQ(waitpid(other, &status, WNOHANG), 0) << "the other desk did not wait for its turn";
    kill(other, SIGTERM);
    EXPECT_EQ(WaitChildAtMost(other, 5), std::optional<int>(-100 - SIGTERM));
    EXPECT_EQ(ReadFileBytes(n2), "0000000003CCCC\r\n");

    WriteFileBytes(go, "");
    EXPECT_EQ(WaitChildAtMost(desk, 10), std::optional<int>(static_cast<int>(HandOverResult::FormProgramRun)));
    EXPECT_EQ(HandOverDeliveryFiles(a, {n1, n2}), HandOverResult::FormProgramRun);
    EXPECT_EQ(ReadFileBytes(handedA), "0000000001AAAA\r\n0000000002BBBB\r\n0000000003CCCC\r\n");
    EXPECT_TRUE(fs::is_empty(dir.path() / "a"));
}

} // namespace

// ---- delivery files the desk may not move, moved files it cannot delete ----------

namespace {

// chattr on a path of the test's own; false where the file system or the
// user does not allow the attribute.
bool Chattr(const std::string& flags, const std::string& path)
{
    return std::system(("chattr " + flags + " '" + path + "' 2>/dev/null").c_str()) == 0;
}

// A delivery file in a folder where no desk may rename (append-only here)
// is left as it is, records and all, and a box says so; the rest goes out.
TEST_F(HandOver, ADeliveryFileTheDeskMayNotMoveIsLeftWhileTheRestGoesOut)
{
    if (!Chattr("+a", dir.file("a")))
        GTEST_SKIP() << "no append-only folders here";
    struct Undo {
        std::string folder;
        ~Undo() { Chattr("-a", folder); }
    } undo{dir.file("a")};

    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
    EXPECT_EQ(ReadFileBytes(copy), "0000000003CCCC\r\n0000000004DDDD\r\n");
    EXPECT_EQ(ReadFileBytes(n1), "0000000001AAAA\r\n0000000002BBBB\r\n");
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text,
              "納品データを引き渡せないファイルがあります。\r\nシステム管理者に連絡して下さい。\r\n"
              "ﾌｧｲﾙ名：" + n1 + "\r\nｴﾗｰ内容：ファイルの名前を変えられません。アクセスが許可されていません。");
    EXPECT_FALSE(fs::exists(merged + ".wait"));

    Chattr("-a", dir.file("a"));
    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
    EXPECT_EQ(ReadFileBytes(copy), "0000000001AAAA\r\n0000000002BBBB\r\n");
    EXPECT_FALSE(fs::exists(n1));
}

// A moved delivery file whose deletion fails (immutable here; EACCES, EIO
// or EROFS do the same) keeps its records waiting: they go out once, with
// the hand-over after the file could be deleted.
TEST_F(HandOver, AMovedFileThatCannotBeDeletedKeepsItsRecordsWaiting)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    std::string moved;
    bool attribute = true;
    const HandOverResult first = HandOverDeliveryFiles(settings, {n1}, [&](HandOverStep at, const std::string&) {
        if (at != HandOverStep::WaitingWritten)
            return;
        for (const auto& e : fs::directory_iterator(dir.path() / "a"))
            if (e.path().filename().string().rfind(".qvhand.", 0) == 0)
                moved = e.path().string();
        attribute = Chattr("+i", moved);
    });
    if (!attribute)
        GTEST_SKIP() << "no immutable files here";
    Chattr("-i", moved);
    EXPECT_EQ(first, HandOverResult::MergeFailed);
    EXPECT_FALSE(fs::exists(handed));
    // The box names the file that stops the hand-over.
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("ﾌｧｲﾙ名：" + moved), std::string::npos)
        << MsgBoxService::shown()[0].text;
    MsgBoxService::clear();
    EXPECT_EQ(HandOverDeliveryFiles(settings, {n1}), HandOverResult::FormProgramRun);
    EXPECT_EQ(ReadFileBytes(handed), "0000000001AAAA\r\n0000000002BBBB\r\n");
}

// Records an ended hand-over left waiting (in a file being taken, or in
// the waiting file) go to the form program at the end of the folder's next
// program, also one that wrote no delivery record.
TEST_F(HandOver, WaitingRecordsGoOutAtTheNextEndWhateverItWrote)
{
    const std::string handed = dir.file("handed.txt");
    const std::string ini = dir.file("PLOVAN.INI");
    WriteFileBytes(ini, "[FORM]\r\nEXEPATH=" + script + "\r\nNouhinData=NOUHIN.DAT\r\n");
    for (const HandOverStep step : {HandOverStep::SourceMoved, HandOverStep::MergedInPlace}) {
        SCOPED_TRACE(step == HandOverStep::SourceMoved ? "a file being taken" : "the waiting file");
        SetUp();
        WriteFileBytes(script, FormAppendingTo(handed));
        fs::remove(handed);
        ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, {n1}, step));
        ASSERT_FALSE(fs::exists(n1));
        DeliveryFileWritten = false;
        EXPECT_TRUE(HandOverWaiting(ini, prog));
        EXPECT_EQ(RunNohinFormProgram(ini, prog, Paths()), HandOverResult::FormProgramRun);
        EXPECT_EQ(ReadFileBytes(handed),
                  "0000000001AAAA\r\n0000000002BBBB\r\n0000000003CCCC\r\n0000000004DDDD\r\n");
        EXPECT_FALSE(HandOverWaiting(ini, prog));
        EXPECT_EQ(RunNohinFormProgram(ini, prog, Paths()), HandOverResult::NotDue);
        EXPECT_TRUE(fs::is_empty(dir.path() / "a"));
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

// A waiting file that cannot be read or is not ours is never replaced (its
// records would be lost): every hand-over stops with a box naming it, and
// the delivery files keep their records.
TEST_F(HandOver, AWaitingFileThatCannotBeUnderstoodStopsItWithABoxNamingIt)
{
    const std::string waiting = merged + ".wait";
    struct Case {
        const char* what;
        std::string bytes;   // "" for a folder under the name
        const char* reason;
    };
    const Case cases[] = {
        {"other bytes", "GARBAGE\r\n", "待機ファイルの形式ではありません。"},
        {"cut before its records", "qvwait 1\nmoved " + dir.file("a/.qvhand.N1.TXT.0.0") + "\n",
         "待機ファイルの形式ではありません。"},
        {"a line this version does not write", "qvwait 1\nemptied 1 2 3 ab " + n1 + "\ndata\nX\r\n",
         "待機ファイルの形式ではありません。"},
        {"a moved line of the version before", "qvwait 1\nmoved 0 16 " + dir.file("a/.qvhand.N1.TXT.0123456789abcdef") + "\ndata\nX\r\n",
         "待機ファイルの形式ではありません。"},
        {"a relative path", "qvwait 2\ntaking 12 a/.qvhand.N1.TXT.0123456789abcdef\ndata\n",
         "待機ファイルの形式ではありません。"},
        {"a folder inode out of range", "qvwait 2\ntaking 99999999999999999999999 " + dir.file("a/.qvhand.N1.TXT.0123456789abcdef") + "\ndata\n",
         "待機ファイルの形式ではありません。"},
        {"a folder inode that is no number", "qvwait 2\ntaking 1x " + dir.file("a/.qvhand.N1.TXT.0123456789abcdef") + "\ndata\n",
         "待機ファイルの形式ではありません。"},
        {"a file being taken without its folder", "qvwait 2\ntaking " + dir.file("a/.qvhand.N1.TXT.0123456789abcdef") + "\ndata\n",
         "待機ファイルの形式ではありません。"},
        {"a name that is no moved file's", "qvwait 2\nmoved " + n1 + "\ndata\nX\r\n", "待機ファイルの形式ではありません。"},
        {"a backslash that escapes nothing", "qvwait 2\ntaking 12 " + dir.file("a/\\x.qvhand.N1.TXT.0123456789abcdef") + "\ndata\n",
         "待機ファイルの形式ではありません。"},
        {"a folder", "", "待機ファイルの形式ではありません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(waiting);
        if (c.bytes.empty())
            fs::create_directory(waiting);
        else
            WriteFileBytes(waiting, c.bytes);
        MsgBoxService::clear();
        EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::MergeFailed);
        ASSERT_EQ(MsgBoxService::shown().size(), 1u);
        const MsgBoxRecord& box = MsgBoxService::shown()[0];
        EXPECT_EQ(box.title, "ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ");
        EXPECT_EQ(box.text, "納品データを引き渡せないファイルがあります。\r\nシステム管理者に連絡して下さい。\r\n"
                            "ﾌｧｲﾙ名：" + waiting + "\r\nｴﾗｰ内容：" + c.reason);
        if (!c.bytes.empty())
            EXPECT_EQ(ReadFileBytes(waiting), c.bytes);
        EXPECT_EQ(ReadFileBytes(n1), "0000000001AAAA\r\n0000000002BBBB\r\n");
        EXPECT_FALSE(fs::exists(log));
    }
}

// Another user's files in a shared folder with the sticky bit, which this
// desk may neither rename nor delete: that user's delivery file, and a file
// a killed hand-over of theirs was taking (of the same program folder).
// Both are left for a desk that may, without a word, the second still
// named as being taken; this desk's own records go out. Then that user's
// hand-over takes theirs, once.
TEST_F(HandOver, AnotherUsersFilesInAStickyFolderAreLeftWhileTheRestGoesOut)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the tests do not run as root: there is no second user to own the files";
    if (const auto why = SecondUserUnavailable())
        GTEST_SKIP() << *why;
    const fs::path shared = dir.path() / "shared";
    const fs::path out = dir.path() / "out";
    MakeSharedFolder(dir.path(), shared);
    MakeSharedFolder(dir.path(), out);
    MakeSharedFolder(dir.path(), prog);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string handed = (out / "handed.txt").string();
    const std::string form = (out / "form.sh").string();
    WriteFileBytes(form, FormAppendingTo(handed));
    ASSERT_EQ(chmod(form.c_str(), 0755), 0);
    FormHandOverSettings both = settings;
    both.exePath = form;

    const std::string theirs = (shared / "N1.TXT").string();
    const std::string ours = (shared / "N2.TXT").string();
    WriteFileBytes(theirs, "0000000001AAAA\r\n");
    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(both, {theirs}, HandOverStep::SourceMoved));
    WriteFileBytes(theirs, "0000000002BBBB\r\n");
    WriteFileBytes(ours, "0000000003CCCC\r\n");
    ASSERT_EQ(chown(ours.c_str(), SecondUserId(), SecondUserGroupId()), 0);
    std::vector<std::string> before;
    for (const auto& e : fs::directory_iterator(shared))
        before.push_back(e.path().filename().string());
    std::sort(before.begin(), before.end());
    ASSERT_EQ(before.size(), 3u);

    const std::string asSecondUser = CheckInChild([&] {
        if (!BecomeSecondUser())
            return std::string("could not become the second user");
        const HandOverResult r = HandOverDeliveryFiles(both, {theirs, ours});
        std::string wrong;
        if (r != HandOverResult::FormProgramRun)
            wrong += "result " + std::to_string(static_cast<int>(r));
        for (const MsgBoxRecord& box : MsgBoxService::shown())
            wrong += "; a box: " + box.text;
        return wrong;
    });
    EXPECT_EQ(asSecondUser, "");
    EXPECT_EQ(ReadFileBytes(handed), "0000000003CCCC\r\n");
    EXPECT_EQ(ReadFileBytes(theirs), "0000000002BBBB\r\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(shared))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    before.erase(std::find(before.begin(), before.end(), "N2.TXT"));
    EXPECT_EQ(left, before);

    EXPECT_EQ(HandOverDeliveryFiles(both, {theirs, ours}), HandOverResult::FormProgramRun);
    EXPECT_EQ(ReadFileBytes(handed), "0000000003CCCC\r\n0000000001AAAA\r\n0000000002BBBB\r\n");
    EXPECT_TRUE(fs::is_empty(shared));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A file too large to hand over at once (6 GiB under a name the waiting
// file gives as being taken, sparse here) is left as it is with a box
// naming it; it is never read into memory, and the rest goes out. It stays
// named in the waiting file, so every end says so until it is dealt with.
TEST_F(HandOver, AFileTooLargeToHandOverIsLeftWithABox)
{
    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, {n1}, HandOverStep::SourceMoved));
    std::string moved;
    for (const auto& e : fs::directory_iterator(dir.path() / "a"))
        moved = e.path().string();
    ASSERT_NE(moved.find("/.qvhand.N1.TXT."), std::string::npos);
    constexpr long long kSize = 6LL << 30;
    ASSERT_EQ(truncate(moved.c_str(), kSize), 0);
    const std::string ini = dir.file("PLOVAN.INI");
    WriteFileBytes(ini, "[FORM]\r\nEXEPATH=" + script + "\r\nNouhinData=NOUHIN.DAT\r\n");

    EXPECT_EQ(RunNohinFormProgram(ini, prog, Paths()), HandOverResult::FormProgramRun);
    EXPECT_EQ(ReadFileBytes(copy), "0000000003CCCC\r\n0000000004DDDD\r\n");
    EXPECT_EQ(fs::file_size(moved), static_cast<std::uintmax_t>(kSize));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text,
              "納品データを引き渡せないファイルがあります。\r\nシステム管理者に連絡して下さい。\r\n"
              "ﾌｧｲﾙ名：" + moved + "\r\nｴﾗｰ内容：ファイルが大きすぎます（一度に引き渡せるのは 268435456 バイトまで）。");
    const std::string waiting = ReadFileBytes(merged + ".wait");
    EXPECT_NE(waiting.find("\ntaking "), std::string::npos);
    EXPECT_NE(waiting.find(" " + moved + "\n"), std::string::npos);
    ASSERT_TRUE(HandOverWaiting(ini, prog));
    ASSERT_EQ(truncate(moved.c_str(), 0), 0);
    EXPECT_EQ(RunNohinFormProgram(ini, prog, Paths()), HandOverResult::NothingToHandOver);
    EXPECT_FALSE(HandOverWaiting(ini, prog));
    EXPECT_FALSE(fs::exists(moved));
}

} // namespace

// ---- where the waiting file lies, a start that fails, paths that must read back -------

namespace {

std::vector<std::string> SortedLinesOf(const std::string& file)
{
    std::vector<std::string> lines = LinesOf(ReadFileBytes(file));
    std::sort(lines.begin(), lines.end());
    return lines;
}

const std::vector<std::string> kAllFour{"0000000001AAAA", "0000000002BBBB", "0000000003CCCC", "0000000004DDDD"};

// A merged file in a folder of its own in the program folder
// ("DATA/NOUHIN.DAT"): its waiting file lies there, and goes with the form
// program's start as it does anywhere.
TEST_F(HandOver, AMergedFileInAFolderOfItsOwnHandsEachRecordOnce)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    fs::create_directories(prog + "/DATA");
    settings.nouhinData = "DATA/NOUHIN.DAT";
    // What a killed write of the merged file left behind goes as well.
    WriteFileBytes(prog + "/DATA/.NOUHIN.DAT.AbC123", "HALF");
    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
    EXPECT_FALSE(fs::exists(prog + "/DATA/NOUHIN.DAT.wait"));
    EXPECT_FALSE(fs::exists(prog + "/DATA/.NOUHIN.DAT.AbC123"));
    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::NothingToHandOver);
    EXPECT_EQ(SortedLinesOf(handed), kAllFour);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A form program that does not start: its box, and the records it was to
// get keep waiting, for the next end whose form program starts.
TEST_F(HandOver, AFormProgramThatDoesNotStartLeavesTheRecordsWaiting)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, "not a program\n");
    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramNotStarted);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "エラー");
    EXPECT_TRUE(fs::exists(merged + ".wait"));

    MsgBoxService::clear();
    WriteFileBytes(script, FormAppendingTo(handed));
    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
    EXPECT_EQ(SortedLinesOf(handed), kAllFour);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

namespace {

// A waiting file as a version before wrote it: the first line without the
// proof of what follows, and `moved` lines without their folder.
std::string AsVersionBefore(const std::string& written, int version)
{
    const std::size_t data = written.find("\ndata\n") + 1;
    std::istringstream names(written.substr(0, data));
    std::string out = "qvwait " + std::to_string(version) + "\n";
    std::string line;
    std::getline(names, line);
    while (std::getline(names, line)) {
        EXPECT_EQ(line.rfind("moved ", 0), 0u) << line;
        out += "moved " + line.substr(line.find(' ', 6) + 1) + "\n";
    }
    return out + written.substr(data);
}

} // namespace

// A waiting file that is not whole (cut inside its records by a disk fault
// or a copy that stopped, bytes added at its end or changed) says less or
// more than the records it stands for: nothing it names is deleted,
// nothing is handed, and the format box names it. Put back whole, it hands
// every record once. A waiting file of a version before proves nothing by
// its first line, but a cut one all the same: a record cut short, or a
// moved file still there whose records are not all among its own.
TEST_F(HandOver, AWaitingFileNotWholeTouchesNothingAndIsNamedInABox)
{
    const std::string handed = dir.file("handed.txt");
    const std::string waiting = merged + ".wait";
    const auto movedFiles = [&] {
        int n = 0;
        for (const char* sub : {"a", "b", "c"})
            for (const auto& e : fs::directory_iterator(dir.path() / sub))
                n += e.path().filename().string().rfind(".qvhand.", 0) == 0;
        return n;
    };
    for (const int version : {3, 2, 1}) {
        SCOPED_TRACE("version " + std::to_string(version));
        SetUp();
        fs::remove(handed);
        fs::remove(waiting);
        WriteFileBytes(script, FormAppendingTo(handed));
        ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, Paths(), HandOverStep::WaitingWritten));
        const std::string written = ReadFileBytes(waiting);
        const std::string whole = version == 3 ? written : AsVersionBefore(written, version);
        const std::size_t data = whole.find("\ndata\n") + 6;
        // Four records of 16 bytes each, with their CR LF.
        ASSERT_EQ(whole.substr(data), "0000000001AAAA\r\n0000000002BBBB\r\n0000000003CCCC\r\n0000000004DDDD\r\n");
        ASSERT_EQ(movedFiles(), 3);

        struct Case {
            const char* what;
            std::string bytes;
        };
        std::vector<Case> cases = {
            {"cut inside a record", whole.substr(0, whole.size() - 20)},
            {"cut at the end of a record", whole.substr(0, whole.size() - 16)},
            {"cut right after its data line", whole.substr(0, data)},
            {"cut inside the names of its files", whole.substr(0, whole.find("\nmoved ") + 12)},
        };
        if (version == 3) {
            std::string changed = whole;
            changed[data + 12] = 'X';
            // The count one more, the checksum as it was.
            const std::string count = whole.substr(9, whole.find(' ', 9) - 9);
            std::string counted = whole;
            counted.replace(9, count.size(), std::to_string(std::stoll(count) + 1));
            cases.push_back({"bytes added at its end", whole + "0000000009ZZZZ\r\n"});
            cases.push_back({"a byte of a record changed", changed});
            cases.push_back({"its count changed", counted});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            WriteFileBytes(waiting, c.bytes);
            MsgBoxService::clear();
            EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::MergeFailed);
            ASSERT_EQ(MsgBoxService::shown().size(), 1u);
            EXPECT_EQ(MsgBoxService::shown()[0].text,
                      "納品データを引き渡せないファイルがあります。\r\nシステム管理者に連絡して下さい。\r\n"
                      "ﾌｧｲﾙ名：" + waiting + "\r\nｴﾗｰ内容：待機ファイルの形式ではありません。");
            EXPECT_EQ(ReadFileBytes(waiting), c.bytes);
            EXPECT_EQ(movedFiles(), 3);
            EXPECT_FALSE(fs::exists(handed));
        }

        WriteFileBytes(waiting, whole);
        MsgBoxService::clear();
        EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
        EXPECT_EQ(ReadFileBytes(handed), whole.substr(data));
        EXPECT_EQ(movedFiles(), 0);
        EXPECT_FALSE(fs::exists(waiting));
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

// A link made to a delivery file between its read and its rename (by
// anyone who may write the EDI folders) keeps its records under the other
// name as well, a delivery path, say: the file stays named as being taken,
// with the box, until that name is gone; then its records go out, once.
TEST_F(HandOver, AFileGivenAnotherNameBeforeItsRenameWaitsUntilThatNameIsGone)
{
    const std::string handed = dir.file("handed.txt");
    const std::string other = dir.file("c/N5.TXT");
    WriteFileBytes(script, FormAppendingTo(handed));
    const auto anotherNameBox = [](const std::string& path) {
        return "納品データを引き渡せないファイルがあります。\r\nシステム管理者に連絡して下さい。\r\n"
               "ﾌｧｲﾙ名：" + path + "\r\nｴﾗｰ内容：ファイルに別の名前（ハードリンク）があります。";
    };

    EXPECT_EQ(HandOverDeliveryFiles(settings, {n1, n2},
                                    [&](HandOverStep step, const std::string&) {
                                        if (step == HandOverStep::TakingWritten && !fs::exists(other))
                                            fs::create_hard_link(n1, other);
                                    }),
              HandOverResult::FormProgramRun);
    EXPECT_EQ(ReadFileBytes(handed), "0000000003CCCC\r\n");
    ASSERT_EQ(fs::hard_link_count(other), 2u);
    fs::path named;
    for (const auto& e : fs::directory_iterator(dir.path() / "a"))
        named = e.path();
    ASSERT_EQ(named.filename().string().rfind(".qvhand.N1.TXT.", 0), 0u) << named;
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, anotherNameBox(named.string()));

    // The other name is a customer's delivery path now: neither name goes.
    MsgBoxService::clear();
    EXPECT_EQ(HandOverDeliveryFiles(settings, {n1, n2, other}), HandOverResult::NothingToHandOver);
    ASSERT_EQ(MsgBoxService::shown().size(), 2u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, anotherNameBox(named.string()));
    EXPECT_EQ(MsgBoxService::shown()[1].text, anotherNameBox(other));
    EXPECT_EQ(ReadFileBytes(handed), "0000000003CCCC\r\n");

    fs::remove(other);
    MsgBoxService::clear();
    EXPECT_EQ(HandOverDeliveryFiles(settings, {n1, n2, other}), HandOverResult::FormProgramRun);
    EXPECT_EQ(ReadFileBytes(handed), "0000000003CCCC\r\n0000000001AAAA\r\n0000000002BBBB\r\n");
    EXPECT_TRUE(fs::is_empty(dir.path() / "a"));
    EXPECT_FALSE(fs::exists(merged + ".wait"));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

namespace {

// Whether another desk could take the program folder's turn now.
bool TurnIsFree(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        close(fd);
    return free;
}

// A clerk who leaves a box up: it notes whether the turn of `folder` was
// free and what the box said in `noted`, and stays until `answered` is
// there. The note is written under another name and renamed into place:
// the test reads it as soon as `noted` is there, and must never find it
// empty or half written.
struct UnansweredBox {
    static inline std::string folder, noted, answered;
    static void stay(const MsgBoxRecord& box)
    {
        const std::string part = noted + ".part";
        WriteFileBytes(part, std::string(TurnIsFree(folder) ? "free " : "held ") + box.text);
        fs::rename(part, noted);
        for (int i = 0; i < 300 && !fs::exists(answered); ++i)
            usleep(100000);
    }
};

} // namespace

// No box while the folder's turn is held: each of the hand-over's boxes
// comes up with the turn free, and one a clerk leaves open (at lunch, say)
// keeps no other desk's end waiting. The box of a start that failed, and
// one of the files the hand-over names in a box (held while it takes
// records).
TEST_F(HandOver, ABoxLeftOpenAtOneDeskKeepsNoOtherDeskWaiting)
{
    const std::string handed = dir.file("handed.txt");
    const std::string boxUp = dir.file("box-up");
    const std::string answered = dir.file("answered");
    const std::string form = dir.file("form-b.sh");
    WriteFileBytes(form, FormAppendingTo(handed));
    fs::permissions(form, fs::perms::owner_all);
    struct Case {
        const char* what;
        bool runnable;        // desk A's form program starts
        bool linked;          // desk A's delivery file has another name
        HandOverResult a;
        const char* box;
    };
    for (const Case c : {Case{"a start that failed", false, false, HandOverResult::FormProgramNotStarted, "実行エラー"},
                         Case{"a file with another name", true, true, HandOverResult::FormProgramRun,
                              "ファイルに別の名前（ハードリンク）があります。"}}) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const std::string& f : {handed, boxUp, answered})
            fs::remove(f);
        WriteFileBytes(script, c.runnable ? FormAppendingTo(handed) : "not a program\n");
        if (c.linked)
            fs::create_hard_link(n3, dir.file("c/N3.LINK"));
        const pid_t a = StartChild([&] {
            UnansweredBox::folder = prog;
            UnansweredBox::noted = boxUp;
            UnansweredBox::answered = answered;
            MsgBoxService::setObserver(&UnansweredBox::stay);
            return static_cast<int>(HandOverDeliveryFiles(settings, {n1, n3}));
        });
        for (int i = 0; i < 300 && !fs::exists(boxUp); ++i)
            usleep(10000);
        const std::string shown = ReadFileBytes(boxUp);
        EXPECT_EQ(shown.rfind("free ", 0), 0u) << shown;
        EXPECT_NE(shown.find(c.box), std::string::npos) << shown;

        // Desk B ends meanwhile and hands every record there is, desk A's
        // waiting ones among them, without waiting for A's box.
        FormHandOverSettings b = settings;
        b.exePath = form;
        const pid_t deskB = StartChild([&] { return static_cast<int>(HandOverDeliveryFiles(b, {n2})); });
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(WaitChildAtMost(deskB, 10), std::optional<int>(static_cast<int>(HandOverResult::FormProgramRun)));
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
        EXPECT_FALSE(fs::exists(answered));

        WriteFileBytes(answered, "");
        EXPECT_EQ(WaitChildAtMost(a, 10), std::optional<int>(static_cast<int>(c.a)));
        EXPECT_EQ(SortedLinesOf(handed), c.linked ? (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB",
                                                                               "0000000003CCCC"})
                                                  : (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB",
                                                                               "0000000003CCCC", "0000000004DDDD"}));
    }
}

namespace {

// A desk in a process of its own whose keeper stops at each of its steps
// until it is answered (SetKeeperStepsForTest).
class DeskWithKeeperSteps {
public:
    explicit DeskWithKeeperSteps(const std::function<int()>& work)
    {
        if (pipe2(said_, O_CLOEXEC) != 0 || pipe2(go_, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        pid_ = StartChild([&] {
            SetKeeperStepsForTest(said_[1], go_[0]);
            return work();
        });
        close(said_[1]);
        close(go_[0]);
    }
    ~DeskWithKeeperSteps()
    {
        close(said_[0]);
        close(go_[1]);
    }
    DeskWithKeeperSteps(const DeskWithKeeperSteps&) = delete;
    DeskWithKeeperSteps& operator=(const DeskWithKeeperSteps&) = delete;

    pid_t pid() const { return pid_; }

    // Answers the keeper's steps until `stop` comes (left unanswered) or
    // its last step has been answered; `at` runs at each step first. The
    // keeper's pid, 0 when its steps ended first or none came within 10 s.
    pid_t answerUntil(char stop, const std::function<void(char, pid_t)>& at = {})
    {
        for (;;) {
            pollfd p{said_[0], POLLIN, 0};
            KeeperStepForTest step{};
            if (poll(&p, 1, 10000) != 1 || read(said_[0], &step, sizeof step) != static_cast<ssize_t>(sizeof step))
                return 0;
            if (at)
                at(step.step, step.keeper);
            if (step.step == stop)
                return step.keeper;
            if (!answer())
                return 0;
            if (step.step == 'c')
                return step.keeper;
        }
    }

    // Lets the keeper go on from the step it waits at.
    bool answer() { return write(go_[1], "g", 1) == 1; }

private:
    int said_[2] = {-1, -1};
    int go_[2] = {-1, -1};
    pid_t pid_ = -1;
};

} // namespace

// The keeper of the form program's start killed at each of its steps,
// before it could tell how the start went. Before it made the program's
// process, nothing started: the box of a start that failed. Where it had
// made its change (the waiting file gone), synced or not, the program
// runs: nothing is said. In between, whether the program runs cannot be told: the box says
// just that, never that it did not start, and the records still wait.
// From the making of the program's process on, the program runs all the
// same, and the next end hands those records a second time: the one moment
// a kill hands a record twice.
TEST_F(HandOver, AKeeperKilledBeforeItToldIsNeverTakenForAStartThatFailed)
{
    const std::string handed = dir.file("handed.txt");
    enum class Box { None, FailedStart, Untold };
    struct Case {
        char step;
        HandOverResult result;
        Box box;
        int handedAfterNextEnd;   // times each record reached the form program
    };
    for (const Case c : {Case{'m', HandOverResult::FormProgramNotStarted, Box::FailedStart, 1},
                         Case{'f', HandOverResult::FormProgramUntold, Box::Untold, 2},
                         Case{'r', HandOverResult::FormProgramUntold, Box::Untold, 2},
                         Case{'u', HandOverResult::FormProgramRun, Box::None, 1},
                         Case{'c', HandOverResult::FormProgramRun, Box::None, 1}}) {
        SCOPED_TRACE(std::string("killed at ") + c.step);
        SetUp();
        fs::remove(handed);
        WriteFileBytes(script, FormAppendingTo(handed));
        const std::string box = dir.file("box");
        fs::remove(box);
        DeskWithKeeperSteps desk([&] {
            const HandOverResult r = HandOverDeliveryFiles(settings, Paths());
            for (const MsgBoxRecord& shown : MsgBoxService::shown())
                WriteFileBytes(box, shown.title + "|" + shown.text);
            return static_cast<int>(r);
        });
        const pid_t keeper = desk.answerUntil(c.step);
        EXPECT_GT(keeper, 0) << "the keeper never came to its step";
        if (keeper > 0)
            kill(keeper, SIGKILL);
        EXPECT_EQ(WaitChildAtMost(desk.pid(), 10), std::optional<int>(static_cast<int>(c.result)));
        const std::string shown = ReadFileBytes(box);
        if (c.box == Box::Untold)
            EXPECT_EQ(shown, "エラー|納品書発行プログラムが起動したかどうか確かめられません。\r\n"
                             "印刷された納品書を確かめてから、システム管理者に連絡して下さい。\r\n"
                             "ﾌｧｲﾙ名：" + merged + ".wait");
        if (c.box == Box::FailedStart)
            EXPECT_TRUE(shown.rfind("エラー|", 0) == 0 && shown.ends_with("\" \"" + merged + "\" 実行エラー")) << shown;
        if (c.box == Box::None)
            EXPECT_FALSE(fs::exists(box));
        // The desk waited for a form program its keeper left: it has had
        // its records by now.
        EXPECT_EQ(LinesOf(ReadFileBytes(handed)).size(), c.step == 'm' ? 0u : 4u);

        MsgBoxService::clear();
        HandOverDeliveryFiles(settings, Paths());
        std::vector<std::string> expected;
        for (int i = 0; i < c.handedAfterNextEnd; ++i)
            expected.insert(expected.end(), kAllFour.begin(), kAllFour.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(SortedLinesOf(handed), expected);
        EXPECT_FALSE(fs::exists(merged + ".wait"));
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

// The keeper of a form program's start killed once its change is made,
// before or after it said so, while the form program it started still runs
// and has not read its merged file yet (a form program that takes a moment
// to come up). The folder's turn lasts as long as that program runs:
// another desk's end does not replace the merged file under it. Each record
// reaches a form program once.
TEST_F(HandOver, AKeeperKilledWhileItsFormProgramRunsKeepsTheTurnUntilThatProgramEnds)
{
    const std::string handed = dir.file("handed.txt");
    // Comes up in 1 s, then reads its merged file.
    const std::string slow = "#!/bin/sh\nsleep 1\ncat \"$1\" >> '" + handed + "'\n";
    struct Case {
        const char* what;
        bool afterReport;
    };
    for (const Case c : {Case{"killed before its report", false}, Case{"killed after its report", true}}) {
        SCOPED_TRACE(c.what);
        SetUp();
        fs::remove(handed);
        WriteFileBytes(script, slow);
        DeskWithKeeperSteps deskA([&] { return static_cast<int>(HandOverDeliveryFiles(settings, {n1})); });
        const pid_t keeper = deskA.answerUntil('c');
        ASSERT_GT(keeper, 0);
        if (c.afterReport) {
            ASSERT_TRUE(deskA.answer());
            usleep(100000);
        }
        kill(keeper, SIGKILL);

        // Another desk of the folder ends meanwhile, with a record of its own.
        const pid_t deskB = StartChild([&] { return static_cast<int>(HandOverDeliveryFiles(settings, {n2})); });
        EXPECT_EQ(WaitChildAtMost(deskA.pid(), 10), std::optional<int>(static_cast<int>(HandOverResult::FormProgramRun)));
        EXPECT_EQ(WaitChildAtMost(deskB, 10), std::optional<int>(static_cast<int>(HandOverResult::FormProgramRun)));
        EXPECT_EQ(ReadFileBytes(handed), "0000000001AAAA\r\n0000000002BBBB\r\n0000000003CCCC\r\n");
    }
}

namespace {

bool LinesWithin(const std::string& file, std::size_t n, int seconds)
{
    for (int i = 0; i < seconds * 20 && LinesOf(ReadFileBytes(file)).size() < n; ++i)
        usleep(50000);
    return LinesOf(ReadFileBytes(file)).size() >= n;
}

// Whether the status lines of /proc/<pid>/status in `text` show `sig` in
// the named mask.
bool MaskHas(const std::string& text, const std::string& name, int sig)
{
    const auto at = text.find(name + ":");
    if (at == std::string::npos)
        return true;
    const unsigned long long mask = std::stoull(text.substr(at + name.size() + 1), nullptr, 16);
    return (mask >> (sig - 1)) & 1;
}

} // namespace

// The desk killed at each step of its keeper while the keeper lives: the
// keeper holds the turn as long as the form program runs, the program gets
// every record once, and SIGPIPE reaches it neither pending, blocked nor
// ignored.
TEST_F(HandOver, ADeskKilledAtEachStepOfItsKeeperLeavesTheTurnToTheKeeper)
{
    const std::string handed = dir.file("handed.txt");
    const std::string sig = dir.file("sig.txt");
    for (const char at : {'m', 'f', 'r', 'c'}) {
        SCOPED_TRACE(std::string("desk killed at ") + at);
        SetUp();
        fs::remove(handed);
        fs::remove(sig);
        WriteFileBytes(script, "#!/bin/sh\nwhile read -r l; do case $l in Sig*|ShdPnd*) echo \"$l\";; esac; done < /proc/$$/status > '" + sig +
                                   "'\nsleep 1\ncat \"$1\" >> '" + handed + "'\n");
        DeskWithKeeperSteps desk([&] { return static_cast<int>(HandOverDeliveryFiles(settings, Paths())); });
        const pid_t keeper = desk.answerUntil(0, [&](char step, pid_t) {
            if (step == at) {
                kill(desk.pid(), SIGKILL);
                EXPECT_EQ(WaitChild(desk.pid()), -100 - SIGKILL);
            }
        });
        EXPECT_GT(keeper, 0);
        usleep(300000);
        EXPECT_FALSE(TurnIsFree(prog)) << "the turn let go while the form program runs";
        EXPECT_TRUE(LinesWithin(handed, 4, 10));
        EXPECT_EQ(SortedLinesOf(handed), kAllFour);
        const std::string masks = ReadFileBytes(sig);
        for (const char* m : {"SigPnd", "ShdPnd", "SigBlk", "SigIgn"})
            EXPECT_FALSE(MaskHas(masks, m, SIGPIPE)) << m << "\n" << masks;
        EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::NothingToHandOver);
        EXPECT_EQ(SortedLinesOf(handed), kAllFour);
    }
}

// A form program that leaves a long-running process behind and ends: the
// desk does not wait for what it left, with its keeper alive and with its
// keeper killed while the program runs.
TEST_F(HandOver, WhatAFormProgramLeavesRunningKeepsNoDeskWaiting)
{
    const std::string handed = dir.file("handed.txt");
    for (const bool killKeeper : {false, true}) {
        SCOPED_TRACE(killKeeper ? "keeper killed" : "keeper alive");
        SetUp();
        fs::remove(handed);
        WriteFileBytes(script, "#!/bin/sh\nsleep 0.5\ncat \"$1\" >> '" + handed +
                                   "'\nsleep 6 </dev/null >/dev/null 2>&1 &\nexit 0\n");
        DeskWithKeeperSteps desk([&] { return static_cast<int>(HandOverDeliveryFiles(settings, Paths())); });
        const pid_t keeper = desk.answerUntil(killKeeper ? 'c' : 0);
        ASSERT_GT(keeper, 0);
        if (killKeeper)
            kill(keeper, SIGKILL);
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(WaitChildAtMost(desk.pid(), 10), std::optional<int>(static_cast<int>(HandOverResult::FormProgramRun)));
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
        EXPECT_EQ(SortedLinesOf(handed), kAllFour);
    }
}

// Delivery paths relative to where the desk runs: the waiting file names
// what it takes by paths that read back wherever the next desk runs.
TEST_F(HandOver, RelativeDeliveryPathsAreNamedSoThatTheyReadBack)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    for (const HandOverStep step : {HandOverStep::SourceMoved, HandOverStep::WaitingWritten}) {
        SCOPED_TRACE(step == HandOverStep::SourceMoved ? "being taken" : "moved");
        fs::remove(handed);
        WriteFileBytes(n1, "0000000001AAAA\r\n0000000002BBBB\r\n");
        ASSERT_EQ(WaitChild(StartChild([&] {
                      if (chdir(dir.path().c_str()) != 0)
                          return 1;
                      HandOverDeliveryFiles(settings, {"a/N1.TXT"}, [&](HandOverStep at, const std::string&) {
                          if (at == step)
                              raise(SIGKILL);
                      });
                      return 0;
                  })),
                  -100 - SIGKILL);
        EXPECT_EQ(HandOverDeliveryFiles(settings, {n1}), HandOverResult::FormProgramRun);
        EXPECT_EQ(SortedLinesOf(handed), (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB"}));
        EXPECT_TRUE(MsgBoxService::shown().empty());
        EXPECT_TRUE(fs::is_empty(dir.path() / "a"));
    }
}

// A stored delivery path is trimmed of blanks alone, as the writers trim
// it: one that ends in a tab names the file with the tab, which the
// writers appended to, and that file is taken.
TEST_F(HandOver, ADeliveryPathIsTrimmedAsItsWritersTrimIt)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    fs::remove(n1);
    WriteFileBytes(n1 + "\t", "0000000001AAAA\r\n");
    WriteFileBytes(n2, "0000000002BBBB\r\n");
    EXPECT_EQ(HandOverDeliveryFiles(settings, {"  " + n1 + "\t", " " + n2 + "  "}), HandOverResult::FormProgramRun);
    EXPECT_EQ(SortedLinesOf(handed), (std::vector<std::string>{"0000000001AAAA", "0000000002BBBB"}));
    EXPECT_TRUE(fs::is_empty(dir.path() / "a"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "b"));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A file being taken (its records in it alone) whose folder is out of
// reach at the next hand-over: gone away, or an empty folder in its place
// (the mount point of a share that is not mounted). It stays named, a box
// names it, and once the folder is back its records go out, once.
TEST_F(HandOver, AFileBeingTakenWhoseFolderIsOutOfReachStaysNamed)
{
    const std::string handed = dir.file("handed.txt");
    const fs::path a = dir.path() / "a";
    const fs::path away = dir.path() / "a-away";
    struct Case {
        const char* what;
        bool emptyInPlace;
    };
    for (const Case c : {Case{"its folder gone", false}, Case{"an empty folder in its place", true}}) {
        SCOPED_TRACE(c.what);
        SetUp();
        WriteFileBytes(script, FormAppendingTo(handed));
        fs::remove(handed);
        ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, {n1}, HandOverStep::SourceMoved));
        fs::rename(a, away);
        if (c.emptyInPlace)
            fs::create_directory(a);
        EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
        ASSERT_EQ(MsgBoxService::shown().size(), 1u);
        EXPECT_NE(MsgBoxService::shown()[0].text.find("移したファイルのフォルダーに届きません。"), std::string::npos);
        MsgBoxService::clear();
        fs::remove_all(a);
        fs::rename(away, a);
        EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
        EXPECT_EQ(SortedLinesOf(handed), kAllFour);
        EXPECT_TRUE(fs::is_empty(a));
        EXPECT_FALSE(fs::exists(merged + ".wait"));
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

// The folder a file being taken was named in noted once, not looked at
// anew when the waiting file is written again: the folder swapped for an
// empty one while a hand-over runs (a share dropped) leaves the name to
// its own folder, and once the share is back its records go out, once.
TEST_F(HandOver, TheNotedFolderOfAFileBeingTakenIsCarriedNotTakenAnew)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, {n1}, HandOverStep::SourceMoved));
    const fs::path a = dir.path() / "a", away = dir.path() / "a-away";
    bool swapped = false;
    HandOverDeliveryFiles(settings, Paths(), [&](HandOverStep step, const std::string&) {
        if (step == HandOverStep::TakingWritten && !swapped) {
            fs::rename(a, away);
            fs::create_directory(a);
            swapped = true;
        }
    });
    ASSERT_TRUE(swapped);
    HandOverDeliveryFiles(settings, Paths());
    MsgBoxService::clear();
    fs::remove_all(a);
    fs::rename(away, a);
    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
    EXPECT_EQ(SortedLinesOf(handed), kAllFour);
    EXPECT_TRUE(fs::is_empty(a));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A name being taken that was never given (killed before the rename), in a
// folder made anew meanwhile with the delivery file in it: the name stays
// named with its box, and nothing else waits for it: every record goes
// out, once.
TEST_F(HandOver, ANameNeverGivenInAFolderMadeAnewStopsNothing)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, {n1}, HandOverStep::TakingWritten));
    const fs::path a = dir.path() / "a", old = dir.path() / "a-old";
    fs::rename(a, old);
    fs::create_directory(a);
    fs::rename(old / "N1.TXT", a / "N1.TXT");
    fs::remove(old);

    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
    EXPECT_EQ(SortedLinesOf(handed), kAllFour);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("移したファイルのフォルダーに届きません。"), std::string::npos);
}

// Delivery files no desk may ever rename (an append-only or immutable
// file, which no hold may write either): left as they are, and a box names
// them; the rest goes out.
TEST_F(HandOver, AFileNoDeskMayEverRenameIsNamedInABox)
{
    for (const char* flag : {"a", "i"}) {
        SCOPED_TRACE(flag);
        SetUp();
        MsgBoxService::clear();
        if (!Chattr(std::string("+") + flag, n1))
            GTEST_SKIP() << "no file attributes here";
        const HandOverResult r = HandOverDeliveryFiles(settings, Paths());
        Chattr(std::string("-") + flag, n1);
        EXPECT_EQ(r, HandOverResult::FormProgramRun);
        EXPECT_EQ(ReadFileBytes(copy), "0000000003CCCC\r\n0000000004DDDD\r\n");
        EXPECT_EQ(ReadFileBytes(n1), "0000000001AAAA\r\n0000000002BBBB\r\n");
        ASSERT_EQ(MsgBoxService::shown().size(), 1u);
        EXPECT_NE(MsgBoxService::shown()[0].text.find("ﾌｧｲﾙ名：" + n1 + "\r\nｴﾗｰ内容：ファイルの名前を変えられません。"),
                  std::string::npos);
        fs::remove(n1);
    }
}

// The form program gone while the hand-over merged (or waited for the
// folder's turn): the box of a start that fails, and the records wait.
TEST_F(HandOver, AFormProgramGoneBeforeItsStartIsNamedInABox)
{
    const HandOverResult r = HandOverDeliveryFiles(settings, Paths(), [&](HandOverStep step, const std::string&) {
        if (step == HandOverStep::MergedInPlace)
            fs::remove(script);
    });
    EXPECT_EQ(r, HandOverResult::FormProgramNotStarted);
    EXPECT_TRUE(fs::exists(merged + ".wait"));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "エラー");
    EXPECT_EQ(MsgBoxService::shown()[0].text.substr(MsgBoxService::shown()[0].text.rfind("\r\n") + 2),
              "\"" + script + "\" \"" + merged + "\" 実行エラー");
}

// A delivery file another file was renamed over while the hand-over held
// the one it read (by hand, or a program outside the desk): the file
// renamed is not the one read, so it is not handed now; it stays named as
// being taken, and its records go out with the next hand-over, once.
TEST_F(HandOver, AFileReplacedBeforeItsRenameIsTakenByTheNextHandOver)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    const std::string replacement = dir.file("a/N1.NEW");
    WriteFileBytes(replacement, "0000000009ZZZZ\r\n");
    bool replaced = false;
    EXPECT_EQ(HandOverDeliveryFiles(settings, {n1},
                                    [&](HandOverStep step, const std::string&) {
                                        if (step == HandOverStep::TakingWritten && !replaced)
                                            replaced = rename(replacement.c_str(), n1.c_str()) == 0;
                                    }),
              HandOverResult::NothingToHandOver);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(HandOverDeliveryFiles(settings, {n1}), HandOverResult::FormProgramRun);
    EXPECT_EQ(SortedLinesOf(handed), (std::vector<std::string>{"0000000009ZZZZ"}));
    EXPECT_TRUE(fs::is_empty(dir.path() / "a"));
}

// A delivery folder no desk may change (mounted read-only here): its file
// can never be taken, so a box names it; the rest goes out.
TEST_F(HandOver, ADeliveryFolderNoDeskMayChangeIsNamedInABox)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    const std::string a = dir.file("a");
    bool mounted = false;
    const std::string wrong = CheckInChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount(a.c_str(), a.c_str(), nullptr, MS_BIND, nullptr) != 0
            || mount(nullptr, a.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return std::string("no mount");
        std::string problems;
        if (HandOverDeliveryFiles(settings, Paths()) != HandOverResult::FormProgramRun)
            problems += "not run; ";
        const std::string box = "納品データを引き渡せないファイルがあります。\r\nシステム管理者に連絡して下さい。\r\n"
                                "ﾌｧｲﾙ名：" + n1 + "\r\nｴﾗｰ内容：ファイルの名前を変えられません。アクセスが許可されていません。";
        if (MsgBoxService::shown().size() != 1 || MsgBoxService::shown()[0].text != box)
            problems += "boxes: " + (MsgBoxService::shown().empty() ? std::string("none") : MsgBoxService::shown()[0].text);
        return problems;
    });
    mounted = wrong != "no mount";
    if (!mounted)
        GTEST_SKIP() << "no read-only mounts here";
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(ReadFileBytes(handed), "0000000003CCCC\r\n0000000004DDDD\r\n");
    EXPECT_EQ(ReadFileBytes(n1), "0000000001AAAA\r\n0000000002BBBB\r\n");
}

// Another desk appends to a delivery file the hand-over has read and named
// but not yet renamed (it renames another one first): the file is still
// held, so the append waits and goes into a new delivery file, which the
// next hand-over hands, once.
TEST_F(HandOver, AnAppendWhileTheFileIsNamedButNotYetRenamedIsHandedOnce)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    pid_t desk = -1;
    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths(),
                                    [&](HandOverStep step, const std::string& path) {
                                        if (step != HandOverStep::SourceMoved || path != n1 || desk > 0)
                                            return;
                                        desk = StartChild([&] {
                                            return AppendRecord(n2, "0000000009NEW!", EdiRecordKind::Delivery)
                                                           == AppendResult::Appended
                                                       ? 0
                                                       : 1;
                                        });
                                        usleep(300000);
                                    }),
              HandOverResult::FormProgramRun);
    ASSERT_EQ(WaitChild(desk), 0);
    EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
    std::vector<std::string> expected = kAllFour;
    expected.push_back("0000000009NEW!");
    EXPECT_EQ(SortedLinesOf(handed), expected);
}

// Something other than a file under a name the waiting file gives as being
// taken (planted once a killed hand-over had named it): no records are in
// it, so the name is dropped; the delivery file it was to be goes out.
TEST_F(HandOver, SomethingElseUnderANameBeingTakenIsDropped)
{
    const std::string handed = dir.file("handed.txt");
    const std::string waiting = merged + ".wait";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    };
    const Case cases[] = {
        {"a symbolic link", [&](const std::string& at) { fs::create_symlink(n2, at); }},
        {"a FIFO", [](const std::string& at) { mkfifo(at.c_str(), 0666); }},
        {"a folder", [](const std::string& at) { fs::create_directory(at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        WriteFileBytes(script, FormAppendingTo(handed));
        fs::remove(handed);
        ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, {n1}, HandOverStep::TakingWritten));
        const std::string text = ReadFileBytes(waiting);
        const auto line = text.find("\ntaking ");
        ASSERT_NE(line, std::string::npos);
        const auto path = text.find(' ', line + 8) + 1;
        const std::string named = text.substr(path, text.find('\n', path) - path);
        c.plant(named);

        EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
        EXPECT_EQ(SortedLinesOf(handed), kAllFour);
        EXPECT_FALSE(fs::exists(waiting));
        EXPECT_TRUE(MsgBoxService::shown().empty());
        fs::remove(named);
    }
}

// The keeper cannot delete the waiting file once the form program runs
// (immutable here): its records would go out again at the next end, so
// the write-error box names it.
TEST_F(HandOver, AWaitingFileTheKeeperCannotDeleteIsNamedInABox)
{
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    const std::string waiting = merged + ".wait";
    bool immutable = false;
    const HandOverResult r = HandOverDeliveryFiles(settings, Paths(), [&](HandOverStep step, const std::string&) {
        if (step == HandOverStep::MergedInPlace)
            immutable = Chattr("+i", waiting);
    });
    Chattr("-i", waiting);
    if (!immutable)
        GTEST_SKIP() << "no immutable files here";
    EXPECT_EQ(r, HandOverResult::FormProgramRun);
    EXPECT_EQ(SortedLinesOf(handed), kAllFour);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text.rfind("ﾌｧｲﾙ書き込みｴﾗｰ", 0), 0u);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("ﾌｧｲﾙ名：" + waiting), std::string::npos);
}

} // namespace

namespace {

// A delivery folder the desk may not write (another user's, without the
// sticky bit), with a delivery file it may append to: the file can never be
// renamed by this desk, so a box says so; the records stay for a desk that
// may.
TEST_F(HandOver, AFolderTheDeskMayNotWriteIsNamedInABox)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the tests do not run as root: there is no second user to own the files";
    if (const auto why = SecondUserUnavailable())
        GTEST_SKIP() << *why;
    const fs::path closed = dir.path() / "closed";
    const fs::path out = dir.path() / "out";
    MakeSharedFolder(dir.path(), closed);
    MakeSharedFolder(dir.path(), out);
    MakeSharedFolder(dir.path(), prog);
    ASSERT_EQ(chmod(closed.c_str(), 0755), 0);
    const std::string handed = (out / "handed.txt").string();
    FormHandOverSettings theirs = settings;
    theirs.exePath = (out / "form.sh").string();
    WriteFileBytes(theirs.exePath, FormAppendingTo(handed));
    ASSERT_EQ(chmod(theirs.exePath.c_str(), 0755), 0);
    const std::string file = (closed / "N1.TXT").string();
    WriteFileBytes(file, "0000000001AAAA\r\n");
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);

    const std::string wrong = CheckInChild([&] {
        if (!BecomeSecondUser())
            return std::string("could not become the second user");
        HandOverDeliveryFiles(theirs, {file});
        const std::string box = "納品データを引き渡せないファイルがあります。\r\nシステム管理者に連絡して下さい。\r\n"
                                "ﾌｧｲﾙ名：" + file + "\r\nｴﾗｰ内容：ファイルの名前を変えられません。アクセスが許可されていません。";
        return MsgBoxService::shown().size() == 1 && MsgBoxService::shown()[0].text == box
                   ? std::string()
                   : "boxes: " + std::to_string(MsgBoxService::shown().size());
    });
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(ReadFileBytes(file), "0000000001AAAA\r\n");
    EXPECT_FALSE(fs::exists(handed));
}

} // namespace

// ---- a power cut while a file stays named, the keeper's folder sync ----

namespace {

// Every state a power cut could leave during a hand-over after which a
// file stays named for the next one (a file being taken that does not fit
// beside what the hand-over carries, or larger than any carries): the
// keeper puts the waiting file's successor in its place, or, with nothing
// to hand, the waiting file is written anew. On each state the next
// hand-over (under the usual limit) hands every record once, but in the one
// moment; and where the form program ran and the waiting file no longer
// holds its records, the merged file still does, to give again by hand.
TEST_F(HandOver, EveryStateAPowerCutCouldLeaveWhileAFileStaysNamedHandsEachRecordOnce)
{
    const std::string handed = dir.file("handed.txt");
    const std::string handedNext = dir.file("handed-next.txt");
    const std::string scriptNext = dir.file("form-next.sh");
    const std::string waiting = merged + ".wait";
    WriteFileBytes(scriptNext, FormAppendingTo(handedNext));
    fs::permissions(scriptNext, fs::perms::owner_all);
    FormHandOverSettings next = settings;
    next.exePath = scriptNext;

    // The traced hand-over carries at most 40 bytes (records of 16).
    struct Case {
        const char* what;
        std::string waitingRecords;          // in the waiting file before (N1's)
        std::string beingTaken;              // in a file a killed hand-over was taking (N3's)
        std::string delivered;               // in N2, which the traced hand-over is given
    };
    const Case cases[] = {
        {"records go out, a file that does not fit stays named", "0000000001AAAA\r\n",
         "0000000004DDDD\r\n0000000005EEEE\r\n", "0000000003CCCC\r\n"},
        {"nothing goes out, a file too large stays named", "",
         "0000000004DDDD\r\n0000000005EEEE\r\n0000000006FFFF\r\n", ""},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& p : {prog, dir.file("a"), dir.file("b"), dir.file("c")})
            fs::remove_all(p);
        fs::remove(handed);
        SetUp();
        WriteFileBytes(script, FormAppendingTo(handed));
        for (const std::string& f : {n1, n2, n3})
            fs::remove(f);
        if (!c.waitingRecords.empty()) {
            WriteFileBytes(n1, c.waitingRecords);
            ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, {n1}, HandOverStep::MergedInPlace));
        }
        WriteFileBytes(n3, c.beingTaken);
        ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, {n3}, HandOverStep::SourceMoved));
        std::vector<std::string> all = LinesOf(c.waitingRecords + c.beingTaken + c.delivered);
        std::sort(all.begin(), all.end());
        std::vector<std::string> traced;
        if (!c.delivered.empty()) {
            WriteFileBytes(n2, c.delivered);
            traced.push_back(n2);
        }

        struct Limits {
            Limits() { SetMostHandedOverBytesForTest(40); SetNamesOfEveryFileForTest(2); }
            ~Limits() { SetMostHandedOverBytesForTest(0); SetNamesOfEveryFileForTest(0); }
        } limits;
        CrashTrace trace({dir.file("a"), dir.file("b"), dir.file("c"), prog}, "",
                         dir.file("stash" + std::to_string(round++)));
        trace.Start();
        HandOverDeliveryFiles(settings, traced, [&](HandOverStep step, const std::string&) {
            if (step != HandOverStep::FormStarted)
                return;
            trace.Mark("form started");
            // What the keeper did before it said so: its successor put in
            // the waiting file's place, or the waiting file deleted.
            DiskChange changed, synced;
            if (fs::exists(waiting)) {
                changed.kind = DiskChange::Kind::Rename;
                changed.path = waiting + ".next";
                changed.to = waiting;
            } else {
                changed.kind = DiskChange::Kind::Remove;
                changed.path = waiting;
            }
            synced.kind = DiskChange::Kind::SyncFolder;
            synced.path = prog;
            trace.Made(changed);
            trace.Made(synced);
        });
        trace.Stop();
        MsgBoxService::clear();
        const std::vector<std::string> handedFirst = LinesOf(ReadFileBytes(handed));
        ASSERT_TRUE(fs::exists(waiting)) << "no file stays named";

        int states = 0;
        trace.ForEachState([&](const CrashTrace::State& s) {
            ++states;
            trace.Restore(s);
            fs::remove(handedNext);
            const bool started = s.marks.count("form started") > 0;
            const auto w = s.files.find(waiting);
            const std::size_t data = w == s.files.end() ? std::string::npos : w->second.find("\ndata\n");
            const bool stillWaiting = data != std::string::npos && w->second.size() > data + 6;
            std::string given;
            for (const std::string& l : handedFirst)
                given += l + "\r\n";
            std::string wrong;
            if (started && !stillWaiting && (s.files.count(merged) == 0 || s.files.at(merged) != given))
                wrong += "the merged file lost what the form program was given; ";
            wrong += CheckInChild([&] {
                SetMostHandedOverBytesForTest(0);
                HandOverDeliveryFiles(next, Paths());
                std::vector<std::string> got = LinesOf(ReadFileBytes(handedNext));
                std::vector<std::string> expected = all;
                if (started)
                    got.insert(got.end(), handedFirst.begin(), handedFirst.end());
                if (started && stillWaiting)
                    expected.insert(expected.end(), handedFirst.begin(), handedFirst.end());
                std::sort(got.begin(), got.end());
                std::sort(expected.begin(), expected.end());
                std::string problems;
                if (got != expected) {
                    problems += "handed over:";
                    for (const std::string& g : got)
                        problems += " " + g;
                }
                for (const char* sub : {"a", "b", "c"})
                    if (!fs::is_empty(dir.path() / sub))
                        problems += std::string("; left in folder ") + sub;
                if (FilesInProg() != std::vector<std::string>{"NOUHIN.DAT"})
                    problems += "; left in the program folder";
                if (!MsgBoxService::shown().empty())
                    problems += "; a box: " + MsgBoxService::shown()[0].text;
                return problems;
            });
            EXPECT_EQ(wrong, "") << s.what;
        });
        std::cout << c.what << ": " << trace.Changes() << " changes, " << states << " crash states checked\n";
        EXPECT_GT(states, 3);
    }
}

// From now on fsync(2) fails in this process and in every process it
// starts, as on a failing disk (EIO). False where no filter can be set.
bool FailEveryFsyncFromNow()
{
#if defined(__x86_64__)
    const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    const unsigned arch = AUDIT_ARCH_AARCH64;
#else
    const unsigned arch = 0;
    if (arch == 0)
        return false;
#endif
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(std::size(code)), code};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The keeper's deletion of the waiting file is on the disk before it says
// the form program runs. Where the folder's sync fails (a failing disk),
// a power cut may bring the waiting file back and its records would go
// out again, so the write-error box names it, as when the deletion fails.
TEST_F(HandOver, AWaitingFileWhoseDeletionIsNotOnTheDiskIsNamedInABox)
{
    const std::string waiting = merged + ".wait";
    const std::string wrong = CheckInChild([&] {
        bool filtered = true;
        const HandOverResult r = HandOverDeliveryFiles(settings, Paths(), [&](HandOverStep step, const std::string&) {
            if (step == HandOverStep::MergedInPlace)
                filtered = FailEveryFsyncFromNow();
        });
        if (!filtered)
            return std::string("no filter");
        std::string problems;
        if (r != HandOverResult::FormProgramRun)
            problems += "result " + std::to_string(static_cast<int>(r)) + "; ";
        const auto& boxes = MsgBoxService::shown();
        if (boxes.size() != 1 || boxes[0].text.rfind("ﾌｧｲﾙ書き込みｴﾗｰ", 0) != 0
            || boxes[0].text.find("ﾌｧｲﾙ名：" + waiting) == std::string::npos)
            problems += "boxes: " + std::to_string(boxes.size()) + (boxes.empty() ? "" : " " + boxes[0].text);
        return problems;
    });
    if (wrong == "no filter")
        GTEST_SKIP() << "no system-call filters here";
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(SortedLinesOf(copy), kAllFour);
}

// A write of the taking that fails (a full disk: the waiting file naming
// the files about to be taken, the waiting file with their records, or its
// successor) or the sync of the moved files' folder after their renames (a
// failing disk) stops the hand-over with the write-error box naming that
// file or folder: no moved file is deleted while its records are in memory
// alone (a hand-over that went on would delete them, and lose them), and
// the form program gets nothing. At the next end every record goes out,
// once.
TEST_F(HandOver, AWriteOrSyncOfTheTakingThatFailsLosesNothing)
{
    const std::string handed = dir.file("handed.txt");
    const std::string waiting = merged + ".wait";
    const std::string replacement = dir.file("a/N1.NEW");
    const auto movedFiles = [&] {
        int n = 0;
        for (const char* sub : {"a", "b", "c"})
            for (const auto& e : fs::directory_iterator(dir.path() / sub))
                n += e.path().filename().string().rfind(".qvhand.", 0) == 0;
        return n;
    };
    struct Case {
        const char* what;
        std::optional<HandOverStep> from;   // the disk fails from this step on (nullopt: from the start)
        bool fsync;                         // fsync fails (else every file's write, as on a full disk)
        bool replaceN1;                     // a file renamed over N1 before its rename: it stays named
        std::string named;                  // in the write-error box
        int movedLeft;                      // moved files still there after it
        std::vector<std::string> records;   // handed at the next end, sorted
    };
    const Case cases[] = {
        {"the waiting file naming the files", std::nullopt, false, false, waiting, 0, kAllFour},
        {"the waiting file with their records", HandOverStep::SourceMoved, false, false, waiting, 3, kAllFour},
        // The moved files' records are in the waiting file by then; the one
        // renamed over N1 stays named as being taken.
        {"its successor", HandOverStep::MergedInPlace, false, true, waiting + ".next", 1,
         {"0000000003CCCC", "0000000004DDDD", "0000000009ZZZZ"}},
        {"the sync of the folder after the renames", HandOverStep::SourceMoved, true, false, dir.file("a"), 3,
         kAllFour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        fs::remove(handed);
        WriteFileBytes(script, FormAppendingTo(handed));
        if (c.replaceN1)
            WriteFileBytes(replacement, "0000000009ZZZZ\r\n");
        // In a process of its own: a filter on fsync stays for good.
        const std::string wrong = CheckInChild([&] {
            bool failing = false, filtered = true;
            const auto fail = [&] {
                if (failing)
                    return;
                failing = true;
                if (c.fsync)
                    filtered = FailEveryFsyncFromNow();
                else
                    SetWholeFileSinkForTest("/dev/full");
            };
            if (!c.from)
                fail();
            const HandOverResult r =
                HandOverDeliveryFiles(settings, Paths(), [&](HandOverStep step, const std::string&) {
                    if (step == HandOverStep::TakingWritten && fs::exists(replacement))
                        fs::rename(replacement, n1);
                    if (c.from && step == *c.from)
                        fail();
                });
            if (!filtered)
                return std::string("no filter");
            std::string problems;
            if (r != HandOverResult::MergeFailed)
                problems += "result " + std::to_string(static_cast<int>(r)) + "; ";
            const auto& boxes = MsgBoxService::shown();
            if (boxes.size() != 1 || boxes[0].text.rfind("ﾌｧｲﾙ書き込みｴﾗｰ\r\n", 0) != 0
                || !boxes[0].text.ends_with("ﾌｧｲﾙ名：" + c.named)) {
                problems += std::to_string(boxes.size()) + " boxes";
                for (const MsgBoxRecord& box : boxes)
                    problems += "; " + box.text;
            }
            return problems;
        });
        if (wrong == "no filter")
            GTEST_SKIP() << "no system-call filters here";
        EXPECT_EQ(wrong, "");
        EXPECT_FALSE(fs::exists(handed));
        EXPECT_EQ(movedFiles(), c.movedLeft);

        MsgBoxService::clear();
        EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
        EXPECT_EQ(SortedLinesOf(handed), c.records);
        EXPECT_EQ(movedFiles(), 0);
        EXPECT_FALSE(fs::exists(waiting));
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

} // namespace

// ---- the wait for the turn, waiting files of versions before, the keeper's change ----

namespace {

// A desk that ends while another desk's form program runs waits for the
// folder's turn as long as that program runs, however long (the clerk
// prints a long run of slips): never only as long as a file another
// program has is waited for (30 s, or shortened here). Once the turn is
// free it hands its own records, once, after the other desk's.
// A form program that says it runs (the file `running`), waits until the
// test lets it go on (the file `go`, made however the test ends) or
// `seconds` have gone by, should the test never say so, then adds its
// merged file's records to `handed`.
struct FormProgramHeldUntilGo {
    std::string running, go;
    ~FormProgramHeldUntilGo() { WriteFileBytes(go, ""); }
    std::string script(const std::string& handed, int seconds) const
    {
        return "#!/bin/sh\n"
               ": > '" + running + "'\n"
               "i=0; while [ ! -e '" + go + "' ] && [ $i -lt " + std::to_string(seconds * 20)
               + " ]; do sleep 0.05; i=$((i + 1)); done\n"
               "cat \"$1\" >> '" + handed + "'\n";
    }
};

TEST_F(TwoFolders, ADeskWaitsForTheTurnAsLongAsTheOtherDesksFormProgramRuns)
{
    const FormProgramHeldUntilGo held{dir.file("running"), dir.file("go")};
    const std::string& running = held.running;
    const std::string& go = held.go;
    const std::string n2 = dir.file("a/N2.TXT");
    WriteFileBytes(a.exePath, held.script(handedA, 60));
    struct Case {
        const char* what;
        int fileWaitMs;   // -1: the programs' own wait
        std::chrono::milliseconds held;
    };
    const Case cases[] = {
        {"past a file wait shortened to 0.2 s", 200, std::chrono::milliseconds(1500)},
        {"past the programs' file wait of 30 s", -1, std::chrono::milliseconds(31500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& f : {running, go, handedA})
            fs::remove(f);
        WriteFileBytes(n1, "0000000001AAAA\r\n0000000002BBBB\r\n");
        const pid_t desk = StartChild([&] { return static_cast<int>(HandOverDeliveryFiles(a, {n1})); });
        for (int i = 0; i < 500 && !fs::exists(running); ++i)
            usleep(10000);
        if (!fs::exists(running)) {
            WriteFileBytes(go, "");
            WaitChildAtMost(desk, 10);
            FAIL() << "the form program never ran";
        }

        WriteFileBytes(n2, "0000000003CCCC\r\n");
        const pid_t other = StartChild([&] {
            SetFileLockWaitForTest(c.fileWaitMs);
            return static_cast<int>(HandOverDeliveryFiles(a, {n1, n2}));
        });
        std::this_thread::sleep_for(c.held);
        int status = 0;
        const bool gaveUp = waitpid(other, &status, WNOHANG) == other;
        if (gaveUp)
            ADD_FAILURE() << "the other desk gave up waiting for its turn (exit status " << WEXITSTATUS(status) << ")";
        EXPECT_EQ(ReadFileBytes(n2), "0000000003CCCC\r\n");

        WriteFileBytes(go, "");
        EXPECT_EQ(WaitChildAtMost(desk, 10), std::optional<int>(static_cast<int>(HandOverResult::FormProgramRun)));
        if (!gaveUp)
            EXPECT_EQ(WaitChildAtMost(other, 10), std::optional<int>(static_cast<int>(HandOverResult::FormProgramRun)));
        EXPECT_EQ(ReadFileBytes(handedA), "0000000001AAAA\r\n0000000002BBBB\r\n0000000003CCCC\r\n");
        EXPECT_TRUE(fs::is_empty(dir.path() / "a"));
        EXPECT_FALSE(fs::exists(progA + "/NOUHIN.DAT.wait"));
    }
}

// A waiting file an earlier version of the programs left: version 1 names
// moved files only, by their paths as they are; version 2 names files being
// taken too, with their folder, and escapes a backslash or a line feed in a
// path; neither proves itself whole by its first line. A desk updated while
// such a file waits reads it as it was written: its records, and those of
// the file it was taking, go out once with the delivery file beside them,
// and every file it names goes.
TEST_F(HandOver, AWaitingFileOfAVersionBeforeHandsItsRecordsOnce)
{
    const std::string handed = dir.file("handed.txt");
    const std::string waiting = merged + ".wait";
    const std::string moved = dir.file("a/.qvhand.N\\7.TXT.0123456789abcdef");
    const std::string taking = dir.file("a/.qvhand.N8.TXT.fedcba9876543210");
    struct stat folder {};
    ASSERT_EQ(stat(dir.file("a").c_str(), &folder), 0);
    std::string escapedMoved = moved;
    escapedMoved.replace(escapedMoved.find('\\'), 1, "\\\\");
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> records;   // handed over, sorted
    };
    const Case cases[] = {
        {"version 1", "qvwait 1\nmoved " + moved + "\ndata\n0000000005EEEE\r\n",
         {"0000000001AAAA", "0000000002BBBB", "0000000005EEEE"}},
        {"version 2",
         "qvwait 2\nmoved " + escapedMoved + "\ntaking " + std::to_string(folder.st_ino) + " " + taking
             + "\ndata\n0000000005EEEE\r\n",
         {"0000000001AAAA", "0000000002BBBB", "0000000005EEEE", "0000000006FFFF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MsgBoxService::clear();
        WriteFileBytes(script, FormAppendingTo(handed));
        fs::remove(handed);
        // The moved file's records are the waiting file's; the file being
        // taken (version 2) holds its own.
        WriteFileBytes(moved, "0000000005EEEE\r\n");
        if (c.bytes.find("\ntaking ") != std::string::npos)
            WriteFileBytes(taking, "0000000006FFFF\r\n");
        WriteFileBytes(waiting, c.bytes);

        EXPECT_EQ(HandOverDeliveryFiles(settings, {n1}), HandOverResult::FormProgramRun);
        EXPECT_EQ(HandOverDeliveryFiles(settings, {n1}), HandOverResult::NothingToHandOver);
        EXPECT_EQ(SortedLinesOf(handed), c.records);
        EXPECT_TRUE(fs::is_empty(dir.path() / "a"));
        EXPECT_FALSE(fs::exists(waiting));
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

// What the keeper (or the desk, for a keeper killed before it told) found
// in the kept folder each time it synced it: "w" or "W" for the waiting
// file gone or there, then "n" or "N" for its successor, appended to the
// file at `noted`; "xx" when the folder synced is not `kept` (the program
// folder, which holds the waiting file). It runs in the keeper: system
// calls only.
struct KeeperFolderSyncs {
    static inline char noted[4096], waiting[256], next[256];
    static inline FileId kept;
    static int sync(int folder)
    {
        struct stat st {};
        char seen[2] = {'x', 'x'};
        if (fstat(folder, &st) == 0 && FileIdOf(st) == kept) {
            seen[0] = fstatat(folder, waiting, &st, AT_SYMLINK_NOFOLLOW) == 0 ? 'W' : 'w';
            seen[1] = fstatat(folder, next, &st, AT_SYMLINK_NOFOLLOW) == 0 ? 'N' : 'n';
        }
        const int fd = open(noted, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            (void)!write(fd, seen, sizeof seen);
            close(fd);
        }
        return fsync(folder);
    }
};

// Once the form program runs, the keeper of the turn deletes the waiting
// file (or puts its successor, naming only the files still being taken, in
// its place) and syncs the folder, both before it says the program runs:
// else a kill of this program, or a power cut that brings the waiting file
// back, hands its records a second time.
TEST_F(HandOver, TheKeeperChangesTheWaitingFileAndSyncsTheFolderBeforeItSaysTheProgramRuns)
{
    const std::string handed = dir.file("handed.txt");
    const std::string waiting = merged + ".wait";
    const std::string noted = dir.file("keeper-syncs");
    std::snprintf(KeeperFolderSyncs::noted, sizeof KeeperFolderSyncs::noted, "%s", noted.c_str());
    std::snprintf(KeeperFolderSyncs::waiting, sizeof KeeperFolderSyncs::waiting, "NOUHIN.DAT.wait");
    std::snprintf(KeeperFolderSyncs::next, sizeof KeeperFolderSyncs::next, "NOUHIN.DAT.wait.next");
    struct stat programFolder {};
    ASSERT_EQ(stat(prog.c_str(), &programFolder), 0);
    KeeperFolderSyncs::kept = FileIdOf(programFolder);
    struct SyncHook {
        SyncHook() { SetKeeperFolderSyncForTest(&KeeperFolderSyncs::sync); }
        ~SyncHook() { SetKeeperFolderSyncForTest(nullptr); }
    } hook;
    struct Case {
        const char* what;
        bool replaceN1;           // a file renamed over N1 before its rename: it stays named
        const char* seen;         // what the keeper found at its sync
    };
    for (const Case c : {Case{"nothing stays named: the waiting file deleted", false, "wn"},
                         Case{"a file stays named: the successor in its place", true, "Wn"}}) {
        SCOPED_TRACE(c.what);
        SetUp();
        WriteFileBytes(script, FormAppendingTo(handed));
        fs::remove(handed);
        fs::remove(noted);
        const std::string replacement = dir.file("a/N1.NEW");
        if (c.replaceN1)
            WriteFileBytes(replacement, "0000000009ZZZZ\r\n");
        std::string seenWhenStarted = "(never)";
        EXPECT_EQ(HandOverDeliveryFiles(settings, Paths(),
                                        [&](HandOverStep step, const std::string&) {
                                            if (step == HandOverStep::TakingWritten && fs::exists(replacement))
                                                fs::rename(replacement, n1);
                                            if (step == HandOverStep::FormStarted)
                                                seenWhenStarted = ReadFileBytes(noted);
                                        }),
                  HandOverResult::FormProgramRun);
        EXPECT_EQ(seenWhenStarted, c.seen) << "not synced once, after the change, before the keeper told";
        EXPECT_FALSE(fs::exists(waiting + ".next"));
        if (c.replaceN1) {
            EXPECT_EQ(SortedLinesOf(handed), (std::vector<std::string>{"0000000003CCCC", "0000000004DDDD"}));
            const std::string rest = ReadFileBytes(waiting);
            EXPECT_NE(rest.find("\ntaking "), std::string::npos) << rest;
            EXPECT_EQ(rest.substr(rest.size() - 6), "\ndata\n") << "the records handed still wait";
        } else {
            EXPECT_EQ(SortedLinesOf(handed), kAllFour);
            EXPECT_FALSE(fs::exists(waiting));
        }
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

// A file found replaced after its rename (another file renamed over the
// delivery file while the hand-over held the one it read) stays named as
// being taken in the very folder it was renamed in: an empty folder in
// that folder's place (a share dropped) is no proof it is gone, so the
// name stays with its box; once the folder is back its records go out,
// once.
TEST_F(HandOver, AFileReplacedBeforeItsRenameStaysNamedInItsOwnFolder)
{
    const std::string handed = dir.file("handed.txt");
    const std::string waiting = merged + ".wait";
    WriteFileBytes(script, FormAppendingTo(handed));
    const std::string replacement = dir.file("a/N1.NEW");
    WriteFileBytes(replacement, "0000000009ZZZZ\r\n");
    bool replaced = false;
    EXPECT_EQ(HandOverDeliveryFiles(settings, {n1},
                                    [&](HandOverStep step, const std::string&) {
                                        if (step == HandOverStep::TakingWritten && !replaced)
                                            replaced = rename(replacement.c_str(), n1.c_str()) == 0;
                                    }),
              HandOverResult::NothingToHandOver);
    ASSERT_TRUE(replaced);
    const fs::path a = dir.path() / "a", away = dir.path() / "a-away";
    const fs::path named = fs::directory_iterator(a)->path();
    ASSERT_EQ(named.filename().string().rfind(".qvhand.N1.TXT.", 0), 0u) << named;

    fs::rename(a, away);
    fs::create_directory(a);
    MsgBoxService::clear();
    EXPECT_EQ(HandOverDeliveryFiles(settings, {n1}), HandOverResult::NothingToHandOver);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text,
              "納品データを引き渡せないファイルがあります。\r\nシステム管理者に連絡して下さい。\r\n"
              "ﾌｧｲﾙ名：" + named.string() + "\r\nｴﾗｰ内容：移したファイルのフォルダーに届きません。パスが見つかりません。");
    EXPECT_NE(ReadFileBytes(waiting).find(named.string()), std::string::npos);

    fs::remove_all(a);
    fs::rename(away, a);
    MsgBoxService::clear();
    EXPECT_EQ(HandOverDeliveryFiles(settings, {n1}), HandOverResult::FormProgramRun);
    EXPECT_EQ(SortedLinesOf(handed), (std::vector<std::string>{"0000000009ZZZZ"}));
    EXPECT_TRUE(fs::is_empty(a));
    EXPECT_FALSE(fs::exists(waiting));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

} // namespace

// ---- a stop on the way, the reaper of orphans, process ids, paths too long ----

// The hand-over stopped by a box-less failure it did not foresee (an
// exception on the way, here from the observer) once it had noted a box:
// the noted box comes up too, once the turn is free, with the box of the
// failure.
TEST_F(HandOver, AFailureOnTheWayShowsTheBoxesNotedBeforeIt)
{
    const std::string ini = dir.file("PLOVAN.INI");
    WriteFileBytes(ini, "[FORM]\r\nEXEPATH=" + script + "\r\nNouhinData=NOUHIN.DAT\r\n");
    fs::create_hard_link(n3, dir.file("c/N3.LINK"));
    DeliveryFileWritten = true;
    const HandOverResult r = RunNohinFormProgram(ini, prog, Paths(), [&](HandOverStep step, const std::string&) {
        if (step == HandOverStep::WaitingWritten)
            throw std::runtime_error("stopped");
    });
    EXPECT_EQ(r, HandOverResult::MergeFailed);
    std::string texts;
    for (const MsgBoxRecord& b : MsgBoxService::shown())
        texts += b.text + "\n";
    EXPECT_NE(texts.find("ファイルに別の名前（ハードリンク）があります。"), std::string::npos) << texts;
    EXPECT_NE(texts.find("予期しないエラーが発生しました。stopped"), std::string::npos) << texts;
    EXPECT_TRUE(TurnIsFree(prog));
}

// After a hand-over the program reaps no more of its descendants than
// before: whether it was a reaper of orphaned descendants is as it was.
TEST_F(HandOver, TheProgramIsAReaperOfOrphansAfterTheHandOverOnlyAsBefore)
{
    for (const int before : {0, 1}) {
        SCOPED_TRACE(before);
        SetUp();
        const int after = WaitChild(StartChild([&] {
            prctl(PR_SET_CHILD_SUBREAPER, before, 0, 0, 0);
            if (HandOverDeliveryFiles(settings, Paths()) != HandOverResult::FormProgramRun)
                return 9;
            int now = -1;
            prctl(PR_GET_CHILD_SUBREAPER, &now, 0, 0, 0);
            return now;
        }));
        EXPECT_EQ(after, before);
    }
}

// The form program's process id is never free, to be another process's,
// before the desk has waited for it: a process that takes that id once it
// is free (here one left by the form program, with the id made to come
// next) never keeps the desk waiting.
TEST_F(HandOver, TheFormProgramsIdIsNeverAnotherProcesssBeforeTheDeskWaitedForIt)
{
    if (geteuid() != 0 || access("/proc/sys/kernel/ns_last_pid", W_OK) != 0)
        GTEST_SKIP() << "the next process id cannot be chosen here";
    const std::string handed = dir.file("handed.txt");
    const std::string running = dir.file("running");
    const std::string go = dir.file("go");
    const std::string reused = dir.file("reused");
    const std::string gaveUp = dir.file("gave-up");
    // `reused` (the id taken and the form program's) is renamed into place
    // whole: the test reads it once it is there, to name and end that process.
    WriteFileBytes(script, "#!/bin/sh\n"
                           "P=$$\n"
                           "( while [ ! -e '" + go + "' ]; do sleep 0.01; done\n"
                           "  i=0; while [ -e /proc/$P ] && [ $i -lt 300 ]; do sleep 0.01; i=$((i + 1)); done\n"
                           "  if [ -e /proc/$P ]; then : > '" + gaveUp + "'; exit 0; fi\n"
                           "  echo $((P - 1)) > /proc/sys/kernel/ns_last_pid\n"
                           "  sleep 8 </dev/null >/dev/null 2>&1 &\n"
                           "  echo \"$! $P\" > '" + reused + ".part'; mv '" + reused + ".part' '" + reused + "' ) </dev/null >/dev/null 2>&1 &\n"
                           ": > '" + running + "'\n"
                           "while [ ! -e '" + go + "' ]; do sleep 0.01; done\n"
                           "cat \"$1\" >> '" + handed + "'\n");
    const pid_t desk = StartChild([&] { return static_cast<int>(HandOverDeliveryFiles(settings, Paths())); });
    for (int i = 0; i < 500 && !fs::exists(running); ++i)
        usleep(10000);
    ASSERT_TRUE(fs::exists(running));
    kill(desk, SIGSTOP);
    WriteFileBytes(go, "");
    for (int i = 0; i < 500 && !fs::exists(reused) && !fs::exists(gaveUp); ++i)
        usleep(10000);
    kill(desk, SIGCONT);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitChildAtMost(desk, 15), std::optional<int>(static_cast<int>(HandOverResult::FormProgramRun)));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3))
        << "the desk waited for another process under its form program's id: " << ReadFileBytes(reused);
    EXPECT_EQ(SortedLinesOf(handed), kAllFour);
    const std::string r = ReadFileBytes(reused);
    if (!r.empty())
        kill(std::stoi(r), SIGKILL);
}

// A delivery file whose name when taken would be longer than a path may
// be (made by hand, or by a program of the version before): it is left
// with a box at each end, and never named in the waiting file, where a
// name no call may look at would stay for good, also when an end is killed
// once its waiting file names what it is about to take.
TEST_F(HandOver, ADeliveryPathTooLongToTakeIsNeverNamed)
{
    // A folder of 4065 bytes: "<folder>/.qvhand.N.TXT.<16>" has 4096.
    std::string folder = dir.path().string();
    while (4065 - folder.size() > 256)
        folder += "/" + std::string(200, 'd');
    folder += "/" + std::string(4065 - folder.size() - 1, 'e');
    fs::create_directories(folder);
    ASSERT_EQ(folder.size(), 4065u);
    const std::string path = folder + "/N.TXT";
    WriteFileBytes(path, "0000000007GGGG\r\n");
    const std::string handed = dir.file("handed.txt");
    WriteFileBytes(script, FormAppendingTo(handed));
    const auto onlyTheRenameBox = [&] {
        return MsgBoxService::shown().size() == 1u
               && MsgBoxService::shown()[0].text.find("ファイルの名前を変えられません。") != std::string::npos;
    };

    ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, {n1, path}, HandOverStep::TakingWritten));
    EXPECT_EQ(HandOverDeliveryFiles(settings, {n1, path}), HandOverResult::FormProgramRun);
    EXPECT_EQ(ReadFileBytes(handed), "0000000001AAAA\r\n0000000002BBBB\r\n");
    EXPECT_TRUE(onlyTheRenameBox()) << MsgBoxService::shown().size() << " boxes";
    EXPECT_FALSE(fs::exists(merged + ".wait"));

    MsgBoxService::clear();
    EXPECT_EQ(HandOverDeliveryFiles(settings, {n1, path}), HandOverResult::NothingToHandOver);
    EXPECT_TRUE(onlyTheRenameBox()) << MsgBoxService::shown().size() << " boxes";
    EXPECT_EQ(ReadFileBytes(path), "0000000007GGGG\r\n");
    EXPECT_FALSE(fs::exists(merged + ".wait"));
}

// ---- waiting files of versions before, as far as they are borne out; the keeper killed after its change ----

namespace {

// A waiting file of a version before that a damage cut short, or added
// to, in a way only its records and its moved files can tell: nothing it
// names is deleted, nothing is handed, and the format box names it.
//   * Cut inside a record once its moved files were deleted, however many
//     records stand before the cut: the record would go out cut, the next
//     desk's record glued to it.
//   * A moved file whose record is the end of another's record, the cut
//     before it: its records stand there from a line's start or not at all.
//   * A moved file it cannot read whole, the cut before its records: it
//     cannot vouch for them.
//   * The same slip's record made again (the re-creation program writes a
//     shipment line's record anew, byte for byte) and taken into a second
//     moved file, the cut before it: each moved file stands in the records
//     in a place of its own, or the second slip is lost.
//   * A moved file whose folder is out of reach (a share not mounted), cut
//     inside its records: whether they are all there cannot be told, and
//     the file would be deleted with the rest once its folder is back.
//   * A record after those of the last moved file, which is there (with
//     or without an empty one named after it): no hand-over put it there
//     (the moved files' records come last), and it would go out.
class VersionBefore : public HandOver {};

TEST_F(VersionBefore, ACutShortOneIsNamedInABox)
{
    const std::string handed = dir.file("handed.txt");
    const std::string waiting = merged + ".wait";
    const std::string first = dir.file("a/.qvhand.N1.TXT.0123456789abcdef");
    // The second's folder, when it is out of reach, is not there: the
    // file stands elsewhere meanwhile.
    const std::string second = dir.file("a/.qvhand.N1.TXT.fedcba9876543210");
    const std::string secondAway = dir.file("s/.qvhand.N2.TXT.fedcba9876543210");
    const std::string secondElsewhere = dir.file("s-away/.qvhand.N2.TXT.fedcba9876543210");
    struct Case {
        const char* what;
        const char* firstHolds;    // nullptr: no such file (deleted)
        const char* secondHolds;   // nullptr: no such file (deleted)
        std::string data;          // as the damage left it
        long long most;            // what one hand-over carries (0: as usual)
        bool secondOutOfReach = false;
    };
    const Case cases[] = {
        {"cut inside a record, its moved files gone", nullptr, nullptr, "0000000001AAAA\r\n0000000002BB", 0},
        {"cut inside a record, its moved files gone, a record for each before it", nullptr, nullptr,
         "0000000001AAAA\r\n0000000002BBBB\r\n0000000003CC", 0},
        {"a record that ends another's, cut off", "0000000001AAAA\r\n", "01AAAA\r\n", "0000000001AAAA\r\n", 0},
        {"a record that ends another's, cut off, the file before it gone", nullptr, "01AAAA\r\n",
         "0000000001AAAA\r\n", 0},
        {"a record that ends another's, cut off, a moved file after it", "01AAAA\r\n", "0000000002BBBB\r\n",
         "0000000001AAAA\r\n0000000002BBBB\r\n", 0},
        {"a moved file it cannot read whole, cut off", "0000000001AAAA\r\n",
         "0000000002BBBB\r\n0000000003CCCC\r\n0000000004DDDD\r\n", "0000000001AAAA\r\n", 40},
        {"a record made again, cut off", "0000000001AAAA\r\n", "0000000001AAAA\r\n", "0000000001AAAA\r\n", 0},
        {"cut inside the records of a moved file out of reach", "0000000001AAAA\r\n",
         "0000000002BBBB\r\n0000000003CCCC\r\n", "0000000001AAAA\r\n0000000002BBBB\r\n", 0, true},
        {"a record added after the last moved file's", "0000000001AAAA\r\n", "0000000002BBBB\r\n",
         "0000000001AAAA\r\n0000000002BBBB\r\n0000000009ZZZZ\r\n", 0},
        {"a record added after the last records, an empty moved file named after them", "0000000001AAAA\r\n", "",
         "0000000001AAAA\r\n0000000009ZZZZ\r\n", 0},
    };
    struct Most {
        ~Most() { SetMostHandedOverBytesForTest(0); }
    } most;
    for (const int version : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", version " + std::to_string(version));
            SetUp();
            fs::remove(handed);
            fs::remove(first);
            fs::remove(second);
            fs::remove_all(dir.file("s-away"));
            const std::string named = c.secondOutOfReach ? secondAway : second;
            const std::string secondFile = c.secondOutOfReach ? secondElsewhere : second;
            WriteFileBytes(script, FormAppendingTo(handed));
            if (c.firstHolds)
                WriteFileBytes(first, c.firstHolds);
            if (c.secondOutOfReach)
                fs::create_directories(dir.path() / "s-away");
            if (c.secondHolds)
                WriteFileBytes(secondFile, c.secondHolds);
            const std::string cut =
                "qvwait " + std::to_string(version) + "\nmoved " + first + "\nmoved " + named + "\ndata\n" + c.data;
            WriteFileBytes(waiting, cut);
            SetMostHandedOverBytesForTest(c.most);
            MsgBoxService::clear();

            EXPECT_EQ(HandOverDeliveryFiles(settings, {}), HandOverResult::MergeFailed);
            EXPECT_EQ(MsgBoxService::shown().size(), 1u);
            if (!MsgBoxService::shown().empty())
                EXPECT_EQ(MsgBoxService::shown()[0].text,
                          "納品データを引き渡せないファイルがあります。\r\nシステム管理者に連絡して下さい。\r\n"
                          "ﾌｧｲﾙ名：" + waiting + "\r\nｴﾗｰ内容：待機ファイルの形式ではありません。");
            EXPECT_EQ(ReadFileBytes(waiting), cut);
            EXPECT_EQ(fs::exists(first), c.firstHolds != nullptr);
            EXPECT_EQ(fs::exists(secondFile), c.secondHolds != nullptr);
            EXPECT_FALSE(fs::exists(handed));
        }
    }
}

// A waiting file of a version before that a crash left whole: killed once
// its moved files were deleted, before the form program (they are gone,
// nothing can vouch for the records, and nothing need), or the successor
// a form program's start put in its place, naming only a file being taken
// (no records at all). Its records, and those of the file being taken,
// go out once, without a box.
TEST_F(VersionBefore, OneThatNoFileCanVouchForHandsItsRecordsOnce)
{
    const std::string handed = dir.file("handed.txt");
    const std::string waiting = merged + ".wait";
    const std::string taking = dir.file("a/.qvhand.N8.TXT.fedcba9876543210");
    struct stat folder {};
    ASSERT_EQ(stat(dir.file("a").c_str(), &folder), 0);
    struct Case {
        const char* what;
        int version;
        bool successor;
    };
    for (const Case c : {Case{"its moved files deleted", 1, false}, Case{"its moved files deleted", 2, false},
                         Case{"a successor naming a file being taken", 2, true}}) {
        SCOPED_TRACE(std::string(c.what) + ", version " + std::to_string(c.version));
        SetUp();
        fs::remove(handed);
        fs::remove(waiting);
        std::vector<std::string> expected = kAllFour;
        if (c.successor) {
            for (const std::string& f : {n1, n2, n3})
                fs::remove(f);
            WriteFileBytes(taking, "0000000006FFFF\r\n");
            WriteFileBytes(waiting, "qvwait 2\ntaking " + std::to_string(folder.st_ino) + " " + taking + "\ndata\n");
            expected = {"0000000006FFFF"};
        } else {
            ASSERT_NO_FATAL_FAILURE(HandOverKilledAt(settings, Paths(), HandOverStep::MergedInPlace));
            WriteFileBytes(waiting, AsVersionBefore(ReadFileBytes(waiting), c.version));
        }
        WriteFileBytes(script, FormAppendingTo(handed));
        MsgBoxService::clear();

        EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
        EXPECT_EQ(SortedLinesOf(handed), expected);
        EXPECT_FALSE(fs::exists(waiting));
        EXPECT_TRUE(fs::is_empty(dir.path() / "a"));
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

// A waiting file of a version before, whole, in which one record stands
// twice, each copy a slip of its own (the re-creation program writes a
// shipment line's record anew, byte for byte): carried from an earlier
// hand-over and taken again into the moved file named last, or in two
// moved files of which the first is deleted. Each copy goes out, once,
// without a box, and the moved files go. (The first, cut after its first
// copy, reads the same as one whole with a single copy: no check of its
// content can tell them apart.)
TEST_F(VersionBefore, OneWhoseRecordStandsTwiceHandsEachCopyOnce)
{
    const std::string handed = dir.file("handed.txt");
    const std::string waiting = merged + ".wait";
    const std::string first = dir.file("a/.qvhand.N1.TXT.0123456789abcdef");
    const std::string second = dir.file("a/.qvhand.N1.TXT.fedcba9876543210");
    const std::string third = dir.file("b/.qvhand.N2.TXT.00112233445566ff");
    const char* x = "0000000001AAAA\r\n";
    const char* y = "0000000002BBBB\r\n";
    struct Moved {
        std::string path;
        const char* holds;   // nullptr: deleted
    };
    struct Case {
        const char* what;
        std::vector<Moved> moved;
        std::string data;
    };
    const Case cases[] = {
        {"carried, and in its moved file", {{first, x}}, std::string(x) + x},
        {"in two moved files, the first deleted", {{first, nullptr}, {second, x}}, std::string(x) + x},
        {"in two moved files, the first deleted, a third file after them",
         {{first, nullptr}, {second, x}, {third, y}}, std::string(x) + x + y},
    };
    for (const int version : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", version " + std::to_string(version));
            SetUp();
            fs::remove(handed);
            WriteFileBytes(script, FormAppendingTo(handed));
            std::string bytes = "qvwait " + std::to_string(version) + "\n";
            for (const Moved& m : c.moved) {
                bytes += "moved " + m.path + "\n";
                if (m.holds)
                    WriteFileBytes(m.path, m.holds);
            }
            WriteFileBytes(waiting, bytes + "data\n" + c.data);
            MsgBoxService::clear();

            EXPECT_EQ(HandOverDeliveryFiles(settings, {}), HandOverResult::FormProgramRun);
            EXPECT_EQ(ReadFileBytes(handed), c.data);
            for (const Moved& m : c.moved)
                EXPECT_FALSE(fs::exists(m.path)) << m.path;
            EXPECT_FALSE(fs::exists(waiting));
            EXPECT_TRUE(MsgBoxService::shown().empty());
        }
    }
}

// A waiting file of a version before, cut at a record's end (a disk fault,
// a copy that stopped), while the folder of the moved file whose records
// the cut took is out of reach (a share not mounted): not there, or an
// empty folder in its place (the mount point, which the list programs'
// start-up makes anew; a version before noted no folder for a moved file,
// so it passes for its own, and the file for one known to be gone). That
// file cannot vouch for the cut, and the file is never deleted with its
// records unhanded, however many ends later its folder comes back: the
// format box while it is away (it cannot vouch, and its records are not
// there in its stead) and once it is back (it does not).
TEST_F(VersionBefore, OneCutWhileAMovedFileIsOutOfReachLosesNoRecord)
{
    const std::string handed = dir.file("handed.txt");
    const std::string waiting = merged + ".wait";
    const std::string here = dir.file("a/.qvhand.N1.TXT.0123456789abcdef");
    const fs::path share = dir.path() / "s", away = dir.path() / "s-away";
    const std::string there = (share / ".qvhand.N2.TXT.fedcba9876543210").string();
    for (const bool emptyFolder : {false, true}) {
        for (const int version : {1, 2}) {
            SCOPED_TRACE(std::string(emptyFolder ? "an empty folder in its place" : "no folder there") + ", version "
                         + std::to_string(version));
            SetUp();
            for (const std::string& f : {n1, n2, n3, handed})
                fs::remove(f);
            fs::remove_all(share);
            fs::remove_all(away);
            WriteFileBytes(script, FormAppendingTo(handed));
            WriteFileBytes(here, "0000000001AAAA\r\n");
            fs::create_directories(away);
            WriteFileBytes((away / ".qvhand.N2.TXT.fedcba9876543210").string(), "0000000002BBBB\r\n");
            if (emptyFolder)
                fs::create_directories(share);
            // Whole, it held both files' records; the cut took the second's.
            WriteFileBytes(waiting, "qvwait " + std::to_string(version) + "\nmoved " + here + "\nmoved " + there
                                        + "\ndata\n0000000001AAAA\r\n");

            const std::string cut = ReadFileBytes(waiting);
            for (const bool back : {false, true}) {
                SCOPED_TRACE(back ? "its folder back" : "its folder away");
                if (back) {
                    fs::remove_all(share);
                    fs::rename(away, share);
                }
                MsgBoxService::clear();
                EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::MergeFailed);
                ASSERT_EQ(MsgBoxService::shown().size(), 1u);
                EXPECT_NE(MsgBoxService::shown()[0].text.find("ﾌｧｲﾙ名：" + waiting
                                                              + "\r\nｴﾗｰ内容：待機ファイルの形式ではありません。"),
                          std::string::npos);
                EXPECT_EQ(ReadFileBytes(waiting), cut);
                EXPECT_TRUE(fs::exists(here));
                EXPECT_FALSE(fs::exists(handed));
            }
            EXPECT_EQ(ReadFileBytes(there), "0000000002BBBB\r\n");
        }
    }
}

// The keeper killed once its change is made, synced or not, where a file
// stays named: the successor in the waiting file's place is a change as
// much as a deletion. The form program runs: nothing is said, and the
// file named goes out once at the next end.
TEST_F(HandOver, AKeeperKilledOnceItPutTheSuccessorInPlaceIsNeverUntold)
{
    const std::string handed = dir.file("handed.txt");
    const std::string waiting = merged + ".wait";
    for (const char step : {'u', 'c'}) {
        SCOPED_TRACE(std::string("killed at ") + step);
        SetUp();
        fs::remove(handed);
        WriteFileBytes(script, FormAppendingTo(handed));
        const std::string replacement = dir.file("a/N1.NEW");
        WriteFileBytes(replacement, "0000000009ZZZZ\r\n");
        const std::string box = dir.file("box");
        fs::remove(box);
        DeskWithKeeperSteps desk([&] {
            // A file renamed over N1 before its rename: it stays named.
            const HandOverResult r =
                HandOverDeliveryFiles(settings, Paths(), [&](HandOverStep at, const std::string&) {
                    if (at == HandOverStep::TakingWritten && fs::exists(replacement))
                        fs::rename(replacement, n1);
                });
            for (const MsgBoxRecord& shown : MsgBoxService::shown())
                WriteFileBytes(box, shown.title + "|" + shown.text);
            return static_cast<int>(r);
        });
        const pid_t keeper = desk.answerUntil(step);
        ASSERT_GT(keeper, 0) << "the keeper never came to its step";
        ASSERT_TRUE(fs::exists(waiting) && !fs::exists(waiting + ".next")) << "no successor in place";
        kill(keeper, SIGKILL);
        EXPECT_EQ(WaitChildAtMost(desk.pid(), 10), std::optional<int>(static_cast<int>(HandOverResult::FormProgramRun)));
        EXPECT_FALSE(fs::exists(box)) << ReadFileBytes(box);

        MsgBoxService::clear();
        EXPECT_EQ(HandOverDeliveryFiles(settings, Paths()), HandOverResult::FormProgramRun);
        EXPECT_EQ(SortedLinesOf(handed),
                  (std::vector<std::string>{"0000000003CCCC", "0000000004DDDD", "0000000009ZZZZ"}));
        EXPECT_FALSE(fs::exists(waiting));
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

// The keeper killed once it deleted the waiting file, before its sync,
// while the form program it started runs on (a long run of slips): the
// desk puts the deletion on the disk itself, at once, while that program
// runs, or a power cut meanwhile (or a kill of the desk too, which leaves
// no one to sync) would bring the waiting file back and its records would
// go out a second time, unsaid. The program ran: nothing is said, but
// where that sync fails (a failing disk), the write-error box names the
// waiting file, as when the keeper's own sync fails.
TEST_F(HandOver, AKeeperKilledBeforeItsSyncLeavesTheSyncToTheDeskAtOnce)
{
    const std::string handed = dir.file("handed.txt");
    const std::string waiting = merged + ".wait";
    const std::string noted = dir.file("noted");
    const std::string boxes = dir.file("boxes");
    const FormProgramHeldUntilGo held{dir.file("running"), dir.file("go")};
    const std::string& running = held.running;
    const std::string& go = held.go;
    std::snprintf(KeeperFolderSyncs::noted, sizeof KeeperFolderSyncs::noted, "%s", noted.c_str());
    std::snprintf(KeeperFolderSyncs::waiting, sizeof KeeperFolderSyncs::waiting, "NOUHIN.DAT.wait");
    std::snprintf(KeeperFolderSyncs::next, sizeof KeeperFolderSyncs::next, "NOUHIN.DAT.wait.next");
    struct stat programFolder {};
    ASSERT_EQ(stat(prog.c_str(), &programFolder), 0);
    KeeperFolderSyncs::kept = FileIdOf(programFolder);
    for (const bool failingDisk : {false, true}) {
        SCOPED_TRACE(failingDisk ? "a failing disk" : "a sound disk");
        SetUp();
        for (const std::string& f : {handed, noted, boxes, running, go})
            fs::remove(f);
        WriteFileBytes(script, held.script(handed, 20));
        DeskWithKeeperSteps desk([&] {
            // Every sync of the kept folder, by the keeper or the desk.
            SetKeeperFolderSyncForTest(&KeeperFolderSyncs::sync);
            // From the keeper's fork on, in the desk alone.
            bool filtered = true;
            if (failingDisk)
                SetKeeperMadeHookForTest([&] { filtered = FailEveryFsyncFromNow(); });
            const HandOverResult r = HandOverDeliveryFiles(settings, Paths());
            std::string shown = filtered ? "" : "no filter";
            for (const MsgBoxRecord& box : MsgBoxService::shown())
                shown += box.title + "|" + box.text + "\n";
            WriteFileBytes(boxes, shown);
            return static_cast<int>(r);
        });
        const pid_t keeper = desk.answerUntil('u');
        ASSERT_GT(keeper, 0) << "the keeper never came to its step";
        EXPECT_FALSE(fs::exists(waiting));
        kill(keeper, SIGKILL);
        for (int i = 0; i < 500 && !fs::exists(running); ++i)
            usleep(10000);
        ASSERT_TRUE(fs::exists(running)) << "the form program never ran";
        // One sync while the program runs, the waiting file gone, no
        // successor in its place.
        for (int i = 0; i < 1000 && ReadFileBytes(noted).empty(); ++i)
            usleep(10000);
        EXPECT_EQ(ReadFileBytes(noted), "wn") << "no sync of the program folder while the form program runs (xx: of another)";
        EXPECT_FALSE(fs::exists(handed));
        WriteFileBytes(go, "");

        EXPECT_EQ(WaitChildAtMost(desk.pid(), 10), std::optional<int>(static_cast<int>(HandOverResult::FormProgramRun)));
        const std::string shown = ReadFileBytes(boxes);
        if (shown == "no filter")
            GTEST_SKIP() << "no system-call filters here";
        if (failingDisk)
            EXPECT_TRUE(shown.rfind(ProgramTitle() + "|ﾌｧｲﾙ書き込みｴﾗｰ\r\n", 0) == 0
                        && shown.ends_with("ﾌｧｲﾙ名：" + waiting + "\n") && shown.find(ProgramTitle(), 1) == std::string::npos)
                << shown;
        else
            EXPECT_EQ(shown, "");
        EXPECT_EQ(SortedLinesOf(handed), kAllFour);
        EXPECT_FALSE(fs::exists(waiting));
    }
}

} // namespace

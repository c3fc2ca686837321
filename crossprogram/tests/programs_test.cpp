// The four executables run as a user would start them: each copied into
// an installation folder of its own and started as a separate process.
// Where a test must read what a start showed, the list programs run as
// built to write out their boxes (tests/boxes/main.cpp).
#include "NearTheLimit.h"
#include "StartupFixture.h"

#include "bStartup.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kPrograms[] = {"QV030104", "QV030102", "QV030601", "QV030201"};
// The programs that open their first screen after the start-up.
bool WaitsForTheUser(const std::string& program)
{
    return program == "QV030104" || program == "QV030102" || program == "QV030601" || program == "QV030201";
}
constexpr const char* kPassword = "Programs-Test-Key";

// Lock folder and database password shared by the test and the programs
// it starts; each installation has a system settings folder of its own.
class Programs : public ::testing::Test {
protected:
    // A program folder holding the executable, PLOVAN.INI and the database.
    // binDir: where the executable is built.
    fs::path install(const TestInstallation& inst, const std::string& program, bool settings,
                     const TestDatabase& db = {}, const char* binDir = QV_BIN_DIR)
    {
        const fs::path exe = inst.programDir / program;
        fs::copy_file(fs::path(binDir) / program, exe, fs::copy_options::overwrite_existing);
        if (settings)
            WriteTextFile(inst.programDir / "PLOVAN.INI", "[SORT]\r\nSHP=12345\r\n");
        if (!fs::exists(inst.programDir / "QVDB0010.MDB"))
            MakeTestDatabase((inst.programDir / "QVDB0010.MDB").string(), db);
        return exe;
    }

    QProcess* start(const TestInstallation& inst, const fs::path& exe)
    {
        auto* p = new QProcess;
        processes_.emplace_back(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QV_SYSTEM_DIR", QString::fromStdString(inst.systemDir.string()));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.path().string()));
        env.insert("QV_DB_PASSWORD", kPassword);
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(QString::fromStdString(inst.root.path().string()));
        p->start(QString::fromStdString(exe.string()), {});
        EXPECT_TRUE(p->waitForStarted(10000)) << exe;
        return p;
    }

    // Exit code of a run that must end by itself; -1 when it did not.
    int run(const TestInstallation& inst, const fs::path& exe)
    {
        QProcess* p = start(inst, exe);
        if (!p->waitForFinished(30000)) {
            p->kill();
            p->waitForFinished();
            return -1;
        }
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        return p->exitCode();
    }

    // A program with screens stays on its first screen: still running after
    // a while, then stopped by the test.
    bool waitsAtFirstScreen(const TestInstallation& inst, const fs::path& exe)
    {
        QProcess* p = start(inst, exe);
        const bool ended = p->waitForFinished(3000);
        if (!ended) {
            p->kill();
            p->waitForFinished();
        }
        return !ended;
    }

    // What a program built to write out its boxes (QV_BOXES_BIN_DIR) put
    // out until its first screen was up or it ended, within 30 seconds:
    // "box <title>" US "<text>" for each box, "screen <title>".
    static std::vector<std::string> untilFirstScreenOrEnd(QProcess* p)
    {
        std::string out;
        std::vector<std::string> records;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            const bool running = p->state() != QProcess::NotRunning;
            p->waitForReadyRead(100);
            out += p->readAllStandardOutput().toStdString();
            for (std::size_t end; (end = out.find('\x1e')) != std::string::npos; out.erase(0, end + 1))
                records.push_back(out.substr(0, end));
            if (!running || (!records.empty() && records.back().rfind("screen ", 0) == 0))
                break;
        }
        return records;
    }

    // Whether some process holds the program's lock now (asked without
    // taking it, so the holder is never disturbed).
    static bool lockedNow(const std::string& program)
    {
        const int fd = ::open(InstanceLockPath(program).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 1;
        const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        ::close(fd);
        return held;
    }

    // True once some process holds the program's lock.
    bool waitUntilLocked(const std::string& program)
    {
        for (int i = 0; i < 400; ++i) {
            if (lockedNow(program))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void TearDown() override
    {
        for (auto& p : processes_) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        }
    }

    TempDir runtime_;
    ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.path().string()};
    ScopedEnv password_{"QV_DB_PASSWORD", kPassword};
    std::vector<std::unique_ptr<QProcess>> processes_;
};

} // namespace

TEST_F(Programs, EachStartsFromAnInstallationAndEndsCleanly)
{
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        TestInstallation inst;
        ScopedEnv systemDir("QV_SYSTEM_DIR", inst.systemDir.string());
        const fs::path exe = install(inst, program, true);
        if (WaitsForTheUser(program))
            EXPECT_TRUE(waitsAtFirstScreen(inst, exe));   // its first screen waits for the user
        else
            EXPECT_EQ(run(inst, exe), 0);
    }
}

TEST_F(Programs, EachEndsSilentlyWithoutSettingsFile)
{
    // A box would wait for a click that never comes: ending at all shows
    // that none was shown.
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        TestInstallation inst;
        ScopedEnv systemDir("QV_SYSTEM_DIR", inst.systemDir.string());
        const fs::path exe = install(inst, program, false);
        EXPECT_EQ(run(inst, exe), 1);
    }
}

TEST_F(Programs, SettingsFileOfTheSystemFolderServesAProgramFolderWithoutOne)
{
    TestInstallation inst;
    ScopedEnv systemDir("QV_SYSTEM_DIR", inst.systemDir.string());
    const fs::path exe = install(inst, "QV030201", false);
    WriteTextFile(inst.systemDir / "PLOVAN.INI", "[PATH]\r\n");
    EXPECT_TRUE(waitsAtFirstScreen(inst, exe));   // started: a refused start-up ends at once
}

TEST_F(Programs, SecondCopyEndsAtOnceAndAKilledCopyDoesNotBlockTheNext)
{
    // The first copy stops in its start-up box (empty customer master), so
    // it stays running and holds the lock for as long as the test needs.
    TestInstallation waiting;
    const fs::path first = install(waiting, "QV030104", true, {.customerRow = false});
    TestInstallation good;
    const fs::path next = install(good, "QV030104", true);

    QProcess* running = start(waiting, first);
    ASSERT_TRUE(waitUntilLocked("QV030104"));
    EXPECT_EQ(running->state(), QProcess::Running);

    EXPECT_EQ(run(good, next), 1);
    // Another program of the system is not held back by it.
    const fs::path other = install(good, "QV030201", true);
    EXPECT_TRUE(waitsAtFirstScreen(good, other));

    running->kill();   // SIGKILL
    ASSERT_TRUE(running->waitForFinished(10000));
    EXPECT_EQ(running->exitStatus(), QProcess::CrashExit);

    EXPECT_TRUE(waitsAtFirstScreen(good, next));
}

// A logout, a shutdown, a closed terminal or Ctrl-C ends each program at
// once where it waits for the user, on its first screen as in a box: it
// ends by the signal it was sent, and lets its lock go for the next start.
TEST_F(Programs, EachEndsAtOnceWhenAskedToEndFromOutside)
{
    struct Case {
        const char* program;
        int signal;
        bool customerRow;   // without one the start-up stops in its box
    };
    const Case cases[] = {
        {"QV030104", SIGTERM, true}, {"QV030102", SIGTERM, true}, {"QV030601", SIGTERM, true},
        {"QV030201", SIGTERM, true}, {"QV030102", SIGHUP, true},  {"QV030102", SIGINT, true},
        {"QV030104", SIGTERM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " signal " + std::to_string(c.signal)
                     + (c.customerRow ? "" : " in the start-up box"));
        TestInstallation inst;
        ScopedEnv systemDir("QV_SYSTEM_DIR", inst.systemDir.string());
        QProcess* p = start(inst, install(inst, c.program, true, {.customerRow = c.customerRow}));
        ASSERT_TRUE(waitUntilLocked(c.program));
        ASSERT_FALSE(p->waitForFinished(300));
        ::kill(static_cast<pid_t>(p->processId()), c.signal);
        ASSERT_TRUE(p->waitForFinished(5000));
        EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);   // ended by the signal
        EXPECT_FALSE(lockedNow(c.program));
    }
}

// Every list program starts with each kind of output path it probes at the
// one limit on that kind (NearTheLimit.h: a 5-byte name in a folder of 4065
// bytes, 4064 for a delivery path, where no probe file named by its full
// path would fit, whatever the program's process id). One byte more in the
// folder, or a name of 257 bytes that holds a "\", and the start-up probe
// stops the program with its box naming the path, before any level of it
// is made.
TEST_F(Programs, OutputPathAtEachKindsLimitStartsEachListProgramAndOneByteBeyondStopsIt)
{
    const std::string notWritable =
        "ファイルの書き込みが出来ません。\r\n出力フォルダの設定、属性を確認してください。\r\n\r\n";
    const std::string customer = "得意先コード：CUST01\r\n得意先名　　：南海商事\r\n";
    struct Kind {
        const char* name;
        const char* update;   // the settings that give the customer's file; nullptr: the warehouse's
        const char* kindName;
        FolderLimit limit;
    };
    const Kind shipment{"shipment information", "ShpInfKBN = 4, ShpInfPath", "出荷情報", kNoteLimit};
    const Kind delivery{"delivery", "NohinKBN = 1, NohinPath", "納品情報", kHandOverLimit};
    const Kind orderForm{"order form", "FormOdrMSGFlg = 5, FormOdrMSG", "納品情報", kNoteLimit};
    const Kind warehouse{"instruction", nullptr, "出荷指示情報", kNoteLimit};
    struct Case {
        const char* program;
        const Kind& kind;
        std::size_t beyond;   // bytes beyond the limit: 0 or 1
        std::string fileName = "N.TXT";
    };
    std::vector<Case> cases;
    for (const char* program : {"QV030104", "QV030102", "QV030601"})
        for (const Kind* kind : {&shipment, &delivery, &orderForm})
            for (const std::size_t beyond : {0, 1})
                cases.push_back({program, *kind, beyond});
    cases.push_back({"QV030104", warehouse, 0});
    cases.push_back({"QV030104", warehouse, 1});
    cases.push_back({"QV030102", shipment, 0, "d\\" + std::string(251, 'n') + ".TXT"});
    for (const Case& c : cases) {
        const std::size_t folderLength = c.fileName == "N.TXT" ? c.kind.limit.shortName + c.beyond : 300;
        const bool starts = c.beyond == 0 && c.fileName == "N.TXT";
        SCOPED_TRACE(std::string(c.program) + ", " + c.kind.name + ", folder of " + std::to_string(folderLength)
                     + " bytes, a name of " + std::to_string(c.fileName.size()));
        TestInstallation inst;
        ScopedEnv systemDir("QV_SYSTEM_DIR", inst.systemDir.string());
        const fs::path exe = install(inst, c.program, true, {}, QV_BOXES_BIN_DIR);
        const std::string folder = FolderOfLength(inst.root.path() / "out", folderLength, false);
        const std::string path = folder + "/" + c.fileName;
        {
            auto db = DbConnection::Open((inst.programDir / "QVDB0010.MDB").string(), false,
                                         DatabaseConnectString());
            ASSERT_TRUE(db);
            ASSERT_TRUE(db->ExecuteNative(
                c.kind.update ? std::string("UPDATE QVMT0040 SET ") + c.kind.update + " = '" + path
                                    + "' WHERE CustCD = 'CUST01'"
                              : "INSERT INTO QVMT0070 (IndFile, IndKind) VALUES ('" + path + "', 0)"));
            ASSERT_TRUE(db->Close());
        }

        QProcess* p = start(inst, exe);
        const std::vector<std::string> seen = untilFirstScreenOrEnd(p);
        if (starts) {
            EXPECT_EQ(seen, std::vector<std::string>{"screen 出荷検索条件入力"});
            EXPECT_TRUE(fs::is_directory(folder) && fs::is_empty(folder));
        } else {
            EXPECT_EQ(seen, std::vector<std::string>{"box 注意\x1f" + notWritable
                                                     + (c.kind.update ? customer : std::string())
                                                     + "情報種名　　：" + c.kind.kindName + "\r\n出力パス　　："
                                                     + path});
            EXPECT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(10000));   // ended by itself
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 1);
            EXPECT_FALSE(fs::exists(folder));
        }
        // A program still running holds its lock from the next case's start.
        p->kill();
        p->waitForFinished();
    }
}

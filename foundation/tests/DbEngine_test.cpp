// The engine on real files: keys, missing files, two writing processes and
// compaction that never loses the database.
#include "DbFixture.h"
#include "DbPassword.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool hasPlainHeader(const std::string& path)
{
    return ReadFileBytes(path).rfind(std::string("SQLite format 3\0", 16), 0) == 0;
}

// Waits for a forked child and gives its exit code (-1 when it did not exit).
int waitChild(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class Engine : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        ASSERT_TRUE(DBExecute("CREATE TABLE Counter (Name TEXT, N INTEGER)"));
        ASSERT_TRUE(DBExecute("Insert Into Counter Values ('c', 0)"));
        ASSERT_TRUE(DBExecute("CREATE TABLE Log (Who INTEGER, N INTEGER)"));
        ASSERT_TRUE(DBExecute("CREATE TABLE Bulk (Pad TEXT)"));
        MsgBoxService::clear();
    }

    void fillAndThin()
    {
        ASSERT_TRUE(DBBeginTrans());
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(DBExecute("Insert Into Bulk Values ('" + std::string(900, 'x') + std::to_string(i) + "')"));
        ASSERT_TRUE(DBCommitTrans());
        ASSERT_TRUE(DBExecute("Delete * From Bulk Where Pad Like '*0'"));
        ASSERT_TRUE(DBExecute("Delete * From Bulk Where Pad Like '*1'"));
    }

    // The database opens with the key and still holds what the tests wrote.
    void expectIntact(long bulkRows)
    {
        ASSERT_TRUE(DBOpen(path, false, kTestConnect));
        EXPECT_EQ(Scalar("Select Count(*) From Bulk"), std::to_string(bulkRows));
        EXPECT_EQ(Scalar("Select N From Counter"), "0");
        ASSERT_TRUE(DBClose());
    }

    std::vector<std::string> folderFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Engine, WrongKeyRefusedAtOpenAndNeverShown)
{
    ASSERT_TRUE(DBClose());
    ClipboardClear();
    EXPECT_FALSE(DBOpen(path, false, ";PWD=Wrong-Key"));
    EXPECT_FALSE(DBIsOpen());
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    const auto& box = MsgBoxService::shown()[0];
    EXPECT_EQ(box.title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
    EXPECT_NE(box.text.find("ｴﾗｰｺｰﾄﾞ：26\r\n"), std::string::npos) << box.text;
    EXPECT_EQ(box.text.find("Wrong-Key"), std::string::npos);
    EXPECT_EQ(box.text.find("Test-Key-7"), std::string::npos);
    EXPECT_EQ(ClipboardText().find("Key"), std::string::npos);
    EXPECT_FALSE(DBOpen(path, false, ""));      // no key at all
    EXPECT_TRUE(DBOpen(path, false, kTestConnect));
    EXPECT_TRUE(DBOpen(path, false, "PWD=Test-Key-7;"));
}

TEST_F(Engine, MissingFileIsNeverCreated)
{
    std::string missing = dir.file("NOFILE.MDB");
    EXPECT_FALSE(DBOpen(missing, false, kTestConnect));
    EXPECT_FALSE(fs::exists(missing));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("ｴﾗｰｺｰﾄﾞ：14\r\n"), std::string::npos);
    EXPECT_FALSE(DBOpen(missing, true, kTestConnect));
    EXPECT_FALSE(fs::exists(missing));

    WriteFileBytes(dir.file("EMPTY.MDB"), "");
    EXPECT_FALSE(DBOpen(dir.file("EMPTY.MDB"), false, kTestConnect));
    EXPECT_EQ(fs::file_size(dir.file("EMPTY.MDB")), 0u);
}

TEST_F(Engine, FileIsEncrypted)
{
    ASSERT_TRUE(DBExecute("Insert Into Counter Values ('PlainTextMarker', 1)"));
    ASSERT_TRUE(DBClose());
    std::string bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 1024u);
    EXPECT_FALSE(hasPlainHeader(path));
    EXPECT_EQ(bytes.find("PlainTextMarker"), std::string::npos);
    EXPECT_EQ(bytes.find("CREATE TABLE"), std::string::npos);
    if (std::system("command -v sqlite3 >/dev/null 2>&1") == 0) {
        std::string cmd = "sqlite3 '" + path + "' 'select count(*) from sqlite_master' >/dev/null 2>&1";
        EXPECT_NE(std::system(cmd.c_str()), 0);
    }
    EXPECT_FALSE(DBCreateDatabase(path, kTestConnect));   // never over an existing file
    EXPECT_TRUE(DBOpen(path, false, kTestConnect));
}

// A commit is on the disk when it returns, the removal of its journal
// included (3, EXTRA; FULL, 2, leaves that removal to the file system): the
// row notes are reused and deleted on the strength of it (bRowNotes.h), so
// a commit a power cut took back after that would have its records cut as
// a dead row's. The tests of every state a power cut could leave take the
// database as each change saw it and cannot see a commit lost, so the
// setting is held here, on the process's database and on a connection of
// its own.
TEST_F(Engine, EveryWritingConnectionHasItsCommitsWhollyOnTheDiskOnReturn)
{
    const auto process = DBNativeRowQuietly("PRAGMA synchronous");
    ASSERT_TRUE(process && process->size() == 1);
    EXPECT_EQ((*process)[0].toDouble(), 3);
    auto own = DbConnection::Open(path, false, kTestConnect);
    ASSERT_TRUE(own);
    const auto row = own->NativeRow("PRAGMA synchronous");
    ASSERT_TRUE(row && row->size() == 1);
    EXPECT_EQ((*row)[0].toDouble(), 3);
}

TEST(ConnectString, PasswordIsParsed)
{
    struct Case { const char* connect; const char* pwd; };
    const Case cases[] = {
        {";PWD=abc", "abc"}, {"PWD=abc;", "abc"}, {";pwd=a b", "a b"}, {";UID=x;PWD=y", "y"},
        {";PWD=", ""}, {";PWD=a=b", "a=b"},
    };
    for (const auto& c : cases) {
        auto p = ConnectPassword(c.connect);
        ASSERT_TRUE(p) << c.connect;
        EXPECT_EQ(*p, c.pwd) << c.connect;
    }
    EXPECT_FALSE(ConnectPassword(""));
    EXPECT_FALSE(ConnectPassword(";UID=x"));
}

class PasswordSetting : public ::testing::Test {
protected:
    void SetUp() override
    {
        save("QV_DB_PASSWORD");
        save("QV_SYSTEM_DIR");
        unsetenv("QV_DB_PASSWORD");
        ForgetDatabasePasswordForTest();
        setenv("QV_SYSTEM_DIR", dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        ForgetDatabasePasswordForTest();
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void save(const std::string& name)
    {
        const char* v = std::getenv(name.c_str());
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    void writeFile(const std::string& text, mode_t mode)
    {
        WriteFileBytes(dir.file("dbpassword"), text);
        chmod(dir.file("dbpassword").c_str(), mode);
    }
    TempDir dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PasswordSetting, SourcesInOrder)
{
    EXPECT_EQ(SystemSettingsDir(), dir.path().string());
    EXPECT_EQ(DatabasePassword(), "tuvaq");
    writeFile("from-file\nsecond line\n", 0600);
    EXPECT_EQ(DatabasePassword(), "from-file");
    writeFile("crlf-file\r\n", 0400);
    EXPECT_EQ(DatabasePassword(), "crlf-file");
    writeFile("others-can-read\n", 0644);
    EXPECT_EQ(DatabasePassword(), "tuvaq");
    writeFile("group-can-read\n", 0640);
    EXPECT_EQ(DatabasePassword(), "tuvaq");
    writeFile("\n", 0600);
    EXPECT_EQ(DatabasePassword(), "tuvaq");
    writeFile("from-file\n", 0600);
    setenv("QV_DB_PASSWORD", "from-env", 1);
    EXPECT_EQ(DatabasePassword(), "from-env");
    // Read once, then kept out of the environment that started programs inherit.
    EXPECT_EQ(std::getenv("QV_DB_PASSWORD"), nullptr);
    EXPECT_EQ(DatabaseConnectString(), ";PWD=from-env");
    setenv("QV_DB_PASSWORD", "", 1);   // an empty value is no key: the one taken stays
    EXPECT_EQ(DatabasePassword(), "from-env");
    EXPECT_EQ(std::getenv("QV_DB_PASSWORD"), nullptr);
    unsetenv("QV_SYSTEM_DIR");
    EXPECT_EQ(SystemSettingsDir(), "/etc/qvdesk");
}

// Each child adds one to the counter in its own write transactions; a
// transaction that read the counter keeps it until its commit, so every
// increment counts and the log holds every value exactly once.
TEST_F(Engine, TwoProcessesWritingAtOnceBothSucceed)
{
    ASSERT_TRUE(DBClose());
    constexpr int kRounds = 60;
    auto worker = [&](int who) {
        if (!DBOpen(path, false, kTestConnect))
            _exit(10);
        for (int i = 0; i < kRounds; ++i) {
            if (!DBBeginTrans())
                _exit(11);
            Variant n;
            if (!DBScalar("Select N From Counter Where Name = 'c'", n))
                _exit(12);
            long next = static_cast<long>(n.toInt64()) + 1;
            usleep(500);   // widen the window another writer would slip into
            if (!DBExecute("Update Counter Set N = " + std::to_string(next) + " Where Name = 'c'"))
                _exit(13);
            if (!DBExecute("Insert Into Log Values (" + std::to_string(who) + ", " + std::to_string(next) + ")"))
                _exit(14);
            if (!DBCommitTrans())
                _exit(15);
        }
        DBClose();
        _exit(MsgBoxService::shown().empty() ? 0 : 16);
    };
    pid_t a = fork();
    if (a == 0)
        worker(1);
    pid_t b = fork();
    if (b == 0)
        worker(2);
    EXPECT_EQ(waitChild(a), 0);
    EXPECT_EQ(waitChild(b), 0);

    ASSERT_TRUE(DBOpen(path, false, kTestConnect));
    EXPECT_EQ(Scalar("Select N From Counter"), std::to_string(2 * kRounds));
    EXPECT_EQ(Scalar("Select Count(*) From Log"), std::to_string(2 * kRounds));
    EXPECT_EQ(Scalar("Select Count(*) From (Select Distinct N From Log)"), std::to_string(2 * kRounds));
    EXPECT_EQ(Scalar("Select Count(*) From Log Where Who = 1"), std::to_string(kRounds));
}

TEST_F(Engine, CompactionKeepsKeyAndLeavesTheCopy)
{
    fillAndThin();
    ASSERT_TRUE(DBClose());
    auto before = fs::file_size(path);

    ASSERT_TRUE(DBCompact(dir.path().string(), "QVDB0010.MDB", kTestConnect));
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_LT(fs::file_size(path), before);
    EXPECT_FALSE(hasPlainHeader(path));
    EXPECT_FALSE(hasPlainHeader(dir.file("$QVDB0010.MDB")));
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"$QVDB0010.MDB", "QVDB0010.MDB"}));
    expectIntact(320);
    EXPECT_FALSE(DBOpen(path, false, ";PWD=other"));

    // The next compaction first removes the copy the last one left.
    WriteFileBytes(dir.file("$QVDB0010.MDB"), "not a database at all");
    MsgBoxService::clear();
    ASSERT_TRUE(DBCompact(" " + dir.path().string() + " ", " QVDB0010.MDB ", kTestConnect));
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"$QVDB0010.MDB", "QVDB0010.MDB"}));
    expectIntact(320);
    auto copy = DbConnection::Open(dir.file("$QVDB0010.MDB"), true, kTestConnect);
    ASSERT_TRUE(copy);
}

TEST_F(Engine, CompactionFailuresLeaveTheOriginal)
{
    fillAndThin();
    ASSERT_TRUE(DBClose());
    std::string original = ReadFileBytes(path);

    // Wrong key: the engine's error, no copy left behind.
    EXPECT_FALSE(DBCompact(dir.path().string(), "QVDB0010.MDB", ";PWD=wrong"));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"QVDB0010.MDB"}));

    // The copy cannot take the database's place.
    MsgBoxService::clear();
    SetCompactHook([](CompactStep s) { return s != CompactStep::ReplacementWritten; });
    EXPECT_FALSE(DBCompact(dir.path().string(), "QVDB0010.MDB", kTestConnect));
    SetCompactHook(nullptr);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    const auto& box = MsgBoxService::shown()[0];
    EXPECT_EQ(box.title, "ﾃﾞｰﾀﾍﾞｰｽ最適化ｴﾗｰ");
    EXPECT_EQ(box.text, "最適化ﾃﾞｰﾀﾍﾞｰｽの反映に失敗しました");
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_TRUE(box.systemModal);
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"$QVDB0010.MDB", "QVDB0010.MDB"}));

    // A missing database.
    MsgBoxService::clear();
    EXPECT_FALSE(DBCompact(dir.path().string(), "NONE.MDB", kTestConnect));
    EXPECT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_FALSE(fs::exists(dir.file("NONE.MDB")));
    expectIntact(320);
}

TEST_F(Engine, CompactionKilledHalfWayLeavesTheOriginal)
{
    fillAndThin();
    ASSERT_TRUE(DBClose());
    std::string original = ReadFileBytes(path);
    for (CompactStep step : {CompactStep::CopyMade, CompactStep::ReplacementWritten}) {
        pid_t pid = fork();
        if (pid == 0) {
            SetCompactHook([step](CompactStep s) {
                if (s == step)
                    _exit(42);   // as if killed at this point
                return true;
            });
            DBCompact(dir.path().string(), "QVDB0010.MDB", kTestConnect);
            _exit(0);
        }
        ASSERT_EQ(waitChild(pid), 42);
        EXPECT_EQ(ReadFileBytes(path), original);
        expectIntact(320);
    }
    // A later compaction still succeeds.
    ASSERT_TRUE(DBCompact(dir.path().string(), "QVDB0010.MDB", kTestConnect));
    expectIntact(320);
}

TEST_F(Engine, CompactionKeepsTheFileMode)
{
    ASSERT_TRUE(DBClose());
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(DBCompact(dir.path().string(), "QVDB0010.MDB", kTestConnect));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(stat(dir.file("$QVDB0010.MDB").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);   // the copy is the owner's alone
}

// A program that starts while another compacts waits, then opens the
// compacted file rather than the one being replaced.
TEST_F(Engine, OpenWaitsForARunningCompaction)
{
    ASSERT_TRUE(DBExecute("Update Counter Set N = 7"));
    ASSERT_TRUE(DBClose());
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    pid_t pid = fork();
    if (pid == 0) {
        SetCompactHook([&](CompactStep s) {
            if (s == CompactStep::CopyMade) {
                if (write(started[1], "s", 1) != 1)
                    _exit(2);
                usleep(400 * 1000);
            }
            return true;
        });
        _exit(DBCompact(dir.path().string(), "QVDB0010.MDB", kTestConnect) ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(started[0], &c, 1), 1);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(DBOpen(path, false, kTestConnect));
    EXPECT_GT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(200));
    EXPECT_EQ(waitChild(pid), 0);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);   // the file was replaced...
    ASSERT_TRUE(DBExecute("Update Counter Set N = N + 1"));
    ASSERT_TRUE(DBClose());
    ASSERT_TRUE(DBOpen(path, false, kTestConnect));
    EXPECT_EQ(Scalar("Select N From Counter"), "8");   // ...and the write went into the new one
    close(started[0]);
    close(started[1]);
}

TEST_F(Engine, CompactionRefusedWhileTheDatabaseIsInUse)
{
    // Open in this process.
    EXPECT_FALSE(DBCompact(dir.path().string(), "QVDB0010.MDB", kTestConnect));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("他の端末がデータベースを使用中"), std::string::npos);
    EXPECT_NE(MsgBoxService::shown()[0].text.find("\r\nｴﾗｰ内容：データベースは使用中のため最適化できません。"),
              std::string::npos);
    EXPECT_EQ(Scalar("Select N From Counter"), "0");   // the open database is unharmed
    ASSERT_TRUE(DBClose());

    // Open in another program.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    if (pid == 0) {
        bool ok = DBOpen(path, true, kTestConnect);
        char c = ok ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1)
            _exit(2);
        if (read(done[0], &c, 1) != 1)
            _exit(3);
        _exit(ok ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    MsgBoxService::clear();
    EXPECT_FALSE(DBCompact(dir.path().string(), "QVDB0010.MDB", kTestConnect));
    EXPECT_EQ(MsgBoxService::shown().size(), 1u);
    ASSERT_EQ(write(done[1], "x", 1), 1);
    EXPECT_EQ(waitChild(pid), 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);

    MsgBoxService::clear();
    EXPECT_TRUE(DBCompact(dir.path().string(), "QVDB0010.MDB", kTestConnect));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

} // namespace

#include "StartupFixture.h"
#include "TestInstallation.h"

#include "MsgBox.h"
#include "bDAO.h"
#include "bStartup.h"
#include "ProgramEnd.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <chrono>
#include <filesystem>
#include <poll.h>

namespace fs = std::filesystem;

namespace {

const std::string kOldVersionText = "データベースが以前のバージョンのため\r"
                                    "処理を続行できません。\r"
                                    "\r"
                                    "データコンバートで最新のバージョンにするか、\r"
                                    "データベースを復元するかをして下さい。";
const std::string kCompanyText = "ｼｽﾃﾑ管理ﾏｽﾀに会社情報が登録されていないため、\r"
                                 "処理を続行できません。\r"
                                 "\r"
                                 "ｼｽﾃﾑ管理ﾏｽﾀﾒﾝﾃﾅﾝｽで会社情報を登録してください。";
const std::string kCustomerText = "得意先マスタに発注者情報が登録されていないため、\r"
                                  "処理を続行できません。\r"
                                  "\r"
                                  "得意先マスタで発注者情報を登録してください。";
const std::string kStartupTitle = "初期設定エラー";
const std::string kDbErrorTitle = "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ";

// Title, icon and text of every box shown, in order.
struct Box {
    std::string title;
    MsgIcon icon;
    std::string text;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "{" << b.title << ", icon " << static_cast<int>(b.icon) << ", \"" << b.text << "\"}";
}

std::vector<Box> shownBoxes()
{
    std::vector<Box> out;
    for (const MsgBoxRecord& r : MsgBoxService::shown())
        out.push_back({r.title, r.icon, r.text});
    return out;
}

Box startupBox(const std::string& text) { return {kStartupTitle, MsgIcon::Information, text}; }

std::string notOpenedText(const std::string& engineText)
{
    return "データベースを開けないため、\r"
           "処理を続行できません。\r"
           "\r"
           "データベースのパスワードの設定を確認するか、\r"
           "データベースを復元するかをして下さい。\r"
           "\r"
           "ｴﾗｰ内容：" + engineText;
}

Box dbErrorBox(long number, const std::string& description, const std::string& source)
{
    return {kDbErrorTitle, MsgIcon::Critical,
            "ｴﾗｰｺｰﾄﾞ：" + std::to_string(number) + "\r\nｴﾗｰ内容：" + description + "\r\nｴﾗｰｿｰｽ ：" + source};
}

// Another desk holding the database is told in the user's words, the
// engine's text only as the last line.
Box databaseBusyBox(const std::string& engineText)
{
    return {kDbErrorTitle, MsgIcon::Exclamation,
            "他の端末がデータベースを使用中のため、処理できませんでした。\r\n"
            "しばらくしてから、もう一度実行して下さい。\r\n"
            "\r\n"
            "ｴﾗｰ内容：" + engineText};
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramDirForTest(inst.programDir.string());
        SetProgramId("QV030104");
        InitCompanyInfo(CompanyInfo);
        SettingsDir.clear();
        DBDir.clear();
    }
    void TearDown() override
    {
        CloseEnvironment();
        ReleaseInstanceLock(ProgramId());
        SetProgramId("");
        SetProgramDirForTest(std::nullopt);
        SetCompactHook(nullptr);
        MsgBoxService::setObserver(nullptr);
    }

    std::string programFile(const char* name) const { return (inst.programDir / name).string(); }
    std::string dataFile(const char* name) const { return (inst.dataDir / name).string(); }

    // PLOVAN.INI and the database both in the program folder.
    void installInProgramFolder(const TestDatabase& db = {})
    {
        WriteTextFile(inst.programDir / "PLOVAN.INI", "[SORT]\r\nSHP=12345\r\n");
        MakeTestDatabase(programFile("QVDB0010.MDB"), db);
    }

    TestInstallation inst;
    ScopedEnv systemDir{"QV_SYSTEM_DIR", inst.systemDir.string()};
    ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", inst.runtimeDir.string()};
    ScopedEnv password{"QV_DB_PASSWORD", "Startup-Test-Key"};
};

} // namespace

// ---- step 1: one running copy ------------------------------------------------

TEST_F(Startup, SecondCopyEndsSilentlyAndAKilledCopyBlocksNothing)
{
    installInProgramFolder();
    {
        LockHolder first(InstanceLockPath("QV030104"));
        ASSERT_TRUE(first.locked());

        EXPECT_FALSE(InitEnvironment());
        EXPECT_TRUE(MsgBoxService::shown().empty());
        EXPECT_FALSE(DBIsOpen());
        EXPECT_EQ(SettingsDir, "");   // nothing after step 1 ran

        first.kill();   // SIGKILL: no chance to clean up
        EXPECT_TRUE(InitEnvironment());
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
    // Now this process holds the lock: another copy is refused in turn.
    LockHolder second(InstanceLockPath("QV030104"));
    EXPECT_FALSE(second.locked());
}

// ---- steps 2 and 3: settings and database folders -----------------------------

TEST_F(Startup, NoSettingsFileAnywhereEndsSilently)
{
    MakeTestDatabase(programFile("QVDB0010.MDB"));
    WriteTextFile(inst.programDir / "plovan.ini", "[PATH]\r\n");   // name must match exactly
    EXPECT_FALSE(InitEnvironment());
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_EQ(SettingsDir, inst.systemDir.string());
    EXPECT_FALSE(DBIsOpen());
}

TEST_F(Startup, SettingsFileOfTheProgramFolderComesFirst)
{
    installInProgramFolder();
    WriteTextFile(inst.systemDir / "PLOVAN.INI", "[PATH]\r\nDBPATH=/nowhere\r\n");
    ASSERT_TRUE(InitEnvironment());
    EXPECT_EQ(SettingsDir, inst.programDir.string());
    EXPECT_EQ(SettingsFilePath(), programFile("PLOVAN.INI"));
}

TEST_F(Startup, SettingsFileOfTheSystemFolderWhenTheProgramFolderHasNone)
{
    MakeTestDatabase(programFile("QVDB0010.MDB"));
    WriteTextFile(inst.systemDir / "PLOVAN.INI", "[PATH]\r\n");
    ASSERT_TRUE(InitEnvironment());
    EXPECT_EQ(SettingsDir, inst.systemDir.string());
    EXPECT_EQ(GetWindowsDir(), inst.systemDir.string());
}

TEST_F(Startup, DatabaseOfTheProgramFolderIsUsedWithoutReadingThePaths)
{
    installInProgramFolder();
    MakeTestDatabase(dataFile("QVDB0010.MDB"), {.companyRow = false});
    WriteTextFile(inst.programDir / "PLOVAN.INI",
                  "[PATH]\r\nDBPATH_181=" + inst.dataDir.string() + "\r\nDBPATH=" + inst.dataDir.string() + "\r\n");
    ASSERT_TRUE(InitEnvironment());
    EXPECT_EQ(DBDir, inst.programDir.string());
    EXPECT_EQ(CompanyInfo.CoCD, "C0001");
}

TEST_F(Startup, NoDatabaseFolderConfiguredEndsSilently)
{
    WriteTextFile(inst.programDir / "PLOVAN.INI", "[PATH]\r\nDBPATH_181=" + inst.dataDir.string() + "\r\n");
    EXPECT_FALSE(InitEnvironment());
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_FALSE(DBIsOpen());
}

// ---- step 4: open, compaction, second open ---------------------------------------

TEST_F(Startup, OpenAndCompactionFailOnAMissingDatabase)
{
    WriteTextFile(inst.programDir / "PLOVAN.INI", "[PATH]\r\nDBPATH=" + inst.dataDir.string() + "/\r\n");
    EXPECT_FALSE(InitEnvironment());
    const std::string path = dataFile("QVDB0010.MDB");
    const Box missing = dbErrorBox(14, "データベース ファイル " + path + " が見つかりません。", "DbEngine");
    EXPECT_EQ(shownBoxes(), (std::vector<Box>{missing, missing}));
    for (const MsgBoxRecord& r : MsgBoxService::shown())
        EXPECT_TRUE(r.systemModal);
    EXPECT_EQ(DBDir, inst.dataDir.string());
    EXPECT_FALSE(DBIsOpen());
}

namespace {

// Puts a good database where the first open found none, the moment the
// open's error box shows: the compaction then finds a file to work on.
std::string g_goodCopy;
std::string g_target;

void placeDatabaseOnFirstBox(const MsgBoxRecord&)
{
    if (!g_goodCopy.empty() && !fs::exists(g_target))
        fs::copy_file(g_goodCopy, g_target);
}

} // namespace

TEST_F(Startup, FailedOpenIsCompactedAndOpenedAgain)
{
    WriteTextFile(inst.programDir / "PLOVAN.INI", "[PATH]\r\nDBPATH=" + inst.dataDir.string() + "\r\n");
    g_goodCopy = (inst.root.path() / "good.mdb").string();
    g_target = dataFile("QVDB0010.MDB");
    MakeTestDatabase(g_goodCopy);
    MsgBoxService::setObserver(placeDatabaseOnFirstBox);

    EXPECT_TRUE(InitEnvironment());
    EXPECT_EQ(shownBoxes(),
              (std::vector<Box>{dbErrorBox(14, "データベース ファイル " + g_target + " が見つかりません。",
                                           "DbEngine")}));
    EXPECT_TRUE(DBIsOpen());
    EXPECT_TRUE(fs::exists(dataFile("$QVDB0010.MDB")));   // the compaction ran
    EXPECT_EQ(CompanyInfo.CoCD, "C0001");
}

TEST_F(Startup, SecondOpenFailingAfterACompactionEnds)
{
    WriteTextFile(inst.programDir / "PLOVAN.INI", "[PATH]\r\nDBPATH=" + inst.dataDir.string() + "\r\n");
    g_goodCopy = (inst.root.path() / "good.mdb").string();
    g_target = dataFile("QVDB0010.MDB");
    MakeTestDatabase(g_goodCopy);
    MsgBoxService::setObserver(placeDatabaseOnFirstBox);
    // The compacted copy is spoilt before it takes the database's place,
    // so the compaction reports success and the second open fails.
    const std::string temp = dataFile("$QVDB0010.MDB");
    SetCompactHook([temp](CompactStep step) {
        if (step == CompactStep::CopyMade)
            WriteTextFile(temp, std::string(4096, 'x'));
        return true;
    });

    EXPECT_FALSE(InitEnvironment());
    // Both failed opens report, the second one, of a file that does not
    // open with the key, in the start-up's words; the compaction in
    // between does not.
    EXPECT_EQ(shownBoxes(),
              (std::vector<Box>{
                  dbErrorBox(14, "データベース ファイル " + g_target + " が見つかりません。", "DbEngine"),
                  startupBox(notOpenedText("file is encrypted or is not a database"))}));
    EXPECT_FALSE(DBIsOpen());
}

// A wrong key (or a file that is no database): compacting cannot help, as
// the compaction reads the file with the same key. One box says so in the
// start-up's words, the engine's text only as its detail line and on the
// clipboard; the key is never shown.
TEST_F(Startup, AWrongKeyIsToldOnceInTheStartUpsWords)
{
    installInProgramFolder();
    setenv("QV_DB_PASSWORD", "Not-The-Key", 1);
    ForgetDatabasePasswordForTest();
    ClipboardClear();

    EXPECT_FALSE(InitEnvironment());
    EXPECT_EQ(shownBoxes(),
              (std::vector<Box>{startupBox(notOpenedText("file is encrypted or is not a database"))}));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].buttons, MsgButtons::OK);
    EXPECT_EQ(MsgBoxService::shown()[0].text.find("Key"), std::string::npos);
    EXPECT_EQ(ClipboardText(), "file is encrypted or is not a database");
    EXPECT_FALSE(fs::exists(programFile("$QVDB0010.MDB")));   // no compaction was tried
    EXPECT_FALSE(DBIsOpen());

    // A file that is no database at all is told the same way.
    ForgetDatabasePasswordForTest();
    setenv("QV_DB_PASSWORD", "Startup-Test-Key", 1);
    WriteTextFile(programFile("QVDB0010.MDB"), std::string(4096, 'x'));
    MsgBoxService::clear();
    EXPECT_FALSE(InitEnvironment());
    EXPECT_EQ(shownBoxes(),
              (std::vector<Box>{startupBox(notOpenedText("file is encrypted or is not a database"))}));
}

// ---- steps 5 to 8: version, tables, company row, customer master -------------------

struct CheckCase {
    const char* name;
    const char* programId;
    TestDatabase database;
    bool expected;
    std::vector<std::string> boxTexts;   // each an information box titled 初期設定エラー
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class StartupChecks : public Startup, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(StartupChecks, ResultBoxesAndDatabaseState)
{
    const CheckCase& c = GetParam();
    SetProgramId(c.programId);
    installInProgramFolder(c.database);

    EXPECT_EQ(InitEnvironment(), c.expected);
    std::vector<Box> expectedBoxes;
    for (const std::string& text : c.boxTexts)
        expectedBoxes.push_back(startupBox(text));
    EXPECT_EQ(shownBoxes(), expectedBoxes);
    for (const MsgBoxRecord& r : MsgBoxService::shown())
        EXPECT_EQ(r.buttons, MsgButtons::OK);
    EXPECT_EQ(DBIsOpen(), c.expected);
    EXPECT_EQ(DBDir, inst.programDir.string());
}

INSTANTIATE_TEST_SUITE_P(
    FailureRows, StartupChecks,
    ::testing::Values(
        CheckCase{"VersionBelow8", "QV030104", {.accessVersion = "7"}, false, {kOldVersionText}},
        CheckCase{"NoVersionProperty", "QV030201", {.accessVersion = ""}, false, {kOldVersionText}},
        CheckCase{"VersionBelow8EvenForQV050102", "QV050102", {.accessVersion = "7.9"}, false,
                  {kOldVersionText}},
        CheckCase{"MissingQVMJ0010", "QV030104", {.dropTables = {"QVMJ0010"}}, false, {kOldVersionText}},
        CheckCase{"MissingQVEI0011", "QV030201", {.dropTables = {"QVEI0011"}}, false, {kOldVersionText}},
        CheckCase{"MissingTablesLetQV050102On", "QV050102", {.dropTables = {"QVMJ0010"}}, true,
                  {kOldVersionText}},
        CheckCase{"MissingTablesThenNoCompanyForQV050102", "QV050102",
                  {.dropTables = {"QVEI0011", "QVMJ0010"}, .companyRow = false}, false,
                  {kOldVersionText, kCompanyText}},
        CheckCase{"NoCompanyRow", "QV030102", {.companyRow = false}, false, {kCompanyText}},
        CheckCase{"NoCompanyRowQV040101GoesOn", "QV040101", {.companyRow = false}, true, {}},
        CheckCase{"NoCompanyRowQV040103Stops", "QV040103", {.companyRow = false}, false, {kCompanyText}},
        CheckCase{"EmptyCustomerMaster", "QV030601", {.customerRow = false}, false, {kCustomerText}},
        CheckCase{"EmptyCustomerMasterQV040101", "QV040101", {.customerRow = false}, true, {}},
        CheckCase{"EmptyCustomerMasterQV040103", "QV040103", {.customerRow = false}, true, {}},
        CheckCase{"ProgramQV030104", "QV030104", {}, true, {}},
        CheckCase{"ProgramQV030102", "QV030102", {}, true, {}},
        CheckCase{"ProgramQV030601", "QV030601", {}, true, {}},
        CheckCase{"ProgramQV030201", "QV030201", {}, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, ProgramIdentifierIsComparedInUpperCase)
{
    SetProgramId("qv040103");
    EXPECT_EQ(ProgramId(), "QV040103");
    installInProgramFolder({.customerRow = false});
    EXPECT_TRUE(InitEnvironment());
}

// ---- the company record ----------------------------------------------------------

TEST_F(Startup, CompanyRowIsLoadedColumnByColumn)
{
    installInProgramFolder();
    ASSERT_TRUE(InitEnvironment());
    const CompanyRec& c = CompanyInfo;
    EXPECT_EQ(c.CoCD, "C0001");
    EXPECT_EQ(c.CoName, "北辰工業株式会社");
    EXPECT_EQ(c.Address, "  東京都 ");   // texts as stored
    EXPECT_EQ(c.CloseDay, 20);
    EXPECT_EQ(c.TaxPer, 0);              // Null keeps the initial value
    EXPECT_EQ(c.ShpDenNo, 1234);
    EXPECT_EQ(c.AnsDspKBN, 1);           // Null keeps the initial value 1
    EXPECT_EQ(c.SaveDir, "/srv/save");
    EXPECT_EQ(c.DefCustCD, "CUST01");
    EXPECT_EQ(c.AccBikoKBN, 32);
    EXPECT_EQ(c.RSV1, 2.5);
    EXPECT_EQ(c.RSV3, "r3 ");
    EXPECT_EQ(c.UpdPGName, "QV999999");
    EXPECT_EQ(c.PostCD, "");             // Null text
    EXPECT_EQ(c.UpdDate, "");
}

TEST_F(Startup, CompanyValuesThatDoNotConvertKeepTheirInitialValues)
{
    installInProgramFolder({.companyRow = false});
    {
        auto db = DbConnection::Open(programFile("QVDB0010.MDB"), false, DatabaseConnectString());
        ASSERT_TRUE(db);
        // Text in number columns as an older program could leave it; the
        // schema's column types do not forbid it.
        ASSERT_TRUE(db->ExecuteNative(
            "INSERT INTO QVMT0010 (CoCD, CloseDay, TaxPer, AnsDspKBN, AccBikoKBN, SaveBackNo, DpoYM, RSV1) "
            "VALUES (12, 'x', ' 8.5 ', 'abc', 40000, 2.5, 3.5, '1e3')"));
        ASSERT_TRUE(db->Close());
    }
    ASSERT_TRUE(InitEnvironment());
    EXPECT_EQ(CompanyInfo.CoCD, "12");        // a number read into a text
    EXPECT_EQ(CompanyInfo.CloseDay, 0);       // not a number
    EXPECT_EQ(CompanyInfo.TaxPer, 8.5);       // a number in text
    EXPECT_EQ(CompanyInfo.AnsDspKBN, 1);      // not a number: initial 1
    EXPECT_EQ(CompanyInfo.AccBikoKBN, 0);     // out of the 16-bit range
    EXPECT_EQ(CompanyInfo.SaveBackNo, 2);     // halves round to even
    EXPECT_EQ(CompanyInfo.DpoYM, 4);
    EXPECT_EQ(CompanyInfo.RSV1, 1000);
}

TEST_F(Startup, LoadingResetsTheRecordFirst)
{
    installInProgramFolder();
    ASSERT_TRUE(InitEnvironment());
    CompanyInfo.TaxPer = 99;
    CompanyInfo.AnsDspKBN = 7;
    ASSERT_TRUE(LoadCompanyInfo());
    EXPECT_EQ(CompanyInfo.TaxPer, 0);
    EXPECT_EQ(CompanyInfo.AnsDspKBN, 1);

    ASSERT_TRUE(DBExecute("Delete * From QVMT0010"));
    EXPECT_FALSE(LoadCompanyInfo());
    EXPECT_EQ(CompanyInfo.CoCD, "");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(Startup, QV040101WithoutCompanyRowTakesTheSaveFolderFromTheRegistry)
{
    SetProgramId("QV040101");
    installInProgramFolder({.companyRow = false});
    WriteTextFile(inst.systemDir / "registry.ini",
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvenor\\Korvane Desk]\r\nAppFolder=/srv/korvane\r\n");
    ASSERT_TRUE(InitEnvironment());
    EXPECT_EQ(CompanyInfo.SaveDir, "/srv/korvane");
    EXPECT_TRUE(MsgBoxService::shown().empty());

    fs::remove(inst.systemDir / "registry.ini");
    CompanyInfo.SaveDir = "stale";
    EXPECT_TRUE(LoadCompanyInfo());
    EXPECT_EQ(CompanyInfo.SaveDir, "");
}

// ---- tables and shut-down ---------------------------------------------------------

TEST_F(Startup, HasCurrentTablesNeedsBoth)
{
    installInProgramFolder({.dropTables = {"QVEI0011"}});
    ASSERT_TRUE(DBOpen(programFile("QVDB0010.MDB"), false, DatabaseConnectString()));
    EXPECT_FALSE(HasCurrentTables());
    ASSERT_TRUE(DBExecute("CREATE TABLE QVEI0011 (AccNo INTEGER)"));
    EXPECT_TRUE(HasCurrentTables());
    ASSERT_TRUE(DBExecute("DROP TABLE QVMJ0010"));
    EXPECT_FALSE(HasCurrentTables());
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(Startup, CloseEnvironmentClosesAndIsHarmlessWhenNothingIsOpen)
{
    EXPECT_TRUE(CloseEnvironment());
    installInProgramFolder();
    ASSERT_TRUE(InitEnvironment());
    EXPECT_TRUE(CloseEnvironment());
    EXPECT_FALSE(DBIsOpen());
    EXPECT_TRUE(CloseEnvironment());
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// ---- a database another program holds ------------------------------------------

namespace {

// Another program of the system in a child process that holds the
// database's write lock (BEGIN EXCLUSIVE, which keeps readers out too)
// until it is let go or for holdMs milliseconds.
class DatabaseHolder {
public:
    DatabaseHolder(const std::string& path, const std::string& connect, int holdMs = -1)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            auto c = DbConnection::Open(path, false, connect);
            const char ok = (c && c->ExecuteNative("BEGIN EXCLUSIVE")) ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            struct pollfd p {release[0], POLLIN, 0};
            ::poll(&p, 1, holdMs);
            if (c)
                c->ExecuteNative("ROLLBACK");
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char ok = '0';
        held_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }
    ~DatabaseHolder() { letGo(); }
    bool held() const { return held_; }
    void letGo()
    {
        if (release_ >= 0)
            ::close(release_);
        release_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

bool g_cursorAtBox = false;
void noteCursor(const MsgBoxRecord&) { g_cursorAtBox = QGuiApplication::overrideCursor() != nullptr; }

} // namespace

// Compacting a locked database cannot help and doubled the wait before the
// second box: the start-up now says it once, within a moment, with the
// normal pointer back for the box.
TEST_F(Startup, DatabaseHeldByAnotherProgramIsToldAtOnceInOneBox)
{
    installInProgramFolder();
    DatabaseHolder other(programFile("QVDB0010.MDB"), DatabaseConnectString());
    ASSERT_TRUE(other.held());
    MsgBoxService::setObserver(noteCursor);
    g_cursorAtBox = true;

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(InitEnvironment());
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_LT(took, std::chrono::seconds(2))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(shownBoxes(), (std::vector<Box>{databaseBusyBox("database is locked")}));
    EXPECT_FALSE(g_cursorAtBox);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(fs::exists(programFile("$QVDB0010.MDB")));   // no compaction was tried
    EXPECT_FALSE(DBIsOpen());

    other.letGo();
    MsgBoxService::clear();
    EXPECT_TRUE(InitEnvironment());
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A program asked to end while it starts (a logout) does not wait for a
// database another program holds: the open gives up at once and the
// program ends by the signal.
TEST_F(Startup, AProgramAskedToEndDoesNotWaitForTheDatabase)
{
    installInProgramFolder();
    DatabaseHolder other(programFile("QVDB0010.MDB"), DatabaseConnectString());
    ASSERT_TRUE(other.held());
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        RequestEndForTest(SIGTERM);
        InitEnvironment();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// Another desk in the middle of a long run commits one short transaction
// after the other: the database is busy again and again but never held, and
// a program starting meanwhile must get in rather than give up.
TEST_F(Startup, ADatabaseBusyWithShortTransactionsStillOpens)
{
    installInProgramFolder();
    const std::string path = programFile("QVDB0010.MDB");
    const std::string connect = DatabaseConnectString();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_NE(writer, -1);
    if (writer == 0) {
        ::close(ready[0]);
        auto c = DbConnection::Open(path, false, connect);
        (void)!::write(ready[1], "1", 1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
        while (c && std::chrono::steady_clock::now() < until) {
            c->ExecuteNative("BEGIN IMMEDIATE");
            c->ExecuteNative("UPDATE QVMT0010 SET ShpDenNo = ShpDenNo + 1");
            c->ExecuteNative("COMMIT");
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);

    EXPECT_TRUE(InitEnvironment());
    EXPECT_TRUE(MsgBoxService::shown().empty());
    ::waitpid(writer, nullptr, 0);
}

// Once open, a statement still waits for another program's transaction
// (up to 30 s) rather than failing after the open's short wait.
TEST_F(Startup, StatementsOfARunStillWaitForAnotherProgram)
{
    installInProgramFolder();
    ASSERT_TRUE(InitEnvironment());
    DatabaseHolder other(programFile("QVDB0010.MDB"), DatabaseConnectString(), 1500);
    ASSERT_TRUE(other.held());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(DBExecute("UPDATE QVMT0040 SET CustName = 'x' WHERE CustCD = 'CUST01'"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// The key given in the environment is taken at start-up and kept for the
// engine; no program started later inherits it.
TEST_F(Startup, TheKeyLeavesTheEnvironmentAtStartUp)
{
    installInProgramFolder();
    setenv("QV_DB_PASSWORD", "Startup-Test-Key", 1);
    ASSERT_TRUE(InitEnvironment());
    EXPECT_EQ(std::getenv("QV_DB_PASSWORD"), nullptr);
    EXPECT_EQ(DatabasePassword(), "Startup-Test-Key");

    const std::string out = (inst.root.path() / "env.txt").string();
    setenv("QV_DB_PASSWORD", "set-again", 1);   // even then, a started program does not see it
    ShellAndWait("/bin/sh", {"-c", "env > '" + out + "'"});
    const std::string env = ReadFileBytes(out);
    EXPECT_NE(env.find("QV_SYSTEM_DIR="), std::string::npos);
    EXPECT_EQ(env.find("QV_DB_PASSWORD"), std::string::npos);
}

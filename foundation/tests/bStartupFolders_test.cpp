// Start-up steps that need no database: the single-copy rule, the program
// and its folder, and where PLOVAN.INI and QVDB0010.MDB are looked for.
#include "TestInstallation.h"

#include "MsgBox.h"
#include "bStartup.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Each test gets fresh installation folders, with QV_SYSTEM_DIR and XDG_RUNTIME_DIR pointed into
// them. inst is declared before the two ScopedEnv members, so its paths exist when those are
// initialised.
class StartupFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SettingsDir and DBDir are shared globals. They are cleared so that a value left by an
        // earlier test cannot pass for a result of this one.
        SetProgramDirForTest(inst.programDir.string());
        SettingsDir.clear();
        DBDir.clear();
    }
    void TearDown() override
    {
        // Tests take the QV030104 lock inside this process. It is released here so the next test
        // can take it.
        ReleaseInstanceLock("QV030104");
        SetProgramDirForTest(std::nullopt);
    }

    // Only the file's presence counts here, not its content.
    void placeDatabase(const fs::path& dir) { WriteTextFile(dir / "QVDB0010.MDB", "x"); }

    TestInstallation inst;
    ScopedEnv systemDir{"QV_SYSTEM_DIR", inst.systemDir.string()};
    ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", inst.runtimeDir.string()};
};

} // namespace

// ---- the single-copy rule --------------------------------------------------------

TEST_F(StartupFolders, LockIsRefusedWhileHeldAndFreeAfterTheHolderIsKilled)
{
    // The lock path lies in the runtime folder, and program names match in any letter case.
    // Killing the holder leaves the file in place but frees the lock, so the file's presence alone
    // does not block. Taking the lock again in the same process succeeds.
    const std::string path = InstanceLockPath("QV030104");
    EXPECT_EQ(fs::path(path).parent_path(), inst.runtimeDir);
    LockHolder first(path);
    ASSERT_TRUE(first.locked());
    EXPECT_FALSE(AcquireInstanceLock("QV030104"));
    EXPECT_FALSE(AcquireInstanceLock("qv030104"));   // the same program
    EXPECT_TRUE(AcquireInstanceLock("QV030102"));    // another program
    ReleaseInstanceLock("QV030102");

    first.kill();   // SIGKILL: no chance to clean up
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(AcquireInstanceLock("QV030104"));
    EXPECT_TRUE(AcquireInstanceLock("QV030104"));    // held by this process already

    LockHolder second(path);
    EXPECT_FALSE(second.locked());
    second.kill();   // a forked child shares our descriptor, and with it the lock
    ReleaseInstanceLock("QV030104");
    LockHolder third(path);
    EXPECT_TRUE(third.locked());
}

// Without a runtime folder the path carries the user id. The identifier is upper-cased, and each
// character that is not a letter or digit becomes '_', so "../x/y" gives "___X_Y".
TEST_F(StartupFolders, LockPathOutsideARuntimeFolderCarriesTheUser)
{
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceLockPath("QV030104"),
              "/tmp/qvdesk-" + std::to_string(::getuid()) + "-QV030104.lock");
    // Whatever the identifier holds, the lock file stays in its folder.
    EXPECT_EQ(InstanceLockPath("../x/y"), "/tmp/qvdesk-" + std::to_string(::getuid()) + "-___X_Y.lock");
}

// A folder standing where the lock file would be still lets start-up go on.
TEST_F(StartupFolders, LockFileThatCannotBeUsedDoesNotStopTheProgram)
{
    fs::create_directories(InstanceLockPath("QV030104"));   // a folder in its place
    EXPECT_TRUE(AcquireInstanceLock("QV030104"));
}

// The shell opens the lock file itself as descriptor 3 and counts its open descriptors whose
// targets contain qvdesk-. A count of 1 shows that the lock descriptor taken above was not passed
// on to the shell.
TEST_F(StartupFolders, LockIsNotPassedToStartedPrograms)
{
    ASSERT_TRUE(AcquireInstanceLock("QV030104"));
    // A program started from here (and outliving us) must not keep the lock.
    const std::string script =
        "exec 3<>'" + InstanceLockPath("QV030104") + "'; ls -l /proc/$$/fd | grep -c qvdesk-";
    FILE* p = ::popen(script.c_str(), "r");
    ASSERT_TRUE(p);
    char buf[16] = {};
    ASSERT_TRUE(std::fgets(buf, sizeof buf, p));
    ::pclose(p);
    EXPECT_EQ(std::string(buf), "1\n");   // only the shell's own descriptor
}

// ---- the program ----------------------------------------------------------------

TEST_F(StartupFolders, ProgramIdentifierAndFolder)
{
    // An empty identifier falls back to the executable's name. A given one is upper-cased.
    SetProgramId("");
    EXPECT_EQ(ProgramId(), "FOUNDATION_TESTS");   // the executable's name, upper case
    SetProgramId("qv040103");
    EXPECT_EQ(ProgramId(), "QV040103");
    SetProgramId("");

    EXPECT_EQ(ProgramDir(), inst.programDir.string());
    SetProgramDirForTest(inst.programDir.string() + "/");
    EXPECT_EQ(ProgramDir(), inst.programDir.string());
    SetProgramDirForTest(std::nullopt);
    EXPECT_EQ(ProgramDir(), fs::canonical("/proc/self/exe").parent_path().string());
}

// GetWindowsDir is the QV_SYSTEM_DIR value with a trailing slash dropped, or /etc/qvdesk when that
// variable is unset.
TEST_F(StartupFolders, WindowsDirectoryIsTheSystemSettingsFolder)
{
    EXPECT_EQ(GetWindowsDir(), inst.systemDir.string());
    ScopedEnv trailing("QV_SYSTEM_DIR", inst.systemDir.string() + "/");
    EXPECT_EQ(GetWindowsDir(), inst.systemDir.string());
    unsetenv("QV_SYSTEM_DIR");
    EXPECT_EQ(GetWindowsDir(), "/etc/qvdesk");
}

// ---- PLOVAN.INI ---------------------------------------------------------------------

TEST_F(StartupFolders, SettingsFileIsLookedForInTheProgramFolderFirst)
{
    // With the file only in the system folder, that folder is taken. Once the program folder has
    // the file too, the program folder wins.
    WriteTextFile(inst.systemDir / "PLOVAN.INI", "");
    EXPECT_TRUE(FindSettingsDir());
    EXPECT_EQ(SettingsDir, inst.systemDir.string());

    WriteTextFile(inst.programDir / "PLOVAN.INI", "");
    EXPECT_TRUE(FindSettingsDir());
    EXPECT_EQ(SettingsDir, inst.programDir.string());
    EXPECT_EQ(SettingsFilePath(), (inst.programDir / "PLOVAN.INI").string());
}

// Names differing only in letter case, and a folder whose name merely starts with the file name,
// are not taken. SettingsDir is left at the last folder tried, and no box is shown.
TEST_F(StartupFolders, SettingsFileNameMustMatchExactly)
{
    WriteTextFile(inst.programDir / "plovan.ini", "");
    WriteTextFile(inst.systemDir / "Plovan.Ini", "");
    fs::create_directories(inst.systemDir / "PLOVAN.INI.d");
    EXPECT_FALSE(FindSettingsDir());
    EXPECT_EQ(SettingsDir, inst.systemDir.string());   // kept after the failure
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A folder named PLOVAN.INI in the program folder is passed over, and the search goes on to the
// system folder.
TEST_F(StartupFolders, AFolderNamedLikeTheSettingsFileIsNoSettingsFile)
{
    fs::create_directories(inst.programDir / "PLOVAN.INI");
    WriteTextFile(inst.systemDir / "PLOVAN.INI", "");
    EXPECT_TRUE(FindSettingsDir());
    EXPECT_EQ(SettingsDir, inst.systemDir.string());
}

// ---- QVDB0010.MDB -------------------------------------------------------------------

TEST_F(StartupFolders, DatabaseOfTheProgramFolderWinsWithoutReadingThePaths)
{
    // The program folder's database is chosen even though DBPATH_181 names another folder that
    // holds one too.
    placeDatabase(inst.programDir);
    placeDatabase(inst.dataDir);
    WriteTextFile(inst.systemDir / "PLOVAN.INI", "[PATH]\r\nDBPATH_181=" + inst.dataDir.string() + "\r\n");
    ASSERT_TRUE(FindSettingsDir());
    EXPECT_TRUE(FindDBDir());
    EXPECT_EQ(DBDir, inst.programDir.string());
}

struct DbPathCase {
    const char* name;
    std::string dbpath181;      // "<data>" stands for the data folder; "-" for no key
    std::string dbpath;
    // When set, the database file is placed in the data folder before the search. expected is the
    // result of FindDBDir, and expectedDir is DBDir afterwards, with <data> expanded.
    bool databaseInData;
    bool expected;
    std::string expectedDir;
};

// Lets gtest print a case by its name.
void PrintTo(const DbPathCase& c, std::ostream* os) { *os << c.name; }

class StartupDbPath : public StartupFolders, public ::testing::WithParamInterface<DbPathCase> {};

TEST_P(StartupDbPath, FindsTheDatabaseFolder)
{
    const DbPathCase& c = GetParam();
    // Replaces the first <data> (6 characters) with the data folder's path, so "<data>/" becomes
    // that path followed by a slash.
    auto expand = [&](std::string s) {
        const std::size_t at = s.find("<data>");
        if (at != std::string::npos)
            s.replace(at, 6, inst.dataDir.string());
        return s;
    };
    // Section and key are written in another letter case than in the fixture test above, so these
    // cases also show that the names match in any case. A dbpath181 of "-" leaves the key out.
    std::string ini = "[Path]\r\n";
    if (c.dbpath181 != "-")
        ini += "DbPath_181=" + expand(c.dbpath181) + "\r\n";
    ini += "DBPATH=" + expand(c.dbpath) + "\r\n";
    WriteTextFile(inst.programDir / "PLOVAN.INI", ini);
    if (c.databaseInData)
        placeDatabase(inst.dataDir);

    ASSERT_TRUE(FindSettingsDir());
    EXPECT_EQ(FindDBDir(), c.expected);
    EXPECT_EQ(DBDir, expand(c.expectedDir));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StartupDbPath,
    ::testing::Values(
        DbPathCase{"Path181WithTrailingSlash", "<data>/", "/elsewhere", true, true, "<data>"},
        DbPathCase{"Path181WithTrailingBackslash", "<data>\\", "", true, true, "<data>"},
        DbPathCase{"OnlyOneSeparatorIsRemoved", "<data>//", "", true, true, "<data>/"},
        DbPathCase{"Path181WithoutDatabaseFallsToDbPath", "/elsewhere", "<data>/", true, true, "<data>"},
        DbPathCase{"Path181WithoutDatabaseAndBlankDbPath", "<data>", "  ", false, false, ""},
        DbPathCase{"DbPathIsNotCheckedForTheFile", "-", "/no/such/folder\\", false, true, "/no/such/folder"},
        DbPathCase{"BlankPath181", "   ", "<data>", true, true, "<data>"},
        DbPathCase{"DbPathOfJustASeparatorIsBlank", "-", "/", false, false, ""},
        DbPathCase{"NothingConfigured", "-", "", false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupFolders, StripOneTrailingSeparator)
{
    EXPECT_EQ(StripOneTrailingSeparator("D:\\DATA\\"), "D:\\DATA");
    EXPECT_EQ(StripOneTrailingSeparator("/srv/db/"), "/srv/db");
    EXPECT_EQ(StripOneTrailingSeparator("/srv/db\\\\"), "/srv/db\\");
    EXPECT_EQ(StripOneTrailingSeparator("/srv/db"), "/srv/db");
    EXPECT_EQ(StripOneTrailingSeparator(""), "");
}

// InitCompanyInfo clears texts and zeroes numbers, except AnsDspKBN, which goes back to 1.
TEST(CompanyRecord, InitialValues)
{
    CompanyRec r;
    r.CoCD = "x";
    r.CloseDay = 5;
    r.TaxPer = 8;
    r.AnsDspKBN = 0;
    r.UpdTime = "120000";
    InitCompanyInfo(r);
    EXPECT_EQ(r.CoCD, "");
    EXPECT_EQ(r.CloseDay, 0);
    EXPECT_EQ(r.TaxPer, 0);
    EXPECT_EQ(r.AnsDspKBN, 1);
    EXPECT_EQ(r.UpdTime, "");
}

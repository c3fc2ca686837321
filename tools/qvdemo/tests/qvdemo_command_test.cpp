// The qvdemo command as a user runs it: the installation it makes, read with
// tools that are not ours (the sqlcipher shell, the raw bytes of the
// settings file, the form-program stand-in run by the shell).
#include "DemoData.h"
#include "TempDir.h"
#include "bPlovan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// exitCode stays -1 when the command could not be started or did not exit normally.
struct CommandResult {
    int exitCode = -1;
    std::string output;   // stdout and stderr together
};

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Runs a shell command with `input` on its standard input.
CommandResult RunShell(const std::string& command, const std::string& input = {})
{
    // Input goes through a temporary file named by process id and a per-process counter, so
    // commands run by one test process never share a file. The file is removed after pclose.
    static int serial = 0;
    const std::string inFile = (fs::temp_directory_path() / ("qvdemo_test_in_" + std::to_string(getpid()) + "_" +
                                                              std::to_string(++serial))).string();
    WriteFileBytes(inFile, input);
    CommandResult r;
    // Redirecting stdin from the file gives the child its input, and 2>&1 merges both streams into
    // what is read back.
    FILE* p = popen((command + " < " + Quoted(inFile) + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    const int status = pclose(p);
    // Only a normal exit yields a code; termination by a signal leaves -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    fs::remove(inFile);
    return r;
}

// Splits text into lines and drops a trailing carriage return, so CRLF output compares like LF. A
// last line without a newline is still kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The installation is made once, by the command, in a folder whose name
// holds Japanese characters and a blank.
class QvdemoCommand : public ::testing::Test {
protected:
    // The command runs once per suite with QV_DB_PASSWORD and QV_SYSTEM_DIR removed from its
    // environment, so it picks the key and settings folder as it would on a plain machine. Every
    // test reads that one result.
    static void SetUpTestSuite()
    {
        tmp = new TempDir;
        dir = (tmp->path() / "デモ 環境").string();
        first = RunShell(std::string("env -u QV_DB_PASSWORD -u QV_SYSTEM_DIR ") + Quoted(QVDEMO_EXE) + " " + Quoted(dir));
    }
    static void TearDownTestSuite()
    {
        delete tmp;
        tmp = nullptr;
    }

    // Runs an SQL script through the sqlcipher shell in batch mode against the demo database, with
    // the script on standard input.
    static CommandResult Sql(const std::string& script)
    {
        return RunShell("sqlcipher -batch " + Quoted(dir + "/QVDB0010.MDB"), script);
    }

    static inline TempDir* tmp = nullptr;
    static inline std::string dir;
    static inline CommandResult first;
};

TEST_F(QvdemoCommand, CreatesTheInstallationFiles)
{
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(fs::is_regular_file(dir + "/QVDB0010.MDB"));
    EXPECT_TRUE(fs::is_regular_file(dir + "/PLOVAN.INI"));
    EXPECT_TRUE(fs::is_directory(dir + "/save"));
    // The first output line must name the folder exactly, with its blank and Japanese characters
    // included.
    EXPECT_EQ(Lines(first.output).at(0), "Demo installation created in " + dir);
    // No half-built database is left beside the real one.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".building"), std::string::npos) << entry.path();
}

// The start hint is one command a shell reads as printed, folder with a
// blank and all: the settings folder and the change program beside qvdemo.
TEST_F(QvdemoCommand, TheStartHintWorksAsPrintedUnderAFolderWithABlank)
{
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::vector<std::string> out = Lines(first.output);
    ASSERT_EQ(out.size(), 3u) << first.output;
    // The third output line is given to a shell that evaluates it as arguments and prints one per
    // line. The printed hint must therefore split into exactly two words: the assignment and the
    // program path.
    const CommandResult words = RunShell("{ eval \"set -- $(cat)\"; printf '%s\\n' \"$@\"; }", out[2]);
    // canonical resolves any symlink in QVDEMO_EXE, matching the command, which takes its own path
    // from /proc/self/exe.
    const std::string program = (fs::canonical(QVDEMO_EXE).parent_path() / "QV030104").string();
    EXPECT_EQ(Lines(words.output), (std::vector<std::string>{"QV_SYSTEM_DIR=" + dir, program})) << out[2];
}

TEST_F(QvdemoCommand, DatabaseOpensOnlyWithTheKey)
{
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string probe = "SELECT count(*) FROM sqlite_master;\n";

    // Both a missing key and a different key must make the shell fail with "not a database"; only
    // the matching key opens the file.
    const CommandResult noKey = Sql(probe);
    EXPECT_NE(noKey.exitCode, 0);
    EXPECT_NE(noKey.output.find("not a database"), std::string::npos) << noKey.output;

    const CommandResult wrongKey = Sql("PRAGMA key='tuvaQ';\n" + probe);
    EXPECT_NE(wrongKey.exitCode, 0);
    EXPECT_NE(wrongKey.output.find("not a database"), std::string::npos) << wrongKey.output;

    const CommandResult withKey = Sql("PRAGMA key='tuvaq';\n" + probe);
    EXPECT_EQ(withKey.exitCode, 0) << withKey.output;
    EXPECT_EQ(withKey.output.find("not a database"), std::string::npos) << withKey.output;

    // The file itself shows nothing in the clear: no SQLite header, no table name.
    const std::string bytes = ReadFileBytes(dir + "/QVDB0010.MDB");
    // A plain SQLite file begins with these 15 header bytes. Encryption must hide them and every
    // table name.
    EXPECT_NE(bytes.substr(0, 15), "SQLite format 3");
    EXPECT_EQ(bytes.find("QVSP0010"), std::string::npos);
}

TEST_F(QvdemoCommand, HoldsEveryTableAndTheAccessVersion)
{
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Lists the QV tables by name and the AccessVersion property from _Properties. The version is
    // prefixed so the two kinds of output line can be told apart.
    const CommandResult r = Sql("PRAGMA key='tuvaq';\n"
                                "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'QV%' ORDER BY name;\n"
                                "SELECT 'version=' || Value FROM _Properties WHERE Name='AccessVersion';\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> tables;
    std::string version;
    for (const std::string& line : Lines(r.output)) {
        if (line.rfind("QV", 0) == 0)
            tables.push_back(line);
        else if (line.rfind("version=", 0) == 0)
            version = line.substr(8);
    }
    // The exact 16 tables in name order, so any extra or missing table fails the comparison.
    const std::vector<std::string> expected {
        "QVAC0010", "QVAC0020", "QVEI0010", "QVEI0011", "QVEI0012", "QVEI0013", "QVMJ0010", "QVMT0010",
        "QVMT0020", "QVMT0040", "QVMT0050", "QVMT0070", "QVSP0010", "QVSP0012", "QVSP0022", "QVUA0010"};
    EXPECT_EQ(tables, expected);
    EXPECT_EQ(version, "8");
}

// Column names of a table in table order, as the sqlcipher shell reports them.
std::vector<std::string> ShellColumns(const CommandResult& r)
{
    std::vector<std::string> names;
    for (const std::string& line : Lines(r.output)) {
        const auto a = line.find('|');
        if (a == std::string::npos)
            continue;
        const auto b = line.find('|', a + 1);
        names.push_back(line.substr(a + 1, b - a - 1));
    }
    return names;
}

TEST_F(QvdemoCommand, ShipmentAndSalesTablesHaveTheirColumnsInOrder)
{
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::vector<std::string> shipment {
        "AccNo", "ShpSubNo", "AccSubNo", "OdrNo", "ShpNo", "CustCD", "CustSecCD", "CustSecName", "PayDstCD",
        "LimDate", "PayNo", "PayKeyNo", "PayKeySubNo", "HinCD", "AccHinCD", "MFactNo", "Unit", "Tan", "AccVal",
        "IndVal", "ShpVal", "ShpKin", "ShpDate", "ArvExpDate", "BunoKBN", "BunoCount", "AnsLimDate", "AnsVal",
        "AnsMark", "Biko", "OdrBiko", "OdrBarCD", "AccBiko", "AccBarCD", "DenKBN", "ShpKBN", "ShpSts",
        "AnsLimUmu", "KenDate", "KenVal", "KenTan", "ErrVal", "UriageDate", "SeikyuDate", "UriSumYYMM",
        "SeiSumYYMM", "HinSpec", "ContractKBN", "OldPayKeyNo", "NonyuVal", "NonyuDate", "LimTime", "KanOdrBiko",
        "KanAccBiko", "KanBiko", "DstAreaName", "KanDstAreaName", "CurrCD", "GaiTan", "GaiKin", "F302", "F303",
        "F304", "F305", "F306", "F307", "F308", "F309", "F310", "F311", "PrintFlg", "DpoFlg", "RSV1", "RSV2",
        "RSV3", "RSV4", "UpdPGName", "UpdDate", "UpdTime"};
    const std::vector<std::string> sales {
        "AccNo", "AccSubNo", "ShpSubNo", "SeqNo", "OdrNo", "CustCD", "CustSecCD", "CustSecName", "HinCD", "Tan",
        "UriVal", "UriKin", "UriTax", "UriTotalKin", "TanKBN", "ShpDate", "Spare17", "SalCloseYM", "CustCloseYM",
        "SalKBN", "Spare21", "ConsKBNText", "TaxKBN", "KenSeqNo", "Spare25", "Spare26", "PayKeyNo",
        "CustCloseYM2", "AccHinCD", "AskCustCD", "ConsKBNNum", "CurrCD", "GaiTan", "GaiUriKin", "GaiUriTax",
        "GaiUriTotalKin", "Spare37", "Spare38", "Spare39", "Spare40", "Spare41", "UpdPGName", "UpdDate",
        "UpdTime"};
    // The counts guard the expected lists themselves against a dropped or doubled name.
    ASSERT_EQ(shipment.size(), 79u);
    ASSERT_EQ(sales.size(), 44u);

    EXPECT_EQ(ShellColumns(Sql("PRAGMA key='tuvaq';\nPRAGMA table_info(QVSP0010);\n")), shipment);
    EXPECT_EQ(ShellColumns(Sql("PRAGMA key='tuvaq';\nPRAGMA table_info(QVUA0010);\n")), sales);
}

TEST_F(QvdemoCommand, SettingsFileIsShiftJisWithCrLfAndPathsInsideTheFolder)
{
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string ini = dir + "/PLOVAN.INI";
    const std::string bytes = ReadFileBytes(ini);
    ASSERT_FALSE(bytes.empty());

    // "デモ 環境" in code page 932, never in UTF-8.
    EXPECT_NE(bytes.find("\x83\x66\x83\x82 \x8a\xc2\x8b\xab"), std::string::npos);
    EXPECT_EQ(bytes.find("\xe3\x83\x87"), std::string::npos);
    // Every line feed must follow a carriage return, and the file must end with CRLF.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at byte " << i;
    }
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    // The INI is read back with the programs' own GetIniString. DBPATH must be the folder itself
    // and SORT/SHP must be 12345.
    EXPECT_EQ(GetIniString(ini, "PATH", "DBPATH"), dir);
    EXPECT_EQ(GetIniString(ini, "SORT", "SHP"), "12345");
    const std::string form = GetIniString(ini, "FORM", "EXEPATH");
    EXPECT_EQ(form, dir + "/nohinform.sh");
    struct stat st {};
    ASSERT_EQ(stat(form.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0111, 0111u) << "the form stand-in must be executable";
    const std::string data = GetIniString(ini, "FORM", "NouhinData");
    EXPECT_FALSE(data.empty());
    EXPECT_EQ(data.find('/'), std::string::npos) << "a file name, made in the program's folder";
}

TEST_F(QvdemoCommand, OutputPathsOfTheDatabaseLieInsideTheFolder)
{
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const CommandResult r = Sql("PRAGMA key='tuvaq';\n"
                                "SELECT ShpInfPath FROM QVMT0040 WHERE ShpInfKBN <> 0;\n"
                                "SELECT NohinPath FROM QVMT0040 WHERE NohinKBN <> 0;\n"
                                "SELECT FormOdrMSG FROM QVMT0040 WHERE FormOdrMSGFlg <> 0;\n"
                                "SELECT IndFile FROM QVMT0070;\n"
                                "SELECT SaveDir FROM QVMT0010;\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::string> paths = Lines(r.output);
    // At least five shipment-info paths, five delivery paths, two form message files, one
    // warehouse file and one save folder. Every one of them must lie under the folder.
    EXPECT_GE(paths.size(), 5u + 5u + 2u + 1u + 1u);
    for (const std::string& p : paths)
        EXPECT_EQ(p.rfind(dir + "/", 0), 0u) << p;
}

TEST_F(QvdemoCommand, FormStandInLogsItsArgumentAndTheFileSize)
{
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string merged = tmp->file("NOUHIN 1.DAT");
    WriteFileBytes(merged, "0000001001999G\r\n");   // 16 bytes
    const CommandResult r = RunShell(Quoted(dir + "/nohinform.sh") + " " + Quoted(merged));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::string> log = Lines(ReadFileBytes(dir + "/nohinform.log"));
    ASSERT_FALSE(log.empty());
    const std::string& last = log.back();
    // The last log line must hold the argument and the size 16, each preceded by a tab.
    EXPECT_NE(last.find("\t" + merged + "\t16"), std::string::npos) << last;
}

TEST_F(QvdemoCommand, SecondRunRefusesAndChangesNothing)
{
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string dbBefore = ReadFileBytes(dir + "/QVDB0010.MDB");
    const std::string iniBefore = ReadFileBytes(dir + "/PLOVAN.INI");

    // A second run into the same folder must exit 1 because the database exists, and leave both
    // files byte for byte unchanged.
    const CommandResult again =
        RunShell(std::string("env -u QV_DB_PASSWORD -u QV_SYSTEM_DIR ") + Quoted(QVDEMO_EXE) + " " + Quoted(dir));
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.output.find("QVDB0010.MDB already exists"), std::string::npos) << again.output;
    EXPECT_EQ(ReadFileBytes(dir + "/QVDB0010.MDB"), dbBefore);
    EXPECT_EQ(ReadFileBytes(dir + "/PLOVAN.INI"), iniBefore);
}

TEST(QvdemoUsage, WithoutAFolderShowsUsage)
{
    // Without a folder argument the command prints its usage and exits 2.
    const CommandResult r = RunShell(Quoted(QVDEMO_EXE));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("usage: qvdemo DIR"), std::string::npos) << r.output;
}

} // namespace

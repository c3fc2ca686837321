/*
 * Exercises the support layer behind the programs. It covers settings files stored as Shift_JIS
 * and read as UTF-8, a registry kept as an INI file in the system settings folder, starting a
 * program and waiting for it, clock texts, and blank-safe helpers for Variant values. GetIniString
 * and ShellAndWait report failures through the recorded message boxes and the shared runtime
 * error, while GetIniValue and GetRegValue fall back without a box. Registry tests point
 * QV_SYSTEM_DIR at a temporary folder and restore it afterwards. Clock tests pin the time with
 * SetClockForTest and release it with nullopt.
 */
#include "IniFile.h"
#include "MsgBox.h"
#include "TempDir.h"
#include "bMessage.h"
#include "bDate.h"
#include "bPlovan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Builds a broken-down time from calendar numbers; std::tm counts years from 1900 and months from
// 0, so 2024-05-03 becomes tm_year 124 and tm_mon 4, and every other field stays zero.
std::tm makeTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Points the system settings folder at a temporary folder for one test.
class RegistryStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is kept in an optional so that "unset" and "set to empty" are restored
        // differently.
        const char* old = std::getenv("QV_SYSTEM_DIR");
        if (old)
            saved_ = old;
        // The last argument 1 overwrites any value already set.
        setenv("QV_SYSTEM_DIR", dir_.path().c_str(), 1);
    }
    // Restores the variable so later tests see the real system folder again.
    void TearDown() override
    {
        if (saved_)
            setenv("QV_SYSTEM_DIR", saved_->c_str(), 1);
        else
            unsetenv("QV_SYSTEM_DIR");
    }
    // Lives as long as the fixture, so the folder exists for the whole test body.
    TempDir dir_;
    std::optional<std::string> saved_;
};

} // namespace

// ---- Settings file ----

TEST(SettingsFile, WrittenValuesAreShiftJisOnDiskAndReadBack)
{
    TempDir dir;
    const std::string ini = dir.file("PLOVAN.INI");
    // Returns 1 on success. Section, key and value are trimmed, and a new file is written with
    // CRLF line ends.
    ASSERT_EQ(PutIniValue(ini, " SORT ", " SHP ", " 出荷ｱ1 "), 1);
    // 出 = 8F 6F, 荷 = 89 D7, half-width ｱ = B1; new files use CRLF.
    EXPECT_EQ(ReadFileBytes(ini), std::string("[SORT]\r\nSHP=\x8F\x6F\x89\xD7\xB1" "1\r\n"));
    // Look-up ignores case and converts the stored bytes back to UTF-8; GetIniValue and
    // GetIniString agree on this value.
    EXPECT_EQ(GetIniValue(ini, "sort", "shp"), "出荷ｱ1");
    EXPECT_EQ(GetIniString(ini, "Sort", "Shp"), "出荷ｱ1");

    // A new section is appended after a blank line. Rewriting an existing key keeps the case the
    // file already uses for the section.
    ASSERT_EQ(PutIniValue(ini, "FORM", "EXEPATH", "/opt/帳票/form"), 1);
    ASSERT_EQ(PutIniValue(ini, "sort", "shp", "21345"), 1);
    EXPECT_EQ(ReadFileBytes(ini), std::string("[SORT]\r\nSHP=21345\r\n\r\n[FORM]\r\n"
                                              "EXEPATH=/opt/\x92\xA0\x95\x5B/form\r\n"));
    EXPECT_EQ(GetIniString(ini, "FORM", "EXEPATH"), "/opt/帳票/form");
    // Successful reads and writes show no box.
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// Only the rewritten line changes: "  shp = 54321 " becomes "shp=12345". Comments, spacing
// elsewhere, LF line ends and the other keys stay as they were.
TEST(SettingsFile, WritingKeepsEverythingElseAsItWas)
{
    TempDir dir;
    const std::string ini = dir.file("PLOVAN.INI");
    WriteFileBytes(ini, "; settings\n[Path]\nDBPATH = /srv/db\n\n[sort]\n  shp = 54321 \nother=1\n"
                        "[FORM]\nEXEPATH=\"/opt/form prog\"\n");
    ::chmod(ini.c_str(), 0640);

    ASSERT_EQ(PutIniValue(ini, "SORT", "SHP", "12345"), 1);
    // A new key goes after the last key of its section, before the blank line that ends it, using
    // the file's own LF ends.
    ASSERT_EQ(PutIniValue(ini, "PATH", "DBPATH_181", "/srv/181"), 1);
    EXPECT_EQ(ReadFileBytes(ini), "; settings\n[Path]\nDBPATH = /srv/db\nDBPATH_181=/srv/181\n\n"
                                  "[sort]\nshp=12345\nother=1\n[FORM]\nEXEPATH=\"/opt/form prog\"\n");
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    // The rewrite keeps the file's permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    EXPECT_EQ(GetIniString(ini, "path", "dbpath"), "/srv/db");
    // GetIniString drops the quotes around a value; the inner blank stays.
    EXPECT_EQ(GetIniString(ini, "FORM", "EXEPATH"), "/opt/form prog"); // quotes dropped
    // Section and key names are trimmed before matching.
    EXPECT_EQ(GetIniValue(ini, "  sort", "other  "), "1");
    EXPECT_EQ(GetIniString(ini, "sort", "missing"), "");
    EXPECT_EQ(GetIniString(ini, "nosection", "shp"), "");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// Writes are refused with 0 for a key holding '=', a value holding a line break, a section holding
// ']', an empty section or a blank key. Any of these could change the file's structure.
TEST(SettingsFile, RefusedWritesLeaveTheFileAlone)
{
    TempDir dir;
    const std::string ini = dir.file("PLOVAN.INI");
    const std::string before = "[SORT]\r\nSHP=12345\r\n";
    WriteFileBytes(ini, before);
    EXPECT_EQ(PutIniValue(ini, "SORT", "A=B", "1"), 0);
    EXPECT_EQ(PutIniValue(ini, "SORT", "SHP", "1\r\n[EVIL]"), 0);
    EXPECT_EQ(PutIniValue(ini, "SO]RT", "SHP", "1"), 0);
    EXPECT_EQ(PutIniValue(ini, "", "SHP", "1"), 0);
    EXPECT_EQ(PutIniValue(ini, "SORT", "  ", "1"), 0);
    EXPECT_EQ(ReadFileBytes(ini), before);
    // A missing folder and a path that is a folder are refused too.
    EXPECT_EQ(PutIniValue(dir.file("no-folder/PLOVAN.INI"), "SORT", "SHP", "1"), 0);
    EXPECT_EQ(PutIniValue(dir.path().string(), "SORT", "SHP", "1"), 0); // a folder
    // No temporary file is left behind.
    int entries = 0;
    // Only the settings file remains in the folder, so failed writes leave no other file.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// GetIniValue returns at most 127 Shift_JIS bytes without splitting a two-byte character, and
// returns the default for an empty or missing key. GetIniString returns up to 255 bytes, with no
// default.
TEST(SettingsFile, ByteCapsDefaultsAndMissingFiles)
{
    TempDir dir;
    const std::string ini = dir.file("PLOVAN.INI");
    const std::string a130(130, 'A');
    const std::string a300(300, 'B');
    WriteFileBytes(ini, "[S]\r\nNUL=ab" + std::string(1, '\0') + "cd\r\nK130=" + a130 + "\r\nK300=" + a300 + "\r\n"
                        // 126 single bytes, then 出: its second byte would be byte 128.
                        "SPLIT=" + std::string(126, 'x') + "\x8F\x6F" "y\r\n"
                        // 125 single bytes, then 出 filling bytes 126 and 127.
                        "FITS=" + std::string(125, 'x') + "\x8F\x6F" "y\r\n"
                        "EMPTY=\r\n"
                        "[\x83\x5D]\r\nKEY=\x95\x5C\r\n"); // section ゾ (5D trail byte), value 表

    struct Case { const char* key; const char* def; std::string expected; };
    const Case cases[] = {
        {"K130", "", std::string(127, 'A')},
        {"SPLIT", "", std::string(126, 'x')},
        {"FITS", "", std::string(125, 'x') + "出"},
        {"EMPTY", "12345", "12345"},
        {"EMPTY", "", ""},
        {"MISSING", "12345", "12345"},
        {"MISSING", "", ""},
        // A missing key takes the default as the reader hands it over:
        // trailing blanks gone, cut to the buffer.
        {"MISSING", "ab  ", "ab"},
        {"MISSING", "  ", "  "},
        {"MISSING", a130.c_str(), std::string(127, 'A')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetIniValue(ini, "S", c.key, c.def), c.expected) << c.key;
    // The default argument is empty.
    EXPECT_EQ(GetIniValue(ini, "S", "MISSING"), "");
    // A missing file gives the default, with no box.
    EXPECT_EQ(GetIniValue(dir.file("none.ini"), "SORT", "SHP", "12345"), "12345");

    // 130 bytes are within GetIniString's cap, unlike GetIniValue's.
    EXPECT_EQ(GetIniString(ini, "S", "K130"), a130);
    EXPECT_EQ(GetIniString(ini, "S", "K300"), std::string(255, 'B'));
    EXPECT_EQ(GetIniString(ini, "S", "EMPTY"), "");
    // The value ends at the NUL byte.
    EXPECT_EQ(GetIniString(ini, "S", "NUL"), "ab");
    // The section name's trail byte equals ']', so the parser must treat it as part of the
    // character; the key also matches in lower case.
    EXPECT_EQ(GetIniString(ini, "ゾ", "key"), "表");
    EXPECT_EQ(GetIniString(dir.file("none.ini"), "PATH", "DBPATH"), "");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// An unreadable path makes GetIniValue quietly return its default. GetIniString shows error 75 in
// a critical system-modal box and then leaves the runtime error cleared.
TEST(SettingsFile, UnreadableFileIsReportedByGetIniStringOnly)
{
    TempDir dir;
    const std::string notAFile = dir.path().string(); // a folder cannot be read as a file
    EXPECT_EQ(GetIniValue(notAFile, "SORT", "SHP", "12345"), "12345");
    EXPECT_TRUE(MsgBoxService::shown().empty());

    EXPECT_EQ(GetIniString(notAFile, "PATH", "DBPATH"), "");
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    const MsgBoxRecord& r = MsgBoxService::shown().back();
    EXPECT_EQ(r.title, "設定値ﾌｧｲﾙ読み込みエラー");
    EXPECT_EQ(r.text, "ｴﾗｰｺｰﾄﾞ：75\r\nｴﾗｰ内容：パスまたはファイルにアクセスできません。\r\n");
    EXPECT_EQ(r.icon, MsgIcon::Critical);
    EXPECT_TRUE(r.systemModal);
    EXPECT_EQ(CurrentRuntimeError().number, 0);
}

// Counts Shift_JIS bytes: kanji take 2 and half-width katakana 1. "ab出荷" with a cap of 3 gives
// "ab", because 出 would need bytes 3 and 4; a cap of 4 fits "ab出".
TEST(SettingsFile, CutToSjisBytesNeverSplitsACharacter)
{
    EXPECT_EQ(CutToSjisBytes("ab出荷", 3), "ab");
    EXPECT_EQ(CutToSjisBytes("ab出荷", 4), "ab出");
    EXPECT_EQ(CutToSjisBytes("ｱｲｳ", 2), "ｱｲ");
    EXPECT_EQ(CutToSjisBytes("abc", 0), "");
}

// ---- Registry stand-in ----

TEST_F(RegistryStandIn, ValuesByTypeAndSize)
{
    // The registry file is registry.ini directly inside the system settings folder.
    EXPECT_EQ(RegistryFilePath(), dir_.file("registry.ini"));
    std::string value = "old";
    // A failed read returns false and empties the out value.
    EXPECT_FALSE(GetRegValue(RegRoot::LocalMachine, "SOFTWARE\\Acme\\Desk", "AppFolder", value));
    EXPECT_EQ(value, "");

    // Sections are named by root and key path. Values may be quoted Shift_JIS text, dword: hex,
    // hex: bytes, or plain text.
    WriteFileBytes(dir_.file("registry.ini"),
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Acme\\Desk]\r\n"
                   "AppFolder=\"/srv/\x8F\x6F\x89\xD7\"\r\n"
                   "Count=dword:0000001a\r\n"
                   "Blob=hex:01,02\r\n"
                   "Long=" + std::string(1023, 'L') + "\r\n"
                   "TooLong=" + std::string(1024, 'L') + "\r\n");
    // Key paths ignore case, a trailing backslash and slash direction. A dword comes back as "&h"
    // and upper-case hex without leading zeros (0000001a gives &h1A). A hex: value returns true
    // but leaves the out value untouched. 1023 characters are accepted and 1024 refused.
    struct Case { RegRoot root; const char* key; const char* name; bool ok; std::string value; };
    const Case cases[] = {
        {RegRoot::LocalMachine, "SOFTWARE\\Acme\\Desk", "AppFolder", true, "/srv/出荷"},
        {RegRoot::LocalMachine, "software\\acme\\desk\\", "appfolder", true, "/srv/出荷"},
        {RegRoot::LocalMachine, "SOFTWARE/Acme/Desk", "AppFolder", true, "/srv/出荷"},
        {RegRoot::LocalMachine, "SOFTWARE\\Acme\\Desk", "Count", true, "&h1A"},
        {RegRoot::LocalMachine, "SOFTWARE\\Acme\\Desk", "Blob", true, "before"},
        {RegRoot::LocalMachine, "SOFTWARE\\Acme\\Desk", "Long", true, std::string(1023, 'L')},
        {RegRoot::LocalMachine, "SOFTWARE\\Acme\\Desk", "TooLong", false, ""},
        {RegRoot::LocalMachine, "SOFTWARE\\Acme\\Other", "AppFolder", false, ""},
        {RegRoot::CurrentUser, "SOFTWARE\\Acme\\Desk", "AppFolder", false, ""},
        {RegRoot::LocalMachine, "SOFTWARE\\Acme\\Desk", "Missing", false, ""},
    };
    for (const auto& c : cases) {
        // Reset before each call so the check shows whether the call wrote the value.
        value = "before";
        EXPECT_EQ(GetRegValue(c.root, c.key, c.name, value), c.ok) << c.key << " " << c.name;
        EXPECT_EQ(value, c.value) << c.key << " " << c.name;
    }
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST(SystemSettingsDir, DefaultsToEtc)
{
    // Saved and restored by hand because this test does not use the fixture.
    const char* old = std::getenv("QV_SYSTEM_DIR");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    unsetenv("QV_SYSTEM_DIR");
    EXPECT_EQ(SystemSettingsDir(), "/etc/qvdesk");
    if (saved)
        setenv("QV_SYSTEM_DIR", saved->c_str(), 1);
}

// ---- Starting a program ----

TEST(ShellAndWait, PassesArgumentsUnchangedAndWaits)
{
    // The space in the file name checks that arguments are passed without word splitting.
    TempDir dir;
    const std::string out = dir.file("out file.txt");
    // The child writes only after a pause: the file is complete on return
    // only if the call waited.
    const std::vector<std::string> args = {
        "-c", "sleep 0.3; printf '%s\\n' \"$@\" > \"$0\"", out,
        "a b", "q\"uote", "it's", "$HOME", "*", "; rm -rf x", "",
    };
    // The arguments reach the program as they are, with no shell quoting or expansion: "$HOME",
    // "*" and the empty argument come back literally, one per line.
    ShellAndWait("/bin/sh", args);
    EXPECT_EQ(ReadFileBytes(out), "a b\nq\"uote\nit's\n$HOME\n*\n; rm -rf x\n\n");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A failed start shows a critical system-modal box titled エラー. Its command line quotes the program
// and each argument in double quotes, separated by spaces, and ends with 実行エラー.
TEST(ShellAndWait, FailedStartShowsTheErrorWithTheCommandLine)
{
    TempDir dir;
    const std::string data = dir.file("nouhin data.txt");
    WriteFileBytes(dir.file("not-executable"), "plain text\n");
    struct Case { std::string program; int number; const char* text; };
    const Case cases[] = {
        {dir.file("form.exe"), 53, "ファイルが見つかりません。"},
        {dir.file("no-folder/form.exe"), 76, "パスが見つかりません。"},
        {dir.file("not-executable"), 70, "アクセスが許可されていません。"},
        {"", 53, "ファイルが見つかりません。"},
    };
    for (const auto& c : cases) {
        MsgBoxService::clear();
        ShellAndWait(c.program, {data});
        ASSERT_EQ(MsgBoxService::shown().size(), 1u) << c.program;
        const MsgBoxRecord& r = MsgBoxService::shown().back();
        EXPECT_EQ(r.title, "エラー");
        EXPECT_EQ(r.text, "ｴﾗｰｺｰﾄﾞ：" + std::to_string(c.number) + "\r\nｴﾗｰ内容：" + c.text +
                              "\r\n\"" + c.program + "\" \"" + data + "\" 実行エラー");
        EXPECT_EQ(r.icon, MsgIcon::Critical);
        EXPECT_EQ(r.buttons, MsgButtons::OK);
        EXPECT_TRUE(r.systemModal);
        // ShellAndWait clears the runtime error after reporting it.
        EXPECT_EQ(CurrentRuntimeError().number, 0); // cleared in every case
    }
}

// ---- Date and time texts ----

TEST(Clock, TodayAndNowTexts)
{
    // TodayString is yy/mm/dd and NowTimeString is hh:mm:ss. The stamp date removes the slashes
    // and adds the century: 99 becomes 1999 and 50 becomes 2050. DateDigits6 removes the colons.
    struct Case { std::tm time; const char* today; const char* now; const char* stampDate; const char* stampTime; };
    const Case cases[] = {
        {makeTime(2024, 5, 3, 7, 8, 9), "24/05/03", "07:08:09", "20240503", "070809"},
        {makeTime(1999, 12, 31, 23, 59, 59), "99/12/31", "23:59:59", "19991231", "235959"},
        {makeTime(2050, 1, 1, 0, 0, 0), "50/01/01", "00:00:00", "20500101", "000000"},
    };
    for (const auto& c : cases) {
        SetClockForTest(c.time);
        EXPECT_EQ(TodayString(), c.today);
        EXPECT_EQ(NowTimeString(), c.now);
        // How callers make the update stamps.
        EXPECT_EQ(AddCentury(DateDelSlash(TodayString(), 1)), c.stampDate);
        EXPECT_EQ(DateDigits6(NowTimeString()), c.stampTime);
    }
    // nullopt returns to the real clock, so only the shape of the texts is checked.
    SetClockForTest(std::nullopt);
    EXPECT_EQ(TodayString().size(), 8u);
    EXPECT_EQ(NowTimeString()[2], ':');
}

// Both texts come from one given time value rather than the clock, so date and time cannot
// straddle midnight; the printed date has a four-digit year.
TEST(Clock, PrintedDateAndTimeOfOneReading)
{
    const struct { std::tm time; const char* date; const char* time_; } cases[] = {
        {makeTime(2024, 5, 3, 7, 8, 9), "2024/05/03", "07:08:09"},
        {makeTime(1999, 12, 31, 23, 59, 59), "1999/12/31", "23:59:59"},
        {makeTime(2050, 1, 1, 0, 0, 0), "2050/01/01", "00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FullDateString(c.time), c.date);
        EXPECT_EQ(TimeString(c.time), c.time_);
    }
}

// ---- Possibly-null values ----

TEST(NullableText, NzHelpers)
{
    // NzTrim trims half-width blanks on both sides and NzRTrim on the right only; a null gives "".
    // NzNumStr reads the leading number, skipping blanks: " 1 2 " gives 12 and "1,000" stops at
    // the comma giving 1. Text without a number, a null, or an overflow such as 1e999 gives "0".
    struct Case { Variant value; const char* trim; const char* rtrim; const char* num; };
    const Case cases[] = {
        {Variant(), "", "", "0"},
        {Variant("  ab  "), "ab", "  ab", "0"},
        {Variant(" 12abc"), "12abc", " 12abc", "12"},
        {Variant("1,000"), "1,000", "1,000", "1"},
        {Variant(""), "", "", "0"},
        {Variant("1.50"), "1.50", "1.50", "1.5"},
        {Variant("-0.0"), "-0.0", "-0.0", "0"},
        {Variant(" 1 2 "), "1 2", " 1 2", "12"},
        {Variant("1e999"), "1e999", "1e999", "0"},
        {Variant(42), "42", "42", "42"},
        {Variant(2.5), "2.5", "2.5", "2.5"},
        {Variant("全角　"), "全角　", "全角　", "0"}, // only half-width blanks are trimmed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NzTrim(c.value), c.trim) << c.value.toString();
        EXPECT_EQ(NzRTrim(c.value), c.rtrim) << c.value.toString();
        EXPECT_EQ(NzNumStr(c.value), c.num) << c.value.toString();
    }
}

#include "MsgBox.h"
#include "TempDir.h"
#include "bSortKey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const SortKeyOrder kDefaultOrder = {"ACCHINCD", "ODRNO", "MFACTNO", "LIMDATE", "SHPDATE"};

struct StoredCase {
    const char* stored;
    SortKeyOrder expected;
};

} // namespace

TEST(SortKeys, StoredTextsLoadAsTheirOrder)
{
    const StoredCase cases[] = {
        {"12345", kDefaultOrder},
        {"54321", {"SHPDATE", "LIMDATE", "MFACTNO", "ODRNO", "ACCHINCD"}},
        // key 2 at position 3, key 3 at position 2
        {"13245", {"ACCHINCD", "MFACTNO", "ODRNO", "LIMDATE", "SHPDATE"}},
        {"21345", {"ODRNO", "ACCHINCD", "MFACTNO", "LIMDATE", "SHPDATE"}},
        {"35142", {"MFACTNO", "SHPDATE", "ACCHINCD", "LIMDATE", "ODRNO"}},
        // characters after the fifth are ignored when they repeat nothing before
        {"54321x", {"SHPDATE", "LIMDATE", "MFACTNO", "ODRNO", "ACCHINCD"}},
        // invalid values: repeated, short, empty, out of range, not digits
        {"11234", kDefaultOrder},
        {"1234", kDefaultOrder},
        {"", kDefaultOrder},
        {"123456", kDefaultOrder},
        {"12346", kDefaultOrder},
        {"02345", kDefaultOrder},
        {"abcde", kDefaultOrder},
        {"5432", kDefaultOrder},
        // only first occurrences count: a later repeat changes nothing
        {"543215", {"SHPDATE", "LIMDATE", "MFACTNO", "ODRNO", "ACCHINCD"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortKeysFromText(c.stored), c.expected) << '"' << c.stored << '"';
}

TEST(SortKeys, OrdersSaveAsFiveDigitsAndLoadBackUnchanged)
{
    const std::string texts[] = {"12345", "54321", "13245", "21345", "35142", "45123"};
    for (const auto& t : texts) {
        EXPECT_EQ(SortKeysToText(SortKeysFromText(t)), t);
    }
    // Not a permutation of the five names: nothing else is valid, so the default.
    EXPECT_EQ(SortKeysToText({"ACCHINCD", "ACCHINCD", "MFACTNO", "LIMDATE", "SHPDATE"}), "12345");
    EXPECT_EQ(SortKeysToText({"shpdate", "LIMDATE", "MFACTNO", "ODRNO", "ACCHINCD"}), "12345");
    EXPECT_EQ(SortKeysToText({"", "", "", "", ""}), "12345");
}

TEST(SortKeys, LoadAndSaveThroughTheSettingsFile)
{
    TempDir dir;
    const std::string ini = dir.file("PLOVAN.INI");

    // No file at all: the default, and no file is created by reading.
    EXPECT_EQ(LoadSortKeys(dir.path().string()), kDefaultOrder);
    EXPECT_FALSE(std::filesystem::exists(ini));

    SaveSortKeys(dir.path().string(), {"SHPDATE", "LIMDATE", "MFACTNO", "ODRNO", "ACCHINCD"});
    EXPECT_EQ(ReadFileBytes(ini), "[SORT]\r\nSHP=54321\r\n");
    EXPECT_EQ(LoadSortKeys(dir.path().string())[0], "SHPDATE");

    // Six digits load as the default and save back as five.
    WriteFileBytes(ini, "[PATH]\r\nDBPATH=/srv/db\r\n[SORT]\r\nSHP=123456\r\n");
    const SortKeyOrder loaded = LoadSortKeys(dir.path().string());
    EXPECT_EQ(loaded, kDefaultOrder);
    SaveSortKeys(dir.path().string(), loaded);
    EXPECT_EQ(ReadFileBytes(ini), "[PATH]\r\nDBPATH=/srv/db\r\n[SORT]\r\nSHP=12345\r\n");

    // An empty value and an out-of-range one read as the default.
    WriteFileBytes(ini, "[SORT]\r\nSHP=\r\n");
    EXPECT_EQ(LoadSortKeys(dir.path().string()), kDefaultOrder);
    WriteFileBytes(ini, "[SORT]\r\nSHP=12346\r\n");
    EXPECT_EQ(LoadSortKeys(dir.path().string()), kDefaultOrder);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST(SortKeys, AFailedWriteShowsNothing)
{
    TempDir dir;
    const std::string missing = dir.file("no-such-folder");
    SaveSortKeys(missing, {"SHPDATE", "LIMDATE", "MFACTNO", "ODRNO", "ACCHINCD"});
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST(SortKeys, AFailedWriteKeepsTheStoredOrderSilently)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    TempDir dir;
    const std::string ini = dir.file("PLOVAN.INI");
    WriteFileBytes(ini, "[SORT]\r\nSHP=21345\r\n");
    ::chmod(ini.c_str(), 0444);
    ::chmod(dir.path().c_str(), 0555);
    SaveSortKeys(dir.path().string(), {"SHPDATE", "LIMDATE", "MFACTNO", "ODRNO", "ACCHINCD"});
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(ini.c_str(), 0644);
    EXPECT_EQ(ReadFileBytes(ini), "[SORT]\r\nSHP=21345\r\n");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

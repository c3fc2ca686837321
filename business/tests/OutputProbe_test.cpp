#include "OutputProbe.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kBlank = "出力パスが設定されていません。";
const std::string kNoFolder =
    "ファイルを出力するフォルダが存在しません。\r\n出力フォルダの設定、属性を確認してください。";
const std::string kNotWritable = "ファイルの書き込みが出来ません。\r\n出力フォルダの設定、属性を確認してください。";

class Probe : public ::testing::Test {
protected:
    TempDir dir;
    std::string root = dir.path().string();

    // A folder that cannot be created, even by root: its parent is a file.
    std::string UnderAFile()
    {
        WriteFileBytes(dir.file("plain"), "x");
        return root + "/plain/OUT/F.TXT";
    }
    // A folder that takes no new file, even for root.
    static std::string NotWritable() { return "/proc/self/F.TXT"; }
};

TEST_F(Probe, CreatesMissingLevelsAndLeavesNoProbeFile)
{
    std::string reason = "old";
    EXPECT_TRUE(CheckOutputFolder(root + "/A/B/F.TXT", reason));
    EXPECT_EQ(reason, "");
    EXPECT_TRUE(fs::is_directory(dir.path() / "A" / "B"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "A" / "B"));

    // Settings written with "\" read the same way; a trailing separator gives
    // folders only.
    EXPECT_TRUE(CheckOutputFolder(root + "\\WIN\\OUT\\SHIP.TXT", reason));
    EXPECT_TRUE(fs::is_directory(dir.path() / "WIN" / "OUT"));
    EXPECT_TRUE(CheckOutputFolder(root + "/TRAIL/", reason));
    EXPECT_TRUE(fs::is_directory(dir.path() / "TRAIL"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "TRAIL"));

    // Probe files that other starts left behind, of this user or another, and
    // whatever else stands under such a name decide nothing and stay.
    const fs::path taken = dir.path() / "TAKEN";
    fs::create_directories(taken / "@@@@@Writable@@@@@.txt");
    WriteFileBytes((taken / "@@@@@Writable@@@@@.4711.00000000deadbeef.txt").string(), "killed start");
    fs::create_symlink("/nonexistent/target", taken / "@@@@@Writable@@@@@.4712.0000000000000001.txt");
    EXPECT_TRUE(CheckOutputFolder((taken / "F.TXT").string(), reason));
    EXPECT_EQ(reason, "");
    EXPECT_EQ(std::distance(fs::directory_iterator(taken), fs::directory_iterator()), 3);
    EXPECT_EQ(ReadFileBytes((taken / "@@@@@Writable@@@@@.4711.00000000deadbeef.txt").string()), "killed start");
}

// Programs that start together probe the same folders at the same moment
// (each start is a thread here, all let go at once): no probe may take
// another's file for a left-over, nor a level another start has just made
// for one it could not make.
TEST_F(Probe, TwentyStartsAtOnceAllFindTheFolderWritable)
{
    constexpr int kStarts = 20;
    int refused = 0;
    for (int round = 0; round < 40; ++round) {
        const fs::path folder = dir.path() / ("R" + std::to_string(round)) / "EDI" / "OUT";
        // Every other round the folder is there already and only the probe
        // files can meet.
        if (round % 2)
            fs::create_directories(folder);
        std::latch go(kStarts);
        std::vector<std::string> reasons(kStarts);
        std::vector<std::thread> starts;
        for (int i = 0; i < kStarts; ++i)
            starts.emplace_back([&, i] {
                go.arrive_and_wait();
                std::string reason;
                if (!CheckOutputFolder((folder / "NOHIN.DAT").string(), reason))
                    reasons[i] = reason.empty() ? "?" : reason;
            });
        for (std::thread& t : starts)
            t.join();
        for (const std::string& reason : reasons)
            if (!reason.empty()) {
                ++refused;
                ADD_FAILURE() << "round " << round << ": " << reason;
            }
        // Every probe file went again.
        EXPECT_TRUE(fs::is_empty(folder)) << round;
    }
    EXPECT_EQ(refused, 0);
}

TEST_F(Probe, FolderReasonsByteForByte)
{
    struct Case { std::string name; std::string path; std::string reason; };
    const Case cases[] = {
        {"blank", "   ", kBlank},
        {"empty", "", kBlank},
        {"level under a file", UnderAFile(), kNoFolder},
        {"no new file", NotWritable(), kNotWritable},
        {"no folder part", "SHIP.TXT", kNotWritable},
    };
    for (const Case& c : cases) {
        std::string reason = "old";
        EXPECT_FALSE(CheckOutputFolder(c.path, reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    // A level created before the failing one stays.
    std::string reason;
    WriteFileBytes(dir.file("KEEP_FILE"), "x");
    EXPECT_FALSE(CheckOutputFolder(root + "/NEW/../KEEP_FILE/X/F.TXT", reason));
    EXPECT_TRUE(fs::is_directory(dir.path() / "NEW"));
}

OutputPathRow Row(std::string cd, std::string name, Variant sw, Variant path)
{
    return {std::move(cd), std::move(name), std::move(sw), std::move(path)};
}

TEST_F(Probe, CustomerKindFailureNamesTheLowestCustomerOfThePath)
{
    const std::string bad = UnderAFile();
    std::vector<std::string> kindsAsked;
    OutputPathSource source;
    source.customerRows = [&](const OutputKindInfo& k) {
        kindsAsked.push_back(std::string(k.pathColumn) + "/" + k.switchColumn);
        return std::vector<OutputPathRow>{
            Row("C003", "三番商事", 1, bad),
            Row("C000", "零番商事", 0, bad),  // switch 0: never named
            Row("C001", "一番商事", 4, bad),
            Row("C002", "二番商事", 2, root + "/GOOD/F.TXT"),
        };
    };

    std::string text = "old";
    EXPECT_FALSE(CheckOutputPaths("0704", text, source));
    EXPECT_EQ(text, kNoFolder + "\r\n\r\n得意先コード：C001\r\n得意先名　　：一番商事\r\n情報種名　　：出荷情報\r\n"
                                "出力パス　　：" + bad);

    EXPECT_FALSE(CheckOutputPaths("9999", text, source));
    EXPECT_EQ(text, kNoFolder + "\r\n\r\n得意先コード：C001\r\n得意先名　　：一番商事\r\n情報種名　　：納品情報\r\n"
                                "出力パス　　：" + bad);
    EXPECT_EQ(kindsAsked, (std::vector<std::string>{"ShpInfPath/ShpInfKBN", "NohinPath/NohinKBN"}));
}

TEST_F(Probe, CustomerKindCases)
{
    const std::string bad = NotWritable();
    const std::string good = root + "/OK/F.TXT";
    struct Case {
        std::string name;
        std::vector<OutputPathRow> rows;
        bool result;
        std::string text;
    };
    const Case cases[] = {
        {"nothing to probe", {Row("C1", "甲", 0, good), Row("C2", "乙", Variant(), good), Row("C3", "丙", 1, Variant()),
                              Row("C4", "丁", 1, "")},
         true, ""},
        {"switch 0 is never probed", {Row("C1", "甲", 0, bad), Row("C2", "乙", 1, good)}, true, ""},
        {"not writable", {Row("C2", "乙", 1, good), Row("C1", "甲", 3, bad)}, false,
         kNotWritable + "\r\n\r\n得意先コード：C1\r\n得意先名　　：甲\r\n情報種名　　：出荷情報\r\n出力パス　　：" + bad},
        // The stored value is probed trimmed; the customer is looked up by the
        // trimmed path, which no stored value equals: the reason alone.
        {"spaces only", {Row("C1", "甲", 1, "   ")}, false, kBlank},
        {"stored with blanks", {Row("C1", "甲", 1, "  " + bad)}, false, kNotWritable},
        {"no customer name", {Row("C9", "", 1, bad)}, false,
         kNotWritable + "\r\n\r\n得意先コード：C9\r\n得意先名　　：\r\n情報種名　　：出荷情報\r\n出力パス　　：" + bad},
    };
    for (const Case& c : cases) {
        OutputPathSource source;
        source.customerRows = [&](const OutputKindInfo&) { return c.rows; };
        std::string text = "old";
        EXPECT_EQ(CheckOutputPaths("0704", text, source), c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST_F(Probe, WarehouseAndUnknownKinds)
{
    struct Case {
        std::string name;
        std::optional<Variant> indFile;
        bool result;
        std::string text;
    };
    const std::string bad = UnderAFile();
    const Case cases[] = {
        {"no warehouse row", std::nullopt, false, "倉庫マスタが登録されていません。"},
        {"blank IndFile", Variant("  "), false, kBlank + "\r\n\r\n情報種名　　：出荷指示情報\r\n出力パス　　："},
        {"Null IndFile", Variant(), false, kBlank + "\r\n\r\n情報種名　　：出荷指示情報\r\n出力パス　　："},
        {"cannot create", Variant(" " + bad + " "), false,
         kNoFolder + "\r\n\r\n情報種名　　：出荷指示情報\r\n出力パス　　：" + bad},
        {"writable", Variant(root + "/IND/IND.TXT"), true, ""},
    };
    for (const Case& c : cases) {
        OutputPathSource source;
        source.warehouseIndFile = [&] { return c.indFile; };
        source.customerRows = [](const OutputKindInfo&) -> std::vector<OutputPathRow> {
            ADD_FAILURE() << "customers read for the warehouse";
            return {};
        };
        std::string text = "old";
        EXPECT_EQ(CheckOutputPaths("倉庫", text, source), c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }

    OutputPathSource none;
    std::string text = "old";
    EXPECT_FALSE(CheckOutputPaths("0701", text, none));
    EXPECT_EQ(text, "");
    ASSERT_NE(FindOutputKind("1103"), nullptr);
    EXPECT_STREQ(FindOutputKind("1103")->kindName, "照合確認情報");
    EXPECT_STREQ(FindOutputKind("0302")->switchColumn, "AnsInfKBN");
}

} // namespace

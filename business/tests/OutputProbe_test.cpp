#include "OutputProbe.h"

#include "NearTheLimit.h"
#include "OtherProgram.h"
#include "SecondUser.h"
#include "TempDir.h"
#include "WholeFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <latch>
#include <optional>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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

    // A "\" is part of a file name, as the writers open it: the folder
    // probed is the one the file is written in, and no level is made at a
    // "\". A trailing separator gives folders only.
    EXPECT_TRUE(CheckOutputFolder(root + "/A/B\\WIN\\SHIP.TXT", reason));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "A"), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(dir.path() / "A" / "B"));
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

// A folder that takes new files but may not be listed (write and search
// rights, no read right) is one the writer writes to: the probe, which
// opens the folder only to name its file in it, finds it writable.
TEST_F(Probe, AFolderThatTakesFilesButCannotBeListedIsWritable)
{
    if (const auto why = SecondUserUnavailable())
        GTEST_SKIP() << *why;
    if (getuid() != 0)
        GTEST_SKIP() << "needs a user the folder's rights apply to";
    const fs::path folder = dir.path() / "DROP";
    MakeSharedFolder(dir.path(), folder);
    chmod(folder.c_str(), 0333);
    const int r = WaitChild(StartChild([&] {
        if (!BecomeSecondUser())
            return 9;
        std::string reason;
        return CheckOutputFolder((folder / "F.TXT").string(), reason) ? 0 : 1;
    }));
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(fs::is_empty(folder));
}

// ---- The one limit on a delivery path ---------------------------------------

// The exit status of `work` run in a process whose id is `id`: in a pid
// namespace of its own, whose first process has id 1 and sets the id after
// which the next one is given. kNoSuchId where that cannot be done here.
constexpr int kNoSuchId = 77;
int InProcessOfId(pid_t id, const std::function<int()>& work)
{
    return WaitChild(StartChild([&] {
        if (unshare(CLONE_NEWPID) != 0)
            return kNoSuchId;
        return WaitChild(StartChild([&] {
            if (id == 1)
                return getpid() == 1 ? work() : kNoSuchId;
            const std::string last = std::to_string(id - 1);
            const int fd = open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
            const bool set = fd >= 0 && write(fd, last.data(), last.size()) == static_cast<ssize_t>(last.size());
            if (fd >= 0)
                close(fd);
            if (!set)
                return kNoSuchId;
            return WaitChild(StartChild([&] { return getpid() == id ? work() : kNoSuchId; }));
        }));
    }));
}

// One customer with the delivery (or shipment) information at `path`.
OutputPathSource OneCustomerAt(const std::string& path)
{
    OutputPathSource source;
    source.customerRows = [path](const OutputKindInfo&) {
        return std::vector<OutputPathRow>{Row("C1", "甲", 1, path)};
    };
    return source;
}

std::string FailureText(const std::string& kindName, const std::string& path)
{
    return kNotWritable + "\r\n\r\n得意先コード：C1\r\n得意先名　　：甲\r\n情報種名　　：" + kindName
           + "\r\n出力パス　　：" + path;
}

// Limits worked out in NearTheLimit.h. The probe file used to be made by
// its full path, with the process id in its name: at these lengths it did
// not fit for any process id (a one-digit id gives a name of 41 bytes, and
// 4064 + 1 + 41 > 4095). Each case runs in this process and, where pid
// namespaces can be made, in processes of ids of one and of seven digits.
TEST_F(Probe, DeliveryPathAtTheHandOversLimitPassesWhateverTheProcessId)
{
    const ProbedCase cases[] = {
        {"a short name", 4064, "N.TXT", false},
        {"a name longer than the 100 bytes kept", 3969, kLongName, false},
        {"a relative path", 4064, "N.TXT", true},
    };
    bool everyId = true;
    for (const ProbedCase& c : cases) {
        for (const pid_t id : {pid_t(0), pid_t(1), pid_t(4194303)}) {
            SCOPED_TRACE(std::string(c.name) + (id ? ", process id " + std::to_string(id) : ", this process"));
            const ProbedPath p(dir.path() / (std::to_string(&c - cases) + "-" + std::to_string(id)), c);
            ASSERT_EQ(p.folder.size(), c.folderLength);
            const auto probe = [&] {
                std::string text = "old";
                return CheckOutputPaths("9999", text, OneCustomerAt(p.given)) && text.empty() ? 0 : 1;
            };
            const int r = id ? InProcessOfId(id, probe) : probe();
            if (r == kNoSuchId) {
                everyId = false;
                continue;
            }
            EXPECT_EQ(r, 0);
            EXPECT_TRUE(fs::is_directory(p.folder));
            EXPECT_TRUE(fs::is_empty(p.folder));
        }
    }
    if (!everyId)
        GTEST_SKIP() << "no pid namespace of its own here: run with this process's id only";
}

// One byte more in the folder and the hand-over could never take the file:
// the program does not start, with the text of a folder it cannot write
// to, and no level is made for the path.
TEST_F(Probe, DeliveryPathOneByteBeyondTheHandOversLimitIsRefusedAndMakesNoLevel)
{
    const ProbedCase cases[] = {
        {"a short name", 4065, "N.TXT", false},
        {"a name longer than the 100 bytes kept", 3970, kLongName, false},
        {"a relative path", 4065, "N.TXT", true},
    };
    for (const ProbedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbedPath p(dir.path() / std::to_string(&c - cases), c);
        std::string text = "old";
        EXPECT_FALSE(CheckOutputPaths("9999", text, OneCustomerAt(p.given)));
        EXPECT_EQ(text, FailureText("納品情報", p.given));
        EXPECT_FALSE(fs::exists(p.folder));
    }
}

// Every kind: a path the writer could never open (more than 4095 bytes, as
// stored once trimmed) is refused before any level is made, even where its
// row's note would fit (a name of 125 bytes, 100 of them in the note's
// name); one of 4095 bytes, its note of 4095 too (a name of 124 bytes),
// passes, though no probe file could be made by its full path there.
TEST_F(Probe, OutputPathLongerThanTheSystemAllowsIsRefused)
{
    struct Case {
        const char* name;
        std::size_t nameLength;
        std::string blanks;
        bool passes;
    };
    const Case cases[] = {
        {"4095 bytes", 124, "", true},
        {"4095 bytes stored with blanks around", 124, "  ", true},
        {"4096 bytes", 125, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = FolderOfLength(dir.path() / std::to_string(&c - cases), 3970, false);
        const std::string path = folder + "/" + std::string(c.nameLength - 4, 'n') + ".TXT";
        std::string text = "old";
        EXPECT_EQ(CheckOutputPaths("0704", text, OneCustomerAt(c.blanks + path + c.blanks)), c.passes);
        EXPECT_EQ(text, c.passes ? "" : FailureText("出荷情報", path));
        EXPECT_EQ(fs::exists(folder), c.passes);
        if (c.passes)
            EXPECT_TRUE(fs::is_empty(folder));
    }

    const std::string folder = FolderOfLength(dir.path() / "W", 3970, false);
    const std::string path = folder + "/" + std::string(121, 'n') + ".TXT";
    OutputPathSource warehouse;
    warehouse.warehouseIndFile = [&] { return std::optional<Variant>(path); };
    std::string text;
    EXPECT_FALSE(CheckOutputPaths("倉庫", text, warehouse));
    EXPECT_EQ(text, kNotWritable + "\r\n\r\n情報種名　　：出荷指示情報\r\n出力パス　　：" + path);
    EXPECT_FALSE(fs::exists(folder));
}

// A file name longer than a folder entry may have (255 bytes) is one the
// writer can never make, in any folder: for every kind, and a delivery
// path too (the hand-over's limit keeps 100 bytes of a name), the program
// does not start, and no level is made for the path. One of 255 bytes
// passes. A "\" is part of the name, as the writer opens it: "d\" and 255
// bytes are a name of 257, and no level "d" is made for it.
TEST_F(Probe, OutputPathWhoseFileNameIsLongerThanAFolderEntryIsRefusedAndMakesNoLevel)
{
    struct Case {
        const char* kind;
        const char* kindName;
        const char* name;
        std::string fileName;
        bool passes;
    };
    const std::string longest = std::string(251, 'n') + ".TXT";
    const Case cases[] = {
        {"0704", "出荷情報", "255 bytes", longest, true},
        {"0704", "出荷情報", "256 bytes", "n" + longest, false},
        {"9999", "納品情報", "255 bytes", longest, true},
        {"9999", "納品情報", "256 bytes", "n" + longest, false},
        {"0704", "出荷情報", "\"d\\\" and 255 bytes", "d\\" + longest, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ", a name of " + c.name);
        const std::string folder = root + "/" + std::to_string(&c - cases) + "/OUT";
        const std::string path = folder + "/" + c.fileName;
        std::string text = "old";
        EXPECT_EQ(CheckOutputPaths(c.kind, text, OneCustomerAt(path)), c.passes);
        EXPECT_EQ(text, c.passes ? "" : FailureText(c.kindName, path));
        EXPECT_EQ(fs::exists(folder), c.passes);
        if (c.passes)
            EXPECT_TRUE(fs::is_empty(folder));
    }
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

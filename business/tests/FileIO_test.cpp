#include "bFileIO.h"
#include "TempDatabase.h"
#include "bDAO.h"

#include "MsgBox.h"
#include "OtherProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <thread>

namespace {

// A record of the given length: its number zero-padded to `digits`, then
// the filler character.
std::string Record(long long number, int digits, int length, char filler = 'A')
{
    std::string n = std::to_string(number);
    std::string rec = std::string(static_cast<std::size_t>(digits) - n.size(), '0') + n;
    rec += std::string(static_cast<std::size_t>(length - digits), filler);
    return rec;
}

std::string Lines(std::initializer_list<std::string> records)
{
    std::string out;
    for (const auto& r : records)
        out += r + "\r\n";
    return out;
}

TEST(EiajRecordLength, TableValuesAndVersionCodes)
{
    struct Case { const char* kind; const char* version; int length; };
    const Case cases[] = {
        {"0704", "4", 1438}, {"0704", "3", 1378}, {"0704", "2", 1168}, {"0704", "1", 742},
        {"0704", "5", 0},    {"0704", "0", 0},    {"0704", "2g", 1438}, {"0704", "2G", 1438},
        {"0704", "1d", 742}, {"9990", "1", 450},  {"9990", "2", 1000}, {"9990", "4", 1000},
        {"9990", "5", 2000}, {"999G", "5", 2000}, {"999G", "4", 1000}, {"9999", "3", 1000},
        {"1103", "5", 879},  {"1004", "5", 1327}, {"1004", "4", 0},    {"1004", "1", 0},
        {"0201", "3", 0},    {"0201", "2", 1589}, {"0202", "4", 1157}, {"0303", "1", 0},
        {"0303", "4", 3032}, {"0503", "2F", 4146}, {"0505", "1", 3009}, {"0506", "4", 0},
        {"0506", "3", 4053}, {"1107", "2G", 1839}, {"1108", "1", 0},   {"1109", "4", 871},
        {"0705", "3", 858},  {"0902", "1", 0},    {"0704", "2G'", 2000}, {"0704", "2h", 0},
        {"1103", "2H", 879}, {"0704", "9", 0},    {"0704", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetEiajRecordLength(c.kind, c.version), c.length) << c.kind << " / " << c.version;
}

TEST(ReplaceLineBreaks, ReplacesEachBreakByteAndKeepsWidth)
{
    struct Case { std::string in; std::string replacement; std::string out; };
    const Case cases[] = {
        // 備考 (94 F5 8D 6C), a CR LF inside a remark, then A.
        {"\x94\xF5\x8D\x6C\r\nA", " ", "\x94\xF5\x8D\x6C  A"},
        {"\rX\n", " ", " X "},
        {"a\r\nb", "*", "a**b"},
        // A full-width replacement gives its first byte only (81 96 for ＊).
        {"a\nb", "＊", "a\x81" "b"},
        {"a\nb", "", "a b"},
        // A field cut inside a double-byte character keeps its lead byte.
        {"AB\x94\n", " ", "AB\x94 "},
        {"no breaks", " ", "no breaks"},
    };
    for (const Case& c : cases) {
        const std::string got = ReplaceLineBreaks(c.in, c.replacement);
        EXPECT_EQ(got, c.out);
        EXPECT_EQ(got.size(), c.in.size());
    }
}

class FileIO : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("SHIP.TXT");
};

TEST_F(FileIO, LastSeqNoFollowsTheRecordLengthRule)
{
    // One 1000-byte record numbered 0000000007 whose bytes 551.. read
    // "   00123AB": with length 450 the ten characters from byte 551 are read.
    std::string rec1000 = Record(7, 10, 1000);
    rec1000.replace(550, 10, "   00123AB");
    // A 1168-byte record after a 742-byte one (1914 bytes): read with 1438
    // from byte 1914 - 1438 - 1 = 475, which is inside the first record.
    std::string rec742 = Record(41, 5, 742);
    rec742.replace(474, 5, "00777");

    struct Case { const char* name; std::string bytes; int length; long long seq; };
    const Case cases[] = {
        {"empty", "", 1438, 0},
        {"three 1438 records", Lines({Record(1, 5, 1438), Record(2, 5, 1438), Record(3, 5, 1438)}), 1438, 3},
        {"one 1000 record", Lines({rec1000}), 1000, 7},
        {"450 inside a 1000 record", Lines({rec1000}), 450, 123},
        {"length 0 reads the final CR LF", Lines({Record(9, 5, 742)}), 0, 0},
        {"shorter than a record", "00042ABC\r\n", 742, 42},
        {"one byte longer than a record", Record(5, 5, 743), 742, 5},
        {"leading blanks", Lines({"   12" + std::string(737, 'x')}), 742, 12},
        {"no number", Lines({std::string(742, 'x')}), 742, 0},
        {"other layout before", Lines({rec742, Record(42, 5, 1168)}), 1438, 777},
        {"ten digits of a 2000 record", Lines({Record(1234567890, 10, 2000)}), 2000, 1234567890},
    };
    for (const Case& c : cases) {
        WriteFileBytes(path, c.bytes);
        EXPECT_EQ(GetLastSeqNo(path, c.length), c.seq) << c.name;
    }
    EXPECT_EQ(GetLastSeqNo(dir.file("missing.txt"), 742), 0);
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// The programs wait as long for a file as for the database.
TEST(FileLockWait, IsTheDatabasesBusyWait)
{
    EXPECT_EQ(FileLockWaitMs(), 30000);
}

// A file another program lets go while we wait is had, without a box.
TEST_F(FileIO, HeldFileIsWaitedForUntilTheOtherProgramLetsItGo)
{
    WriteFileBytes(path, Lines({Record(1, 5, 20)}));
    auto other = std::make_unique<FileHeldByOtherProgram>(path);
    ASSERT_TRUE(other->held());
    std::vector<std::string> waitedFor;
    SetFileLockWaitHookForTest([&](const std::string& p) { waitedFor.push_back(p); });
    std::thread lettingGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.reset();
    });

    const auto started = std::chrono::steady_clock::now();
    const AppendResult r = AppendNumberedRecord(path, 20, [](long long seq) {
        return std::optional<std::string>(Record(seq, 5, 20, 'W'));
    }, EdiRecordKind::ShipmentInfo);
    const auto waited = std::chrono::steady_clock::now() - started;
    lettingGo.join();
    SetFileLockWaitHookForTest({});

    EXPECT_EQ(r, AppendResult::Appended);
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_EQ(waitedFor, std::vector<std::string>{path});
    EXPECT_EQ(ReadFileBytes(path), Lines({Record(1, 5, 20), Record(2, 5, 20, 'W')}));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(FileIO, FileHeldPastTheWaitFailsWithTheOpenErrorBox)
{
    WriteFileBytes(path, Lines({Record(1, 5, 742)}));
    FileHeldByOtherProgram other(path);
    ASSERT_TRUE(other.held());
    FileLockWaitForTest shortWait(300);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(OpenFileNo("  " + path + "  ", FileModeAppend, 2, true), 0);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(300)) << "gave up before the wait was over";
    EXPECT_LT(waited, std::chrono::seconds(2)) << "waited past the bound";
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    const MsgBoxRecord& box = MsgBoxService::shown()[0];
    EXPECT_EQ(box.title, "ﾌｧｲﾙｵ-ﾌﾟﾝｴﾗｰ");
    EXPECT_EQ(box.text, "ｴﾗｰｺｰﾄﾞ：70\r\nｴﾗｰ内容：ファイルは他のプログラムで使用中です。\r\nﾌｧｲﾙ名：" + path);
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_TRUE(box.systemModal);

    // Every other kind of opener is refused too, and nothing is changed; a
    // reader that only asks whether it could open now does not wait.
    MsgBoxService::clear();
    EXPECT_EQ(OpenFileNo(path, FileModeOutput, 1, false), 0);
    EXPECT_EQ(OpenFileNo(path, FileModeInput, 0, false), 0);
    EXPECT_EQ(MsgBoxService::shown().size(), 2u);
    EXPECT_FALSE(CanOpenFile(path));

    MsgBoxService::clear();
    bool built = false;
    EXPECT_EQ(AppendNumberedRecord(
                  path, 742, [&](long long) { built = true; return std::optional<std::string>("X"); },
                  EdiRecordKind::ShipmentInfo),
              AppendResult::OpenFailed);
    EXPECT_FALSE(built);
    EXPECT_EQ(MsgBoxService::shown().size(), 1u);

    MsgBoxService::clear();
    EXPECT_EQ(GetLastSeqNo(path, 742), 0);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "エラーが発生しました");
    EXPECT_EQ(MsgBoxService::shown()[0].title, ProgramTitle());
    EXPECT_EQ(MsgBoxService::shown()[0].buttons, MsgButtons::OK);

    EXPECT_EQ(ReadFileBytes(path), Lines({Record(1, 5, 742)}));

    other.let_go();
    EXPECT_TRUE(CanOpenFile(path));
    const int no = OpenFileNo(path, FileModeAppend, 2, true);
    EXPECT_NE(no, 0);
    EXPECT_TRUE(CloseFileNo(no));
    EXPECT_FALSE(CloseFileNo(no));
}

TEST_F(FileIO, OpenersInOneProgramExcludeEachOtherToo)
{
    FileLockWaitForTest shortWait(50);
    const int reader = OpenFileNo(path, FileModeBinary, 2, false);
    ASSERT_NE(reader, 0);
    // An open reader keeps the exclusive hold away, but not another reader.
    EXPECT_EQ(OpenFileNo(path, FileModeAppend, 2, true), 0);
    EXPECT_TRUE(CanOpenFile(path));
    EXPECT_TRUE(CloseFileNo(reader));

    const int writer = OpenFileNo(path, FileModeAppend, 2, true);
    ASSERT_NE(writer, 0);
    EXPECT_FALSE(CanOpenFile(path));
    EXPECT_EQ(OpenFileNo(path, FileModeAppend, 2, true), 0);
    EXPECT_TRUE(CloseFileNo(writer));
    EXPECT_TRUE(CanOpenFile(path));
}

TEST_F(FileIO, OpenModesAndRefusedArguments)
{
    // Output empties the file, but only once it is held.
    WriteFileBytes(path, "OLD\r\n");
    int no = OpenFileNo(path, FileModeOutput, 0, true);
    ASSERT_NE(no, 0);
    EXPECT_TRUE(CloseFileNo(no));
    EXPECT_EQ(ReadFileBytes(path), "");

    // Bad access for binary and random, and an unknown mode: 0 without a box.
    EXPECT_EQ(OpenFileNo(path, FileModeBinary, 3, false), 0);
    EXPECT_EQ(OpenFileNo(path, FileModeRandom, -1, false), 0);
    EXPECT_EQ(OpenFileNo(path, 5, 0, false), 0);
    EXPECT_TRUE(MsgBoxService::shown().empty());

    // Input of a missing file: the box names the error and the file.
    EXPECT_EQ(OpenFileNo(dir.file("none.txt"), FileModeInput, 0, false), 0);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text,
              "ｴﾗｰｺｰﾄﾞ：53\r\nｴﾗｰ内容：ファイルが見つかりません。\r\nﾌｧｲﾙ名：" + dir.file("none.txt"));
    EXPECT_FALSE(CanOpenFile(dir.file("none.txt")));
    EXPECT_FALSE(CanOpenFile(dir.path().string()));
}

TEST_F(FileIO, NumberingContinuesFromTheLastRecordUnderTheHold)
{
    // Missing file: created, first record numbered 1.
    long long given = -1;
    auto build = [&](int length) {
        return [&, length](long long seq) {
            given = seq;
            return std::optional<std::string>(Record(seq, 5, length, 'N'));
        };
    };
    EXPECT_EQ(AppendNumberedRecord(path, 742, build(742), EdiRecordKind::ShipmentInfo), AppendResult::Appended);
    EXPECT_EQ(given, 1);
    EXPECT_EQ(ReadFileBytes(path), "00001" + std::string(737, 'N') + "\r\n");

    // A file whose records were written in older layouts: the number follows
    // the last line whatever its length.
    WriteFileBytes(path, Lines({Record(41, 5, 742), Record(42, 5, 1168)}));
    EXPECT_EQ(AppendNumberedRecord(path, 1438, build(1438), EdiRecordKind::ShipmentInfo), AppendResult::Appended);
    EXPECT_EQ(given, 43);
    EXPECT_EQ(ReadFileBytes(path), Lines({Record(41, 5, 742), Record(42, 5, 1168), Record(43, 5, 1438, 'N')}));

    // A last line longer than the first look at the file's end (8 KB) still
    // gives its own number, not one found inside it.
    WriteFileBytes(path, Lines({Record(50, 5, 742), Record(51, 5, 9000)}));
    EXPECT_EQ(AppendNumberedRecord(path, 1438, build(1438), EdiRecordKind::ShipmentInfo), AppendResult::Appended);
    EXPECT_EQ(given, 52);

    // Ten digits for the delivery lengths.
    const std::string nohin = dir.file("FORM.TXT");
    WriteFileBytes(nohin, Lines({Record(120, 10, 1000)}));
    EXPECT_EQ(AppendNumberedRecord(nohin, 2000, [&](long long seq) {
                  given = seq;
                  return std::optional<std::string>(Record(seq, 10, 2000));
              }, EdiRecordKind::ShipmentInfo),
              AppendResult::Appended);
    EXPECT_EQ(given, 121);

    // A builder that fails leaves the file as it was.
    const std::string before = ReadFileBytes(path);
    EXPECT_EQ(AppendNumberedRecord(path, 1438, [](long long) { return std::optional<std::string>(); },
                                   EdiRecordKind::ShipmentInfo),
              AppendResult::BuildFailed);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_TRUE(MsgBoxService::shown().empty());

    EXPECT_EQ(AppendRecord(path, "PLAIN", EdiRecordKind::ShipmentInfo), AppendResult::Appended);
    EXPECT_EQ(ReadFileBytes(path), before + "PLAIN\r\n");
}

TEST_F(FileIO, WriteThatRunsOutOfRoomLeavesNoTornLine)
{
    const std::string before = Lines({Record(1, 5, 20), Record(2, 5, 20)});
    WriteFileBytes(path, before);
    // A file-size limit 16 bytes past the end: the write of a 22-byte line
    // gets only part of the way.
    const pid_t child = StartChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {60, 60};
        setrlimit(RLIMIT_FSIZE, &lim);
        const AppendResult r = AppendNumberedRecord(path, 20, [](long long seq) {
            return std::optional<std::string>(Record(seq, 5, 20));
        }, EdiRecordKind::ShipmentInfo);
        return r == AppendResult::WriteFailed ? 0 : 1;
    });
    EXPECT_EQ(WaitChild(child), 0);
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(FileIO, TwoProgramsAppendingAtOnceGiveDistinctConsecutiveNumbers)
{
    constexpr int kEach = 300;
    constexpr int kLength = 20;
    auto appender = [&](char who) {
        return [&, who] {
            int done = 0;
            while (done < kEach) {
                const AppendResult r = AppendNumberedRecord(path, kLength, [&](long long seq) {
                    return std::optional<std::string>(Record(seq, 5, kLength, who));
                }, EdiRecordKind::ShipmentInfo);
                if (r == AppendResult::Appended)
                    ++done;
                else if (r != AppendResult::OpenFailed)
                    return 1;
                MsgBoxService::clear();
            }
            return 0;
        };
    };
    const pid_t a = StartChild(appender('A'));
    const pid_t b = StartChild(appender('B'));
    EXPECT_EQ(WaitChild(a), 0);
    EXPECT_EQ(WaitChild(b), 0);

    const std::string bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(2 * kEach * (kLength + 2)));
    int countA = 0, countB = 0;
    for (int i = 0; i < 2 * kEach; ++i) {
        const std::string line = bytes.substr(static_cast<std::size_t>(i) * (kLength + 2), kLength + 2);
        ASSERT_EQ(line.substr(kLength), "\r\n") << "line " << i + 1;
        ASSERT_EQ(line.substr(0, 5), Record(i + 1, 5, 5)) << "line " << i + 1;
        const char who = line[5];
        ASSERT_TRUE(line.substr(5, kLength - 5) == std::string(kLength - 5, who)) << "torn line " << i + 1;
        (who == 'A' ? countA : countB)++;
    }
    EXPECT_EQ(countA, kEach);
    EXPECT_EQ(countB, kEach);
}

// ---- Records of a row's transaction ---------------------------------------

// A row's records need the run registered in a database.
class RowRecords : public FileIO {
protected:
    std::string form = dir.file("FORM.TXT");
    void SetUp() override
    {
        const std::string db = dir.file("QVDB0010.MDB");
        ASSERT_NO_FATAL_FAILURE(CreateTempDatabase(db, ";PWD=Row-Records"));
        ASSERT_TRUE(DBOpen(db, false, ";PWD=Row-Records"));
        ASSERT_TRUE(RegisterRowRun());
    }
    void TearDown() override
    {
        KeepRowRecords();
        FinishRowRecordsOfRun();
        DBClose();
    }

    static std::optional<std::string> Numbered(long long seq, char filler)
    {
        return Record(seq, 5, 20, filler);
    }
    AppendResult AppendNumbered(const std::string& file, char filler)
    {
        return AppendNumberedRecord(file, 20, [filler](long long seq) { return Numbered(seq, filler); },
                                    EdiRecordKind::ShipmentInfo);
    }
};

TEST_F(RowRecords, ARolledBackRowLeavesEveryFileAsItFoundIt)
{
    const std::string before = Lines({Record(1, 5, 20), Record(2, 5, 20)});
    WriteFileBytes(path, before);

    BeginRowRecords();
    ASSERT_EQ(AppendNumbered(path, 'A'), AppendResult::Appended);
    ASSERT_EQ(AppendRecord(form, "0000000123FORM", EdiRecordKind::OrderForm), AppendResult::Appended);
    ASSERT_EQ(AppendNumbered(path, 'B'), AppendResult::Appended);
    ASSERT_EQ(NotedRowRecords().size(), 3u);
    EXPECT_EQ(NotedRowRecords()[1].offset, 0);
    EXPECT_EQ(NotedRowRecords()[2].offset, 66);
    EXPECT_EQ(NotedRowRecords()[2].bytes, Record(4, 5, 20, 'B') + "\r\n");
    EXPECT_TRUE(TakeBackRowRecords().empty());

    // The file that was there is cut back to what it held; the one the row
    // created is gone again; the next record takes the number again.
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(form));
    EXPECT_TRUE(NotedRowRecords().empty());
    ASSERT_EQ(AppendNumbered(path, 'C'), AppendResult::Appended);
    EXPECT_EQ(ReadFileBytes(path), before + Lines({Record(3, 5, 20, 'C')}));

    // A committed row keeps its records; outside a row nothing is noted.
    BeginRowRecords();
    ASSERT_EQ(AppendNumbered(path, 'D'), AppendResult::Appended);
    KeepRowRecords();
    ASSERT_EQ(AppendNumbered(path, 'E'), AppendResult::Appended);
    EXPECT_TRUE(NotedRowRecords().empty());
    EXPECT_TRUE(TakeBackRowRecords().empty());
    EXPECT_EQ(ReadFileBytes(path),
              before + Lines({Record(3, 5, 20, 'C'), Record(4, 5, 20, 'D'), Record(5, 5, 20, 'E')}));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A record that is no longer its file's last record as written stays, and
// is returned to be named; the row's records in other files go all the same.
TEST_F(RowRecords, ARecordThatIsNoLongerTheLastOneStays)
{
    const std::string before = Lines({Record(7, 5, 20)});
    const std::string mine = Record(8, 5, 20, 'M') + "\r\n";
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        std::string after;   // the file once the rollback is done
    };
    // Only a program outside the locking scheme can do either while the row
    // holds the file.
    const Case cases[] = {
        {"its bytes were changed", [&] { WriteFileBytes(path, before + Record(8, 5, 20, 'X') + "\r\n"); },
         before + Record(8, 5, 20, 'X') + "\r\n"},
        {"a hand-over moved it and a new file holds the same bytes",
         [&] {
             std::filesystem::remove(path);
             WriteFileBytes(path, before + mine);
         },
         before + mine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path, before);
        std::filesystem::remove(form);
        BeginRowRecords();
        ASSERT_EQ(AppendRecord(form, "0000000123FORM", EdiRecordKind::OrderForm), AppendResult::Appended);
        ASSERT_EQ(AppendNumbered(path, 'M'), AppendResult::Appended);
        c.meanwhile();
        const std::vector<NotedRecord> kept = TakeBackRowRecords();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].path, path);
        EXPECT_EQ(kept[0].offset, 22);
        EXPECT_EQ(NotedRecordNumber(kept[0]), "8");
        EXPECT_EQ(ReadFileBytes(path), c.after);
        EXPECT_FALSE(std::filesystem::exists(form));
    }

    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A full disk at the first write to a file the row's open made, be it the
// write of the row's note or of its record: the take-back removes the
// file, so no customer's transfer finds an empty file. So does an append
// outside a row that made the file. A file that was there before, or one
// another program put under the name meanwhile, stays. A file-size limit
// of 0 stands for the full disk: every write that would grow a file is
// refused, as a full disk refuses it.
TEST_F(RowRecords, AFileTheOpenMadeAndNothingWentIntoGoesAgain)
{
    struct Case {
        const char* what;
        bool inRow;
        bool noteGoesIn;   // the disk is full only from the record's write on
        bool wasThere;     // an empty file under the name before the append
        bool replaced;     // another program's new file under the name before the take-back
        bool stays;
    };
    const Case cases[] = {
        {"the row's note refused", true, false, false, false, false},
        {"the row's record refused", true, true, false, false, false},
        {"outside a row", false, false, false, false, false},
        {"a file that was there", true, false, true, false, true},
        {"another program's file under the name meanwhile", true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(form);
        if (c.wasThere)
            WriteFileBytes(form, "");
        const pid_t child = StartChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            const auto diskFull = [] {
                struct rlimit lim {};
                getrlimit(RLIMIT_FSIZE, &lim);
                lim.rlim_cur = 0;
                setrlimit(RLIMIT_FSIZE, &lim);
            };
            if (c.inRow)
                BeginRowRecords();
            if (c.noteGoesIn)
                SetRowStepHookForTest([&](RowStep step) {
                    if (step == RowStep::NoteWritten)
                        diskFull();
                });
            else
                diskFull();
            if (AppendRecord(form, "0000000123FORM", EdiRecordKind::OrderForm) != AppendResult::WriteFailed)
                return 1;
            if (c.replaced) {
                std::filesystem::remove(form);
                WriteFileBytes(form, "");
            }
            return c.inRow && !TakeBackRowRecords().empty() ? 2 : 0;
        });
        EXPECT_EQ(WaitChild(child), 0);
        EXPECT_EQ(std::filesystem::exists(form), c.stays);
        EXPECT_EQ(ReadFileBytes(form), "");
    }
}

// The row holds every file it appended to until its end: another program
// can neither append after its records nor take them away (a hand-over)
// meanwhile. It waits, and once the row's records are taken back it
// appends where they were, with the number the row's record had.
TEST_F(RowRecords, ARowHoldsItsFilesUntilItsRecordsAreKeptOrTakenBack)
{
    const std::string before = Lines({Record(7, 5, 20)});
    WriteFileBytes(path, before);
    BeginRowRecords();
    ASSERT_EQ(AppendNumbered(path, 'M'), AppendResult::Appended);
    ASSERT_EQ(AppendRecord(form, "0000000123FORM", EdiRecordKind::OrderForm), AppendResult::Appended);
    // The row's second record in the same file goes through its own hold.
    ASSERT_EQ(AppendNumbered(path, 'N'), AppendResult::Appended);

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = StartChild([&] {
        KeepRowRecords();   // the forked copy of the row's holds is not this program's
        // Both files are taken while the row is open...
        const bool taken = OpenLockedDescriptor(path, O_RDWR, true) < 0 && errno == EWOULDBLOCK
                           && OpenLockedDescriptor(form, O_RDWR, true) < 0 && errno == EWOULDBLOCK;
        const char c = taken ? '1' : '0';
        if (write(ready[1], &c, 1) != 1)
            return 3;
        // ...so this append waits for the row's end.
        return taken && AppendNumbered(path, 'O') == AppendResult::Appended ? 0 : 1;
    });
    close(ready[1]);
    char c = '0';
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_EQ(c, '1') << "a file of the open row could be had";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));   // the other program is waiting now

    EXPECT_TRUE(TakeBackRowRecords().empty());
    EXPECT_EQ(WaitChild(other), 0);
    EXPECT_EQ(ReadFileBytes(path), before + Lines({Record(8, 5, 20, 'O')}));
    EXPECT_FALSE(std::filesystem::exists(form));

    // A kept row lets its files go too.
    BeginRowRecords();
    ASSERT_EQ(AppendRecord(form, "0000000124FORM", EdiRecordKind::OrderForm), AppendResult::Appended);
    KeepRowRecords();
    const int fd = OpenLockedDescriptor(form, O_RDWR, true);
    EXPECT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(ReadFileBytes(form), "0000000124FORM\r\n");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

} // namespace

namespace {

// What another program does to the file between our open() and our lock.
int racesLeft = 0;
std::string raceRenamedTo;

void DeleteOnce(const std::string& path)
{
    if (racesLeft > 0 && racesLeft--)
        unlink(path.c_str());
}

void ReplaceOnce(const std::string& path)
{
    if (racesLeft > 0 && racesLeft--) {
        rename(path.c_str(), raceRenamedTo.c_str());
        WriteFileBytes(path, "00007NEW\r\n");
    }
}

class OpenRace : public FileIO {
protected:
    void TearDown() override { SetFileOpenRaceHookForTest(nullptr); }
};

TEST_F(OpenRace, FileDeletedBeforeTheLockIsOpenedAgain)
{
    // A hand-over deletes the file just after a writer opened it: the record
    // must land in the file now at the path, not in the deleted one.
    WriteFileBytes(path, "00005OLD\r\n");
    racesLeft = 1;
    SetFileOpenRaceHookForTest(DeleteOnce);
    long long given = 0;
    EXPECT_EQ(AppendNumberedRecord(path, 3, [&](long long seq) {
                  given = seq;
                  return std::optional<std::string>(Record(seq, 5, 8, 'X'));
              }, EdiRecordKind::ShipmentInfo),
              AppendResult::Appended);
    EXPECT_EQ(racesLeft, 0);
    EXPECT_EQ(given, 1);
    EXPECT_EQ(ReadFileBytes(path), "00001XXX\r\n");
}

TEST_F(OpenRace, FileReplacedBeforeTheLockIsOpenedAgain)
{
    WriteFileBytes(path, "00005OLD\r\n");
    raceRenamedTo = dir.file("moved.txt");
    racesLeft = 1;
    SetFileOpenRaceHookForTest(ReplaceOnce);
    EXPECT_EQ(AppendNumberedRecord(path, 3, [&](long long seq) {
                  return std::optional<std::string>(Record(seq, 5, 8, 'X'));
              }, EdiRecordKind::ShipmentInfo),
              AppendResult::Appended);
    EXPECT_EQ(ReadFileBytes(path), "00007NEW\r\n00008XXX\r\n");
    EXPECT_EQ(ReadFileBytes(raceRenamedTo), "00005OLD\r\n");
}

} // namespace

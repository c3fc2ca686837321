// What another desk does with the records of a row whose program died
// before the row ended: a program appends a record inside a row and is
// killed there, the test changes the scene as a crash or another program
// might have, and the next exclusive open decides.
#include "bFileIO.h"

#include "MsgBox.h"
#include "OtherProgram.h"
#include "TempDatabase.h"
#include "bDAO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <signal.h>

namespace fs = std::filesystem;

namespace {

const std::string kConnect = ";PWD=Row-Notes-Test";
const std::string kOld = std::string(40, 'O');   // a committed record already in the file
const std::string kRow = std::string(40, 'R');   // the dying row's record
const std::string kNew = std::string(40, 'N');   // the next desk's record

class RowNotes : public TempDatabase {
protected:
    std::string file = dir.file("SHP.TXT");

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateAndOpen(kConnect, false));
        WriteFileBytes(file, kOld + "\r\n");
        MsgBoxService::clear();
    }
    void TearDown() override
    {
        SetRowStepHookForTest({});
        MsgBoxService::clear();
        TempDatabase::TearDown();
    }

    // A program of its own appends kRow inside a row and is killed right
    // after; with `commit` it commits the row first and is killed before
    // it lets the file go.
    void RowKilled(bool commit)
    {
        DBClose();
        const pid_t child = StartChild([&] {
            if (!DBOpen(path, false, kConnect) || !DBBeginTrans())
                return 3;
            SetRowStepHookForTest([commit](RowStep step) {
                if (step == (commit ? RowStep::Committed : RowStep::RecordWritten))
                    raise(SIGKILL);
            });
            BeginRowRecords();
            if (AppendRecord(file, kRow, EdiRecordKind::ShipmentInfo) != AppendResult::Appended)
                return 4;
            if (commit && PrepareRowCommit() && DBCommitTrans())
                KeepRowRecords();
            return 5;
        });
        ASSERT_EQ(WaitChild(child), -100 - SIGKILL);
        ASSERT_TRUE(DBOpen(path, false, kConnect));
        ASSERT_EQ(NotesLeft().size(), 1u);
    }

    std::vector<std::string> NotesLeft() const
    {
        std::vector<std::string> notes;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(".qvrow.SHP.TXT.", 0) == 0)
                notes.push_back(e.path().string());
        return notes;
    }

    AppendResult AppendNew() { return AppendRecord(file, kNew, EdiRecordKind::ShipmentInfo); }
};

// What the dying row left, changed as the case says, and what the file
// holds after the next desk's append.
TEST_F(RowNotes, ARecordWithoutItsCommittedRowIsTakenBackAsFarAsItIsTheRows)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> change;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"as the kill left it", [](const std::string&) {}, kOld + "\r\n" + kNew + "\r\n"},
        {"cut short by a power failure",
         [](const std::string& f) { fs::resize_file(f, kOld.size() + 2 + 17); },
         kOld + "\r\n" + kNew + "\r\n"},
        {"replaced by bytes that are not the row's",
         [](const std::string& f) { WriteFileBytes(f, kOld + "\r\n" + std::string(40, 'X') + "\r\n"); },
         kOld + "\r\n" + std::string(40, 'X') + "\r\n" + kNew + "\r\n"},
        {"the file taken away and another made in its place",
         [](const std::string& f) {
             fs::remove(f);
             WriteFileBytes(f, std::string(50, 'Z') + "\r\n");
         },
         std::string(50, 'Z') + "\r\n" + kNew + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(file, kOld + "\r\n");
        ASSERT_NO_FATAL_FAILURE(RowKilled(false));
        c.change(file);
        EXPECT_EQ(AppendNew(), AppendResult::Appended);
        EXPECT_EQ(ReadFileBytes(file), c.after);
        EXPECT_TRUE(NotesLeft().empty());
        EXPECT_TRUE(MsgBoxService::shown().empty());
    }
}

TEST_F(RowNotes, ARecordOfACommittedRowStays)
{
    ASSERT_NO_FATAL_FAILURE(RowKilled(true));
    EXPECT_EQ(AppendNew(), AppendResult::Appended);
    EXPECT_EQ(ReadFileBytes(file), kOld + "\r\n" + kRow + "\r\n" + kNew + "\r\n");
    EXPECT_TRUE(NotesLeft().empty());
}

// Without the database the row's fate cannot be known: the file is left as
// it is, the note stays, and the box names both; once the database can be
// asked again, the next append takes the record back first.
TEST_F(RowNotes, ANoteThatCannotBeResolvedStopsTheOpenAndIsNamed)
{
    ASSERT_NO_FATAL_FAILURE(RowKilled(false));
    const std::string note = NotesLeft().front();
    DBClose();
    EXPECT_EQ(AppendNew(), AppendResult::OpenFailed);
    EXPECT_EQ(ReadFileBytes(file), kOld + "\r\n" + kRow + "\r\n");
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    const std::string& text = MsgBoxService::shown()[0].text;
    EXPECT_NE(text.find("ﾌｧｲﾙ名：" + file), std::string::npos) << text;
    EXPECT_NE(text.find("処理中ﾒﾓ：" + note), std::string::npos) << text;
    EXPECT_NE(text.find("データベースに問い合わせできません"), std::string::npos) << text;
    EXPECT_EQ(NotesLeft(), std::vector<std::string>{note});

    ASSERT_TRUE(DBOpen(path, false, kConnect));
    EXPECT_EQ(AppendNew(), AppendResult::Appended);
    EXPECT_EQ(ReadFileBytes(file), kOld + "\r\n" + kNew + "\r\n");
}

// Another desk that is still running keeps its note (its row committed and
// it has not ended its run): an append meanwhile leaves the note and the
// records alone.
TEST_F(RowNotes, TheNoteOfARunningProgramIsLeftAlone)
{
    DBClose();
    int committed[2], finish[2];
    ASSERT_EQ(pipe(committed), 0);
    ASSERT_EQ(pipe(finish), 0);
    const pid_t child = StartChild([&] {
        if (!DBOpen(path, false, kConnect) || !DBBeginTrans())
            return 3;
        BeginRowRecords();
        if (AppendRecord(file, kRow, EdiRecordKind::ShipmentInfo) != AppendResult::Appended || !PrepareRowCommit()
            || !DBCommitTrans())
            return 4;
        KeepRowRecords();
        const char c = 'c';
        if (write(committed[1], &c, 1) != 1)
            return 5;
        char f;
        if (read(finish[0], &f, 1) != 1)
            return 6;
        FinishRowRecordsOfRun();
        return 0;
    });
    char c;
    ASSERT_EQ(read(committed[0], &c, 1), 1);
    ASSERT_TRUE(DBOpen(path, false, kConnect));
    EXPECT_EQ(NotesLeft().size(), 1u);
    EXPECT_EQ(AppendNew(), AppendResult::Appended);
    EXPECT_EQ(NotesLeft().size(), 1u);
    const char f = 'f';
    ASSERT_EQ(write(finish[1], &f, 1), 1);
    EXPECT_EQ(WaitChild(child), 0);
    for (int fd : {committed[0], committed[1], finish[0], finish[1]})
        close(fd);
    EXPECT_EQ(ReadFileBytes(file), kOld + "\r\n" + kRow + "\r\n" + kNew + "\r\n");
    EXPECT_TRUE(NotesLeft().empty());
    // The run's end took its mark with its notes.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM EdiRowMarks"), "0");
}

} // namespace

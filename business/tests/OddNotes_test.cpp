// Notes that are not what they seem: a note of a file under another name
// (a hard link, a renamed file), a note that cannot be deleted, notes of a
// missing file whose name begins like another's, a FIFO under a note's
// name. None of them may cut a committed record, keep a dead row's record
// or stop a desk.
#include "bFileIO.h"
#include "bRowNotes.h"

#include "MsgBox.h"
#include "OtherProgram.h"
#include "SecondUser.h"
#include "TempDatabase.h"
#include "TempDir.h"
#include "bDAO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

const std::string kConnect = ";PWD=Odd-Notes-Test";

class OddNotes : public TempDatabase {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateAndOpen(kConnect, false));
        MsgBoxService::clear();
    }
    void TearDown() override
    {
        SetRowStepHookForTest({});
        MsgBoxService::clear();
        TempDatabase::TearDown();
    }

    // A desk appends `record` to `file` inside a row and is killed there.
    void RowKilled(const std::string& file, const std::string& record)
    {
        DBClose();
        const pid_t child = StartChild([&] {
            if (!DBOpen(path, false, kConnect) || !RegisterRowRun() || !DBBeginTrans())
                return 3;
            SetRowStepHookForTest([](RowStep step) {
                if (step == RowStep::RecordWritten)
                    raise(SIGKILL);
            });
            BeginRowRecords();
            AppendRecord(file, record, EdiRecordKind::ShipmentInfo);
            return 5;
        });
        ASSERT_EQ(WaitChild(child), -100 - SIGKILL);
        ASSERT_TRUE(DBOpen(path, false, kConnect));
    }
};

// Two customers' files whose names share their first 100 bytes; one of
// them is missing (its customer's transfer took it, say). The start-up
// pass forgets the notes of the missing one: it must not take the other
// file's dead-row note with it.
TEST_F(OddNotes, ForgettingTheNotesOfAMissingFileLeavesAnotherFilesNotes)
{
    const std::string common(100, 'S');
    const std::string live = dir.file(common + "_1.TXT");
    const std::string missing = dir.file(common + "_2.TXT");
    const std::string committed = std::string(40, 'O') + "\r\n";
    WriteFileBytes(live, committed);
    ASSERT_NO_FATAL_FAILURE(RowKilled(live, std::string(40, 'R')));
    ASSERT_EQ(ReadFileBytes(live), committed + std::string(40, 'R') + "\r\n");
    // What TakeBackRecordsOfDeadRows does for a file the settings name
    // that is not there.
    ASSERT_TRUE(rownotes::HasOtherNotes(missing));
    ASSERT_EQ(OpenLockedDescriptor(missing, O_RDWR, true), -1);
    ASSERT_EQ(errno, ENOENT);
    rownotes::ForgetNotesOfMissingFile(missing);

    EXPECT_EQ(AppendRecord(live, std::string(40, 'N'), EdiRecordKind::ShipmentInfo), AppendResult::Appended);
    EXPECT_EQ(ReadFileBytes(live), committed + std::string(40, 'N') + "\r\n")
        << "the dead row's record stayed in the file, its database row never committed";
}

// A FIFO planted under a note's name beside a customer's missing file: the
// start-up pass must not hang.
TEST_F(OddNotes, APlantedFifoNoteDoesNotHangTheStartUpPass)
{
    const std::string missing = dir.file("SHP.TXT");
    const std::string fifo = dir.file(".qvrow.SHP.TXT.0123456789abcdef");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    const pid_t child = StartChild([&] {
        rownotes::ForgetNotesOfMissingFile(missing);
        return 0;
    });
    EXPECT_EQ(WaitChildAtMost(child, 3), 0);
}

// The same FIFO beside an existing file, made by another user and not
// writable by the desk: every exclusive opener of the file hangs holding it.
TEST_F(OddNotes, APlantedFifoNoteDoesNotHangAnOpener)
{
    const std::string file = dir.file("SHP.TXT");
    WriteFileBytes(file, std::string(40, 'O') + "\r\n");
    const std::string fifo = dir.file(".qvrow.SHP.TXT.0123456789abcdef");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0444), 0);
    chmod(dir.path().c_str(), 0777);
    chmod(file.c_str(), 0666);
    const pid_t child = StartChild([&] {
        // A desk user, not the one who planted it.
        if (getuid() == 0 && !BecomeSecondUser())
            return 9;
        const int fd = OpenLockedDescriptor(file, O_RDWR, true);
        return fd >= 0 ? 0 : 1;
    });
    const std::optional<int> status = WaitChildAtMost(child, 3);
    ASSERT_TRUE(status.has_value()) << "an exclusive open of SHP.TXT hangs";
    EXPECT_NE(*status, 9);
}

// A run's row appended to D and committed; D then went to another name, S
// (moved by a program outside the scheme; a file system that gives a new
// file the inode of a deleted one does the same to the inode); a later row
// of the same run appends to S and the program is killed there. The next
// opener of S must find the dead row's note.
TEST_F(OddNotes, ANoteOfAFileUnderANewNameStillFindsTheDeadRow)
{
    const std::string d = dir.file("N1.TXT");
    const std::string s = dir.file("SHP.TXT");
    DBClose();
    const pid_t child = StartChild([&] {
        if (!DBOpen(path, false, kConnect))
            return 3;
        if (!CommitRowOfOneRecord(d, std::string(40, 'D'), EdiRecordKind::Delivery))
            return 4;
        fs::rename(d, s);
        if (!DBBeginTrans())
            return 6;
        SetRowStepHookForTest([&](RowStep step) {
            if (step == RowStep::RecordWritten)
                raise(SIGKILL);
        });
        BeginRowRecords();
        AppendRecord(s, std::string(40, 'R'), EdiRecordKind::ShipmentInfo);
        return 5;
    });
    ASSERT_EQ(WaitChild(child), -100 - SIGKILL);
    ASSERT_TRUE(DBOpen(path, false, kConnect));
    EXPECT_EQ(AppendRecord(s, std::string(40, 'N'), EdiRecordKind::ShipmentInfo), AppendResult::Appended);
    EXPECT_EQ(ReadFileBytes(s), std::string(40, 'D') + "\r\n" + std::string(40, 'N') + "\r\n");
}

// Two customers' settings name one file under two names (a hard link here;
// a case-blind share gives the same with "SHP.TXT" and "shp.txt"). A desk
// dies inside a row appending under one name; another desk appends and
// commits under the other; the next opener under the first name judges
// the dead row's note.
TEST_F(OddNotes, ACommittedRecordAppendedUnderAnotherNameIsNeverCut)
{
    const std::string one = dir.file("SHP.TXT");
    const std::string other = dir.file("SHP2.TXT");
    WriteFileBytes(one, std::string(40, 'O') + "\r\n");
    ASSERT_EQ(link(one.c_str(), other.c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(RowKilled(one, std::string(40, 'R')));
    // Another desk's row, committed.
    ASSERT_TRUE(CommitRowOfOneRecord(other, std::string(40, 'Q')));
    FinishRowRecordsOfRun();
    const std::string afterCommit = ReadFileBytes(one);
    EXPECT_EQ(AppendRecord(one, std::string(40, 'N'), EdiRecordKind::ShipmentInfo), AppendResult::Appended);
    EXPECT_NE(ReadFileBytes(one).find(std::string(40, 'Q')), std::string::npos)
        << "before: " << afterCommit << "\nafter: " << ReadFileBytes(one);
}

// A shared output folder with the sticky bit (as shared writable folders
// often are): a desk may append to a file of the group but neither delete
// nor write another user's note. A desk dies inside a row; another desk
// (another user) takes the dead row's record out but cannot retire the
// note, which would judge the next records by the dead row (the clerk
// entering the same line again gives the very same record): the open is
// refused with the note's box until the note's own user, or whoever helps,
// deals with it; nothing committed is ever cut.
TEST_F(OddNotes, ADeadNoteThatCannotBeRetiredStopsTheOpensAndNothingCommittedIsCut)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs to act as two users";
    const std::string shared = dir.file("shared");
    fs::create_directories(shared);
    const std::string file = shared + "/SHP.TXT";
    const std::string rec(40, 'R');
    WriteFileBytes(file, std::string(40, 'O') + "\r\n");
    ASSERT_NO_FATAL_FAILURE(RowKilled(file, rec));   // as root: its note is root's
    chmod(shared.c_str(), 01777);
    chmod(file.c_str(), 0666);
    chmod(dir.path().c_str(), 0777);
    chmod(path.c_str(), 0666);
    DBClose();
    const int r = WaitChild(StartChild([&] {
        if (!BecomeSecondUser())
            return 9;
        if (!DBOpen(path, false, kConnect))
            return 3;
        if (!CommitRowOfOneRecord(file, rec))
            return 4;
        FinishRowRecordsOfRun();
        return AppendRecord(file, std::string(40, 'N'), EdiRecordKind::ShipmentInfo) == AppendResult::Appended ? 0 : 5;
    }));
    ASSERT_TRUE(DBOpen(path, false, kConnect));
    EXPECT_EQ(r, 4) << "the other user's row appended";
    EXPECT_EQ(ReadFileBytes(file), std::string(40, 'O') + "\r\n");
    // The note's own user retires it; then every desk appends again.
    EXPECT_EQ(AppendRecord(file, rec, EdiRecordKind::ShipmentInfo), AppendResult::Appended);
    EXPECT_EQ(ReadFileBytes(file), std::string(40, 'O') + "\r\n" + rec + "\r\n");
}

} // namespace

// What another desk does with the records of a row whose program died
// before the row ended: a program appends a record inside a row and is
// killed there, the test changes the scene as a crash or another program
// might have, and the next exclusive open decides; and every state a power
// cut could leave while the next desk takes such a record back.
#include "bFileIO.h"

#include "EveryCrashState.h"
#include "MsgBox.h"
#include "OtherProgram.h"
#include "TempDatabase.h"
#include "bDAO.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <filesystem>
#include <iostream>
#include <map>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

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
    // it lets the file go; at NoteWritten it is killed with its note on the
    // disk and its record not yet written. `before` runs here once that
    // program has started and before its row begins: a run this program
    // begins there is this program's own, not shared with the dying one.
    void RowKilled(bool commit, RowStep at = RowStep::RecordWritten, const std::function<void()>& before = {})
    {
        DBClose();
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        const pid_t child = StartChild([&] {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 1)
                return 2;
            if (!DBOpen(path, false, kConnect) || !RegisterRowRun() || !DBBeginTrans())
                return 3;
            SetRowStepHookForTest([commit, at](RowStep step) {
                if (step == (commit ? RowStep::Committed : at))
                    raise(SIGKILL);
            });
            BeginRowRecords();
            if (AppendRecord(file, kRow, EdiRecordKind::ShipmentInfo) != AppendResult::Appended)
                return 4;
            if (commit && PrepareRowCommit() && DBCommitTrans())
                KeepRowRecords();
            return 5;
        });
        close(go[0]);
        const bool opened = DBOpen(path, false, kConnect);
        if (opened && before)
            before();
        const std::size_t notes = NotesLeft().size();
        const char c = 'g';
        const bool told = write(go[1], &c, 1) == 1;
        close(go[1]);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(told);
        ASSERT_EQ(WaitChild(child), -100 - SIGKILL);
        ASSERT_EQ(NotesLeft().size(), notes + 1);
    }

    std::vector<std::string> NotesLeft() const
    {
        std::vector<std::string> notes;
        for (const auto& e : fs::directory_iterator(FolderOfPath(file)))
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
        if (!DBOpen(path, false, kConnect))
            return 3;
        if (!CommitRowOfOneRecord(file, kRow))
            return 4;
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
    // The run's end took its registration with its notes.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM EdiRowMarks"), "0");
}

// A dead row's note is judged by the very next exclusive open of its file,
// also by a desk that let the file go just before the note was made. So a
// committed record that happens to have the bytes the dead row would have
// written (the same line shipped again) is never taken for the dead row's.
TEST_F(RowNotes, ADeadNoteIsJudgedBeforeAnythingIsAppendedAfterIt)
{
    EXPECT_EQ(AppendNew(), AppendResult::Appended);   // this desk had the file last
    ASSERT_NO_FATAL_FAILURE(RowKilled(false, RowStep::NoteWritten));
    ASSERT_EQ(ReadFileBytes(file), kOld + "\r\n" + kNew + "\r\n");
    EXPECT_EQ(AppendRecord(file, kRow, EdiRecordKind::ShipmentInfo), AppendResult::Appended);
    EXPECT_TRUE(NotesLeft().empty());

    // Any later desk finds nothing to take back.
    const pid_t later = StartChild([&] {
        DBClose();
        if (!DBOpen(path, false, kConnect))
            return 3;
        return AppendRecord(file, std::string(40, 'L'), EdiRecordKind::ShipmentInfo) == AppendResult::Appended ? 0 : 4;
    });
    EXPECT_EQ(WaitChild(later), 0);
    EXPECT_EQ(ReadFileBytes(file), kOld + "\r\n" + kNew + "\r\n" + kRow + "\r\n" + std::string(40, 'L') + "\r\n");
}

namespace {

// A note as a program writes one, for the run given, signed with `secret`
// (a note someone made up, or one of another installation).
std::string NoteText(const std::string& runId, long long row, unsigned long long inode, long long offset,
                     bool created, const std::string& fileName, const std::string& first, const std::string& secret)
{
    const std::string body = "qvrow 2\nrun " + runId + "\nrow " + std::to_string(row) + "\nfile "
                             + std::to_string(inode) + " " + std::to_string(offset) + " " + (created ? "1" : "0")
                             + "\nname " + fileName + "\nfirst " + std::to_string(first.size()) + "\n" + first;
    const std::string mac = QMessageAuthenticationCode::hash(QByteArray::fromStdString(body),
                                                             QByteArray::fromStdString(secret),
                                                             QCryptographicHash::Sha256)
                                .toHex()
                                .toStdString();
    return body + "\ncheck " + mac + "\n";
}

} // namespace

// A note only ever cuts records when the database vouches for it: its run
// registered there, its signature made with that run's secret, its row not
// committed. A note of a run the database does not know is left in place
// and stops the open with one box; a note with a wrong signature describes
// nothing of the run's and goes. Either way the committed records stay.
TEST_F(RowNotes, ANoteTheDatabaseCannotVouchForNeverCutsARecord)
{
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    const std::string committed = kOld + "\r\n";
    // A registered run with no committed row: its notes would be trusted.
    CreateSchemaTable("EdiRowMarks");
    ASSERT_TRUE(DBExecuteNative("INSERT INTO EdiRowMarks (RunId, Secret, RowNo) VALUES (?1, ?2, 0)",
                                {std::string(32, 'a'), std::string(64, '1')}));
    struct Case {
        const char* what;
        std::string runId;
        std::string secret;
        bool lastDigitChanged;   // of the signature
        bool stopsTheOpen;
    };
    const Case cases[] = {
        {"a run made up", std::string(32, 'b'), std::string(64, '1'), false, true},
        {"a registered run, signed without its secret", std::string(32, 'a'), std::string(64, '2'), false, false},
        {"a registered run, its signature but for the last digit", std::string(32, 'a'), std::string(64, '1'), true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(file, committed);
        MsgBoxService::clear();
        // Where the committed record begins, as if the file had been empty
        // and the row had made it.
        const std::string note = dir.file(".qvrow.SHP.TXT.0123456789abcdef");
        std::string text = NoteText(c.runId, 1, st.st_ino, 0, true, "SHP.TXT", committed, c.secret);
        if (c.lastDigitChanged) {
            char& digit = text[text.size() - 2];
            digit = digit == '0' ? '1' : '0';
        }
        WriteFileBytes(note, text);
        const AppendResult r = AppendNew();
        EXPECT_EQ(ReadFileBytes(file), c.stopsTheOpen ? committed : committed + kNew + "\r\n");
        if (c.stopsTheOpen) {
            EXPECT_EQ(r, AppendResult::OpenFailed);
            ASSERT_EQ(MsgBoxService::shown().size(), 1u);
            const std::string& text = MsgBoxService::shown()[0].text;
            EXPECT_NE(text.find("処理中ﾒﾓ：" + note), std::string::npos) << text;
            EXPECT_NE(text.find("データベースに記録のない処理の処理中ﾒﾓです"), std::string::npos) << text;
            EXPECT_EQ(NotesLeft(), std::vector<std::string>{note});
            std::filesystem::remove(note);
        } else {
            EXPECT_EQ(r, AppendResult::Appended);
            EXPECT_TRUE(MsgBoxService::shown().empty());
            EXPECT_TRUE(NotesLeft().empty());
        }
    }
}

// A killed program's locks are let go one after the other, its file's
// possibly before its note's: a desk that finds the file free and the note
// of an open row still locked waits a moment for it, and judges it then;
// still locked after that, the note stops the open. Never is a record
// appended after the dead row's.
TEST_F(RowNotes, ANoteOfAnOpenRowStillLockedIsWaitedForNeverAppendedAfter)
{
    struct Case {
        const char* what;
        int lockedMs;
        std::string after;
    };
    const Case cases[] = {
        {"let go a moment later", 300, kOld + "\r\n" + kNew + "\r\n"},
        {"held on", 4000, kOld + "\r\n" + kRow + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(file, kOld + "\r\n");
        MsgBoxService::clear();
        ASSERT_NO_FATAL_FAILURE(RowKilled(false));
        const std::string note = NotesLeft().front();
        int locked[2];
        ASSERT_EQ(pipe(locked), 0);
        const pid_t holder = StartChild([&] {
            const int fd = open(note.c_str(), O_RDONLY | O_CLOEXEC);
            char ok = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? '1' : '0';
            if (write(locked[1], &ok, 1) != 1)
                return 1;
            usleep(static_cast<useconds_t>(c.lockedMs) * 1000);
            return 0;
        });
        char ok = '0';
        ASSERT_EQ(read(locked[0], &ok, 1), 1);
        ASSERT_EQ(ok, '1');
        const bool appended = AppendNew() == AppendResult::Appended;
        EXPECT_EQ(WaitChild(holder), 0);
        for (int fd : locked)
            close(fd);
        EXPECT_EQ(appended, c.lockedMs < 1000);
        EXPECT_EQ(ReadFileBytes(file), c.after);
        EXPECT_EQ(MsgBoxService::shown().size(), appended ? 0u : 1u);
        for (const std::string& n : NotesLeft())
            std::filesystem::remove(n);
    }
}

// A database whose table of runs was made before the runs had a secret:
// the next run gets the column and its rows go on as ever.
TEST_F(RowNotes, ATableOfRunsFromBeforeTheSecretsGetsItsColumn)
{
    ASSERT_TRUE(DBExecuteNative("CREATE TABLE EdiRowMarks (RunId TEXT NOT NULL PRIMARY KEY, RowNo INTEGER NOT NULL) "
                                "WITHOUT ROWID"));
    ASSERT_TRUE(DBExecuteNative("INSERT INTO EdiRowMarks VALUES ('" + std::string(32, 'e') + "', 3)"));
    ASSERT_NO_FATAL_FAILURE(RowKilled(true));
    EXPECT_EQ(AppendNew(), AppendResult::Appended);
    EXPECT_EQ(ReadFileBytes(file), kOld + "\r\n" + kRow + "\r\n" + kNew + "\r\n");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

// A desk that opens another installation's database never acts on the
// notes of this one's runs.
TEST_F(RowNotes, ANoteOfAnotherInstallationsRunIsNeverActedOn)
{
    ASSERT_NO_FATAL_FAILURE(RowKilled(false));
    const std::string other = dir.file("OTHER.MDB");
    ASSERT_NO_FATAL_FAILURE(CreateTempDatabase(other, kConnect));
    DBClose();
    ASSERT_TRUE(DBOpen(other, false, kConnect));
    EXPECT_EQ(AppendNew(), AppendResult::OpenFailed);
    EXPECT_EQ(ReadFileBytes(file), kOld + "\r\n" + kRow + "\r\n");
    EXPECT_EQ(NotesLeft().size(), 1u);
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);

    // Its own database takes the record back.
    DBClose();
    ASSERT_TRUE(DBOpen(path, false, kConnect));
    EXPECT_EQ(AppendNew(), AppendResult::Appended);
    EXPECT_EQ(ReadFileBytes(file), kOld + "\r\n" + kNew + "\r\n");
}

// ---- every state a power cut could leave ---------------------------------------

// The same scene in a folder of its own, traced (EveryCrashState.h): the
// database lists the file as a customer's, so that the next program's
// start looks at it, and each row of this program writes its number there
// as a run's row writes its change.
class RowNotesInEveryState : public RowNotes {
protected:
    RowNotesInEveryState() { file = dir.file("edi/SHP.TXT"); }

    void SetUp() override
    {
        fs::create_directories(FolderOfPath(file));
        ASSERT_NO_FATAL_FAILURE(RowNotes::SetUp());
        CreateSchemaTable("QVMT0040");
        CreateSchemaTable("QVMT0070");
        ASSERT_TRUE(DBExecuteNative("INSERT INTO QVMT0040 (CustCD, ShpInfPath) VALUES ('C1', ?1)", {file}));
        ASSERT_TRUE(DBExecuteNative("CREATE TABLE Shipped (RowNo INTEGER)"));
    }
    void TearDown() override
    {
        FinishRowRecordsOfRun();
        RowNotes::TearDown();
    }

    // Row `number` of this program's run: `record` appended to the file,
    // the number written, committed.
    bool CommitRow(int number, const std::string& record)
    {
        return CommitRowOfOneRecord(file, record, EdiRecordKind::ShipmentInfo,
                                    "INSERT INTO Shipped VALUES (" + std::to_string(number) + ")");
    }
    static bool Shipped(int number)
    {
        const auto row = DBNativeRowQuietly("SELECT COUNT(*) FROM Shipped WHERE RowNo = ?1", {std::to_string(number)});
        return row && !row->empty() && (*row)[0].toDouble() == 1;
    }

    int CheckEveryCrashState(const std::function<void()>& run, const RowSplit& split,
                             const std::function<std::vector<bool>()>& committed,
                             const std::map<std::string, std::string>& committedPart = {})
    {
        const int states = ::CheckEveryCrashState(path, kConnect, FolderOfPath(file), {file}, run, split, committed,
                                                  committedPart);
        EXPECT_TRUE(DBOpen(path, false, kConnect));
        return states;
    }
};

// The next desk takes a dead row's record back and its own row appends a
// record of the same bytes in the same place (the same line shipped again
// takes the same number), and commits. In no state a power cut could leave
// may the dead row's record stay, nor its note come back and cut the
// committed record. The desk had the file before the dead row and goes on
// with its note of it, so nothing of its own syncs the folder after the
// dead note went.
TEST_F(RowNotesInEveryState, ADeadRowsNoteNeverComesBackToCutALikeRecordCommittedAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(RowKilled(false, RowStep::RecordWritten, [&] { ASSERT_TRUE(CommitRow(1, kNew)); }));
    const std::string committed = kOld + "\r\n" + kNew + "\r\n";
    ASSERT_EQ(ReadFileBytes(file), committed + kRow + "\r\n");
    const int states = CheckEveryCrashState(
        [&] {
            EXPECT_TRUE(CommitRow(2, kRow));
            FinishRowRecordsOfRun();
        },
        [](const std::string&, const std::string& appended) { return std::vector<std::string>{appended}; },
        [] { return std::vector<bool>{Shipped(2)}; }, {{file, committed}});
    std::cout << "a dead row taken back, a like record committed after it: " << states << " crash states checked\n";
    RecordProperty("crash_states", states);
}

} // namespace

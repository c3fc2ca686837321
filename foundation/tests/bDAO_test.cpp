// The access layer: failure values, error boxes, transactions, the text
// helpers and the version check.
#include "DbFixture.h"
#include "ProgramEnd.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The exact text of DBCheckVersion's box; \r breaks the lines, and a doubled \r leaves a blank
// line between the two sentences.
const std::string kOldVersionText =
    "データベースが以前のバージョンのため\r処理を続行できません。\r\r"
    "データコンバートで最新のバージョンにするか、\rデータベースを復元するかをして下さい。";

// Every test starts with QVSP0012 holding r1..r3 with V = 1..3. K compares without case, which the
// lowercase lookups below rely on.
class Layer : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        ASSERT_TRUE(DBExecute("CREATE TABLE QVSP0012 (K TEXT COLLATE NOCASE, V INTEGER)"));
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(DBExecute("Insert Into QVSP0012 Values ('r" + std::to_string(i) + "', " + std::to_string(i) + ")"));
        // Cleared so that any boxes from setup are not counted in the tests.
        MsgBoxService::clear();
    }
};

TEST_F(Layer, ErrorBoxShowsNumberDescriptionSourceAndFillsClipboard)
{
    ClipboardSetText("before");
    // A failed statement shows its box at once and returns false.
    EXPECT_FALSE(DBExecute("Update NoSuchTable Set X = 1"));
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    const MsgBoxRecord& box = MsgBoxService::shown()[0];
    EXPECT_EQ(box.title, "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ");
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_TRUE(box.systemModal);
    // The number, engine text and source come from the queued error, and the source is shown by
    // name.
    EXPECT_EQ(box.text, "ｴﾗｰｺｰﾄﾞ：1\r\nｴﾗｰ内容：no such table: NoSuchTable\r\nｴﾗｰｿｰｽ ：SQLCipher");
    // Only the engine's description goes to the clipboard, not the whole box text.
    EXPECT_EQ(ClipboardText(), "no such table: NoSuchTable");
    EXPECT_TRUE(DbErrors().empty());   // reported, then forgotten
}

// Only another program's lock is told as another desk at work: a table
// locked inside this connection is a fault of its own.
TEST_F(Layer, OnlyABusyDatabaseIsToldAsAnotherDesk)
{
    struct Case {
        long number;
        bool anotherDesk;
    };
    // 5 and 517 are expected to be told as another desk's lock; 6 and 262 are not.
    for (const Case c : {Case{5, true}, Case{517, true}, Case{6, false}, Case{262, false}}) {
        MsgBoxService::clear();
        DbAddError(c.number, "engine text", kDbSourceSqlite);
        // One queued error gives exactly one box, and DbClearErrors empties the queue before the
        // next case.
        ShowDBError();
        DbClearErrors();
        ASSERT_EQ(MsgBoxService::shown().size(), 1u);
        EXPECT_EQ(MsgBoxService::shown()[0].text.find("他の端末") != std::string::npos, c.anotherDesk) << c.number;
    }
}

TEST_F(Layer, OneBoxPerErrorAndClipboardKeepsTheLast)
{
    // The two errors are queued without being shown, each with a different source.
    DbAddError(11, "first", kDbSourceSqlite);
    DbAddError(12, "second", kDbSourceEngine);
    // Boxes come in the order the errors were queued. Each box overwrites the clipboard, so only
    // the second text stays there.
    ShowDBError();
    ASSERT_EQ(MsgBoxService::shown().size(), 2u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, "ｴﾗｰｺｰﾄﾞ：11\r\nｴﾗｰ内容：first\r\nｴﾗｰｿｰｽ ：SQLCipher");
    EXPECT_EQ(MsgBoxService::shown()[1].text, "ｴﾗｰｺｰﾄﾞ：12\r\nｴﾗｰ内容：second\r\nｴﾗｰｿｰｽ ：DbEngine");
    EXPECT_EQ(ClipboardText(), "second");
    DbClearErrors();
}

TEST_F(Layer, RecordsetMovesAndCounts)
{
    RecordsetPtr rs = DBOpenRecordset("Select * From QVSP0012 Order By V", false);
    ASSERT_TRUE(rs);
    EXPECT_TRUE(RsMoveNext(rs));
    // Counting leaves the cursor on the first row, not on the second row it was on after
    // RsMoveNext.
    EXPECT_EQ(RsRecordCount(rs), 3);
    EXPECT_EQ(rs->Field("V").toInt64(), 1);   // back on the first row
    EXPECT_TRUE(RsMoveLast(rs));
    // Field names are looked up without regard to case.
    EXPECT_EQ(rs->Field("k").toString(), "r3");
    EXPECT_TRUE(RsMoveNext(rs));
    EXPECT_TRUE(RsEOF(rs));
    // At EOF a field reads as Null instead of failing.
    EXPECT_TRUE(rs->Field("K").isNull());
    EXPECT_TRUE(MsgBoxService::shown().empty());

    EXPECT_FALSE(RsMoveNext(rs));             // past the end: an error of its own
    EXPECT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_TRUE(DBLastFailed());
    // RsRecordCount gives 0 at EOF however many rows the result has, and RsMoveFirst still returns
    // to row one afterwards.
    EXPECT_EQ(RsRecordCount(rs), 0);          // at EOF counts as empty
    EXPECT_TRUE(RsMoveFirst(rs));
    EXPECT_EQ(rs->Field("V").toInt64(), 1);
    EXPECT_TRUE(RsClose(rs));
    // RsClose also resets the pointer.
    EXPECT_FALSE(rs);
}

TEST_F(Layer, EmptyAndAbsentRecordsets)
{
    // The second argument of DBOpenRecordset does not change how an empty result comes back.
    RecordsetPtr empty = DBOpenRecordset("Select * From QVSP0012 Where K = 'none'", true);
    ASSERT_TRUE(empty);                        // an empty result is present...
    EXPECT_TRUE(RsEOF(empty));                 // ...and at EOF at once
    EXPECT_FALSE(DBLastFailed());
    EXPECT_EQ(RsRecordCount(empty), 0);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_FALSE(RsMoveFirst(empty));
    // Moving in an empty recordset is an error with a box, unlike just opening it.
    EXPECT_EQ(MsgBoxService::shown().size(), 1u);

    MsgBoxService::clear();
    RecordsetPtr absent;
    EXPECT_TRUE(RsEOF(absent));
    EXPECT_TRUE(RsClose(absent));
    EXPECT_TRUE(MsgBoxService::shown().empty());
    // -1 tells an absent recordset apart from an empty one, whose count is 0.
    EXPECT_EQ(RsRecordCount(absent), -1);
    EXPECT_FALSE(RsMoveNext(absent));
    EXPECT_FALSE(RsMoveFirst(absent));
    EXPECT_FALSE(RsMoveLast(absent));
    // Each of the three moves shows a box, which with the one before makes 4.
    EXPECT_EQ(MsgBoxService::shown().size(), 4u);
}

TEST_F(Layer, ErrorInsideTransactionIsNotNoRow)
{
    ASSERT_TRUE(DBBeginTrans());
    EXPECT_FALSE(DBTransactionFailed());
    ASSERT_TRUE(DBExecute("Update QVSP0012 Set V = 100 Where K = 'r1'"));

    // A query with no rows is no failure, so the transaction stays good.
    RecordsetPtr none = DBOpenRecordset("Select * From QVSP0012 Where K = 'zz'", false);
    ASSERT_TRUE(none);
    EXPECT_TRUE(RsEOF(none));
    EXPECT_FALSE(DBLastFailed());
    EXPECT_FALSE(DBTransactionFailed());

    RecordsetPtr broken = DBOpenRecordset("Select * From QVSP9999 Where K = 'r1'", false);
    EXPECT_FALSE(broken);
    EXPECT_TRUE(RsEOF(broken));                 // read loops still end
    EXPECT_TRUE(DBLastFailed());                // but the caller can tell
    // The failure marks the whole transaction, so a caller can roll back even after a later
    // statement succeeds.
    EXPECT_TRUE(DBTransactionFailed());
    ASSERT_TRUE(DBExecute("Update QVSP0012 Set V = 5 Where K = 'r2'"));
    // DBLastFailed only reports the most recent statement.
    EXPECT_FALSE(DBLastFailed());
    EXPECT_TRUE(DBTransactionFailed());         // sticky until the transaction ends

    Variant v;
    EXPECT_FALSE(DBScalar("Select V From Missing", v));
    // Rolling back clears the transaction mark and undoes the update of r1.
    EXPECT_TRUE(DBRollback());
    EXPECT_FALSE(DBTransactionFailed());
    EXPECT_EQ(Scalar("Select V From QVSP0012 Where K = 'r1'"), "1");
}

// A write that names the state it expects finds no row when another
// program changed that row first: the caller is told, without a database
// box, and the transaction can no longer be committed by mistake.
TEST_F(Layer, StatementWithExpectedRowCount)
{
    ASSERT_TRUE(DBBeginTrans());
    // Done needs the affected row count to equal the expected count exactly.
    EXPECT_EQ(DBExecuteExpect("Update QVSP0012 Set V = 10 Where K = 'r1' And V = 1", 1), DBRowsResult::Done);
    EXPECT_FALSE(DBLastFailed());
    EXPECT_FALSE(DBTransactionFailed());
    // Same values written again still count as the rows the WHERE found.
    EXPECT_EQ(DBExecuteExpect("Update QVSP0012 Set V = V Where V Between 2 And 3", 2), DBRowsResult::Done);

    // r1 now holds 10, so the WHERE finds no row: the result is Stale, with no box shown and the
    // failure not counted as busy.
    EXPECT_EQ(DBExecuteExpect("Update QVSP0012 Set V = 20 Where K = 'r1' And V = 1", 1), DBRowsResult::Stale);
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_TRUE(DBLastFailed());
    EXPECT_FALSE(DBLastFailedBusy());
    EXPECT_TRUE(DBTransactionFailed());        // sticky until the transaction ends
    // Three rows against the one expected is Stale as well, so a count in either direction counts.
    EXPECT_EQ(DBExecuteExpect("Update QVSP0012 Set V = 0", 1), DBRowsResult::Stale);   // more rows than expected
    ASSERT_TRUE(DBRollback());
    EXPECT_FALSE(DBTransactionFailed());
    EXPECT_EQ(Column("Select V From QVSP0012 Order By K"), (std::vector<std::string>{"1", "2", "3"}));

    // Failed is kept for an engine error, which shows its box like DBExecute.
    EXPECT_EQ(DBExecuteExpect("Update NoSuchTable Set X = 1", 1), DBRowsResult::Failed);
    EXPECT_EQ(MsgBoxService::shown().size(), 1u);   // the engine's error, as DBExecute shows it
    // Run outside any transaction, a matching count commits at once.
    EXPECT_EQ(DBExecuteExpect("Delete * From QVSP0012 Where K = 'r3'", 1), DBRowsResult::Done);
    EXPECT_EQ(CountRows("QVSP0012"), 2);
}

TEST_F(Layer, RollbackUndoesEveryStatementSinceBegin)
{
    ASSERT_TRUE(DBBeginTrans());
    ASSERT_TRUE(DBExecute("Insert Into QVSP0012 Values ('r4', 4)"));
    ASSERT_TRUE(DBExecute("Update QVSP0012 Set V = V * 10"));
    ASSERT_TRUE(DBExecute("Delete * From QVSP0012 Where K = 'r1'"));
    ASSERT_TRUE(DBExecute("CREATE TABLE Extra (A TEXT)"));
    // Inside the transaction r1 is gone and the others are tenfold: 20 + 30 + 40 = 90.
    EXPECT_EQ(Scalar("Select Sum(V) From QVSP0012"), "90");   // seen inside the transaction
    ASSERT_TRUE(DBRollback());
    // The rollback also drops the table created inside the transaction.
    EXPECT_EQ(Column("Select K & '=' & V From QVSP0012 Order By K"),
              (std::vector<std::string>{"r1=1", "r2=2", "r3=3"}));
    EXPECT_FALSE(DBTableExists("Extra"));

    ASSERT_TRUE(DBBeginTrans());
    ASSERT_TRUE(DBExecute("Delete * From QVSP0012 Where K = 'r1'"));
    ASSERT_TRUE(DBCommitTrans());
    EXPECT_EQ(Scalar("Select Count(*) From QVSP0012"), "2");
    EXPECT_TRUE(MsgBoxService::shown().empty());

    // After the commit no transaction is open, so this fails with the engine's box.
    EXPECT_FALSE(DBCommitTrans());              // nothing to commit: the engine's error
    EXPECT_EQ(MsgBoxService::shown().size(), 1u);
}

// A disk that fills up inside a transaction: the engine ends the
// transaction itself. Nothing is held any more then, so the clerk answers
// the boxes that follow, and a request to end (a logout) ends the program
// at the next of them.
TEST_F(Layer, ATransactionTheEngineEndedHoldsNothingAfterIt)
{
    const auto pages = DBNativeRowQuietly("PRAGMA page_count");
    ASSERT_TRUE(pages && !pages->empty());
    // The page limit is set to the current page count, so any growth of the file fails as a full
    // disk.
    ASSERT_TRUE(DBExecuteNative("PRAGMA max_page_count = " + (*pages)[0].toString()));
    ASSERT_TRUE(DBBeginTrans());
    // A held section lasts while a transaction is open.
    EXPECT_TRUE(InHeldSection());
    EXPECT_FALSE(DBExecute("Insert Into QVSP0012 Values ('" + std::string(50000, 'x') + "', 9)"));
    EXPECT_FALSE(DBInTransaction());
    // When the failing insert ends the transaction, the held section ends with it.
    EXPECT_FALSE(InHeldSection());
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);   // the full disk, told at once
    EXPECT_NE(MsgBoxService::shown()[0].text.find("full"), std::string::npos) << MsgBoxService::shown()[0].text;

    MsgBoxService::setNextAnswer(MsgAnswer::No);
    // With nothing held, the next box is answered as usual.
    EXPECT_EQ(MsgBox("よろしいですか", MsgButtons::YesNo, MsgIcon::Question, "test"), MsgAnswer::No);
    EXPECT_EQ(MsgBoxService::shown().size(), 2u);

    ASSERT_TRUE(DBBeginTrans());
    // A second transaction is ended by the engine the same way before the fork.
    EXPECT_FALSE(DBExecute("Insert Into QVSP0012 Values ('" + std::string(50000, 'x') + "', 9)"));
    const pid_t child = fork();
    // The end request and its box run in a child, so the test process survives the program's end.
    if (child == 0) {
        RequestEndForTest(SIGTERM);
        MsgBox("よろしいですか", MsgButtons::YesNo, MsgIcon::Question, "test");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child has to die by SIGTERM at the box. A normal exit, status 0, would mean the end
    // request was ignored.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// A statement with more values than the engine binds (999 or 32766, as it
// was built) runs as written.
TEST_F(Layer, AStatementWithMoreValuesThanTheEngineBindsRunsAsWritten)
{
    std::string in;
    // 33000 literal values are more than either bind limit.
    for (int i = 1; i <= 33000; ++i)
        in += (i > 1 ? ", " : "") + std::to_string(i);
    Variant count;
    ASSERT_TRUE(DBScalar("Select Count(*) From QVSP0012 Where V In (" + in + ")", count));
    // Only 1, 2 and 3 exist among the listed values.
    EXPECT_EQ(count.toString(), "3");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(Layer, ExistsAsksDeletesAsSelects)
{
    struct Case { const char* sql; bool expected; };
    // A Delete, with or without `*`, is answered by whether rows match its WHERE. Names and the
    // NOCASE column ignore case here.
    const Case cases[] = {
        {"Delete * From QVSP0012 Where K = 'r2'", true},
        {"Delete * From QVSP0012 Where K = 'r9'", false},
        {"delete * from qvsp0012 where k = 'R2'", true},
        {"DELETE * FROM QVSP0012", true},
        {"Delete From QVSP0012 Where V = 3", true},
        {"Select * From QVSP0012 Where V > 2", true},
        {"Select * From QVSP0012 Where V > 3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DBExists(c.sql), c.expected) << c.sql;
    // DBExists never deletes, even for the Delete cases.
    EXPECT_EQ(Scalar("Select Count(*) From QVSP0012"), "3");   // nothing deleted
    EXPECT_TRUE(MsgBoxService::shown().empty());
    EXPECT_FALSE(DBExists("Select * From Missing"));
    // An engine error is no silent false: it shows its box.
    EXPECT_EQ(MsgBoxService::shown().size(), 1u);
}

TEST_F(Layer, TableExistsIsSilent)
{
    EXPECT_TRUE(DBTableExists("QVSP0012"));
    EXPECT_TRUE(DBTableExists("qvsp0012"));
    EXPECT_FALSE(DBTableExists("QVMJ0010"));
    EXPECT_TRUE(MsgBoxService::shown().empty());
    ASSERT_TRUE(DBClose());
    // With the database closed, the answer is false with no box.
    EXPECT_FALSE(DBTableExists("QVSP0012"));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(Layer, CheckVersion)
{
    struct Case { const char* value; bool ok; };
    // Each value is compared as a number against 8: 12.0 passes and 7.9 fails, and text that does
    // not read as a number fails too.
    const Case cases[] = {{"8", true}, {"9", true}, {"12.0", true}, {"7", false}, {"7.9", false}, {"abc", false}, {"", false}};
    for (const auto& c : cases) {
        MsgBoxService::clear();
        ASSERT_TRUE(DBSetProperty("AccessVersion", c.value));
        EXPECT_EQ(DBCheckVersion(), c.ok) << c.value;
        if (c.ok) {
            EXPECT_TRUE(MsgBoxService::shown().empty());
        } else {
            ASSERT_EQ(MsgBoxService::shown().size(), 1u) << c.value;
            const auto& box = MsgBoxService::shown()[0];
            EXPECT_EQ(box.title, "初期設定エラー");
            EXPECT_EQ(box.text, kOldVersionText);
            EXPECT_EQ(box.icon, MsgIcon::Information);
            EXPECT_EQ(box.buttons, MsgButtons::OK);
        }
    }
    // A database without the property is treated like an old one.
    ASSERT_TRUE(DBExecute("Delete * From _Properties"));
    MsgBoxService::clear();
    EXPECT_FALSE(DBCheckVersion());
    ASSERT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(MsgBoxService::shown()[0].text, kOldVersionText);
}

TEST_F(Layer, OpenCloseLifecycle)
{
    EXPECT_TRUE(DBIsOpen());
    EXPECT_TRUE(DBClose());
    EXPECT_FALSE(DBIsOpen());
    // Closing twice is no error.
    EXPECT_TRUE(DBClose());                     // nothing open: still fine
    EXPECT_FALSE(DBExecute("Delete * From QVSP0012"));
    EXPECT_FALSE(DBOpenRecordset("Select * From QVSP0012", true));
    // Both calls on a closed database fail with a box each.
    EXPECT_EQ(MsgBoxService::shown().size(), 2u);

    // The second argument true opens the database read-only, so the Delete below fails and the
    // count stays 3.
    ASSERT_TRUE(DBOpen(path, true, kTestConnect));
    EXPECT_EQ(Scalar("Select Count(*) From QVSP0012"), "3");
    MsgBoxService::clear();
    EXPECT_FALSE(DBExecute("Delete * From QVSP0012"));   // read-only
    EXPECT_EQ(MsgBoxService::shown().size(), 1u);
    EXPECT_EQ(Scalar("Select Count(*) From QVSP0012"), "3");
}

TEST_F(Layer, ScalarTellsNoRowFromNull)
{
    ASSERT_TRUE(DBExecute("Insert Into QVSP0012 Values ('n', Null)"));
    Variant v = 5;
    bool found = true;
    // found tells "no row" from "a Null value": both set v to Null, overwriting the 5.
    ASSERT_TRUE(DBScalar("Select V From QVSP0012 Where K = 'none'", v, &found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(v.isNull());
    ASSERT_TRUE(DBScalar("Select V From QVSP0012 Where K = 'n'", v, &found));
    EXPECT_TRUE(found);
    EXPECT_TRUE(v.isNull());
}

TEST(SqlText, Quote)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"It's", "It''s"}, {"O'Neil", "O''Neil"}, {"''", "''''"}, {"   ", ""}, {"", ""},
        {"ab  ", "ab"}, {"  ab", "  ab"}, {"a' ", "a''"}, {"全角　", "全角　"}, {"a|b", "a|b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlQuote(c.in), c.out) << c.in;
}

TEST(SqlText, LikeEscape)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"a[b]c", "a[[]b[]]c"}, {"1#2*3?", "1[#]2[*]3[?]"}, {"[]", "[[][]]"}, {"plain", "plain"},
        {"", ""}, {"%_", "%_"}, {"][", "[]][[]"},
        // A text holding the old placeholder words keeps them as typed.
        {"WildKakko括弧左", "WildKakko括弧左"}, {"x[WildKakko括弧右", "x[[]WildKakko括弧右"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlLikeEscape(c.in), c.out) << c.in;
}

TEST(SqlText, SingleAndDoubleByte)
{
    struct Case { const char* in; bool doubleByte; };
    const Case cases[] = {
        {"", false}, {"abc123", false}, {"ｼｭｯｶ", false}, {"ｱA1", false},
        {"出荷", true}, {"a漢", true}, {"ａ", true}, {"é", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasDoubleByte(c.in), c.doubleByte) << c.in;
        EXPECT_EQ(IsSingleByte(c.in), !c.doubleByte) << c.in;
    }
}

} // namespace

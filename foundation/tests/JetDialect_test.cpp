// The statement dialect on a real encrypted database: what is stored and
// found is exactly what the statement meant.
#include "DbFixture.h"
#include "JetSql.h"

#include <algorithm>

namespace {

// Every test gets table T with key K, text N and real Q. The helpers insert rows through quoted
// literals and select keys by a typed prefix.
class Dialect : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // K is declared without NOCASE on purpose: the statements themselves
        // must compare texts without regard to case.
        ASSERT_TRUE(DBExecute("CREATE TABLE T (K TEXT PRIMARY KEY, N TEXT, Q REAL)"));
        // Cleared so that tests can check that their own statements showed no message box.
        MsgBoxService::clear();
    }
    void insert(const std::string& k, const std::string& n = "", double q = 0)
    {
        // std::to_string prints six decimals, so q = 2 goes in as 2.000000 and the engine must
        // read it back as the number 2.
        ASSERT_TRUE(DBExecute("Insert Into T Values ('" + SqlQuote(k) + "', '" + SqlQuote(n) + "', "
                              + std::to_string(q) + ")"))
            << k;
    }
    std::vector<std::string> keysLike(const std::string& prefix)
    {
        // The prefix is quoted first, its Jet wildcard characters are then escaped, and a trailing
        // * makes the match a prefix match. The cases in LikePrefixesMatchOnlyWhatWasTyped show
        // that each special character then matches only itself.
        auto v = Column("Select K From T Where K Like '" + SqlLikeEscape(SqlQuote(prefix)) + "*' Order By K");
        return v;
    }
};

TEST_F(Dialect, LiteralsAreStoredAndFoundExactly)
{
    const std::vector<std::string> values = {
        "O'Neil", "''", "a|b", "|", "a&b", " & x", "x*y", "[z]", "[", "]", "50%", "a_b", "\"dq\"",
        "semi;colon", "Chr(124)", "Mid(x, 1)", "Select TOP 5 x", "Delete * From T", "-- c", "/* c */",
        "a\\b", "It's a|b&c*d?e#f[g]h%i_j", "出荷 ｼｭｯｶ", "trail"};
    for (const auto& v : values) {
        insert(v, v);
        Variant got;
        bool found = false;
        ASSERT_TRUE(DBScalar("Select N From T Where K = '" + SqlQuote(v) + "';", got, &found)) << v;
        EXPECT_TRUE(found) << v;
        EXPECT_EQ(got.toString(), v);
    }
    // A count equal to the number inserted shows that no value was split into extra statements or
    // lost.
    EXPECT_EQ(Scalar("Select Count(*) From T"), std::to_string(values.size()));
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(Dialect, UpdateWithPipeAndJoinedTexts)
{
    insert("k1");
    ASSERT_TRUE(DBExecute("Update T Set N = 'a|b' Where K = 'k1'"));
    EXPECT_EQ(Scalar("Select N From T Where K = 'k1'"), "a|b");
    // The old engine's own form of the same value.
    ASSERT_TRUE(DBExecute("Update T Set N = 'p' & Chr(124) & 'q' Where K = 'k1'"));
    EXPECT_EQ(Scalar("Select N From T Where K = 'k1'"), "p|q");
    // A double-quoted text is a literal here, not a column name, and the table-qualified names T.N
    // and T.K are accepted in Set and Where.
    ASSERT_TRUE(DBExecute("Update T Set T.N = \"dq|'s\" Where T.K = \"k1\""));
    EXPECT_EQ(Scalar("Select N From T Where K = 'k1'"), "dq|'s");
}

TEST_F(Dialect, AmpersandJoinsTextsWithNullAsEmpty)
{
    // One row: K 'a', N Null, Q 2. The cases below evaluate against it, so Q * 2 & '-' & Q / 4
    // gives 4 and 0.5 printed without trailing zeros.
    ASSERT_TRUE(DBExecute("Insert Into T Values ('a', Null, 2)"));
    struct Case { const char* expr; const char* expected; };
    const Case cases[] = {
        {"K & N", "a"},                      // Null joins as ""
        {"N & N", ""},
        {"'x' & Null & 'y'", "xy"},
        {"K & '|' & K", "a|a"},
        {"1 + 2 & 3", "33"},                 // + binds tighter than &
        {"Q * 2 & '-' & Q / 4", "4-0.5"},
        {"'(' & Mid('abcdef', 2, 3) & ')'", "(bcd)"},
        {"Nz(N, 'none') & '!'", "none!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scalar(std::string("Select ") + c.expr + " As [J] From T"), c.expected) << c.expr;
    // & binds tighter than a comparison.
    EXPECT_TRUE(DBExists("Select * From T Where K & 'b' = 'a' & 'b'"));
    EXPECT_FALSE(DBExists("Select * From T Where K & 'b' = 'a' & 'c'"));
}

TEST_F(Dialect, TextFunctions)
{
    // One row with K 'abcdef' and N '  pad  ', so the padding shows which side each trim function
    // removes.
    ASSERT_TRUE(DBExecute("Insert Into T Values ('abcdef', '  pad  ', 0)"));
    struct Case { const char* expr; const char* expected; };
    const Case cases[] = {
        {"Chr(65)", "A"},          {"Mid(K, 2)", "bcdef"},    {"Mid(K, 2, 3)", "bcd"},
        {"Len(K)", "6"},           {"Left(K, 2)", "ab"},      {"Right(K, 2)", "ef"},
        {"Right(K, 0)", ""},       {"UCase(K)", "ABCDEF"},    {"LCase('AbC')", "abc"},
        {"Trim(N)", "pad"},        {"LTrim(N)", "pad  "},     {"RTrim(N)", "  pad"},
        {"Nz(Null)", ""},          {"IIf(Len(K) > 3, 'long', 'short')", "long"},
        {"Mid$(K, 3, 1)", "c"},    {"Trim$(N)", "pad"},       {"IsNull(Null)", "1"},
        {"IsNull(K)", "0"},        {"Val('12.5kg') + 1", "13.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scalar(std::string("Select ") + c.expr + " From T"), c.expected) << c.expr;
    // Mid(K, 3, 2) gives "cd" and Mid(K, 1, 1) gives "a", joined as "cda".
    ASSERT_TRUE(DBExecute("Update T Set N = Mid(K, 3, 2) & Mid(K, 1, 1)"));
    EXPECT_EQ(Scalar("Select N From T"), "cda");
}

TEST_F(Dialect, LikePrefixesMatchOnlyWhatWasTyped)
{
    // Each special character has near misses among the keys. For example, "axb" must not match the
    // prefix "a%b", as an unescaped SQLite % would allow.
    for (const char* k : {"a%b1", "a%bc", "axb", "axbc", "a_b", "aXb", "[x]1", "[x]", "x", "a*c", "abc",
                          "a?c", "a#1", "a1", "O'Neil", "a|b", "a&b", "]z"})
        insert(k);
    struct Case { const char* prefix; std::vector<std::string> expected; };
    const Case cases[] = {
        {"a%b", {"a%b1", "a%bc"}},
        {"a_", {"a_b"}},
        {"[x]", {"[x]", "[x]1"}},
        {"[", {"[x]", "[x]1"}},
        {"]", {"]z"}},
        {"a*", {"a*c"}},
        {"a?", {"a?c"}},
        {"a#", {"a#1"}},
        {"O'", {"O'Neil"}},
        {"a|", {"a|b"}},
        {"a&", {"a&b"}},
        {"AX", {"axb", "axbc", "aXb"}},   // without regard to case
        {"", {"[x]", "[x]1", "]z", "a#1", "a%b1", "a%bc", "a&b", "a*c", "a1", "a?c", "a_b", "abc", "axb",
              "axbc", "aXb", "a|b", "O'Neil", "x"}},
    };
    for (const auto& c : cases) {
        auto got = keysLike(c.prefix);
        auto want = c.expected;
        // Both sides are sorted before comparing, since the expected lists are not in the order
        // Order By K returns.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << "prefix " << c.prefix;
    }
    // The plain wildcards keep their meaning.
    auto q = Column("Select K From T Where K Like 'a?c' Order By K");
    // Unescaped, ? still matches any one character, so a*c, a?c and abc all match.
    EXPECT_EQ(q, (std::vector<std::string>{"a*c", "a?c", "abc"}));
    // A pattern joined at run time.
    q = Column("Select K From T Where K Like 'a' & Chr(37) & '*' Order By K");
    EXPECT_EQ(q, (std::vector<std::string>{"a%b1", "a%bc"}));
    // [_] stands for a literal underscore; the only key of the form a_... is excluded by the Not
    // Like, so nothing is left.
    q = Column("Select K From T Where K Not Like '*[_]*' And K Like 'a[_]*' Order By K");
    EXPECT_TRUE(q.empty());
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(Dialect, TextComparedWithoutRegardToCase)
{
    for (const char* k : {"b", "A", "c", "a2", "B1"})
        insert(k, std::string("n-") + k);
    EXPECT_EQ(Scalar("Select N From T Where K = 'a'"), "n-A");
    EXPECT_EQ(Scalar("Select N From T Where 'C' = K"), "n-c");
    // Ordering ignores case, so A sorts before a2 and b before B1, although K has no NOCASE.
    EXPECT_EQ(Column("Select K From T Order By K"), (std::vector<std::string>{"A", "a2", "b", "B1", "c"}));
    EXPECT_EQ(Column("Select K From T Order By K Desc"), (std::vector<std::string>{"c", "B1", "b", "a2", "A"}));
    // N is "n-" plus the key, so descending N gives the same order as descending K.
    EXPECT_EQ(Column("Select K, N From T Order By N Desc, K"), (std::vector<std::string>{"c", "B1", "b", "a2", "A"}));
    EXPECT_EQ(Column("Select K From T Where K In ('A', 'b') Order By K"), (std::vector<std::string>{"A", "b"}));

    // Field names are looked up without regard to case, and a missing field yields a null value
    // instead of failing.
    RecordsetPtr rs = DBOpenRecordset("Select K As ShpDenNo, N From T Where K = 'A'", true);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Field("SHPDENNO").toString(), "A");
    EXPECT_EQ(rs->Field("shpdenno").toString(), "A");
    EXPECT_EQ((*rs)["n"].toString(), "n-A");
    EXPECT_TRUE(rs->HasField("ShpDenNo"));
    EXPECT_FALSE(rs->HasField("Missing"));
    EXPECT_TRUE(rs->Field("Missing").isNull());
}

TEST_F(Dialect, TopDistinctAggregatesAndTrailingSemicolon)
{
    // Keys k1 to k5 with Q equal to their number; odd keys get N "odd".
    for (int i = 1; i <= 5; ++i)
        insert("k" + std::to_string(i), i % 2 ? "odd" : "even", i);
    ASSERT_TRUE(DBExecute("CREATE TABLE U (G TEXT COLLATE NOCASE, V REAL)"));
    ASSERT_TRUE(DBExecute("Insert Into U Values ('Ab', 1)"));
    ASSERT_TRUE(DBExecute("Insert Into U Values ('aB', 2)"));

    EXPECT_EQ(Column("Select TOP 1 * From T;"), (std::vector<std::string>{"k1"}));
    EXPECT_EQ(Column("Select Top 2 K From T Where Q > 1 Order By Q Desc;"), (std::vector<std::string>{"k5", "k4"}));
    EXPECT_EQ(Column("Select Distinct Top 1 N From T Order By N"), (std::vector<std::string>{"even"}));
    EXPECT_EQ(Column("Select K From T Where K In (Select Top 1 K From T Order By Q Desc)"),
              (std::vector<std::string>{"k5"}));
    EXPECT_EQ(Column("Select Distinct N From T Order By N"), (std::vector<std::string>{"even", "odd"}));
    // The NOCASE column makes Distinct treat 'Ab' and 'aB' as one value.
    EXPECT_EQ(Column("Select Distinct G From U").size(), 1u);

    RecordsetPtr rs = DBOpenRecordset("Select Max(Q) As [MaxQ], Sum(Q) As [SumQ], Count(*) As Cnt From T;", true);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Field("maxq").toDouble(), 5);
    EXPECT_EQ(rs->Field("SUMQ").toDouble(), 15);
    EXPECT_EQ(rs->Field("cnt").toInt64(), 5);
    // An alias with a space in brackets is accepted, and 'ODD' matches 'odd', so the maximum of 1,
    // 3 and 5 is 5.
    EXPECT_EQ(Scalar("Select Max(Q) As [Max Q] From T Where N = 'ODD'"), "5");
    ASSERT_TRUE(DBExecute("Update T Set Q = Q - 1 Where K = 'k1';"));
    // The stored 1 minus 1 reads back as "0", not in a decimal form.
    EXPECT_EQ(Scalar("Select Q From T Where K = 'k1'"), "0");
}

TEST_F(Dialect, QualifiedNamesInUpdates)
{
    ASSERT_TRUE(DBExecute("CREATE TABLE QVMT0010 (CoCD TEXT COLLATE NOCASE, ShpDenNo REAL, CoName TEXT)"));
    ASSERT_TRUE(DBExecute("Insert Into QVMT0010 Values ('c1', 41, 'x')"));
    // The comma inside Mid's literal must not split the Set list. 41 + 1 gives 42, and 'a' & 'z'
    // gives "az", in the row found by 'C1' against 'c1'.
    ASSERT_TRUE(DBExecute("Update QVMT0010 Set QVMT0010.SHPDENNO = QVMT0010.SHPDENNO + 1, "
                          "[QVMT0010].[CoName] = Mid('a,b', 1, 1) & 'z' Where QVMT0010.CoCD = 'C1';"));
    RecordsetPtr rs = DBOpenRecordset("Select QVMT0010.SHPDENNO, CoName From QVMT0010;", false);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Field("ShpDenNo").toDouble(), 42);
    // A field can also be looked up by its table-qualified name.
    EXPECT_EQ(rs->Field("QVMT0010.shpdenno").toDouble(), 42);
    EXPECT_EQ(rs->Field("coname").toString(), "az");
}

TEST_F(Dialect, DeleteStarFrom)
{
    for (const char* k : {"a", "b", "c", "d"})
        insert(k);
    // Three Jet delete forms: Delete *, lowercase keywords with a table name and key in another
    // case, and Delete T.*.
    ASSERT_TRUE(DBExecute("Delete * From T Where K = 'a'"));
    ASSERT_TRUE(DBExecute("delete * from t where k = 'B';"));
    ASSERT_TRUE(DBExecute("Delete T.* From T Where K = 'c'"));
    EXPECT_EQ(Column("Select K From T"), (std::vector<std::string>{"d"}));
    // Without a Where clause, Delete * removes every remaining row.
    ASSERT_TRUE(DBExecute("Delete * From T"));
    EXPECT_EQ(Scalar("Select Count(*) From T"), "0");
}

TEST_F(Dialect, NestedAndLeftJoins)
{
    // A.X and B.X are NOCASE, so 'p' joins 'P'; 'q' has no partner in B.
    ASSERT_TRUE(DBExecute("CREATE TABLE A (X TEXT COLLATE NOCASE, Y INTEGER)"));
    ASSERT_TRUE(DBExecute("CREATE TABLE B (X TEXT COLLATE NOCASE, Z INTEGER)"));
    ASSERT_TRUE(DBExecute("CREATE TABLE C (Z INTEGER, W TEXT)"));
    ASSERT_TRUE(DBExecute("Insert Into A Values ('p', 1)"));
    ASSERT_TRUE(DBExecute("Insert Into A Values ('q', 2)"));
    ASSERT_TRUE(DBExecute("Insert Into B Values ('P', 10)"));
    ASSERT_TRUE(DBExecute("Insert Into C Values (10, 'w10')"));

    RecordsetPtr rs = DBOpenRecordset(
        "Select A.X, A.Y, C.W As [Wname] From (A Inner Join B On A.X = B.X) Inner Join C On B.Z = C.Z", true);
    ASSERT_TRUE(rs);
    ASSERT_FALSE(RsEOF(rs));
    EXPECT_EQ(rs->Field("X").toString(), "p");
    EXPECT_EQ(rs->Field("A.Y").toInt64(), 1);
    EXPECT_EQ(rs->Field("wname").toString(), "w10");
    EXPECT_TRUE(RsMoveNext(rs));
    EXPECT_TRUE(RsEOF(rs));

    // Row q finds no B row and so no C row, leaving W null, which the helper renders as "<null>".
    auto w = Column("Select C.W From (A Left Join B On A.X = B.X) Left Join C On B.Z = C.Z Order By A.X");
    EXPECT_EQ(w, (std::vector<std::string>{"w10", "<null>"}));

    // Same column name from two tables: the qualified name picks its table.
    rs = DBOpenRecordset("Select A.X, B.X From A Inner Join B On A.X = B.X", true);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Field("B.X").toString(), "P");
    EXPECT_EQ(rs->Field("A.X").toString(), "p");
}

TEST_F(Dialect, InsertWithoutColumnList)
{
    ASSERT_TRUE(DBExecute("INSERT INTO T VALUES ('n1', 'x', 1.5);"));
    RecordsetPtr rs = DBOpenRecordset("Select * From T", true);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Field("K").toString(), "n1");
    EXPECT_TRUE(rs->Field("Q").isDouble());
    EXPECT_EQ(rs->Field("q").toDouble(), 1.5);
}

TEST_F(Dialect, OnlyOneStatementAndUnclearTextRefused)
{
    insert("keep");
    // Each statement must fail with exactly one message box and change nothing; the count of 1
    // afterwards shows that neither Delete of the two-statement text ran.
    const char* bad[] = {
        "Delete * From T; Delete * From T",
        "Select * From T Where K = 'open",
        "Select * From T Where K Like 'a#*'",   // one-digit wildcard: not supported, never a wrong match
        "Select Top x * From T",
    };
    for (const char* sql : bad) {
        MsgBoxService::clear();
        EXPECT_FALSE(DBExecute(sql)) << sql;
        EXPECT_EQ(MsgBoxService::shown().size(), 1u) << sql;
    }
    EXPECT_EQ(Scalar("Select Count(*) From T"), "1");
}

TEST(JetTranslation, NothingInsideLiteralsOrNamesIsRewritten)
{
    struct Case { const char* jet; const char* contains; };
    const Case cases[] = {
        {"Select * From T Where K = 'Top 1 & Mid(x) * ; Delete * From'", "'Top 1 & Mid(x) * ; Delete * From'"},
        {"Select [Top] From [My Table]", "\"Top\""},
        {"Select [Mid] From T", "\"Mid\""},
        {"Select * From T Where K = \"it's\"", "'it''s'"},
        {"Select * From T Where K = 'a''b'", "'a''b'"},
    };
    for (const auto& c : cases) {
        JetTranslation t = TranslateJetSql(c.jet);
        ASSERT_TRUE(t.ok) << c.jet << ": " << t.error;
        EXPECT_NE(t.sql.find(c.contains), std::string::npos) << t.sql;
        // TOP and Mid inside literals or names must not produce LIMIT or substr.
        EXPECT_EQ(t.sql.find("LIMIT"), std::string::npos) << t.sql;
        EXPECT_EQ(t.sql.find("substr"), std::string::npos) << t.sql;
    }
}

TEST(JetTranslation, LikePatterns)
{
    struct Case { const char* jet; const char* sqlite; bool ok; };
    const Case cases[] = {
        {"ab*", "ab%", true},        {"a?c", "a_c", true},       {"a%_\\", "a\\%\\_\\\\", true},
        {"[[]x[]]", "[x]", true},    {"[*][?][#]", "*?#", true}, {"[出]*", "出%", true},
        {"a[]b", "ab", true},        {"#", "", false},           {"[a-z]", "", false},
        {"[!a]", "", false},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(JetLikeToSqlite(c.jet, out), c.ok) << c.jet;
        if (c.ok)
            EXPECT_EQ(out, c.sqlite) << c.jet;
    }
}

} // namespace

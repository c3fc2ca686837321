/*
 * Checks the schema against a plain in-memory SQLite database: that every table is created, that
 * column names and order match, that text and numeric columns keep their forms, that text compares
 * without regard to case, that keys hold, and that shipment and sales records survive a round
 * trip. The SchemaDb fixture builds a fresh database from SchemaDDL before each test and offers
 * Exec, Query, Scalar and ColumnNames over it. ReadRecord turns one result row into a record by
 * passing each column name and value to a setter. The tests also use the fixture's connection
 * directly.
 */
#include "Schema.h"
#include "bRecords.h"

#ifndef SQLITE_HAS_CODEC
// Defined, unless already set, before the SQLCipher header is included, so that header is read
// with its codec setting on.
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A plain in-memory database holding the schema.
class SchemaDb : public ::testing::Test {
protected:
    // Each test gets its own empty database with the whole schema. A fatal failure here skips the
    // test body.
    void SetUp() override
    {
        // An in-memory database belongs to this one connection and is gone when TearDown closes
        // it, so no rows carry over between tests.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        ASSERT_TRUE(Exec(SchemaDDL())) << lastError_;
    }
    void TearDown() override { sqlite3_close(db_); }

    // Runs one or more semicolon-separated statements and stops at the first error. lastError_ is
    // overwritten on every call and is empty after a success, so a message streamed after a failed
    // assertion belongs to that call.
    bool Exec(const std::string& sql)
    {
        char* err = nullptr;
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
        lastError_ = err ? err : "";
        sqlite3_free(err);
        return rc == SQLITE_OK;
    }

    // Rows of a query, each column as text ("<null>" for Null).
    std::vector<std::vector<std::string>> Query(const std::string& sql)
    {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* st = nullptr;
        // This is EXPECT rather than ASSERT because the function returns a value. On a failed
        // prepare the statement stays null, the loop is skipped and an empty row list comes back.
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // NULL columns give a null pointer and become "<null>". Numbers come back as
                // SQLite's own text for them; a REAL 100, for example, reads "100.0", which the
                // affinity test relies on.
                const unsigned char* t = sqlite3_column_text(st, i);
                row.push_back(t ? reinterpret_cast<const char*>(t) : "<null>");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(st);
        return rows;
    }

    std::string Scalar(const std::string& sql)
    {
        auto rows = Query(sql);
        return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
    }

    std::vector<std::string> ColumnNames(const std::string& table)
    {
        std::vector<std::string> names;
        for (const auto& row : Query("PRAGMA table_info(" + table + ")"))
            names.push_back(row[1]);
        return names;
    }

    // Owned by the fixture: opened in SetUp and closed in TearDown.
    sqlite3* db_ = nullptr;
    std::string lastError_;
};

// Reads the first row of a query into a record through the column tables,
// the way a recordset row is read by column name.
template <class Rec>
Rec ReadRecord(sqlite3* db, const std::string& sql, bool (*set)(Rec&, std::string_view, const Variant&))
{
    // The record starts default-constructed, and only the columns of the first row are set on it.
    Rec rec;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        Variant v;
        // Integer, real and text storage map to long long, double and string. NULL and anything
        // else leave an empty Variant, which the setter still receives.
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: v = Variant(static_cast<long long>(sqlite3_column_int64(st, i))); break;
        case SQLITE_FLOAT: v = Variant(sqlite3_column_double(st, i)); break;
        case SQLITE_TEXT: v = Variant(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)))); break;
        default: break;
        }
        // Every column of the row must be accepted by the setter; a rejected name fails and is
        // reported.
        EXPECT_TRUE(set(rec, sqlite3_column_name(st, i), v)) << sqlite3_column_name(st, i);
    }
    sqlite3_finalize(st);
    return rec;
}

} // namespace

TEST_F(SchemaDb, CreatesEveryTableOfTheDatabase)
{
    // Compared as a whole set, so a missing table and an extra one both fail.
    std::set<std::string> expected = {
        "QVAC0010", "QVAC0020", "QVSP0010", "QVSP0012", "QVSP0022", "QVMT0010", "QVMT0020", "QVMT0040",
        "QVMT0050", "QVMT0070", "QVEI0010", "QVEI0011", "QVEI0012", "QVEI0013", "QVUA0010", "QVMJ0010",
        "EdiRowMarks",
    };
    std::set<std::string> found;
    for (const auto& row : Query("SELECT name FROM sqlite_master WHERE type = 'table'"))
        found.insert(row[0]);
    EXPECT_EQ(found, expected);

    // The tables a program checks for at start-up are found by any spelling.
    ASSERT_NE(FindSchemaTable("qvei0011"), nullptr);
    // A lower-case lookup returns the definition under its upper-case name, and an unknown name
    // returns null.
    EXPECT_EQ(FindSchemaTable("qvmj0010")->name, "QVMJ0010");
    EXPECT_EQ(FindSchemaTable("QVXX0000"), nullptr);
}

TEST_F(SchemaDb, ShipmentLineTableHasItsSeventyNineColumnsInOrder)
{
    auto names = ColumnNames("QVSP0010");
    // ASSERT keeps the slices below from reading past the end. Index 38 is the 39th column, and
    // end minus 22 starts at column 58, since 79 − 22 + 1 = 58.
    ASSERT_EQ(names.size(), 79u);
    const std::vector<std::string> head = {"AccNo", "ShpSubNo", "AccSubNo", "OdrNo", "ShpNo", "CustCD",
                                           "CustSecCD", "CustSecName", "PayDstCD", "LimDate", "PayNo", "PayKeyNo"};
    const std::vector<std::string> middle = {"KenDate", "KenVal", "KenTan", "ErrVal", "UriageDate"}; // 39 to 43
    const std::vector<std::string> tail = {"CurrCD", "GaiTan", "GaiKin", "F302", "F303", "F304", "F305", "F306",
                                           "F307", "F308", "F309", "F310", "F311", "PrintFlg", "DpoFlg", "RSV1",
                                           "RSV2", "RSV3", "RSV4", "UpdPGName", "UpdDate", "UpdTime"}; // 58 to 79
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 12), head);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 38, names.begin() + 43), middle);
    EXPECT_EQ(std::vector<std::string>(names.end() - 22, names.end()), tail);
}

TEST_F(SchemaDb, SalesTableHasItsFortyFourColumnsInOrder)
{
    auto names = ColumnNames("QVUA0010");
    // Likewise, begin + 19 is column 20, and end minus 9 starts at column 36 (44 − 9 + 1).
    ASSERT_EQ(names.size(), 44u);
    const std::vector<std::string> head = {"AccNo", "AccSubNo", "ShpSubNo", "SeqNo", "OdrNo", "CustCD"};
    const std::vector<std::string> middle = {"SalKBN", "Spare21", "ConsKBNText", "TaxKBN", "KenSeqNo"}; // 20 to 24
    const std::vector<std::string> tail = {"GaiUriTotalKin", "Spare37", "Spare38", "Spare39", "Spare40",
                                           "Spare41", "UpdPGName", "UpdDate", "UpdTime"}; // 36 to 44
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6), head);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 19, names.begin() + 24), middle);
    EXPECT_EQ(std::vector<std::string>(names.end() - 9, names.end()), tail);
}

TEST_F(SchemaDb, RecordsMatchTheirTablesColumnByColumn)
{
    // The records are inserted with every value in table order: a member out
    // of step with the table, or a text member over a numeric column, would
    // put values into the wrong columns or the wrong form.
    const TableDef* sp = FindSchemaTable("QVSP0010");
    // Field lists and table columns are paired by position, and a mismatch is reported with its
    // 1-based position.
    const auto& shp = ShipmentRecFields();
    ASSERT_EQ(sp->columns.size(), shp.size());
    for (std::size_t i = 0; i < shp.size(); ++i) {
        EXPECT_EQ(sp->columns[i].name, shp[i].name) << i + 1;
        // Text-ness must agree in both directions: a text member over a numeric column fails, and
        // so does the reverse.
        EXPECT_EQ(sp->columns[i].type == ColumnType::Text, shp[i].isText()) << shp[i].name;
    }
    const TableDef* ua = FindSchemaTable("QVUA0010");
    const auto& sal = SalesRecFields();
    ASSERT_EQ(ua->columns.size(), sal.size());
    for (std::size_t i = 0; i < sal.size(); ++i) {
        EXPECT_EQ(ua->columns[i].name, sal[i].name) << i + 1;
        EXPECT_EQ(ua->columns[i].type == ColumnType::Text, sal[i].isText()) << sal[i].name;
    }
}

TEST_F(SchemaDb, EveryTextColumnComparesWithoutRegardToCase)
{
    for (const TableDef& t : SchemaTables()) {
        // Clearing and inserting one default row leaves exactly one row, so a count of "1" means
        // that row matched. The default insert itself must succeed on every table.
        ASSERT_TRUE(Exec("DELETE FROM " + t.name + "; INSERT INTO " + t.name + " DEFAULT VALUES;")) << t.name << lastError_;
        for (const ColumnDef& c : t.columns) {
            if (c.type != ColumnType::Text)
                continue;
            // Under a binary comparison, 'aBc' < 'ABD' would be false because 'a' (0x61) sorts
            // after 'A' (0x41), and '=' 'ABC' would also fail. Both counts are 1 only when the
            // column compares without regard to case.
            ASSERT_TRUE(Exec("UPDATE " + t.name + " SET " + c.name + " = 'aBc'")) << lastError_;
            EXPECT_EQ(Scalar("SELECT COUNT(*) FROM " + t.name + " WHERE " + c.name + " = 'ABC'"), "1")
                << t.name << "." << c.name;
            EXPECT_EQ(Scalar("SELECT COUNT(*) FROM " + t.name + " WHERE " + c.name + " < 'ABD'"), "1")
                << t.name << "." << c.name;
        }
    }
}

TEST_F(SchemaDb, CodesAndDatesStayTextWhileQuantitiesStayNumbers)
{
    struct Case { const char* table; const char* column; const char* stored; const char* typeOf; const char* value; };
    // typeof shows the storage class after column affinity. '0012' stays text in CustCD but
    // becomes integer 12 in AccNo; '1' becomes integer in TankaSaiyoKBN; 100 stored in Tan reads
    // "100.0".
    const Case cases[] = {
        {"QVMT0040", "CustCD", "'0012'", "text", "0012"},
        {"QVMT0040", "VANCD", "'0010323500'", "text", "0010323500"},
        {"QVMT0040", "FrcKBN", "'0'", "text", "0"},
        {"QVMT0040", "TankaSaiyoKBN", "'1'", "integer", "1"},
        {"QVSP0010", "ShpDate", "'20240401'", "text", "20240401"},
        {"QVSP0010", "BunoKBN", "'2'", "text", "2"},
        {"QVSP0010", "PayKeyNo", "'007'", "text", "007"},
        {"QVSP0010", "AccNo", "'0012'", "integer", "12"},
        {"QVSP0010", "ShpSts", "3", "integer", "3"},
        {"QVSP0010", "ShpVal", "12.5", "real", "12.5"},
        {"QVSP0010", "Tan", "100", "real", "100.0"},
        {"QVAC0010", "ZanVal", "-10.25", "real", "-10.25"},
        {"QVAC0010", "AccDate", "'20240325'", "text", "20240325"},
        {"QVMT0010", "ShpDenNo", "99999999", "integer", "99999999"},
        {"QVMT0050", "CustCoCD", "'001032'", "text", "001032"},
        {"QVUA0010", "SalCloseYM", "'202404'", "text", "202404"},
        {"QVUA0010", "UpdTime", "'093005'", "text", "093005"},
    };
    for (const auto& c : cases) {
        std::string t = c.table;
        // Each case first empties its table, so Scalar reads back the single row it just inserted.
        ASSERT_TRUE(Exec("DELETE FROM " + t + "; INSERT INTO " + t + " (" + c.column + ") VALUES (" + c.stored + ");"))
            << t << "." << c.column << ": " << lastError_;
        EXPECT_EQ(Scalar(std::string("SELECT typeof(") + c.column + ") FROM " + t), c.typeOf) << t << "." << c.column;
        EXPECT_EQ(Scalar(std::string("SELECT ") + c.column + " FROM " + t), c.value) << t << "." << c.column;
    }
}

TEST_F(SchemaDb, KeysRefuseARepeatedRowWhateverTheLetterCase)
{
    // A repeat of (1, 1, 1) is refused, while rows that differ in ShpSubNo, or in AccSubNo and
    // ShpSubNo together, are taken.
    ASSERT_TRUE(Exec("INSERT INTO QVSP0010 (AccNo, AccSubNo, ShpSubNo) VALUES (1, 1, 1)"));
    EXPECT_FALSE(Exec("INSERT INTO QVSP0010 (AccNo, AccSubNo, ShpSubNo) VALUES (1, 1, 1)"));
    EXPECT_TRUE(Exec("INSERT INTO QVSP0010 (AccNo, AccSubNo, ShpSubNo) VALUES (1, 1, 2)"));
    EXPECT_TRUE(Exec("INSERT INTO QVSP0010 (AccNo, AccSubNo, ShpSubNo) VALUES (1, 2, 3)"));

    // The CustCD key compares without regard to case, so 'A01' collides with 'a01'.
    ASSERT_TRUE(Exec("INSERT INTO QVMT0040 (CustCD) VALUES ('a01')"));
    EXPECT_FALSE(Exec("INSERT INTO QVMT0040 (CustCD) VALUES ('A01')"));

    // The sales key spans four columns; a different SeqNo alone is enough to make a new row.
    ASSERT_TRUE(Exec("INSERT INTO QVUA0010 (AccNo, AccSubNo, ShpSubNo, SeqNo) VALUES (1, 1, 1, 1)"));
    EXPECT_FALSE(Exec("INSERT INTO QVUA0010 (AccNo, AccSubNo, ShpSubNo, SeqNo) VALUES (1, 1, 1, 1)"));
    EXPECT_TRUE(Exec("INSERT INTO QVUA0010 (AccNo, AccSubNo, ShpSubNo, SeqNo) VALUES (1, 1, 1, 2)"));

    // Tables without a key of their own take repeated rows.
    EXPECT_TRUE(Exec("INSERT INTO QVSP0012 (AccNo, AccSubNo, ShpSubNo) VALUES (1, 1, 1);"
                     "INSERT INTO QVSP0012 (AccNo, AccSubNo, ShpSubNo) VALUES (1, 1, 1);"));
    // Both identical rows were kept.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM QVSP0012 WHERE AccNo = 1 AND AccSubNo = 1 AND ShpSubNo = 1"), "2");
}

TEST_F(SchemaDb, ShipmentLineInsertedByPositionReadsBackByName)
{
    ShipmentRec rec;
    rec.AccNo = 1001;
    rec.ShpSubNo = 3;
    rec.AccSubNo = 2;
    rec.OdrNo = "PO-77";
    rec.CustCD = "0012";
    rec.CustSecName = "O'Neil  ";     // stored with one apostrophe, without the blanks
    rec.LimDate = "20240325";
    rec.PayKeyNo = "K1+007";
    rec.PayKeySubNo = 7;
    rec.Tan = 33.5;
    rec.ShpVal = 3;
    rec.ShpKin = 101;
    rec.BunoKBN = "2";
    rec.ShpSts = 3;
    rec.KanBiko = "出荷　備考|A";
    rec.GaiKin = 12.346;
    rec.F311 = "ZZ";
    rec.RSV3 = "0ABC";
    rec.UpdPGName = "QV030104";
    rec.UpdDate = "20240401";
    rec.UpdTime = "093005";

    // The first insert lists values without column names, so it succeeds only when the values
    // string has the table's column count. The row is then removed so that ShipmentInsertSql is
    // checked alone.
    ASSERT_TRUE(Exec("INSERT INTO QVSP0010 VALUES (" + ShipmentRecValuesSql(rec) + ");")) << lastError_;
    ASSERT_TRUE(Exec("DELETE FROM QVSP0010;")) << lastError_;
    ASSERT_TRUE(Exec(ShipmentInsertSql(rec))) << lastError_;

    // Spot checks by column name, values worked out by hand.
    auto row = Query("SELECT AccNo, ShpSubNo, AccSubNo, CustCD, CustSecName, Tan, AnsLimUmu, KanBiko, UpdTime "
                     "FROM QVSP0010");
    ASSERT_EQ(row.size(), 1u);
    // AnsLimUmu is never set on rec yet reads "1". The trailing blanks of CustSecName are gone,
    // while the full-width space inside KanBiko is kept.
    EXPECT_EQ(row[0], (std::vector<std::string>{"1001", "3", "2", "0012", "O'Neil", "33.5", "1", "出荷　備考|A", "093005"}));

    // Every member is compared at once by rendering both records to their values SQL. Only the
    // trimmed name differs from what was set.
    ShipmentRec back = ReadRecord<ShipmentRec>(db_, "SELECT * FROM QVSP0010", &SetShipmentColumn);
    ShipmentRec expected = rec;
    expected.CustSecName = "O'Neil";
    EXPECT_EQ(ShipmentRecValuesSql(back), ShipmentRecValuesSql(expected));
}

TEST_F(SchemaDb, SalesRowInsertedByPositionReadsBackByName)
{
    SalesRec rec;
    rec.AccNo = 1001;
    rec.AccSubNo = 2;
    rec.ShpSubNo = 3;
    rec.SeqNo = 2;
    rec.UriVal = -3;
    rec.UriKin = -370;
    rec.UriTax = -19;
    rec.UriTotalKin = -389;
    rec.SalCloseYM = "202404";
    rec.CustCloseYM = "202403";
    rec.CustCloseYM2 = "202403";
    rec.ConsKBNText = "2";
    rec.ConsKBNNum = 2;
    rec.GaiUriTotalKin = 0.5;
    rec.UpdTime = "235959";

    ASSERT_TRUE(Exec("INSERT INTO QVUA0010 VALUES (" + SalesRecValuesSql(rec) + ");")) << lastError_;
    // Columns with real affinity turn -3 and -389 into "-3.0" and "-389.0", while ConsKBNNum stays
    // the integer "2".
    EXPECT_EQ(Query("SELECT UriVal, UriTotalKin, CustCloseYM2, ConsKBNNum FROM QVUA0010")[0],
              (std::vector<std::string>{"-3.0", "-389.0", "202403", "2"}));
    SalesRec back = ReadRecord<SalesRec>(db_, "SELECT * FROM QVUA0010", &SetSalesColumn);
    // The sales round trip needs no adjustment: the record read back renders exactly as the one
    // inserted.
    EXPECT_EQ(SalesRecValuesSql(back), SalesRecValuesSql(rec));
}

TEST_F(SchemaDb, EachTableDDLStandsOnItsOwn)
{
    // A database that lacks one table gets it from its own statements.
    ASSERT_TRUE(Exec("DROP TABLE QVMJ0010; DROP TABLE QVEI0011;"));
    // Each table's statements run on their own, and two of them concatenated run as one batch.
    ASSERT_TRUE(Exec(SchemaTableDDL(*FindSchemaTable("QVEI0011")) + SchemaTableDDL(*FindSchemaTable("QVMJ0010"))))
        << lastError_;
    EXPECT_EQ(ColumnNames("QVEI0011").size(), FindSchemaTable("QVEI0011")->columns.size());
    // Column lookup ignores letter case and returns 18 for ShpDenNo; an unknown name gives -1.
    EXPECT_EQ(FindSchemaColumn(*FindSchemaTable("QVMT0010"), "shpdenno"), 18);
    EXPECT_EQ(FindSchemaColumn(*FindSchemaTable("QVMT0010"), "NoSuchColumn"), -1);
}

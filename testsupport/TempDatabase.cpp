/*
 * Builds a test database in two steps: the file is created and filled on a connection of its own,
 * and that connection is closed before the process-wide database is opened on the same file. The
 * static helpers then query that process-wide database and report failures through gtest.
 */
#include "TempDatabase.h"

#include "DbEngine.h"
#include "Schema.h"
#include "bDAO.h"

void CreateTempDatabase(const std::string& path, const std::string& connect, bool withSchema,
                        const std::function<void(DbConnection&)>& fill)
{
    // A failed ASSERT returns only from this function; callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test.
    ASSERT_TRUE(DBCreateDatabase(path, connect)) << path;
    auto conn = DbConnection::Open(path, false, connect);
    ASSERT_TRUE(conn) << path;
    if (withSchema)
        ASSERT_TRUE(conn->ExecuteNative(SchemaDDL()));
    if (fill)
        ASSERT_NO_FATAL_FAILURE(fill(*conn));
    ASSERT_TRUE(conn->Close());
}

void TempDatabase::CreateAndOpen(const std::string& connect, bool withSchema, const std::string& fileName,
                                 const std::function<void(DbConnection&)>& fill)
{
    path = dir.file(fileName);
    ASSERT_NO_FATAL_FAILURE(CreateTempDatabase(path, connect, withSchema, fill));
    ASSERT_TRUE(DBOpen(path, false, connect)) << path;
}

void TempDatabase::TearDown()
{
    DBClose();
}

void TempDatabase::Exec(const std::string& sql)
{
    ASSERT_TRUE(DBExecute(sql)) << sql;
}

void TempDatabase::CreateSchemaTable(const std::string& table)
{
    const TableDef* t = FindSchemaTable(table);
    ASSERT_TRUE(t) << table;
    const std::string ddl = SchemaTableDDL(*t);
    std::size_t from = 0;
    // The DDL is run one statement at a time, each ending at a semicolon.
    for (std::size_t end; (end = ddl.find(';', from)) != std::string::npos; from = end + 1)
        ASSERT_TRUE(DBExecute(ddl.substr(from, end - from))) << ddl.substr(from, end - from);
}

std::vector<std::string> TempDatabase::Column(const std::string& sql)
{
    std::vector<std::string> out;
    RecordsetPtr rs = DBOpenRecordset(sql, true);
    EXPECT_TRUE(rs) << sql;
    while (!RsEOF(rs)) {
        Variant v = rs->Field(0);
        // Null comes back as "<null>", so it stays distinct from an empty string.
        out.push_back(v.isNull() ? "<null>" : v.toString());
        RsMoveNext(rs);
    }
    RsClose(rs);
    return out;
}

std::string TempDatabase::Scalar(const std::string& sql)
{
    Variant v;
    bool found = false;
    EXPECT_TRUE(DBScalar(sql, v, &found)) << sql;
    EXPECT_TRUE(found) << sql;
    return v.isNull() ? "<null>" : v.toString();
}

long long TempDatabase::CountRows(const std::string& table, const std::string& where)
{
    // `where` is appended as written, as plain SQL.
    const std::string sql = "SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where);
    Variant v;
    EXPECT_TRUE(DBScalar(sql, v)) << sql;
    return v.toInt64();
}

// Values taken out of statements as parameters: what becomes a parameter,
// with which value, and what stays in the text because a parameter would
// change what the statement does.
#include "SqlParams.h"

#include <gtest/gtest.h>

namespace {

std::string Shown(const SqlLiteral& v)
{
    switch (v.kind) {
    case SqlLiteral::Kind::Integer: return "i:" + std::to_string(v.integer);
    case SqlLiteral::Kind::Real: return "r:" + std::to_string(v.real);
    case SqlLiteral::Kind::Text: return "t:" + v.text;
    }
    return {};
}

TEST(SqlParams, ValuesBecomeParametersWhereTheyDoNotShapeTheStatement)
{
    struct Case {
        const char* sql;
        const char* expected;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"SELECT a FROM t WHERE b = 5 AND c = 'x''y' COLLATE NOCASE",
         "SELECT a FROM t WHERE b = ?1 AND c = ?2 COLLATE NOCASE", {"i:5", "t:x'y"}},
        // A result column's literal names the column; inside it, too.
        {"SELECT 'lit', 1 AS n, Nz(x, 0) FROM t WHERE x = 2.5", "SELECT 'lit', 1 AS n, Nz(x, 0) FROM t WHERE x = ?1",
         {"r:2.500000"}},
        {"SELECT (SELECT MAX(x) FROM u WHERE y = 1) FROM t WHERE z = -2",
         "SELECT (SELECT MAX(x) FROM u WHERE y = 1) FROM t WHERE z = -?1", {"i:2"}},
        // A number after ORDER BY or GROUP BY is a column's position.
        {"SELECT a FROM t ORDER BY 1, b LIMIT 3", "SELECT a FROM t ORDER BY 1, b LIMIT ?1", {"i:3"}},
        {"SELECT a FROM t GROUP BY 1 HAVING COUNT(*) > 2", "SELECT a FROM t GROUP BY 1 HAVING COUNT(*) > ?1", {"i:2"}},
        {"SELECT a FROM t WHERE k IN (SELECT k FROM u WHERE v = 'w') ORDER BY 2",
         "SELECT a FROM t WHERE k IN (SELECT k FROM u WHERE v = ?1) ORDER BY 2", {"t:w"}},
        {"UPDATE t SET a = '', n = n + 1 WHERE k IN (1, 2)", "UPDATE t SET a = ?1, n = n + ?2 WHERE k IN (?3, ?4)",
         {"t:", "i:1", "i:1", "i:2"}},
        // Blobs, hexadecimal and oversized integers, names with digits, quoted
        // names and comments stay as written.
        {"INSERT INTO t (a, b, c, d) VALUES (1e3, X'AB', 0x1F, 99999999999999999999)",
         "INSERT INTO t (a, b, c, d) VALUES (?1, X'AB', 0x1F, 99999999999999999999)", {"r:1000.000000"}},
        {"DELETE FROM [t 1] WHERE col1 = 3 AND \"c 2\" = '4' -- 5", "DELETE FROM [t 1] WHERE col1 = ?1 AND \"c 2\" = ?2 -- 5",
         {"i:3", "t:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const ParameterizedSql p = ParameterizeSql(c.sql);
        EXPECT_EQ(p.sql, c.expected);
        std::vector<std::string> values;
        for (const SqlLiteral& v : p.values)
            values.push_back(Shown(v));
        EXPECT_EQ(values, c.values);
    }
}

} // namespace

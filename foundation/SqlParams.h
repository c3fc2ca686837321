// The literal values of an SQLite statement taken out as bound parameters,
// so that statements that differ only in their values (a line's numbers, a
// date, a quantity) share one compiled form in the statement cache: the
// programs write their values into the SQL text, and compiling each text
// anew cost a row of a write run more than its reads.
//
// A value keeps its meaning as a parameter: an integer is bound as an
// integer, a number with a point or an exponent as a real, a quoted text as
// the text it stands for. Literals stay in the text where a parameter would
// change what the statement does: in a SELECT's list of result columns (a
// literal there names its column), after ORDER BY and GROUP BY (a number
// there is a column's position), an integer too large for 64 bits, and
// blob literals.
#pragma once

#include <string>
#include <vector>

struct SqlLiteral {
    enum class Kind { Integer, Real, Text };
    Kind kind = Kind::Integer;
    long long integer = 0;
    double real = 0;
    std::string text;
};

struct ParameterizedSql {
    std::string sql;                 // the text with ?1, ?2, ... in place of the values
    std::vector<SqlLiteral> values;  // the value of ?n at n - 1
};

ParameterizedSql ParameterizeSql(const std::string& sqliteSql);

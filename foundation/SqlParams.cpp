/*
 * Rewrites an SQLite statement in one left-to-right pass. Comments, quoted names, blob and
 * hexadecimal literals and words are copied as they stand, and each text or decimal literal
 * becomes ?n, with its value appended in the same order. A stack of Level records, one for each
 * open parenthesis, tells whether a literal must stay: words update the innermost record, "("
 * pushes one that inherits staying, ")" pops it and ";" starts over. For example SELECT a, 'x'
 * FROM t WHERE b = 'it''s' AND c = 5 becomes SELECT a, 'x' FROM t WHERE b = ?1 AND c = ?2, with
 * the values it's and 5.
 */
#include "SqlParams.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace {

// Bytes of 0x80 and above count as name characters, so a UTF-8 name is read whole.
bool isIdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Digits and $ may continue a name but not start it, so 12 is a number while a12 is a name.
bool isIdentChar(char c) { return isIdentStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$'; }

std::string upper(const std::string& s)
{
    std::string u = s;
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Where a literal stands, for each level of parentheses.
struct Level {
    bool keepAll = false;      // inside a result column or an ORDER BY or GROUP BY term
    bool selectList = false;   // between SELECT and its FROM
    bool orderOrGroup = false; // after ORDER BY or GROUP BY
    bool pendingBy = false;    // ORDER or GROUP seen, BY expected
};

} // namespace

ParameterizedSql ParameterizeSql(const std::string& s)
{
    ParameterizedSql out;
    // levels.back() is the innermost open parenthesis; levels[0] is the top level and is never
    // popped.
    std::vector<Level> levels(1);
    std::size_t i = 0;
    const std::size_t n = s.size();
    const auto keep = [&](std::size_t from, std::size_t to) { out.sql.append(s, from, to - from); };
    // True where a literal names a result column or stands for a column position, so it has to
    // stay in the text.
    const auto literalKept = [&] {
        const Level& l = levels.back();
        return l.keepAll || l.selectList || l.orderOrGroup;
    };
    // Parameters are numbered from 1 in the order they appear, so ?n always matches values[n - 1].
    const auto param = [&](SqlLiteral v) {
        out.values.push_back(std::move(v));
        out.sql += '?';
        out.sql += std::to_string(out.values.size());
    };
    while (i < n) {
        const char c = s[i];
        // Comments and blanks as they are.
        if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            // A -- comment runs up to the newline, which the last branch then copies; a comment
            // with no newline after it takes the rest of the text.
            const std::size_t e = s.find('\n', i);
            const std::size_t to = e == std::string::npos ? n : e;
            keep(i, to);
            i = to;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const std::size_t e = s.find("*/", i + 2);
            const std::size_t to = e == std::string::npos ? n : e + 2;
            keep(i, to);
            i = to;
            continue;
        }
        // Quoted names.
        if (c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            std::size_t j = i + 1;
            while (j < n) {
                if (s[j] == close) {
                    // A doubled quote or backquote stands for itself inside the name, as in
                    // "a""b"; a doubled ] gets no such treatment, and its first ] ends the name.
                    if (close != ']' && j + 1 < n && s[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const std::size_t to = j < n ? j + 1 : n;
            keep(i, to);
            i = to;
            continue;
        }
        // Blob literals stay.
        if ((c == 'x' || c == 'X') && i + 1 < n && s[i + 1] == '\'') {
            const std::size_t e = s.find('\'', i + 2);
            const std::size_t to = e == std::string::npos ? n : e + 1;
            keep(i, to);
            i = to;
            continue;
        }
        if (c == '\'') {
            std::string text;
            std::size_t j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == '\'') {
                    // Two quotes in a row are one quote in the value: 'it''s' gives it's.
                    if (j + 1 < n && s[j + 1] == '\'') {
                        text += '\'';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                text += s[j++];
            }
            const std::size_t to = closed ? j + 1 : n;
            // An unclosed text stays as it was written, because its value has no known end.
            if (!closed || literalKept())
                keep(i, to);
            else
                param({.kind = SqlLiteral::Kind::Text, .text = std::move(text)});
            i = to;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))
            || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t j = i;
            bool real = false;
            if (c == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
                j += 2;
                while (j < n && std::isxdigit(static_cast<unsigned char>(s[j])))
                    ++j;
                keep(i, j);   // hexadecimal integers stay
                i = j;
                continue;
            }
            while (j < n && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            if (j < n && s[j] == '.') {
                real = true;
                ++j;
                while (j < n && std::isdigit(static_cast<unsigned char>(s[j])))
                    ++j;
            }
            // 1e5 and 2E-3 are reals. In 1e the e has no digit after it, so j stays after the 1,
            // and the check below then keeps the number as run into a name.
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-'))
                    ++k;
                if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    real = true;
                    j = k;
                    while (j < n && std::isdigit(static_cast<unsigned char>(s[j])))
                        ++j;
                }
            }
            // A number run into a name is no literal of its own.
            if ((j < n && isIdentChar(s[j])) || literalKept()) {
                keep(i, j);
                i = j;
                continue;
            }
            SqlLiteral v;
            bool ok;
            if (real) {
                v.kind = SqlLiteral::Kind::Real;
                ok = std::from_chars(s.data() + i, s.data() + j, v.real).ec == std::errc();
            } else {
                v.kind = SqlLiteral::Kind::Integer;
                ok = std::from_chars(s.data() + i, s.data() + j, v.integer).ec == std::errc();
            }
            // from_chars fails on a value out of range, such as a 20-digit integer above
            // 9223372036854775807, and such a literal stays in the text.
            if (ok)
                param(std::move(v));
            else
                keep(i, j);
            i = j;
            continue;
        }
        if (isIdentStart(c)) {
            std::size_t j = i;
            while (j < n && isIdentChar(s[j]))
                ++j;
            const std::string word = upper(s.substr(i, j - i));
            Level& l = levels.back();
            // A SELECT starts a result-column list on this level, as a compound query's second
            // SELECT does, and ends any ORDER BY or GROUP BY scope.
            if (word == "SELECT") {
                l.selectList = true;
                l.orderOrGroup = false;
            } else if (word == "FROM" && l.selectList) {
                l.selectList = false;
            } else if (word == "ORDER" || word == "GROUP") {
                l.pendingBy = true;
            } else if (word == "BY" && l.pendingBy) {
                l.pendingBy = false;
                l.orderOrGroup = true;
            } else if (word == "LIMIT" || word == "OFFSET" || word == "HAVING" || word == "UNION"
                       || word == "EXCEPT" || word == "INTERSECT" || word == "WINDOW") {
                // In LIMIT 10 or HAVING count(*) > 2 the kept scope has ended, so 10 and 2 become
                // parameters.
                l.orderOrGroup = false;
                l.selectList = false;
            }
            keep(i, j);
            i = j;
            continue;
        }
        if (c == '(') {
            // A column's name is the text of its expression: nothing inside
            // a result column (a function's arguments, a subquery) changes.
            Level inner;
            const Level& outer = levels.back();
            // In SELECT substr(name, 1, 3) FROM t the 1 and the 3 stay literal. In WHERE id IN
            // (SELECT id FROM u WHERE n = 3) the inner level starts unkept, so the 3 becomes a
            // parameter.
            inner.keepAll = outer.keepAll || outer.selectList || outer.orderOrGroup;
            levels.push_back(inner);
        } else if (c == ')' && levels.size() > 1) {
            levels.pop_back();
        } else if (c == ';') {
            levels.assign(1, {});
        }
        out.sql += c;
        ++i;
    }
    return out;
}

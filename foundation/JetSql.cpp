/*
 * Translates a query written in the Jet dialect into SQLite SQL. TranslateJetSql tokenizes the
 * text and rejects more than one statement. Definitions (CREATE, ALTER, DROP) are passed through
 * with only names and texts requoted. Any other statement has its parentheses folded into Group
 * nodes by group, and Translator::level rewrites each nesting level, calling itself for every
 * group and function argument. A TranslateError thrown anywhere in this path ends the translation
 * and becomes the result's error text.
 */
#include "JetSql.h"

#include "SjisText.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace {

// The only exception TranslateJetSql catches and turns into an error result.
struct TranslateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Kind { Word, Str, Name, Num, Op, Group };

// A Group node leaves text empty. Str text is already a single-quoted SQLite literal even when the
// source used double quotes.
struct Node {
    Kind kind = Kind::Op;
    std::string text;          // Str: the SQLite literal with its quotes; Name: the bare name
    std::vector<Node> kids;    // Group: what stands between the parentheses
};

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Bytes of 0x80 and above count as letters, so every byte of a UTF-8 character stays inside one
// Word token.
bool isIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isIdentChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// Doubles each single quote: it's becomes 'it''s'.
std::string quoteLiteral(const std::string& value)
{
    std::string out = "'";
    for (char c : value) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// Reads a literal delimited by q with the delimiter doubled inside; returns the value.
std::string readDelimited(const std::string& s, std::size_t& i, char q)
{
    std::string value;
    // i enters on the opening quote and leaves just past the closing one. Example 'a''b' yields
    // a'b, with i after the last quote.
    ++i;
    for (;;) {
        if (i >= s.size())
            throw TranslateError("unterminated text literal");
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q) {
                value += q;
                i += 2;
                continue;
            }
            ++i;
            return value;
        }
        value += s[i++];
    }
}

std::vector<Node> tokenize(const std::string& s)
{
    std::vector<Node> out;
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '\'' || c == '"') {
            // Both quotes delimit text values in this dialect.
            out.push_back({Kind::Str, quoteLiteral(readDelimited(s, i, static_cast<char>(c))), {}});
        } else if (c == '[') {
            // Brackets do not nest: the name runs to the first "]", and its content is kept raw.
            std::size_t end = s.find(']', i + 1);
            if (end == std::string::npos)
                throw TranslateError("unterminated [name]");
            out.push_back({Kind::Name, s.substr(i + 1, end - i - 1), {}});
            i = end + 1;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t b = i;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
                ++i;
            if (i < s.size() && s[i] == '.') {
                ++i;
                while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
                    ++i;
            }
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < s.size() && (s[j] == '+' || s[j] == '-'))
                    ++j;
                // An exponent is taken only when a digit follows, so "1e" gives Num "1" and then
                // Word "e".
                if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
                    i = j;
                    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
                        ++i;
                }
            }
            out.push_back({Kind::Num, s.substr(b, i - b), {}});
        } else if (isIdentStart(c)) {
            std::size_t b = i;
            while (i < s.size() && isIdentChar(static_cast<unsigned char>(s[i])))
                ++i;
            out.push_back({Kind::Word, s.substr(b, i - b), {}});
        } else {
            std::string two = s.substr(i, 2);
            // Only these pairs are joined; any other character, including "(" and ")", becomes a
            // one-character Op.
            if (two == "<>" || two == "<=" || two == ">=" || two == "!=" || two == "||") {
                out.push_back({Kind::Op, two, {}});
                i += 2;
            } else {
                out.push_back({Kind::Op, std::string(1, static_cast<char>(c)), {}});
                ++i;
            }
        }
    }
    return out;
}

// Folds "(" ... ")" into Group nodes.
std::vector<Node> group(const std::vector<Node>& flat)
{
    // stack.back() collects the innermost open level. Example "f(a(b))": the inner ")" wraps b
    // into a group placed in a's level, and the outer one wraps that level into the group that
    // follows f.
    std::vector<std::vector<Node>> stack(1);
    for (const Node& n : flat) {
        if (n.kind == Kind::Op && n.text == "(") {
            stack.emplace_back();
        } else if (n.kind == Kind::Op && n.text == ")") {
            if (stack.size() < 2)
                throw TranslateError("unbalanced parentheses");
            Node g{Kind::Group, {}, std::move(stack.back())};
            stack.pop_back();
            stack.back().push_back(std::move(g));
        } else {
            stack.back().push_back(n);
        }
    }
    if (stack.size() != 1)
        throw TranslateError("unbalanced parentheses");
    return std::move(stack.front());
}

// Whether s is the keyword `word` (given in capitals) in any case. Asked
// for every token against every keyword, so it compares in place.
bool isKeyword(const std::string& s, const char* word)
{
    // Only ASCII letters of s are folded to capitals. The keyword must match all of s, so
    // "SELECTX" is not SELECT.
    std::size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i >= s.size())
            return false;
        char c = s[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != word[i])
            return false;
    }
    return i == s.size();
}

bool isWord(const Node& n, const char* w) { return n.kind == Kind::Word && isKeyword(n.text, w); }
bool isOp(const Node& n, const char* o) { return n.kind == Kind::Op && n.text == o; }

// Words and operators that split a level into segments; each is emitted as it stands, and only the
// runs between them are rewritten.
const char* const kBoundaryWords[] = {
    "SELECT", "DISTINCT", "DISTINCTROW", "ALL", "FROM", "WHERE", "AND", "OR", "NOT", "ON", "AS",
    "ORDER", "GROUP", "BY", "HAVING", "SET", "VALUES", "INTO", "INSERT", "UPDATE", "DELETE",
    "JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "CROSS", "UNION", "LIKE", "BETWEEN", "IN", "IS",
    "CASE", "WHEN", "THEN", "ELSE", "END", "ESCAPE", "LIMIT", "OFFSET", "ASC", "DESC", "EXISTS",
};
const char* const kBoundaryOps[] = {"=", "<>", "!=", "<", ">", "<=", ">=", ",", ";"};

bool isBoundaryWord(const std::string& w)
{
    return std::any_of(std::begin(kBoundaryWords), std::end(kBoundaryWords),
                       [&](const char* b) { return isKeyword(w, b); });
}

// One piece of an expression: a token, a parenthesised group, or a
// function name with its argument group.
struct Unit {
    const Node* node = nullptr;
    const Node* args = nullptr;   // function call when set
    bool boundary = false;
};

class Translator {
public:
    // Works on one parenthesis level; groups inside it are translated when render reaches them, so
    // each subquery gets its own TOP and LIMIT.
    std::string level(std::vector<Node> nodes)
    {
        std::string limit;
        // "Delete * From T" / "Delete T.* From T": the column list goes.
        if (!nodes.empty() && isWord(nodes[0], "DELETE")) {
            // Example "Delete T.* From T" becomes "DELETE From T". Nothing is removed when FROM is
            // missing or follows DELETE directly.
            std::size_t from = 1;
            while (from < nodes.size() && !isWord(nodes[from], "FROM"))
                ++from;
            if (from < nodes.size() && from > 1)
                nodes.erase(nodes.begin() + 1, nodes.begin() + static_cast<long>(from));
        }
        // "Update T Set T.C = ...": SQLite names the assigned column alone.
        if (!nodes.empty() && isWord(nodes[0], "UPDATE")) {
            std::size_t p = 1;
            while (p < nodes.size() && !isWord(nodes[p], "SET"))
                ++p;
            // If SET is missing, p goes past the end and the loop below does not run.
            ++p;
            while (p < nodes.size() && !isWord(nodes[p], "WHERE")) {
                auto isName = [&](std::size_t k) {
                    return k < nodes.size() && (nodes[k].kind == Kind::Word || nodes[k].kind == Kind::Name);
                };
                // A target of the form name "." name "=" loses its first two nodes: "Set T.C = 1,
                // T.D = 2" gives "Set C = 1, D = 2". The scan then skips to the next top-level
                // comma or to WHERE.
                if (isName(p) && p + 3 < nodes.size() && isOp(nodes[p + 1], ".") && isName(p + 2)
                    && isOp(nodes[p + 3], "="))
                    nodes.erase(nodes.begin() + static_cast<long>(p), nodes.begin() + static_cast<long>(p) + 2);
                while (p < nodes.size() && !isOp(nodes[p], ",") && !isWord(nodes[p], "WHERE"))
                    ++p;
                if (p < nodes.size() && isOp(nodes[p], ","))
                    ++p;
            }
        }
        // "Select [Distinct] Top n" becomes a LIMIT at the end of this level.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!isWord(nodes[i], "SELECT"))
                continue;
            std::size_t j = i + 1;
            if (j < nodes.size() && (isWord(nodes[j], "DISTINCT") || isWord(nodes[j], "ALL")))
                ++j;
            if (j < nodes.size() && isWord(nodes[j], "TOP")) {
                // TOP must be followed by a number token, and TOP n PERCENT is rejected. Example
                // "Select Top 10 * From T" drops "Top 10" and later appends " LIMIT 10".
                if (j + 1 >= nodes.size() || nodes[j + 1].kind != Kind::Num
                    || (j + 2 < nodes.size() && isWord(nodes[j + 2], "PERCENT")))
                    throw TranslateError("TOP needs a whole number");
                if (!limit.empty())
                    throw TranslateError("more than one TOP in one query");
                limit = nodes[j + 1].text;
                nodes.erase(nodes.begin() + static_cast<long>(j), nodes.begin() + static_cast<long>(j) + 2);
            }
        }

        std::vector<Unit> units;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Node& n = nodes[i];
            // A word directly followed by a group is a call, unless it is a boundary word (LEFT
            // and RIGHT are also function names) or follows a "." as part of a qualified name.
            bool call = n.kind == Kind::Word && i + 1 < nodes.size() && nodes[i + 1].kind == Kind::Group
                        && (!isBoundaryWord(n.text) || isWord(n, "LEFT") || isWord(n, "RIGHT"))
                        && !(i > 0 && isOp(nodes[i - 1], "."));
            if (call) {
                units.push_back({&n, &nodes[i + 1], false});
                ++i;
                continue;
            }
            bool boundary = false;
            if (n.kind == Kind::Word)
                boundary = isBoundaryWord(n.text);
            else if (n.kind == Kind::Op)
                boundary = std::any_of(std::begin(kBoundaryOps), std::end(kBoundaryOps),
                                       [&](const char* b) { return n.text == b; });
            units.push_back({&n, nullptr, boundary});
        }

        std::string out;
        bool orderBy = false;
        const Node* prevBoundary = nullptr;
        std::size_t i = 0;
        while (i < units.size()) {
            if (units[i].boundary) {
                const Node& b = *units[i].node;
                // orderBy turns on at BY after ORDER and survives only commas, ASC, DESC and
                // ORDER; any other boundary, such as LIMIT, turns it off.
                if (isWord(b, "BY") && prevBoundary && isWord(*prevBoundary, "ORDER"))
                    orderBy = true;
                else if (!(isOp(b, ",") || isWord(b, "ASC") || isWord(b, "DESC") || isWord(b, "ORDER")))
                    orderBy = false;
                // Commas are glued to the text before them, so "a , b" comes out as "a, b".
                append(out, render(b), isOp(b, ","));
                prevBoundary = &b;
                ++i;
                continue;
            }
            std::size_t e = i;
            while (e < units.size() && !units[e].boundary)
                ++e;
            std::vector<Unit> seg(units.begin() + static_cast<long>(i), units.begin() + static_cast<long>(e));
            if (prevBoundary && isWord(*prevBoundary, "LIKE")) {
                append(out, likePattern(seg), false);
            } else {
                std::string s = segment(seg);
                // A lone number in ORDER BY is a column position and gets no collation; every
                // other sort key is compared without regard to case.
                if (orderBy && !(seg.size() == 1 && seg[0].node->kind == Kind::Num))
                    s += " COLLATE NOCASE";
                append(out, s, false);
            }
            i = e;
        }
        if (!limit.empty())
            out += " LIMIT " + limit;
        return out;
    }

private:
    static void append(std::string& out, const std::string& piece, bool glue)
    {
        // One blank separates pieces unless glue is set; nothing is added before the first piece.
        if (!out.empty() && !glue)
            out += ' ';
        out += piece;
    }

    std::string render(const Node& n)
    {
        switch (n.kind) {
        case Kind::Str:
            // Every text literal carries NOCASE, so comparisons with it ignore letter case.
            return n.text + " COLLATE NOCASE";
        case Kind::Name: {
            // A bracketed name becomes a double-quoted identifier with any inner double quote
            // doubled.
            std::string q = "\"";
            for (char c : n.text) {
                q += c;
                if (c == '"')
                    q += '"';
            }
            return q + "\"";
        }
        case Kind::Group:
            return "(" + level(n.kids) + ")";
        default:
            return n.text;
        }
    }

    // Units joined with blanks, except around the "." of qualified names.
    std::string join(const std::vector<Unit>& units)
    {
        std::string out;
        bool glue = false;
        for (const Unit& u : units) {
            // The "." of a qualified name sets glue, so T . C is written T.C with no blanks around
            // the dot.
            if (!u.args && isOp(*u.node, ".")) {
                out += '.';
                glue = true;
                continue;
            }
            append(out, unit(u), glue);
            glue = false;
        }
        return out;
    }

    std::string unit(const Unit& u) { return u.args ? call(*u.node, *u.args) : render(*u.node); }

    // A run of units between boundaries; "&" joins texts, Null counting as
    // "" and numbers written as the old engine wrote them (qv_str, DbEngine).
    std::string segment(const std::vector<Unit>& seg)
    {
        // The run is split at each "&": a & 'x' becomes (qv_str(a) || qv_str('x' COLLATE NOCASE)).
        // A run without "&" is joined unchanged.
        std::vector<std::vector<Unit>> operands(1);
        for (const Unit& u : seg) {
            if (!u.args && isOp(*u.node, "&"))
                operands.emplace_back();
            else
                operands.back().push_back(u);
        }
        if (operands.size() == 1)
            return join(seg);
        std::string out = "(";
        for (std::size_t k = 0; k < operands.size(); ++k) {
            // A leading, trailing or doubled "&" leaves an empty operand and fails the
            // translation.
            if (operands[k].empty())
                throw TranslateError("& without an operand");
            if (k)
                out += " || ";
            out += "qv_str(" + join(operands[k]) + ")";
        }
        return out + ")";
    }

    std::string likePattern(const std::vector<Unit>& seg)
    {
        const std::string esc = std::string(" ESCAPE '") + kLikeEscapeChar + "'";
        // The node text is read here, without the NOCASE that render would add. The loop strips
        // the outer quotes and undoes the doubled quotes before the Jet pattern is converted.
        if (seg.size() == 1 && !seg[0].args && seg[0].node->kind == Kind::Str) {
            std::string lit = seg[0].node->text;
            std::string value;
            for (std::size_t k = 1; k + 1 < lit.size(); ++k) {
                value += lit[k];
                if (lit[k] == '\'')
                    ++k;
            }
            std::string pat, err;
            if (!JetLikeToSqlite(value, pat, &err))
                throw TranslateError(err);
            // Example 'A*' becomes 'A%' followed by ESCAPE and kLikeEscapeChar.
            return quoteLiteral(pat) + esc;
        }
        // A pattern built at run time is converted by the engine's function.
        return "qv_likepat(" + segment(seg) + ")" + esc;
    }

    std::vector<std::string> args(const Node& g)
    {
        std::vector<std::string> out;
        std::vector<Node> cur;
        // Commas nested in inner parentheses sit inside Group nodes, so only the argument
        // separators of this call are seen here; each argument is translated as a level of its
        // own.
        for (const Node& n : g.kids) {
            if (isOp(n, ",")) {
                out.push_back(level(cur));
                cur.clear();
            } else {
                cur.push_back(n);
            }
        }
        // "()" gives no arguments, while "f(a,)" gives "a" and an empty last argument.
        if (!cur.empty() || !out.empty())
            out.push_back(level(cur));
        return out;
    }

    std::string call(const Node& name, const Node& g)
    {
        std::string f = upper(name.text);
        // The "$" is dropped only for matching; an unknown function is written below under its
        // name as given, "$" included.
        if (f.size() > 1 && f.back() == '$')   // Mid$, Trim$...: the text forms
            f.pop_back();
        auto a = args(g);
        auto need = [&](std::size_t lo, std::size_t hi) {
            if (a.size() < lo || a.size() > hi)
                throw TranslateError("wrong number of arguments to " + name.text);
        };
        if (f == "CHR") { need(1, 1); return "char(" + a[0] + ")"; }
        if (f == "MID") {
            need(2, 3);
            return "substr(" + a[0] + ", " + a[1] + (a.size() == 3 ? ", " + a[2] : std::string()) + ")";
        }
        if (f == "LEN") { need(1, 1); return "length(" + a[0] + ")"; }
        if (f == "LEFT") { need(2, 2); return "substr(" + a[0] + ", 1, " + a[1] + ")"; }
        if (f == "RIGHT") {
            need(2, 2);
            // Right(x, 3) becomes substr(x, -(3)), the last three characters. The CASE returns ''
            // for a count of zero or less instead of passing that count to substr.
            return "(CASE WHEN (" + a[1] + ") > 0 THEN substr(" + a[0] + ", -(" + a[1] + ")) ELSE '' END)";
        }
        if (f == "UCASE") { need(1, 1); return "upper(" + a[0] + ")"; }
        if (f == "LCASE") { need(1, 1); return "lower(" + a[0] + ")"; }
        // Without a second argument, Nz falls back to the empty text ''.
        if (f == "NZ") { need(1, 2); return "COALESCE(" + a[0] + ", " + (a.size() == 2 ? a[1] : "''") + ")"; }
        if (f == "TRIM" || f == "LTRIM" || f == "RTRIM") { need(1, 1); return LowerAscii(f) + "(" + a[0] + ")"; }
        if (f == "ISNULL") { need(1, 1); return "((" + a[0] + ") IS NULL)"; }
        if (f == "VAL") { need(1, 1); return "CAST(" + a[0] + " AS REAL)"; }
        if (f == "IIF") {
            need(3, 3);
            return "(CASE WHEN " + a[0] + " THEN " + a[1] + " ELSE " + a[2] + " END)";
        }
        // Any other function keeps its spelling, with its translated arguments separated by ", ".
        std::string out = name.text + "(";
        for (std::size_t k = 0; k < a.size(); ++k)
            out += (k ? ", " : "") + a[k];
        return out + ")";
    }
};

// The byte count of a UTF-8 character from its lead byte; a byte that cannot start a character
// counts as 1.
std::size_t utf8Len(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

} // namespace

bool JetLikeToSqlite(const std::string& p, std::string& out, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // %, _ and the escape character itself are matched literally by prefixing the escape
    // character.
    auto literal = [&](const std::string& ch) {
        if (ch == "%" || ch == "_" || ch == std::string(1, kLikeEscapeChar))
            out += kLikeEscapeChar;
        out += ch;
    };
    out.clear();
    std::size_t i = 0;
    while (i < p.size()) {
        char c = p[i];
        if (c == '*') {
            out += '%';
            ++i;
        } else if (c == '?') {
            out += '_';
            ++i;
        } else if (c == '#') {
            return fail("LIKE pattern with # (one digit) is not supported");
        } else if (c == '[') {
            if (i + 1 >= p.size())
                return fail("unterminated [ in LIKE pattern");
            // An empty list "[]" emits nothing. "[]]" instead falls through and matches a literal
            // "]".
            if (p[i + 1] == ']' && (i + 2 >= p.size() || p[i + 2] != ']')) {
                i += 2;   // "[]" matches nothing at all
                continue;
            }
            if (p[i + 1] == '!')
                return fail("LIKE pattern with [!...] is not supported");
            std::size_t n = utf8Len(static_cast<unsigned char>(p[i + 1]));
            // Only a single character in brackets is accepted: "[*]" becomes a literal "*", while
            // "[a-z]" or "[ab]" fails.
            if (i + 1 + n >= p.size() || p[i + 1 + n] != ']')
                return fail("LIKE pattern with a character list or range is not supported");
            literal(p.substr(i + 1, n));
            i += n + 2;
        } else {
            std::size_t n = utf8Len(static_cast<unsigned char>(c));
            literal(p.substr(i, n));
            i += n;
        }
    }
    return true;
}

JetTranslation TranslateJetSql(const std::string& jet)
{
    JetTranslation r;
    try {
        std::vector<Node> flat = tokenize(jet);
        // Trailing semicolons are dropped; any semicolon left after that means a second statement.
        while (!flat.empty() && isOp(flat.back(), ";"))
            flat.pop_back();
        for (const Node& n : flat)
            if (isOp(n, ";"))
                throw TranslateError("only one statement may be run at a time");
        bool ddl = !flat.empty() && (isWord(flat[0], "CREATE") || isWord(flat[0], "ALTER") || isWord(flat[0], "DROP"));
        if (ddl) {
            // Definitions pass as written, only [names] and "texts" made SQLite's.
            std::string out;
            // Tokens are joined with single blanks, so "CREATE TABLE [T] (a INT)" comes out as
            // CREATE TABLE "T" ( a INT ). Text literals are already single-quoted by tokenize.
            for (const Node& n : flat) {
                if (!out.empty())
                    out += ' ';
                if (n.kind == Kind::Name)
                    out += "\"" + n.text + "\"";
                else
                    out += n.text;
            }
            r.sql = out;
        } else {
            Translator t;
            r.sql = t.level(group(flat));
        }
        // ok is set only when every step succeeded; on a TranslateError, sql stays empty and error
        // holds its message.
        r.ok = true;
    } catch (const TranslateError& e) {
        r.error = e.what();
    }
    return r;
}

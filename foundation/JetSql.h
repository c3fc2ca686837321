// The SQL dialect the programs write (the desktop-database dialect: TOP n,
// & joining texts, Chr/Mid/Left..., LIKE with * ? and bracket forms,
// [names], "Delete * From") turned into SQLite SQL.
//
// The translation works on tokens, so nothing inside a quoted literal or a
// [name] is ever rewritten. Text comparisons are made case-insensitive the
// way the old engine made them: every text literal and every ORDER BY term
// (except a column number) carries COLLATE NOCASE; the schema declares its
// text columns COLLATE NOCASE for comparisons between two columns.
//
// The output calls two functions that every engine connection registers:
// qv_str(x) (x as text for "&", Null as "") and qv_likepat(p) (a LIKE
// pattern built at run time, converted like JetLikeToSqlite).
#pragma once

#include <string>

// The escape character of every translated LIKE pattern.
inline constexpr char kLikeEscapeChar = '\\';

struct JetTranslation {
    bool ok = false;
    std::string sql;     // SQLite text (ok)
    std::string error;   // why the text could not be translated (!ok)
};

// One statement (an optional trailing ";" allowed; a second statement is refused).
JetTranslation TranslateJetSql(const std::string& jet);

// A LIKE pattern of the old dialect ("*", "?", "[x]") as a SQLite LIKE
// pattern for ESCAPE '\': "%" and "_" in the pattern match only
// themselves. False (with a reason) for the forms SQLite's LIKE cannot
// express: "#" (one digit), "[!...]", ranges and classes of several characters.
bool JetLikeToSqlite(const std::string& pattern, std::string& out, std::string* error = nullptr);

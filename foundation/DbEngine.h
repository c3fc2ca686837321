// The database engine: an encrypted SQLite (SQLCipher) file reached with the
// old desktop-database dialect (JetSql.h), its error list, transactions that
// take the write lock at their begin, stored properties and compaction.
//
// The key reaches the engine only through sqlite3_key(); it is never part
// of an SQL text, an error description, a message or the clipboard.
//
// Sharing: every open connection holds a shared "user" lock on the file
// (an open-file-description lock on one byte far beyond any data SQLite
// locks), so compaction can tell that nobody else has the file open
// before it replaces it.
#pragma once

#include "Variant.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// ---- error list -----------------------------------------------------------

struct DbError {
    long number = 0;          // SQLite extended result code, or one of DbErr below
    std::string description;
    std::string source;       // kDbSourceSqlite or kDbSourceEngine
};

inline constexpr const char* kDbSourceSqlite = "SQLCipher";
inline constexpr const char* kDbSourceEngine = "DbEngine";

// Numbers of the failures this layer finds itself (SQLite's primary codes
// of the same meaning).
namespace DbErr {
inline constexpr long Generic = 1;       // SQL text that cannot be translated
inline constexpr long Busy = 5;          // file in use (compaction)
inline constexpr long IoError = 10;      // a file could not be written / replaced
inline constexpr long NotFound = 12;     // missing table or property
inline constexpr long CantOpen = 14;     // missing database file
inline constexpr long Misuse = 21;       // no current row, absent recordset, nothing open
inline constexpr long NotADatabase = 26; // wrong key or not a database
}

// The errors of the last failed operation, in the order they arose. A
// failing operation replaces the list; a succeeding one leaves it alone.
const std::vector<DbError>& DbErrors();
void DbClearErrors();
void DbAddError(long number, const std::string& description, const char* source = kDbSourceEngine);

// True for an error number that says another program holds the database
// (SQLite's busy codes, extended ones included).
bool DbErrorIsBusy(long number);

// The password of a connect string such as ";PWD=secret" (key names
// compared without regard to case); nullopt when it names none.
std::optional<std::string> ConnectPassword(const std::string& connect);

// A statement's wait for another program's transaction (up to
// kBusyTimeoutMs) gives up at once when `cancelled` says so: a program
// asked to end must not wait on another desk (ProgramEnd.h). Null: never.
void SetDbWaitCancel(bool (*cancelled)());

// ---- recordset ------------------------------------------------------------

// A query result read completely at open (a snapshot). Positioned on the
// first row, or at end-of-file at once for an empty result.
class Recordset {
public:
    Recordset(std::vector<std::string> names, std::vector<std::string> tables,
              std::vector<std::vector<Variant>> rows);

    bool IsEOF() const { return pos_ >= rows_.size(); }
    bool IsBOF() const { return rows_.empty() || before_; }
    // Each false with an engine error when there is no row to move to
    // (MoveNext past the end, MoveFirst/MoveLast on an empty result).
    bool MoveNext();
    bool MoveFirst();
    bool MoveLast();
    long RecordCount() const { return static_cast<long>(rows_.size()); }

    int FieldCount() const { return static_cast<int>(names_.size()); }
    const std::string& FieldName(int index) const { return names_.at(static_cast<std::size_t>(index)); }
    // Column names are compared without regard to case; "Table.Column"
    // picks the column of that table when the result has the name twice.
    bool HasField(const std::string& name) const { return find(name) >= 0; }
    // Position of a field by name (as Field finds it), -1 when there is none;
    // readers of many rows find their columns once.
    int FieldIndex(const std::string& name) const { return find(name); }
    // The current row's value; Null when there is no current row or no such column.
    Variant Field(const std::string& name) const;
    Variant Field(int index) const;
    Variant operator[](const std::string& name) const { return Field(name); }
    // Field(index) without the copy, for readers of many rows that take
    // each value only to read it; valid until the recordset moves.
    const Variant& FieldValue(int index) const;

private:
    int find(const std::string& name) const;

    std::vector<std::string> names_;
    std::vector<std::string> tables_;
    std::vector<std::vector<Variant>> rows_;
    std::size_t pos_ = 0;
    bool before_ = false;
};

using RecordsetPtr = std::unique_ptr<Recordset>;

// ---- connection -----------------------------------------------------------

enum class CompactResult;

class DbConnection {
public:
    // Opens an existing file (a missing one is never created), shared,
    // read-write or read-only, keyed with the connect string's password; a
    // probe read refuses a wrong key here. The open gives up on another
    // program that holds the file locked after kOpenBusyTimeoutMs without a
    // change to the file (the error is then DbErr::Busy or SQLite's
    // busy code, see DbErrorIsBusy); statements of the open
    // connection wait kBusyTimeoutMs.
    // nullptr with the error list set.
    static std::unique_ptr<DbConnection> Open(const std::string& path, bool readOnly,
                                              const std::string& connect);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    bool Close();
    bool IsOpen() const { return db_ != nullptr; }

    // Dialect statements and queries (translated by TranslateJetSql).
    bool Execute(const std::string& sql, long long* rowsAffected = nullptr);
    RecordsetPtr OpenRecordset(const std::string& sql);
    // SQLite SQL as written, for schema set-up by tools and tests.
    bool ExecuteNative(const std::string& sqliteSql);
    // One SQLite statement as written, with ?1, ?2, ... bound to the texts
    // given: the values of its first row (none for a statement that gives
    // no row); nullopt with the error list set.
    std::optional<std::vector<Variant>> NativeRow(const std::string& sqliteSql,
                                                  const std::vector<std::string>& texts = {});

    // Begin takes the write lock at once (BEGIN IMMEDIATE), waiting up to
    // the busy timeout for another program's transaction to end.
    bool BeginTrans();
    bool CommitTrans();
    bool Rollback();
    bool InTransaction() const;

    // False with an engine error when there is no such table.
    bool TableExists(const std::string& name);
    // Stored properties (table _Properties); nullopt with an engine error when missing.
    std::optional<std::string> Property(const std::string& name);
    bool SetProperty(const std::string& name, const std::string& value);

    const std::string& Path() const { return path_; }
    sqlite3* Handle() const { return db_; }

    // Statements wait this long for another program's transaction.
    static constexpr int kBusyTimeoutMs = 30000;
    // The open waits only this long for a database another program holds
    // locked without changing it, so the user is told at once instead of
    // after the statement wait; while the other program commits (the file
    // changes) the open keeps trying, up to kBusyTimeoutMs.
    static constexpr int kOpenBusyTimeoutMs = 1000;

private:
    friend CompactResult DbCompactFile(const std::string&, const std::string&, const std::string&);
    DbConnection() = default;
    static std::unique_ptr<DbConnection> open(const std::string& path, bool readOnly,
                                              const std::string& connect, bool userLock);
    bool run(const std::string& sqliteSql, long long* rowsAffected);
    bool fail();   // takes SQLite's error into the list; returns false

    // A dialect statement ready to step: translated, its values bound as
    // parameters (SqlParams.h), the compiled form reused from the cache when
    // a statement of the same text but for its values ran before, else
    // prepared (null with the error set). done() gives it back: reset for
    // the next use, or finalized.
    struct Prepared;
    Prepared prepare(const std::string& jetSql);
    void done(Prepared& p, bool failed);
    struct StatementCache;
    std::unique_ptr<StatementCache> cache_;

    sqlite3* db_ = nullptr;
    std::string path_;
    bool readOnly_ = false;
    long lockKey_ = -1;   // entry of the user-lock registry, -1 when none
    // When the statement now waiting for another program began to wait.
    std::chrono::steady_clock::time_point busySince_;
    static int statementBusyHandler(void* self, int tries);
};

// A new, empty encrypted database at path (tools and tests only: the
// programs never create one). Refuses an existing file. A non-empty
// accessVersion is stored as the property "AccessVersion".
bool DBCreateDatabase(const std::string& path, const std::string& connect,
                      const std::string& accessVersion = "8");

// ---- compaction -----------------------------------------------------------

enum class CompactResult {
    Done,           // database replaced by its compacted copy
    EngineFailed,   // the copy could not be made (error list set); database untouched
    ReplaceFailed,  // the copy could not take the database's place; database untouched
};

// Compacts the closed database at dbPath into tempPath (same key, never an
// unencrypted copy), then puts a copy of tempPath in dbPath's place by an
// atomic rename. tempPath stays. Fails with DbErr::Busy while any
// connection has the file open.
CompactResult DbCompactFile(const std::string& dbPath, const std::string& tempPath,
                            const std::string& connect);

// Test seam: called at the named points of a compaction; returning false
// makes that step fail.
enum class CompactStep { CopyMade, ReplacementWritten };
void SetCompactHook(std::function<bool(CompactStep)> hook);

// The programs' one way to the database: the open database of the process,
// recordsets, statements, transactions, error boxes, compaction and the
// text helpers every SQL text is built with.
//
// No operation lets an error escape: each failure shows the engine's errors
// (ShowDBError) and returns the operation's failure value. The caller of an
// operation inside a transaction can ask DBLastFailed() whether it failed,
// so a failed read is never mistaken for "no row".
//
// A "|" inside a quoted value needs no rewriting here: the statement is read
// by a tokenizer that knows where literals end, so the value is stored as written.
#pragma once

#include "DbEngine.h"
#include "Variant.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// ---- database and statements ----------------------------------------------

// Opens the process's database (shared; read-only when readOnly) with a
// connect string ";PWD=<password>". A missing file is never created. The
// mouse pointer is the hourglass while the open waits; a database that
// another program holds locked fails after a moment (DBLastFailedBusy).
// A caller that passes `keyRefused` is told of a file the key does not open
// (a wrong key, or a file that is no database) through it, as the engine's
// description of the failure, and no box is shown for it: the start-up
// says it in its own words. Every other failure shows its boxes.
bool DBOpen(const std::string& path, bool readOnly, const std::string& connect,
            std::string* keyRefused = nullptr);
bool DBClose();
bool DBIsOpen();

// The query's rows, read at once. Absent (nullptr) after an error (boxes
// shown); an empty result is a present recordset at EOF. readOnly false asks
// for an "updatable" recordset: rows are changed with statements, and inside
// a transaction the write lock taken at its begin keeps others out.
RecordsetPtr DBOpenRecordset(const std::string& sql, bool readOnly);
bool DBExecute(const std::string& sql);
// One SQLite statement as written (the system's own tables, which the
// dialect does not know) with ?1, ?2, ... bound to the texts given,
// failures reported as DBExecute reports them.
bool DBExecuteNative(const std::string& sqliteSql, const std::vector<std::string>& texts = {});
// The same for the system's own bookkeeping, which the user never asked
// for: the values of the statement's first row (none when it gives no
// row), or nullopt when it failed. Nothing is shown and DBLastFailed is
// left alone.
std::optional<std::vector<Variant>> DBNativeRowQuietly(const std::string& sqliteSql,
                                                       const std::vector<std::string>& texts = {});

// A statement that must change exactly `expectedRows` rows. Every write
// that moves a row from one state to the next names the state it expects
// in its WHERE (say "... AND ShpSts = 3"); when another program got there
// first the statement finds no row, and the caller must not go on as if it
// had changed one. So:
//   Done   the statement ran and changed expectedRows rows;
//   Failed the engine refused it (its boxes shown, as DBExecute);
//   Stale  it ran but changed another number of rows: nothing is shown,
//          and like a failure it marks the open transaction failed
//          (DBTransactionFailed), so it cannot be committed by mistake.
// The caller rolls its transaction back and tells the user which row
// changed meanwhile. Use:
//   switch (DBExecuteExpect("UPDATE QVSP0010 SET ... WHERE <key> AND ShpSts = 1", 1)) { ... }
enum class DBRowsResult { Done, Failed, Stale };
DBRowsResult DBExecuteExpect(const std::string& sql, long long expectedRows);
// True when the query gives a row; a text beginning "Delete" is asked as
// the "Select" of the same rows.
bool DBExists(const std::string& sql);
// Silent: false for a missing table and for any failure.
bool DBTableExists(const std::string& table);
// True when the property "AccessVersion" is 8 or more; otherwise (also when
// it is missing or unreadable) the old-version box is shown and false.
bool DBCheckVersion();
void ShowOldVersionBox();
// Sets a stored property of the open database (tools and tests).
bool DBSetProperty(const std::string& name, const std::string& value);

// One value of a single-row query: true with the first column of the first
// row (found set true), or true with Null and found false for no row;
// false after an error (boxes shown).
bool DBScalar(const std::string& sql, Variant& value, bool* found = nullptr);

// True when the last operation of this module (DB*, Rs*) failed.
bool DBLastFailed();
// True when the last failed operation failed because another program
// holds the database (busy or locked): retrying at once, or compacting the
// file, cannot help then.
bool DBLastFailedBusy();
// True when an operation failed since the last DBBeginTrans (cleared by
// DBBeginTrans, DBCommitTrans and DBRollback).
bool DBTransactionFailed();

// ---- transactions -----------------------------------------------------------

// True while a transaction is open on the database. A failed begin opens
// none, and a commit the engine refused may or may not have ended it: a
// caller rolls back only what is open, so no second box reports a rollback
// of nothing.
bool DBInTransaction();

// Begin takes the write lock at once, waiting up to 30 s for another program.
bool DBBeginTrans();
bool DBCommitTrans();
bool DBRollback();

// Tests only: asked before each begin and commit; false makes the step fail
// as another program's hold would (the box shown, nothing begun or
// committed). An empty hook lets every step run.
enum class TransactionStep { Begin, Commit };
void SetTransactionHookForTest(std::function<bool(TransactionStep)> hook);

// ---- recordsets ---------------------------------------------------------------

bool RsMoveNext(Recordset* rs);
bool RsMoveFirst(Recordset* rs);
bool RsMoveLast(Recordset* rs);
// True for an absent recordset (no box) and past the last row.
bool RsEOF(const Recordset* rs);
// Closes and empties the pointer; true for an absent recordset.
bool RsClose(RecordsetPtr& rs);
// 0 at EOF; the row count (current row back on the first); -1 on failure.
double RsRecordCount(Recordset* rs);

inline bool RsMoveNext(const RecordsetPtr& rs) { return RsMoveNext(rs.get()); }
inline bool RsMoveFirst(const RecordsetPtr& rs) { return RsMoveFirst(rs.get()); }
inline bool RsMoveLast(const RecordsetPtr& rs) { return RsMoveLast(rs.get()); }
inline bool RsEOF(const RecordsetPtr& rs) { return RsEOF(rs.get()); }
inline double RsRecordCount(const RecordsetPtr& rs) { return RsRecordCount(rs.get()); }

// ---- errors -------------------------------------------------------------------

// One box per entry of the engine's error list; the description also goes
// to the clipboard.
void ShowDBError();

// ---- compaction -----------------------------------------------------------------

// Compacts folder/fileName through folder/"$"+fileName (which stays after
// success and is deleted at the start of the next compaction).
bool DBCompact(const std::string& folder, const std::string& fileName, const std::string& connect);

// ---- SQL texts --------------------------------------------------------------------

std::string SqlQuote(const std::string& text);
std::string SqlLikeEscape(const std::string& text);
bool HasDoubleByte(const std::string& text);
bool IsSingleByte(const std::string& text);

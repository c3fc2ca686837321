#include "bDAO.h"

#include "MsgBox.h"
#include "ProgramEnd.h"
#include "SjisText.h"

#include <QCursor>
#include <QGuiApplication>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

// The one open database of the process.
std::unique_ptr<DbConnection> g_db;
bool g_isOpen = false;
bool g_lastFailed = false;
bool g_lastFailedBusy = false;
bool g_transFailed = false;
// The open transaction holds the write lock: a held section (ProgramEnd.h)
// for as long as the engine has it open, however it ends. A commit, a
// rollback, and the engine's own rollback after a full disk or an I/O
// error (seen by the failing call itself) all end the section, so the
// boxes that follow reach the clerk and a request to end is carried out.
std::optional<HeldSection> g_transSection;

void followTransaction()
{
    if (g_transSection && !(g_db && g_db->InTransaction()))
        g_transSection.reset();
}

const char* const kErrorTitle = "ﾃﾞｰﾀﾍﾞｰｽｱｸｾｽｴﾗｰ";

std::function<bool(TransactionStep)> g_transactionHook;

// Shows the engine's errors, forgets them and notes the failure.
bool report()
{
    followTransaction();
    g_lastFailedBusy = false;
    for (const DbError& e : DbErrors())
        g_lastFailedBusy = g_lastFailedBusy || DbErrorIsBusy(e.number);
    ShowDBError();
    DbClearErrors();
    g_lastFailed = true;
    g_transFailed = true;
    return false;
}

bool reportMisuse(const std::string& what)
{
    DbClearErrors();
    DbAddError(DbErr::Misuse, what);
    return report();
}

bool requireOpen()
{
    if (g_isOpen && g_db)
        return true;
    return reportMisuse("データベースが開かれていません。");
}

void start()
{
    g_lastFailed = false;
    g_lastFailedBusy = false;
}

// False, with the error another program's hold would give, when a test has
// the step refused.
bool allowedByTestHook(TransactionStep step)
{
    if (!g_transactionHook || g_transactionHook(step))
        return true;
    DbClearErrors();
    DbAddError(DbErr::Busy, "データベースは他のプログラムが使用中です。");
    return false;
}

} // namespace

// ---- database and statements ----------------------------------------------

bool DBOpen(const std::string& path, bool readOnly, const std::string& connect, std::string* keyRefused)
{
    if (keyRefused)
        keyRefused->clear();
    start();
    g_isOpen = false;
    g_db.reset();
    {
        // The open may wait a moment for another program; the box that may
        // follow is shown with the normal pointer again.
        const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (gui)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        g_db = DbConnection::Open(path, readOnly, connect);
        if (gui)
            QGuiApplication::restoreOverrideCursor();
    }
    if (!g_db) {
        if (keyRefused) {
            for (const DbError& e : DbErrors())
                if ((e.number & 0xFF) == DbErr::NotADatabase && keyRefused->empty())
                    *keyRefused = e.description;
            if (!keyRefused->empty()) {
                DbClearErrors();
                g_lastFailed = true;
                return false;
            }
        }
        return report();
    }
    g_isOpen = true;
    return true;
}

bool DBClose()
{
    start();
    if (!g_isOpen) {
        g_db.reset();
        return true;
    }
    if (!g_db->Close())
        return report();
    g_db.reset();
    g_isOpen = false;
    followTransaction();
    return true;
}

bool DBIsOpen() { return g_isOpen; }

RecordsetPtr DBOpenRecordset(const std::string& sql, bool readOnly)
{
    (void)readOnly;   // every recordset is a snapshot; rows change through statements
    start();
    if (!requireOpen())
        return nullptr;
    RecordsetPtr rs = g_db->OpenRecordset(sql);
    if (!rs)
        report();
    return rs;
}

bool DBExecute(const std::string& sql)
{
    start();
    if (!requireOpen())
        return false;
    if (!g_db->Execute(sql))
        return report();
    return true;
}

bool DBExecuteNative(const std::string& sqliteSql, const std::vector<std::string>& texts)
{
    start();
    if (!requireOpen())
        return false;
    if (!g_db->NativeRow(sqliteSql, texts))
        return report();
    return true;
}

std::optional<std::vector<Variant>> DBNativeRowQuietly(const std::string& sqliteSql,
                                                       const std::vector<std::string>& texts)
{
    std::optional<std::vector<Variant>> row;
    if (g_isOpen && g_db)
        row = g_db->NativeRow(sqliteSql, texts);
    DbClearErrors();
    return row;
}

DBRowsResult DBExecuteExpect(const std::string& sql, long long expectedRows)
{
    start();
    if (!requireOpen())
        return DBRowsResult::Failed;
    long long changed = 0;
    if (!g_db->Execute(sql, &changed)) {
        report();
        return DBRowsResult::Failed;
    }
    if (changed != expectedRows) {
        g_lastFailed = true;
        g_lastFailedBusy = false;
        g_transFailed = true;
        return DBRowsResult::Stale;
    }
    return DBRowsResult::Done;
}

bool DBExists(const std::string& sql)
{
    std::string q = sql;
    if (q.size() >= 6) {
        if (LowerAscii(q.substr(0, 6)) == "delete") {
            q = "Select" + q.substr(6);
            // "Delete From T" has no column list to keep; the rows are asked with "*".
            std::size_t w = q.find_first_not_of(" \t\r\n", 6);
            if (w != std::string::npos && w > 6 && q.size() >= w + 4) {
                const std::string word = LowerAscii(q.substr(w, 4));
                bool endsWord = q.size() == w + 4 || q[w + 4] == ' ' || q[w + 4] == '\t' || q[w + 4] == '\r'
                                || q[w + 4] == '\n' || q[w + 4] == '[';
                if (word == "from" && endsWord)
                    q.insert(w, "* ");
            }
        }
    }
    RecordsetPtr rs = DBOpenRecordset(q, true);
    if (!rs)
        return false;
    bool eof = RsEOF(rs);
    RsClose(rs);
    return !eof;
}

bool DBTableExists(const std::string& table)
{
    start();
    if (!g_isOpen || !g_db)
        return false;
    bool found = g_db->TableExists(table);
    if (!found)
        DbClearErrors();
    return found;
}

void ShowOldVersionBox()
{
    MsgBox("データベースが以前のバージョンのため\r"
           "処理を続行できません。\r"
           "\r"
           "データコンバートで最新のバージョンにするか、\r"
           "データベースを復元するかをして下さい。",
           MsgButtons::OK, MsgIcon::Information, "初期設定エラー");
}

bool DBCheckVersion()
{
    start();
    std::optional<std::string> version;
    if (g_isOpen && g_db)
        version = g_db->Property("AccessVersion");
    DbClearErrors();
    // A database without a readable version is treated like an old one.
    if (version && Variant(*version).toDouble() >= 8)
        return true;
    ShowOldVersionBox();
    return false;
}

bool DBSetProperty(const std::string& name, const std::string& value)
{
    start();
    if (!requireOpen())
        return false;
    if (!g_db->SetProperty(name, value))
        return report();
    return true;
}

bool DBScalar(const std::string& sql, Variant& value, bool* found)
{
    value = Variant();
    if (found)
        *found = false;
    RecordsetPtr rs = DBOpenRecordset(sql, true);
    if (!rs)
        return false;
    if (!rs->IsEOF()) {
        value = rs->Field(0);
        if (found)
            *found = true;
    }
    return true;
}

bool DBLastFailed() { return g_lastFailed; }
bool DBLastFailedBusy() { return g_lastFailed && g_lastFailedBusy; }
bool DBTransactionFailed() { return g_transFailed; }

bool DBInTransaction()
{
    followTransaction();
    return g_db && g_db->InTransaction();
}

// ---- transactions -----------------------------------------------------------

bool DBBeginTrans()
{
    start();
    g_transFailed = false;
    if (!requireOpen())
        return false;
    if (!allowedByTestHook(TransactionStep::Begin))
        return report();
    if (!g_db->BeginTrans())
        return report();
    if (!g_transSection)
        g_transSection.emplace();
    return true;
}

bool DBCommitTrans()
{
    start();
    if (!requireOpen())
        return false;
    if (!allowedByTestHook(TransactionStep::Commit))
        return report();
    if (!g_db->CommitTrans())
        return report();
    g_transFailed = false;
    followTransaction();
    return true;
}

bool DBRollback()
{
    start();
    if (!requireOpen())
        return false;
    if (!g_db->Rollback())
        return report();
    g_transFailed = false;
    followTransaction();
    return true;
}

void SetTransactionHookForTest(std::function<bool(TransactionStep)> hook)
{
    g_transactionHook = std::move(hook);
}

// ---- recordsets ---------------------------------------------------------------

bool RsMoveNext(Recordset* rs)
{
    start();
    if (!rs)
        return reportMisuse("レコードセットがありません。");
    DbClearErrors();
    if (!rs->MoveNext())
        return report();
    return true;
}

bool RsMoveFirst(Recordset* rs)
{
    start();
    if (!rs)
        return reportMisuse("レコードセットがありません。");
    DbClearErrors();
    if (!rs->MoveFirst())
        return report();
    return true;
}

bool RsMoveLast(Recordset* rs)
{
    start();
    if (!rs)
        return reportMisuse("レコードセットがありません。");
    DbClearErrors();
    if (!rs->MoveLast())
        return report();
    return true;
}

// Neither RsEOF nor RsClose of an absent recordset touches DBLastFailed:
// a caller may test it after the read loop that an open failure ended.
bool RsEOF(const Recordset* rs)
{
    return !rs || rs->IsEOF();
}

bool RsClose(RecordsetPtr& rs)
{
    rs.reset();
    return true;
}

double RsRecordCount(Recordset* rs)
{
    start();
    if (!rs) {
        reportMisuse("レコードセットがありません。");
        return -1;
    }
    if (rs->IsEOF())
        return 0;
    DbClearErrors();
    if (!rs->MoveLast()) {
        report();
        return -1;
    }
    double count = rs->RecordCount();
    if (!rs->MoveFirst())
        report();
    return count;
}

// ---- errors -------------------------------------------------------------------

void ShowDBError()
{
    const std::vector<DbError> errors = DbErrors();
    for (const DbError& e : errors) {
        ClipboardClear();
        ClipboardSetText(e.description);
        // Another desk's work is no fault of this one: say so in the
        // user's words, and that trying again will do; the engine's text
        // stays as the last line for whoever helps.
        if (DbErrorIsBusy(e.number)) {
            MsgBox("他の端末がデータベースを使用中のため、処理できませんでした。\r\n"
                   "しばらくしてから、もう一度実行して下さい。\r\n"
                   "\r\n"
                   "ｴﾗｰ内容：" + e.description,
                   MsgButtons::OK, MsgIcon::Exclamation, kErrorTitle, 1, true);
            continue;
        }
        MsgBox("ｴﾗｰｺｰﾄﾞ：" + std::to_string(e.number) + "\r\n"
                   + "ｴﾗｰ内容：" + e.description + "\r\n"
                   + "ｴﾗｰｿｰｽ ：" + e.source,
               MsgButtons::OK, MsgIcon::Critical, kErrorTitle, 1, true);
    }
}

// ---- compaction -----------------------------------------------------------------

bool DBCompact(const std::string& folder, const std::string& fileName, const std::string& connect)
{
    start();
    std::filesystem::path dir(TrimAsciiBlanks(folder));
    std::string name = TrimAsciiBlanks(fileName);
    std::string dbPath = (dir / name).string();
    std::string tempPath = (dir / ("$" + name)).string();

    std::error_code ec;
    std::filesystem::remove(tempPath, ec);   // the copy of the last compaction

    DbClearErrors();
    switch (DbCompactFile(dbPath, tempPath, connect)) {
    case CompactResult::Done:
        return true;
    case CompactResult::EngineFailed:
        return report();
    case CompactResult::ReplaceFailed:
        MsgBox("最適化ﾃﾞｰﾀﾍﾞｰｽの反映に失敗しました", MsgButtons::OK, MsgIcon::Critical,
               "ﾃﾞｰﾀﾍﾞｰｽ最適化ｴﾗｰ", 1, true);
        g_lastFailed = true;
        return false;
    }
    return false;
}

// ---- SQL texts --------------------------------------------------------------------

std::string SqlQuote(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return RTrimAsciiBlanks(out);
}

// Every character with a meaning in a LIKE pattern is bracketed in one
// pass, so a text that happens to hold some marker word keeps it as typed.
std::string SqlLikeEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        switch (c) {
        case '[': out += "[[]"; break;
        case ']': out += "[]]"; break;
        case '#': out += "[#]"; break;
        case '*': out += "[*]"; break;
        case '?': out += "[?]"; break;
        default: out += c;
        }
    }
    return out;
}

bool HasDoubleByte(const std::string& text)
{
    return SjisByteLen(text) != Utf8CharCount(text);
}

bool IsSingleByte(const std::string& text)
{
    return SjisByteLen(text) == Utf8CharCount(text);
}

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC
#endif
#include <sqlcipher/sqlite3.h>

#include "DbEngine.h"
#include "JetSql.h"
#include "Schema.h"
#include "SqlParams.h"
#include "SjisText.h"
#include "WholeFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <list>
#include <map>
#include <unordered_map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

// ---- error list -----------------------------------------------------------

namespace {

std::vector<DbError> g_errors;
std::function<bool(CompactStep)> g_compactHook;

bool hookAllows(CompactStep step) { return !g_compactHook || g_compactHook(step); }

// A failing operation starts a fresh list; further entries of the same
// operation are appended.
bool g_collecting = false;

struct FailureScope {
    FailureScope() { g_collecting = false; }
};

} // namespace

const std::vector<DbError>& DbErrors() { return g_errors; }

void DbClearErrors()
{
    g_errors.clear();
    g_collecting = false;
}

void DbAddError(long number, const std::string& description, const char* source)
{
    if (!g_collecting) {
        g_errors.clear();
        g_collecting = true;
    }
    g_errors.push_back({number, description, source});
}

bool DbErrorIsBusy(long number)
{
    // Only another connection's lock: SQLITE_LOCKED is a conflict inside
    // this one (a table in use by its own statement), no other desk's doing.
    return (number & 0xff) == SQLITE_BUSY;
}

std::optional<std::string> ConnectPassword(const std::string& connect)
{
    std::size_t pos = 0;
    while (pos <= connect.size()) {
        std::size_t end = connect.find(';', pos);
        if (end == std::string::npos)
            end = connect.size();
        std::string part = connect.substr(pos, end - pos);
        std::size_t eq = part.find('=');
        if (eq != std::string::npos && LowerAscii(TrimAsciiBlanks(part.substr(0, eq))) == "pwd")
            return part.substr(eq + 1);
        pos = end + 1;
    }
    return std::nullopt;
}

// ---- user locks -----------------------------------------------------------
//
// One open-file-description lock per database file and process, shared by
// every connection of the process to that file. The descriptor is closed
// only when the last of them goes: closing any descriptor of a file drops
// the process's POSIX locks on it, SQLite's own locks included.

namespace {

constexpr off_t kUserLockByte = 0x7FFF0000;

struct UserLock {
    FileId file;
    int fd;
    int refs;
};

std::map<long, UserLock> g_userLocks;

// Set once the program is asked to end: its waits on another program stop.
bool (*g_waitCancelled)() = nullptr;
long g_nextLockKey = 1;

bool setLock(int fd, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kUserLockByte;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

long findUserLock(const struct stat& st)
{
    for (auto& [key, l] : g_userLocks)
        if (l.file == FileIdOf(st))
            return key;
    return -1;
}

// Takes the shared user lock of the file, waiting a moment for a compaction
// that runs.
long acquireUserLock(const std::string& path, bool readOnly)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DbConnection::kOpenBusyTimeoutMs);
    for (;;) {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) {
            DbAddError(DbErr::CantOpen, "データベース ファイル " + path + " が見つかりません。");
            return -1;
        }
        long key = findUserLock(st);
        if (key >= 0) {
            ++g_userLocks[key].refs;
            return key;
        }
        int fd = open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
        if (fd < 0) {
            DbAddError(DbErr::CantOpen, "データベース ファイル " + path + " を開けません: " + std::strerror(errno));
            return -1;
        }
        bool locked = setLock(fd, F_RDLCK);
        int err = errno;
        if (locked || (err != EAGAIN && err != EACCES)) {
            // A file system without such locks still opens; only the
            // in-use test of compaction is lost there.
            struct stat now {};
            fstat(fd, &now);
            struct stat again {};
            if (stat(path.c_str(), &again) == 0 && SameFile(again, now)) {
                key = g_nextLockKey++;
                g_userLocks[key] = {FileIdOf(now), fd, 1};
                return key;
            }
            close(fd);   // replaced meanwhile by a compaction: take the new file
            continue;
        }
        close(fd);
        if (std::chrono::steady_clock::now() >= deadline || (g_waitCancelled && g_waitCancelled())) {
            DbAddError(DbErr::Busy, "データベースは最適化中のため開けません。");
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void releaseUserLock(long key)
{
    auto it = g_userLocks.find(key);
    if (it == g_userLocks.end())
        return;
    if (--it->second.refs == 0) {
        close(it->second.fd);
        g_userLocks.erase(it);
    }
}

// The file for compaction alone: no connection of this process and no
// other program may have it open. Returns the descriptor holding the lock.
int acquireExclusiveUse(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        DbAddError(DbErr::CantOpen, "データベース ファイル " + path + " が見つかりません。");
        return -1;
    }
    if (findUserLock(st) >= 0) {
        DbAddError(DbErr::Busy, "データベースは使用中のため最適化できません。");
        return -1;
    }
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        DbAddError(DbErr::CantOpen, "データベース ファイル " + path + " を開けません: " + std::strerror(errno));
        return -1;
    }
    if (!setLock(fd, F_WRLCK) && (errno == EAGAIN || errno == EACCES)) {
        close(fd);
        DbAddError(DbErr::Busy, "データベースは他のプログラムが使用中のため最適化できません。");
        return -1;
    }
    return fd;
}

// ---- waiting at the open ---------------------------------------------------
//
// The open's first read waits for another program only while that program
// gets on: a program running many short transactions (another desk's
// confirm run) leaves the file changing, and the open keeps trying, often,
// until it finds a moment between them. A program that holds the file
// locked without changing it is told after kOpenBusyTimeoutMs.

struct OpenWait {
    explicit OpenWait(std::string p) : path(std::move(p)), journal(path + "-journal") {}
    std::string path;
    std::string journal;
    std::string seen;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastChange = start;
};

std::string fileState(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return "-";
    return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec)
           + ":" + std::to_string(st.st_ino);
}

int openBusyHandler(void* arg, int tries)
{
    auto* w = static_cast<OpenWait*>(arg);
    // A program asked to end does not wait on another desk, at its start
    // neither.
    if (g_waitCancelled && g_waitCancelled())
        return 0;
    const auto now = std::chrono::steady_clock::now();
    const std::string state = fileState(w->path) + "|" + fileState(w->journal);
    if (tries == 0 || state != w->seen) {
        w->seen = state;
        w->lastChange = now;
    }
    if (now - w->lastChange >= std::chrono::milliseconds(DbConnection::kOpenBusyTimeoutMs)
        || now - w->start >= std::chrono::milliseconds(DbConnection::kBusyTimeoutMs))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}

// ---- SQL functions --------------------------------------------------------

// qv_likepat(pattern): a LIKE pattern of the dialect built at run time,
// made a SQLite pattern for ESCAPE '\'.
void likePatternFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    std::string pattern(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
    std::string out, why;
    if (!JetLikeToSqlite(pattern, out, &why)) {
        sqlite3_result_error(ctx, why.c_str(), -1);
        return;
    }
    sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// qv_str(x): x as text for "&": Null as "", a floating number in its
// shortest decimal form (4, not 4.0).
void textFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    case SQLITE_FLOAT: {
        std::string s = Variant(sqlite3_value_double(argv[0])).toString();
        sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const unsigned char* t = sqlite3_value_text(argv[0]);
        sqlite3_result_text(ctx, reinterpret_cast<const char*>(t), sqlite3_value_bytes(argv[0]), SQLITE_TRANSIENT);
    }
    }
}

Variant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return Variant(static_cast<long long>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return Variant();
    default: {
        const void* p = sqlite3_column_blob(st, i);
        int n = sqlite3_column_bytes(st, i);
        return Variant(std::string(p ? static_cast<const char*>(p) : "", static_cast<std::size_t>(n)));
    }
    }
}

bool onlyBlanks(const char* tail)
{
    for (; tail && *tail; ++tail)
        if (!std::isspace(static_cast<unsigned char>(*tail)))
            return false;
    return true;
}

} // namespace

void SetDbWaitCancel(bool (*cancelled)()) { g_waitCancelled = cancelled; }

// The engine's own busy wait, but one that a program asked to end leaves
// at once: short sleeps at first (most transactions of the other desks are
// one row), up to kBusyTimeoutMs in all.
int DbConnection::statementBusyHandler(void* self, int tries)
{
    auto* c = static_cast<DbConnection*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        c->busySince_ = now;
    if (g_waitCancelled && g_waitCancelled())
        return 0;
    const auto waited = now - c->busySince_;
    if (waited >= std::chrono::milliseconds(kBusyTimeoutMs))
        return 0;
    static const int kPauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int pause = kPauses[std::min<std::size_t>(static_cast<std::size_t>(tries), std::size(kPauses) - 1)];
    const auto left = std::chrono::milliseconds(kBusyTimeoutMs) - waited;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(pause), left));
    return 1;
}

// ---- Recordset ------------------------------------------------------------

Recordset::Recordset(std::vector<std::string> names, std::vector<std::string> tables,
                     std::vector<std::vector<Variant>> rows)
    : names_(std::move(names)), tables_(std::move(tables)), rows_(std::move(rows))
{
}

bool Recordset::MoveNext()
{
    if (IsEOF()) {
        DbAddError(DbErr::Misuse, "カレント行がありません (最後の行の後です)。");
        return false;
    }
    ++pos_;
    before_ = false;
    return true;
}

bool Recordset::MoveFirst()
{
    if (rows_.empty()) {
        DbAddError(DbErr::Misuse, "カレント行がありません (結果は空です)。");
        return false;
    }
    pos_ = 0;
    before_ = false;
    return true;
}

bool Recordset::MoveLast()
{
    if (rows_.empty()) {
        DbAddError(DbErr::Misuse, "カレント行がありません (結果は空です)。");
        return false;
    }
    pos_ = rows_.size() - 1;
    before_ = false;
    return true;
}

int Recordset::find(const std::string& name) const
{
    // Compared in place: a run reads thousands of fields by name, and a
    // lowered copy of every column name per look-up cost more than the reads.
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (SameSqlName(names_[i], name))
            return static_cast<int>(i);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return -1;
    const std::string_view table(name.data(), dot), column(name.data() + dot + 1, name.size() - dot - 1);
    int any = -1;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (!SameSqlName(names_[i], column))
            continue;
        if (SameSqlName(tables_[i], table))
            return static_cast<int>(i);
        if (any < 0)
            any = static_cast<int>(i);
    }
    return any;
}

Variant Recordset::Field(const std::string& name) const
{
    return Field(find(name));
}

Variant Recordset::Field(int index) const
{
    if (index < 0 || IsEOF() || static_cast<std::size_t>(index) >= names_.size())
        return Variant();
    return rows_[pos_][static_cast<std::size_t>(index)];
}

const Variant& Recordset::FieldValue(int index) const
{
    static const Variant kNull;
    if (index < 0 || IsEOF() || static_cast<std::size_t>(index) >= names_.size())
        return kNull;
    return rows_[pos_][static_cast<std::size_t>(index)];
}

// ---- DbConnection ---------------------------------------------------------

std::unique_ptr<DbConnection> DbConnection::Open(const std::string& path, bool readOnly,
                                                 const std::string& connect)
{
    return open(path, readOnly, connect, true);
}

namespace {

// Settings of the engine as a whole, made before its first connection:
// no statistics of its memory use, which took a global lock around every
// allocation and which nothing here reads.
void configureEngineOnce()
{
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)done;
}

} // namespace

std::unique_ptr<DbConnection> DbConnection::open(const std::string& path, bool readOnly,
                                                 const std::string& connect, bool userLock)
{
    FailureScope scope;
    struct stat st {};
    // Never create: a missing file is an error, not a new empty database.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        DbAddError(DbErr::CantOpen, "データベース ファイル " + path + " が見つかりません。");
        return nullptr;
    }
    if (st.st_size == 0) {
        DbAddError(DbErr::NotADatabase, "ファイル " + path + " はデータベースではありません。");
        return nullptr;
    }

    std::unique_ptr<DbConnection> c(new DbConnection);
    c->path_ = path;
    c->readOnly_ = readOnly;
    if (userLock) {
        c->lockKey_ = acquireUserLock(path, readOnly);
        if (c->lockKey_ < 0)
            return nullptr;
    }
    configureEngineOnce();
    // A connection is only ever used by the thread that opened it, so the
    // engine need not lock it around every call (each field read was one).
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &c->db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        DbAddError(c->db_ ? sqlite3_extended_errcode(c->db_) : rc,
                   c->db_ ? sqlite3_errmsg(c->db_) : sqlite3_errstr(rc), kDbSourceSqlite);
        return nullptr;   // destructor closes the handle and the lock
    }
    sqlite3_extended_result_codes(c->db_, 1);
    OpenWait wait(path);
    sqlite3_busy_handler(c->db_, openBusyHandler, &wait);
    if (auto pwd = ConnectPassword(connect); pwd && !pwd->empty()) {
        if (sqlite3_key(c->db_, pwd->data(), static_cast<int>(pwd->size())) != SQLITE_OK) {
            c->fail();
            return nullptr;
        }
    }
    // A wrong key shows only when a page is read: read one here so the
    // open itself fails.
    if (!c->run("SELECT count(*) FROM sqlite_master", nullptr))
        return nullptr;
    // A commit is on the disk when it returns, the removal of its journal
    // included: what a program does next on the strength of it (a row's
    // note reused or deleted, the next row's records) can never outlive it
    // in a power cut.
    if (!readOnly && !c->run("PRAGMA synchronous = EXTRA", nullptr))
        return nullptr;
    sqlite3_busy_handler(c->db_, &DbConnection::statementBusyHandler, c.get());
    sqlite3_create_function(c->db_, "qv_likepat", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            likePatternFunction, nullptr, nullptr);
    sqlite3_create_function(c->db_, "qv_str", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, textFunction,
                            nullptr, nullptr);
    return c;
}

// ---- statement cache -------------------------------------------------------

// The statements a program runs again and again (the look-ups of a
// customer, the rows the two EDI builders both read, the company row) are
// translated and prepared once per connection and reset after each use, so
// the engine does not compile the same text for every line of a run. Only
// row reads and row writes are kept: a definition or an ATTACH runs once.
// A statement of a changed schema is compiled again by the engine itself.
struct DbConnection::Prepared {
    sqlite3_stmt* st = nullptr;
    bool cached = false;
    std::string key;
};

struct DbConnection::StatementCache {
    static constexpr std::size_t kMaxStatements = 128;
    struct Entry {
        sqlite3_stmt* st;
        std::list<std::string>::iterator use;
    };
    std::unordered_map<std::string, Entry> byText;   // by the SQLite text, its values taken out
    std::list<std::string> uses;                     // most recent first

    ~StatementCache() { clear(); }
    void clear()
    {
        for (auto& [text, e] : byText)
            sqlite3_finalize(e.st);
        byText.clear();
        uses.clear();
    }
    sqlite3_stmt* take(const std::string& text)
    {
        auto it = byText.find(text);
        if (it == byText.end())
            return nullptr;
        uses.splice(uses.begin(), uses, it->second.use);
        return it->second.st;
    }
    void put(const std::string& text, sqlite3_stmt* st)
    {
        if (byText.size() >= kMaxStatements) {
            auto last = byText.find(uses.back());
            sqlite3_finalize(last->second.st);
            byText.erase(last);
            uses.pop_back();
        }
        uses.push_front(text);
        byText.emplace(text, Entry{st, uses.begin()});
    }
    void drop(const std::string& text)
    {
        auto it = byText.find(text);
        if (it == byText.end())
            return;
        sqlite3_finalize(it->second.st);
        uses.erase(it->second.use);
        byText.erase(it);
    }
};

namespace {

bool startsWithWord(const std::string& sql, const char* word)
{
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    const std::size_t n = std::strlen(word);
    if (sql.size() - i < n)
        return false;
    for (std::size_t k = 0; k < n; ++k)
        if (std::toupper(static_cast<unsigned char>(sql[i + k])) != word[k])
            return false;
    return sql.size() - i == n || !std::isalnum(static_cast<unsigned char>(sql[i + n]));
}

bool keptInCache(const std::string& sqliteSql)
{
    for (const char* w : {"SELECT", "INSERT", "UPDATE", "DELETE"})
        if (startsWithWord(sqliteSql, w))
            return true;
    return false;
}

} // namespace

namespace {

bool bindValues(sqlite3_stmt* st, const std::vector<SqlLiteral>& values)
{
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int at = static_cast<int>(k + 1);
        const SqlLiteral& v = values[k];
        int rc = SQLITE_OK;
        switch (v.kind) {
        case SqlLiteral::Kind::Integer:
            rc = sqlite3_bind_int64(st, at, v.integer);
            break;
        case SqlLiteral::Kind::Real:
            rc = sqlite3_bind_double(st, at, v.real);
            break;
        case SqlLiteral::Kind::Text:
            rc = sqlite3_bind_text(st, at, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace

DbConnection::Prepared DbConnection::prepare(const std::string& jetSql)
{
    Prepared p;
    if (!cache_)
        cache_ = std::make_unique<StatementCache>();
    JetTranslation t = TranslateJetSql(jetSql);
    if (!t.ok) {
        DbAddError(DbErr::Generic, "SQL 文を解釈できません: " + t.error);
        return p;
    }
    bool keep = keptInCache(t.sql);
    ParameterizedSql ps;
    if (keep) {
        ps = ParameterizeSql(t.sql);
        // More values than the engine binds: the statement runs as written.
        if (ps.values.size() > static_cast<std::size_t>(sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1))) {
            keep = false;
            ps = ParameterizedSql{t.sql, {}};
        }
    }
    if (keep) {
        if (sqlite3_stmt* st = cache_->take(ps.sql)) {
            if (!bindValues(st, ps.values)) {
                fail();
                cache_->drop(ps.sql);
                return p;
            }
            p.st = st;
            p.cached = true;
            p.key = ps.sql;
            return p;
        }
    } else {
        ps.sql = t.sql;
    }
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, ps.sql.c_str(), static_cast<int>(ps.sql.size()), &st, &tail) != SQLITE_OK) {
        fail();
        return p;
    }
    if (!onlyBlanks(tail)) {
        sqlite3_finalize(st);
        DbAddError(DbErr::Generic, "一度に実行できる SQL 文は一つだけです。");
        return p;
    }
    if (!st) {
        // Blanks or a comment alone: nothing the engine could run.
        DbAddError(DbErr::Misuse, "実行する SQL 文がありません。");
        return p;
    }
    if (!bindValues(st, ps.values)) {
        fail();
        sqlite3_finalize(st);
        return p;
    }
    p.st = st;
    if (keep) {
        cache_->put(ps.sql, st);
        p.cached = true;
        p.key = ps.sql;
    }
    return p;
}

void DbConnection::done(Prepared& p, bool failed)
{
    if (!p.st)
        return;
    if (!p.cached)
        sqlite3_finalize(p.st);
    else if (failed)
        cache_->drop(p.key);
    else
        // Reset at once: a statement left mid-way would hold its read lock.
        sqlite3_reset(p.st);
    p.st = nullptr;
}

DbConnection::~DbConnection()
{
    cache_.reset();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    if (lockKey_ >= 0)
        releaseUserLock(lockKey_);
}

bool DbConnection::Close()
{
    FailureScope scope;
    if (!db_)
        return true;
    cache_.reset();
    if (sqlite3_close(db_) != SQLITE_OK)
        return fail();
    db_ = nullptr;
    if (lockKey_ >= 0)
        releaseUserLock(lockKey_);
    lockKey_ = -1;
    return true;
}

bool DbConnection::fail()
{
    DbAddError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), kDbSourceSqlite);
    return false;
}

bool DbConnection::run(const std::string& sql, long long* rowsAffected)
{
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, &tail) != SQLITE_OK)
        return fail();
    if (!onlyBlanks(tail)) {
        sqlite3_finalize(st);
        DbAddError(DbErr::Generic, "一度に実行できる SQL 文は一つだけです。");
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        fail();
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_finalize(st);
    if (rowsAffected)
        *rowsAffected = sqlite3_changes(db_);
    return true;
}

bool DbConnection::Execute(const std::string& sql, long long* rowsAffected)
{
    FailureScope scope;
    if (!db_) {
        DbAddError(DbErr::Misuse, "データベースが開かれていません。");
        return false;
    }
    Prepared p = prepare(sql);
    if (!p.st)
        return false;
    int rc;
    while ((rc = sqlite3_step(p.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        fail();
        done(p, true);
        return false;
    }
    done(p, false);
    if (rowsAffected)
        *rowsAffected = sqlite3_changes(db_);
    return true;
}

bool DbConnection::ExecuteNative(const std::string& sql)
{
    FailureScope scope;
    if (!db_) {
        DbAddError(DbErr::Misuse, "データベースが開かれていません。");
        return false;
    }
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    return true;
}

std::optional<std::vector<Variant>> DbConnection::NativeRow(const std::string& sql,
                                                           const std::vector<std::string>& texts)
{
    FailureScope scope;
    if (!db_) {
        DbAddError(DbErr::Misuse, "データベースが開かれていません。");
        return std::nullopt;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
        fail();
        return std::nullopt;
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i) + 1, texts[i].data(), static_cast<int>(texts[i].size()),
                          SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    std::optional<std::vector<Variant>> row;
    if (rc == SQLITE_ROW) {
        row.emplace();
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row->push_back(columnValue(st, i));
    } else if (rc == SQLITE_DONE) {
        row.emplace();
    } else {
        fail();
    }
    sqlite3_finalize(st);
    return row;
}

RecordsetPtr DbConnection::OpenRecordset(const std::string& sql)
{
    FailureScope scope;
    if (!db_) {
        DbAddError(DbErr::Misuse, "データベースが開かれていません。");
        return nullptr;
    }
    Prepared p = prepare(sql);
    if (!p.st)
        return nullptr;
    sqlite3_stmt* st = p.st;
    // The columns are named after the first step: a kept statement whose
    // tables changed since is compiled again by that step, and only then
    // names the columns its values come in.
    int rc = sqlite3_step(st);
    const int n = sqlite3_column_count(st);
    std::vector<std::string> names, tables;
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(st, i);
        const char* table = sqlite3_column_table_name(st, i);
        names.emplace_back(name ? name : "");
        tables.emplace_back(table ? table : "");
    }
    std::vector<std::vector<Variant>> rows;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        std::vector<Variant> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            row.push_back(columnValue(st, i));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        fail();
        done(p, true);
        return nullptr;
    }
    done(p, false);
    return std::make_unique<Recordset>(std::move(names), std::move(tables), std::move(rows));
}

bool DbConnection::BeginTrans()
{
    FailureScope scope;
    if (!db_) {
        DbAddError(DbErr::Misuse, "データベースが開かれていません。");
        return false;
    }
    // The write lock is taken at the begin, so two programs updating the
    // same rows wait for each other instead of failing half-way.
    return run(readOnly_ ? "BEGIN" : "BEGIN IMMEDIATE", nullptr);
}

bool DbConnection::CommitTrans()
{
    FailureScope scope;
    if (!db_) {
        DbAddError(DbErr::Misuse, "データベースが開かれていません。");
        return false;
    }
    return run("COMMIT", nullptr);
}

bool DbConnection::Rollback()
{
    FailureScope scope;
    if (!db_) {
        DbAddError(DbErr::Misuse, "データベースが開かれていません。");
        return false;
    }
    return run("ROLLBACK", nullptr);
}

bool DbConnection::InTransaction() const
{
    return db_ && !sqlite3_get_autocommit(db_);
}

bool DbConnection::TableExists(const std::string& name)
{
    FailureScope scope;
    if (!db_) {
        DbAddError(DbErr::Misuse, "データベースが開かれていません。");
        return false;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                           -1, &st, nullptr) != SQLITE_OK)
        return fail();
    sqlite3_bind_text(st, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        return fail();
    DbAddError(DbErr::NotFound, "テーブル " + name + " が見つかりません。");
    return false;
}

std::optional<std::string> DbConnection::Property(const std::string& name)
{
    FailureScope scope;
    if (!db_) {
        DbAddError(DbErr::Misuse, "データベースが開かれていません。");
        return std::nullopt;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT Value FROM _Properties WHERE Name = ?1 COLLATE NOCASE", -1, &st, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(st);
        DbAddError(DbErr::NotFound, "プロパティ " + name + " が見つかりません。");
        return std::nullopt;
    }
    sqlite3_bind_text(st, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    std::optional<std::string> value;
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        value = t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    } else if (rc == SQLITE_DONE) {
        DbAddError(DbErr::NotFound, "プロパティ " + name + " が見つかりません。");
    } else {
        fail();
    }
    sqlite3_finalize(st);
    return value;
}

bool DbConnection::SetProperty(const std::string& name, const std::string& value)
{
    FailureScope scope;
    if (!db_) {
        DbAddError(DbErr::Misuse, "データベースが開かれていません。");
        return false;
    }
    if (!run("CREATE TABLE IF NOT EXISTS _Properties (Name TEXT COLLATE NOCASE PRIMARY KEY, Value TEXT)", nullptr))
        return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO _Properties (Name, Value) VALUES (?1, ?2)", -1, &st, nullptr)
        != SQLITE_OK)
        return fail();
    sqlite3_bind_text(st, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return fail();
    return true;
}

// ---- creation -------------------------------------------------------------

bool DBCreateDatabase(const std::string& path, const std::string& connect, const std::string& accessVersion)
{
    FailureScope scope;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        DbAddError(DbErr::CantOpen, "ファイル " + path + " は既にあります。");
        return false;
    }
    sqlite3* db = nullptr;
    configureEngineOnce();
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK;
    if (ok) {
        if (auto pwd = ConnectPassword(connect); pwd && !pwd->empty())
            ok = sqlite3_key(db, pwd->data(), static_cast<int>(pwd->size())) == SQLITE_OK;
    }
    std::string sql = "CREATE TABLE _Properties (Name TEXT COLLATE NOCASE PRIMARY KEY, Value TEXT);";
    sqlite3_stmt* ins = nullptr;
    if (ok)
        ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && !accessVersion.empty()) {
        ok = sqlite3_prepare_v2(db, "INSERT INTO _Properties VALUES ('AccessVersion', ?1)", -1, &ins, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_text(ins, 1, accessVersion.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(ins) == SQLITE_DONE;
        }
        sqlite3_finalize(ins);
    }
    if (!ok) {
        DbAddError(db ? sqlite3_extended_errcode(db) : rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), kDbSourceSqlite);
        sqlite3_close_v2(db);
        std::remove(path.c_str());
        return false;
    }
    sqlite3_close_v2(db);
    return true;
}

// ---- compaction -----------------------------------------------------------

void SetCompactHook(std::function<bool(CompactStep)> hook) { g_compactHook = std::move(hook); }

namespace {

bool looksUnencrypted(const std::string& path)
{
    char head[16] = {};
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ssize_t n = read(fd, head, sizeof head);
    close(fd);
    return n == 16 && std::memcmp(head, "SQLite format 3", 16) == 0;
}

// Writes a copy of from beside dbPath, flushes it, and renames it over
// dbPath: the database is either the old file or the whole copy, never a
// mixture, whatever happens in between.
bool replaceWithCopy(const std::string& from, const std::string& dbPath)
{
    fs::path db(dbPath);
    fs::path dir = db.parent_path().empty() ? fs::path(".") : db.parent_path();
    std::string name = ".";
    name += db.filename().string();
    std::string tmpl = (dir / (name + ".XXXXXX")).string();
    int out = mkostemp(tmpl.data(), O_CLOEXEC);
    if (out < 0)
        return false;
    auto abandon = [&](int fdIn) {
        if (fdIn >= 0)
            close(fdIn);
        if (out >= 0)
            close(out);
        unlink(tmpl.c_str());
        return false;
    };
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return abandon(-1);
    char buf[1 << 16];
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0)
            return abandon(in);
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0)
                return abandon(in);
            done += w;
        }
    }
    close(in);
    struct stat st {};
    if (stat(dbPath.c_str(), &st) == 0) {
        fchmod(out, st.st_mode & 07777);
        if (fchown(out, st.st_uid, st.st_gid) != 0) {
            // Owner kept only where permitted; the mode is what matters.
        }
    }
    if (fsync(out) != 0)
        return abandon(-1);
    int rc = close(out);
    out = -1;
    if (rc != 0 || !hookAllows(CompactStep::ReplacementWritten))
        return abandon(-1);
    if (rename(tmpl.c_str(), dbPath.c_str()) != 0)
        return abandon(-1);
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

} // namespace

CompactResult DbCompactFile(const std::string& dbPath, const std::string& tempPath, const std::string& connect)
{
    FailureScope scope;
    int useFd = acquireExclusiveUse(dbPath);
    if (useFd < 0)
        return CompactResult::EngineFailed;
    struct Release {
        int fd;
        ~Release() { close(fd); }
    } release{useFd};

    bool made = false;
    {
        auto src = DbConnection::open(dbPath, false, connect, false);
        if (!src)
            return CompactResult::EngineFailed;
        sqlite3* db = src->Handle();
        // The connection may not create files; the copy starts as an empty
        // file that only the owner can read until it takes the database's mode.
        int created = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (created < 0) {
            DbAddError(DbErr::IoError, "ファイル " + tempPath + " を作成できません: " + std::strerror(errno));
            return CompactResult::EngineFailed;
        }
        close(created);
        // The copy is attached without a key clause, so it takes the
        // source's key: it is encrypted from its first page on.
        sqlite3_stmt* st = nullptr;
        made = sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS qv_compact", -1, &st, nullptr) == SQLITE_OK;
        if (made) {
            sqlite3_bind_text(st, 1, tempPath.c_str(), -1, SQLITE_TRANSIENT);
            made = sqlite3_step(st) == SQLITE_DONE;
        }
        sqlite3_finalize(st);
        if (made) {
            made = sqlite3_exec(db, "SELECT sqlcipher_export('qv_compact')", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!made)
                DbAddError(sqlite3_extended_errcode(db), sqlite3_errmsg(db), kDbSourceSqlite);
            sqlite3_exec(db, "DETACH DATABASE qv_compact", nullptr, nullptr, nullptr);
        } else {
            DbAddError(sqlite3_extended_errcode(db), sqlite3_errmsg(db), kDbSourceSqlite);
        }
        if (!src->Close())
            made = false;
    }
    if (made) {
        auto pwd = ConnectPassword(connect);
        if (pwd && !pwd->empty() && looksUnencrypted(tempPath)) {
            DbAddError(DbErr::IoError, "最適化したコピーが暗号化されていません。");
            made = false;
        }
    }
    if (made) {
        // The copy must open with the same key before it may replace anything.
        auto check = DbConnection::open(tempPath, true, connect, false);
        made = check != nullptr;
    }
    if (made && !hookAllows(CompactStep::CopyMade)) {
        DbAddError(DbErr::IoError, "最適化が中断されました。");
        made = false;
    }
    if (!made) {
        std::remove(tempPath.c_str());
        return CompactResult::EngineFailed;
    }
    if (!replaceWithCopy(tempPath, dbPath))
        return CompactResult::ReplaceFailed;
    return CompactResult::Done;
}

/*
 * Keeps the ledger in one SQLite file: accounts, sessions, maps with their data, pictures, edit
 * locks, login-failure counters, and the inventory's fields and records. Every public method holds
 * FMutex for its whole run, so threads share the one connection in turn; SelectMaps,
 * BumpGeneration and NextStamp take no lock and need a caller that already holds it. Writes that
 * belong together run in a TTransaction, which rolls back on an early return or exception.
 * Inventory changes also raise the inv_gen counter and stamp the record with a strictly rising
 * LastUpdate.
 */
#include "SqliteStorage.h"

#include "Clock.h"
#include "DefaultFields.h"

#include <sqlite3.h>

#include <stdexcept>

namespace ledger {

namespace {

// Run at each open: IF NOT EXISTS and INSERT OR IGNORE leave an existing file as it is, and the
// two meta rows start at 0 only the first time. COLLATE NOCASE makes logins, field names and
// record names unique and matched regardless of ASCII case.
const char *const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS users(login TEXT PRIMARY KEY COLLATE NOCASE, dname TEXT NOT NULL,
    hash TEXT NOT NULL, rights INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(token_hash TEXT PRIMARY KEY, login TEXT NOT NULL,
    expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS maps(guid TEXT PRIMARY KEY, title TEXT NOT NULL, description TEXT NOT NULL,
    owner TEXT NOT NULL, edit_stamp TEXT NOT NULL, change_time TEXT NOT NULL, res TEXT NOT NULL,
    can_read TEXT NOT NULL, can_write TEXT NOT NULL, full_rights TEXT NOT NULL,
    force_to_all INTEGER NOT NULL, data BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS pictures(guid TEXT PRIMARY KEY, data BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS locks(guid TEXT PRIMARY KEY, holder TEXT NOT NULL, expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS fields(pos INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    caption TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS records(name TEXT PRIMARY KEY COLLATE NOCASE, data TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS login_failures(key TEXT PRIMARY KEY, failures INTEGER NOT NULL, last INTEGER NOT NULL,
    locked_until INTEGER NOT NULL);
INSERT OR IGNORE INTO meta(key, value) VALUES('inv_gen', 0);
INSERT OR IGNORE INTO meta(key, value) VALUES('last_stamp', 0);
)SQL";

[[noreturn]] void Fail(sqlite3 *db, const char *what)
{
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

} // namespace

// A prepared statement with positional binding; finalised on destruction.
class TSqliteStorage::TStatement
{
public:
    TStatement(sqlite3 *db, const char *sql) : FDb(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr) != SQLITE_OK)
            Fail(db, "prepare");
    }
    ~TStatement() { sqlite3_finalize(FStmt); }
    // Each Bind fills the next parameter: FIndex starts at 0 and SQLite counts from 1, so calls
    // must follow the order of the ? marks. SQLITE_TRANSIENT makes SQLite copy the bytes, so a
    // temporary argument may die before Step.
    TStatement &Bind(const std::string &text)
    {
        sqlite3_bind_text(FStmt, ++FIndex, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    TStatement &BindBlob(const std::string &bytes)
    {
        sqlite3_bind_blob(FStmt, ++FIndex, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    TStatement &Bind(int64_t value)
    {
        sqlite3_bind_int64(FStmt, ++FIndex, value);
        return *this;
    }
    // True for a row, false when done; any other code throws.
    bool Step()
    {
        int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        Fail(FDb, "step");
    }
    // Read as a blob so bytes come back as stored, embedded NULs included; SQL NULL yields an
    // empty string.
    std::string Text(int col) const
    {
        const void *p = sqlite3_column_blob(FStmt, col);
        int n = sqlite3_column_bytes(FStmt, col);
        return p ? std::string(static_cast<const char *>(p), size_t(n)) : std::string();
    }
    int64_t Int(int col) const { return sqlite3_column_int64(FStmt, col); }
    int Changes() const { return sqlite3_changes(FDb); }

private:
    sqlite3 *FDb;
    sqlite3_stmt *FStmt = nullptr;
    int FIndex = 0;
};

namespace {

// BEGIN IMMEDIATE .. COMMIT; rolled back when left without Commit.
class TTransaction
{
public:
    // BEGIN IMMEDIATE takes the write lock at once, so another process cannot write between the
    // read and write of a read-then-write such as MergeRecord.
    explicit TTransaction(sqlite3 *db) : FDb(db)
    {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(db, "begin");
    }
    ~TTransaction()
    {
        if (!FDone)
            sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit()
    {
        if (sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(FDb, "commit");
        FDone = true;
    }

private:
    sqlite3 *FDb;
    bool FDone = false;
};

} // namespace

TSqliteStorage::TSqliteStorage(const std::string &path)
{
    if (sqlite3_open_v2(path.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // On a failed open the handle may still exist and hold the message, so it is read before
        // closing.
        std::string message = FDb ? sqlite3_errmsg(FDb) : "out of memory";
        sqlite3_close(FDb);
        FDb = nullptr;
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(FDb, 10000);
    Exec("PRAGMA journal_mode=WAL");
    // A committed map survives a killed process and a lost power supply alike.
    Exec("PRAGMA synchronous=FULL");
    // Map streams are read through the page cache mapping, not page by page.
    Exec("PRAGMA mmap_size=1073741824");
    // A negative value is in KiB: 32768 KiB is 32 MiB of page cache.
    Exec("PRAGMA cache_size=-32768");
    Exec(kSchema);
    // Default fields go only into an empty table, so fields added later are not duplicated on
    // restart.
    TStatement count(FDb, "SELECT COUNT(*) FROM fields");
    count.Step();
    if (count.Int(0) == 0)
        for (const auto &[name, caption] : DefaultFields())
            AddField(name, caption);
}

TSqliteStorage::~TSqliteStorage()
{
    sqlite3_close(FDb);
}

void TSqliteStorage::Exec(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(FDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message);
    }
}

// A duplicate login, in any case, changes no row and yields false instead of an exception.
bool TSqliteStorage::AddUser(const TUser &user)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "INSERT OR IGNORE INTO users(login, dname, hash, rights) VALUES(?, ?, ?, ?)");
    st.Bind(user.login).Bind(user.displayName).Bind(user.passwordHash).Bind(int64_t(user.rights)).Step();
    return st.Changes() == 1;
}

bool TSqliteStorage::SetUserPassword(const std::string &login, const std::string &hash)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "UPDATE users SET hash = ? WHERE login = ?");
    st.Bind(hash).Bind(login).Step();
    return st.Changes() == 1;
}

std::optional<TUser> TSqliteStorage::FindUser(const std::string &login)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "SELECT login, dname, hash, rights FROM users WHERE login = ?");
    st.Bind(login);
    if (!st.Step())
        return std::nullopt;
    return TUser{st.Text(0), st.Text(1), st.Text(2), unsigned(st.Int(3))};
}

std::vector<TUser> TSqliteStorage::Users()
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "SELECT login, dname, hash, rights FROM users ORDER BY login");
    std::vector<TUser> users;
    while (st.Step())
        users.push_back(TUser{st.Text(0), st.Text(1), st.Text(2), unsigned(st.Int(3))});
    return users;
}

// A plain INSERT: a repeated token hash breaks the primary key and Step throws.
void TSqliteStorage::AddSession(const std::string &tokenHash, const std::string &login, int64_t expires)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "INSERT INTO sessions(token_hash, login, expires) VALUES(?, ?, ?)");
    st.Bind(tokenHash).Bind(login).Bind(expires).Step();
}

// A session whose expires equals now has already ended, matching DeleteExpired's <= rule.
std::optional<std::string> TSqliteStorage::FindSession(const std::string &tokenHash, int64_t now)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "SELECT login FROM sessions WHERE token_hash = ? AND expires > ?");
    st.Bind(tokenHash).Bind(now);
    if (!st.Step())
        return std::nullopt;
    return st.Text(0);
}

void TSqliteStorage::TouchSession(const std::string &tokenHash, int64_t expires)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "UPDATE sessions SET expires = ? WHERE token_hash = ? AND expires < ?");
    st.Bind(expires).Bind(tokenHash).Bind(expires).Step();
}

void TSqliteStorage::DeleteExpired(int64_t now)
{
    std::lock_guard lock(FMutex);
    TStatement(FDb, "DELETE FROM sessions WHERE expires <= ?").Bind(now).Step();
    TStatement(FDb, "DELETE FROM locks WHERE expires <= ?").Bind(now).Step();
}

// Caller holds FMutex. where is pasted into the SQL and only receives the constant clauses below;
// guid, when given, binds its one ? mark. The data column is left out so listing maps loads no
// streams.
std::vector<TMapRow> TSqliteStorage::SelectMaps(const char *where, const std::string *guid)
{
    std::string sql = "SELECT guid, title, description, owner, edit_stamp, change_time, res, can_read, "
                      "can_write, full_rights, force_to_all FROM maps ";
    sql += where;
    TStatement st(FDb, sql.c_str());
    if (guid)
        st.Bind(*guid);
    std::vector<TMapRow> rows;
    while (st.Step())
        rows.push_back(TMapRow{st.Text(0), st.Text(1), st.Text(2), st.Text(3), st.Text(4), st.Text(5), st.Text(6),
                               st.Text(7), st.Text(8), st.Text(9), st.Int(10) != 0});
    return rows;
}

std::optional<TMapRow> TSqliteStorage::FindMap(const std::string &guid)
{
    std::lock_guard lock(FMutex);
    auto rows = SelectMaps("WHERE guid = ?", &guid);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::vector<TMapRow> TSqliteStorage::Maps()
{
    std::lock_guard lock(FMutex);
    return SelectMaps("ORDER BY guid", nullptr);
}

std::optional<std::string> TSqliteStorage::MapData(const std::string &guid)
{
    std::lock_guard lock(FMutex);
    // sqlite3_blob_open addresses a row by rowid, so the guid is turned into one first.
    TStatement st(FDb, "SELECT rowid FROM maps WHERE guid = ?");
    st.Bind(guid);
    if (!st.Step())
        return std::nullopt;
    // Straight from the file into the reply: one copy of a map of many megabytes
    // instead of SQLite's own assembled one and a copy of that.
    sqlite3_blob *blob = nullptr;
    if (sqlite3_blob_open(FDb, "main", "maps", "data", st.Int(0), 0, &blob) != SQLITE_OK)
        Fail(FDb, "map data");
    std::string data(size_t(sqlite3_blob_bytes(blob)), '\0');
    const int rc = sqlite3_blob_read(blob, data.data(), int(data.size()), 0);
    // Closed before a read error is thrown, so the handle is not lost to the exception.
    sqlite3_blob_close(blob);
    if (rc != SQLITE_OK)
        Fail(FDb, "map data");
    return data;
}

// Inserts a new map or replaces every column of the existing one with the same guid, data
// included.
void TSqliteStorage::SaveMap(const TMapRow &row, const std::string &data)
{
    std::lock_guard lock(FMutex);
    TTransaction tx(FDb);
    TStatement st(FDb, "INSERT INTO maps(guid, title, description, owner, edit_stamp, change_time, res, can_read, "
                       "can_write, full_rights, force_to_all, data) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT(guid) DO UPDATE SET title = excluded.title, description = excluded.description, "
                       "owner = excluded.owner, edit_stamp = excluded.edit_stamp, change_time = excluded.change_time, "
                       "res = excluded.res, can_read = excluded.can_read, can_write = excluded.can_write, "
                       "full_rights = excluded.full_rights, force_to_all = excluded.force_to_all, data = excluded.data");
    st.Bind(row.guid).Bind(row.title).Bind(row.description).Bind(row.owner).Bind(row.editStamp).Bind(row.changeTime);
    st.Bind(row.res).Bind(row.canRead).Bind(row.canWrite).Bind(row.fullRights).Bind(int64_t(row.forceToAll));
    st.BindBlob(data).Step();
    tx.Commit();
}

bool TSqliteStorage::HasPicture(const std::string &guid)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "SELECT 1 FROM pictures WHERE guid = ?");
    return st.Bind(guid).Step();
}

std::optional<std::string> TSqliteStorage::Picture(const std::string &guid)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "SELECT data FROM pictures WHERE guid = ?");
    if (!st.Bind(guid).Step())
        return std::nullopt;
    return st.Text(0);
}

// Bytes already stored under guid are kept and the new ones dropped.
void TSqliteStorage::AddPicture(const std::string &guid, const std::string &data)
{
    std::lock_guard lock(FMutex);
    TStatement(FDb, "INSERT OR IGNORE INTO pictures(guid, data) VALUES(?, ?)").Bind(guid).BindBlob(data).Step();
}

// Takes or renews the lock and returns whoever holds it afterwards, so the caller compares the
// result with login. The upsert replaces a row only when it has ended or already belongs to login:
// a lock of "ann" ending at 500, tried by "bob" at now 400, stays with "ann"; at now 500 it passes
// to "bob".
std::string TSqliteStorage::TryLock(const std::string &guid, const std::string &login, int64_t now, int64_t expires)
{
    std::lock_guard lock(FMutex);
    TTransaction tx(FDb);
    TStatement take(FDb, "INSERT INTO locks(guid, holder, expires) VALUES(?, ?, ?) ON CONFLICT(guid) DO UPDATE "
                         "SET holder = excluded.holder, expires = excluded.expires "
                         "WHERE locks.expires <= ? OR locks.holder = excluded.holder");
    take.Bind(guid).Bind(login).Bind(expires).Bind(now).Step();
    TStatement holder(FDb, "SELECT holder FROM locks WHERE guid = ?");
    holder.Bind(guid).Step();
    std::string result = holder.Text(0);
    tx.Commit();
    return result;
}

// False when there was no lock or another login holds it, ended or not.
bool TSqliteStorage::Unlock(const std::string &guid, const std::string &login)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "DELETE FROM locks WHERE guid = ? AND holder = ?");
    st.Bind(guid).Bind(login).Step();
    return st.Changes() == 1;
}

// Counts one failed login and returns the new count. A key whose last failure is older than
// quietSince restarts at 1: failures 4 with last 100 give 5 when quietSince is 50, and 1 when it
// is 150.
int TSqliteStorage::CountFailure(const std::string &key, int64_t now, int64_t quietSince)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "INSERT INTO login_failures(key, failures, last, locked_until) VALUES(?, 1, ?, 0) "
                       "ON CONFLICT(key) DO UPDATE SET last = excluded.last, failures = CASE "
                       "WHEN login_failures.last < ? THEN 1 ELSE login_failures.failures + 1 END "
                       "RETURNING failures");
    st.Bind(key).Bind(now).Bind(quietSince);
    return st.Step() ? int(st.Int(0)) : 1;
}

void TSqliteStorage::LockKey(const std::string &key, int64_t until)
{
    std::lock_guard lock(FMutex);
    // max keeps a longer lock already set, so a lock can be extended but never shortened; a key
    // without a failure row is not locked at all.
    TStatement(FDb, "UPDATE login_failures SET locked_until = max(locked_until, ?) WHERE key = ?")
        .Bind(until)
        .Bind(key)
        .Step();
}

int64_t TSqliteStorage::KeyLockedUntil(const std::string &key)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "SELECT locked_until FROM login_failures WHERE key = ?");
    st.Bind(key);
    return st.Step() ? st.Int(0) : 0;
}

void TSqliteStorage::ForgetFailures(const std::string &key)
{
    std::lock_guard lock(FMutex);
    TStatement(FDb, "DELETE FROM login_failures WHERE key = ?").Bind(key).Step();
}

// A key goes only once its lock has ended and it has been quiet since quietSince.
void TSqliteStorage::PruneFailures(int64_t now, int64_t quietSince)
{
    std::lock_guard lock(FMutex);
    TStatement(FDb, "DELETE FROM login_failures WHERE locked_until <= ? AND last < ?").Bind(now).Bind(quietSince).Step();
}

std::vector<TLockRow> TSqliteStorage::Locks(int64_t now)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "SELECT guid, holder, expires FROM locks WHERE expires > ?");
    st.Bind(now);
    std::vector<TLockRow> rows;
    while (st.Step())
        rows.push_back(TLockRow{st.Text(0), st.Text(1), st.Int(2)});
    return rows;
}

TPairs TSqliteStorage::Fields()
{
    std::lock_guard lock(FMutex);
    // AUTOINCREMENT gives each new field a larger pos, so fields return in the order first added.
    TStatement st(FDb, "SELECT name, caption FROM fields ORDER BY pos");
    TPairs fields;
    while (st.Step())
        fields.emplace_back(st.Text(0), st.Text(1));
    return fields;
}

void TSqliteStorage::AddField(const std::string &name, const std::string &caption)
{
    std::lock_guard lock(FMutex);
    TStatement(FDb, "INSERT OR IGNORE INTO fields(name, caption) VALUES(?, ?)").Bind(name).Bind(caption).Step();
}

namespace {

TInvRecord RecordFrom(const std::string &name, const std::string &data)
{
    TInvRecord record{name, {}};
    ParseUrlIni(data, record.fields); // written by this server, always well-formed
    return record;
}

} // namespace

std::vector<TInvRecord> TSqliteStorage::Records()
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "SELECT name, data FROM records ORDER BY name");
    std::vector<TInvRecord> records;
    while (st.Step())
        records.push_back(RecordFrom(st.Text(0), st.Text(1)));
    return records;
}

std::optional<TInvRecord> TSqliteStorage::FindRecord(const std::string &name)
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "SELECT name, data FROM records WHERE name = ?");
    if (!st.Bind(name).Step())
        return std::nullopt;
    return RecordFrom(st.Text(0), st.Text(1));
}

// Runs inside the caller's write transaction, so the counter rises only if the record change
// commits.
void TSqliteStorage::BumpGeneration()
{
    TStatement(FDb, "UPDATE meta SET value = value + 1 WHERE key = 'inv_gen'").Step();
}

// Gives a stamp after every earlier one even when the clock stands still or steps back: the larger
// of now in microseconds and the last value plus one. Last 5000 with now 4000 gives 5001; now 9000
// gives 9000.
std::string TSqliteStorage::NextStamp()
{
    // Inside the write transaction: other processes on this file wait for it,
    // so the stamps they take come later.
    TStatement st(FDb, "UPDATE meta SET value = max(?, value + 1) WHERE key = 'last_stamp' RETURNING value");
    st.Bind(TClock::NowMicros()).Step();
    return TClock::MicrosStamp(st.Int(0));
}

// Read, change and write share one IMMEDIATE transaction, so concurrent merges cannot lose each
// other's fields. LastUpdate is set after the changes; a missing name returns false and the
// destructor rolls back.
bool TSqliteStorage::MergeRecord(const std::string &name, const TPairs &changes)
{
    std::lock_guard lock(FMutex);
    TTransaction tx(FDb);
    TStatement read(FDb, "SELECT name, data FROM records WHERE name = ?");
    if (!read.Bind(name).Step())
        return false;
    TInvRecord record = RecordFrom(read.Text(0), read.Text(1));
    for (const auto &[field, value] : changes)
        SetPair(record.fields, field, value);
    SetPair(record.fields, "LastUpdate", NextStamp());
    TStatement st(FDb, "UPDATE records SET data = ? WHERE name = ?");
    st.Bind(BuildUrlIni(record.fields)).Bind(name).Step();
    BumpGeneration();
    tx.Commit();
    return true;
}

bool TSqliteStorage::InsertRecord(const TInvRecord &record)
{
    std::lock_guard lock(FMutex);
    TTransaction tx(FDb);
    TPairs fields = record.fields;
    SetPair(fields, "LastUpdate", NextStamp());
    TStatement st(FDb, "INSERT OR IGNORE INTO records(name, data) VALUES(?, ?)");
    st.Bind(record.name).Bind(BuildUrlIni(fields)).Step();
    // A name already present, in any case, changes nothing; returning here rolls back the stamp
    // NextStamp took as well.
    if (st.Changes() != 1)
        return false;
    BumpGeneration();
    tx.Commit();
    return true;
}

bool TSqliteStorage::DeleteRecord(const std::string &name)
{
    std::lock_guard lock(FMutex);
    TTransaction tx(FDb);
    TStatement st(FDb, "DELETE FROM records WHERE name = ?");
    st.Bind(name).Step();
    if (st.Changes() != 1)
        return false;
    BumpGeneration();
    tx.Commit();
    return true;
}

// Rises by one with each committed insert, merge or delete of a record, so an unchanged value
// means no record changed.
int64_t TSqliteStorage::InventoryGeneration()
{
    std::lock_guard lock(FMutex);
    TStatement st(FDb, "SELECT value FROM meta WHERE key = 'inv_gen'");
    st.Step();
    return st.Int(0);
}

} // namespace ledger

/*
 * Implements the ledger storage on PostgreSQL with a bounded pool of connections. Each operation
 * borrows a connection through TLease and runs one statement or one BEGIN ... COMMIT block; an
 * early return or a thrown error leaves that transaction open, and the lease rolls it back before
 * the connection goes back to the pool. The constructor creates the schema and seeds the default
 * fields. Case-insensitive uniqueness of logins, field names and record names comes from unique
 * indexes on lower(...), and the meta table holds the inventory generation and the last
 * "LastUpdate" stamp.
 */
#include "PgStorage.h"

#include "Clock.h"
#include "DefaultFields.h"
#include "PgConnection.h"

#include <stdexcept>

namespace ledger {

namespace {

// Runs as one transaction; the transaction-scoped advisory lock makes servers starting together
// create the schema one after another, and it is released at COMMIT.
const char *const kSchema = R"SQL(
SELECT pg_advisory_xact_lock(7402115);
CREATE TABLE IF NOT EXISTS users(login TEXT NOT NULL, dname TEXT NOT NULL, hash TEXT NOT NULL, rights INTEGER NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS users_login ON users(lower(login));
CREATE TABLE IF NOT EXISTS sessions(token_hash TEXT PRIMARY KEY, login TEXT NOT NULL, expires BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS maps(guid TEXT PRIMARY KEY, title TEXT NOT NULL, description TEXT NOT NULL,
    owner TEXT NOT NULL, edit_stamp TEXT NOT NULL, change_time TEXT NOT NULL, res TEXT NOT NULL,
    can_read TEXT NOT NULL, can_write TEXT NOT NULL, full_rights TEXT NOT NULL,
    force_to_all INTEGER NOT NULL, data BYTEA NOT NULL);
CREATE TABLE IF NOT EXISTS pictures(guid TEXT PRIMARY KEY, data BYTEA NOT NULL);
CREATE TABLE IF NOT EXISTS locks(guid TEXT PRIMARY KEY, holder TEXT NOT NULL, expires BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS fields(pos BIGSERIAL PRIMARY KEY, name TEXT NOT NULL, caption TEXT NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS fields_name ON fields(lower(name));
CREATE TABLE IF NOT EXISTS records(name TEXT NOT NULL, data TEXT NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS records_name ON records(lower(name));
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS login_failures(key TEXT PRIMARY KEY, failures INTEGER NOT NULL, last BIGINT NOT NULL,
    locked_until BIGINT NOT NULL);
INSERT INTO meta(key, value) VALUES('inv_gen', 0) ON CONFLICT DO NOTHING;
INSERT INTO meta(key, value) VALUES('last_stamp', 0) ON CONFLICT DO NOTHING;
)SQL";

// The trailing space lets a WHERE or ORDER BY clause be appended; the columns follow the TMapRow
// field order that MapFrom relies on, without the stream.
const char *const kMapColumns = "SELECT guid, title, description, owner, edit_stamp, change_time, res, can_read, "
                                "can_write, full_rights, force_to_all FROM maps ";

TMapRow MapFrom(const TPgResult &r, int row)
{
    // Aggregate initialisation, so the column indices must stay in TMapRow's field order.
    return TMapRow{r.Text(row, 0), r.Text(row, 1), r.Text(row, 2), r.Text(row, 3),      r.Text(row, 4), r.Text(row, 5),
                   r.Text(row, 6), r.Text(row, 7), r.Text(row, 8), r.Text(row, 9), r.Int(row, 10) != 0};
}

// "LastUpdate" of a write, from the database's clock and inside the write's
// transaction: the row lock orders the servers sharing the database, and a
// stamp is never equal to or older than the last one, whatever their clocks say.
std::string NextStamp(TPgConnection &conn)
{
    // GREATEST keeps the stamps rising: with last_stamp at 1000005 and a database clock reading
    // 1000003, the stamp becomes 1000006. The UPDATE locks the meta row until the transaction
    // ends, so concurrent writers take stamps in commit order.
    TPgResult r = conn.Run("UPDATE meta SET value = GREATEST((extract(epoch FROM clock_timestamp()) * 1000000)::bigint, "
                           "value + 1) WHERE key = 'last_stamp' RETURNING value");
    return TClock::MicrosStamp(r.Int(0, 0));
}

TUser UserFrom(const TPgResult &r, int row)
{
    // Rights are stored as an INTEGER and narrowed back to the bit set.
    return TUser{r.Text(row, 0), r.Text(row, 1), r.Text(row, 2), unsigned(r.Int(row, 3))};
}

TInvRecord RecordFrom(const TPgResult &r, int row)
{
    TInvRecord record{r.Text(row, 0), {}};
    ParseUrlIni(r.Text(row, 1), record.fields);
    return record;
}

} // namespace

// A connection borrowed from the pool for one operation; a transaction left
// open by an error is rolled back before the connection goes back.
class TPgStorage::TLease
{
public:
    // Waits until an idle connection exists or fewer than FMax are open, so FMax bounds all
    // connections, idle and leased.
    explicit TLease(TPgStorage &owner) : FOwner(owner)
    {
        std::unique_lock lock(owner.FMutex);
        owner.FFree.wait(lock, [&] { return !owner.FIdle.empty() || owner.FOpen < owner.FMax; });
        if (!owner.FIdle.empty()) {
            FConn = std::move(owner.FIdle.back());
            owner.FIdle.pop_back();
            return;
        }
        // The slot is counted before the mutex is released, so connecting happens outside the lock
        // without another thread overfilling the pool.
        ++owner.FOpen;
        lock.unlock();
        try {
            FConn = owner.Connect();
        } catch (...) {
            // A failed connect frees its slot and wakes one waiter, who may then try again.
            std::lock_guard again(owner.FMutex);
            --owner.FOpen;
            owner.FFree.notify_one();
            throw;
        }
    }
    ~TLease()
    {
        // A broken connection is dropped and its slot freed instead of going back to the pool.
        bool keep = FConn->Healthy();
        // This rolls back the transactions left open by the early false returns of MergeRecord,
        // InsertRecord and DeleteRecord, and by thrown errors.
        if (keep && FConn->InTransaction()) {
            try {
                FConn->Simple("ROLLBACK");
            } catch (...) {
                keep = false;
            }
        }
        std::lock_guard lock(FOwner.FMutex);
        if (keep)
            FOwner.FIdle.push_back(std::move(FConn));
        else
            --FOwner.FOpen;
        // A waiter is woken whether the connection came back or its slot was freed.
        FOwner.FFree.notify_one();
    }
    TPgConnection *operator->() { return FConn.get(); }
    TPgConnection &operator*() { return *FConn; }

private:
    TPgStorage &FOwner;
    std::unique_ptr<TPgConnection> FConn;
};

TPgStorage::TPgStorage(const std::string &uri, size_t connections) : FUri(uri), FMax(connections)
{
    // Needs connections of at least one, or this first lease would wait forever.
    TLease conn(*this);
    conn->Simple("BEGIN");
    conn->Simple(kSchema);
    conn->Simple("COMMIT");
    // Seeding runs outside the schema transaction, so two servers starting together may both see
    // no fields; ON CONFLICT DO NOTHING on the lower(name) index turns the second insert of a name
    // into a no-op.
    if (conn->Run("SELECT COUNT(*) FROM fields").Int(0, 0) == 0)
        for (const auto &[name, caption] : DefaultFields())
            conn->Run("INSERT INTO fields(name, caption) VALUES($1, $2) ON CONFLICT DO NOTHING", {name, caption});
}

TPgStorage::~TPgStorage() = default;

std::unique_ptr<TPgConnection> TPgStorage::Connect() const
{
    return std::make_unique<TPgConnection>(FUri);
}

bool TPgStorage::AddUser(const TUser &user)
{
    TLease conn(*this);
    // The unique index on lower(login) makes an existing login in any case affect no row, giving
    // false.
    return conn->Run("INSERT INTO users(login, dname, hash, rights) VALUES($1, $2, $3, $4) ON CONFLICT DO NOTHING",
                     {user.login, user.displayName, user.passwordHash, int64_t(user.rights)})
               .Affected() == 1;
}

bool TPgStorage::SetUserPassword(const std::string &login, const std::string &hash)
{
    TLease conn(*this);
    // False when no login matches, compared without case.
    return conn->Run("UPDATE users SET hash = $1 WHERE lower(login) = lower($2)", {hash, login}).Affected() == 1;
}

std::optional<TUser> TPgStorage::FindUser(const std::string &login)
{
    TLease conn(*this);
    TPgResult r = conn->Run("SELECT login, dname, hash, rights FROM users WHERE lower(login) = lower($1)", {login});
    if (r.Rows() == 0)
        return std::nullopt;
    return UserFrom(r, 0);
}

std::vector<TUser> TPgStorage::Users()
{
    TLease conn(*this);
    TPgResult r = conn->Run("SELECT login, dname, hash, rights FROM users ORDER BY login");
    std::vector<TUser> users;
    for (int i = 0; i < r.Rows(); ++i)
        users.push_back(UserFrom(r, i));
    return users;
}

void TPgStorage::AddSession(const std::string &tokenHash, const std::string &login, int64_t expires)
{
    TLease conn(*this);
    // A plain insert: a repeated token hash fails on the primary key and throws.
    conn->Run("INSERT INTO sessions(token_hash, login, expires) VALUES($1, $2, $3)", {tokenHash, login, expires});
}

std::optional<std::string> TPgStorage::FindSession(const std::string &tokenHash, int64_t now)
{
    TLease conn(*this);
    // A session ending exactly at now is already dead, matching DeleteExpired's "<=".
    TPgResult r = conn->Run("SELECT login FROM sessions WHERE token_hash = $1 AND expires > $2", {tokenHash, now});
    if (r.Rows() == 0)
        return std::nullopt;
    return r.Text(0, 0);
}

void TPgStorage::TouchSession(const std::string &tokenHash, int64_t expires)
{
    TLease conn(*this);
    // "expires < $1" only ever extends, so a touch with an earlier expiry cannot undo a later one
    // from another server.
    conn->Run("UPDATE sessions SET expires = $1 WHERE token_hash = $2 AND expires < $1", {expires, tokenHash});
}

void TPgStorage::DeleteExpired(int64_t now)
{
    TLease conn(*this);
    conn->Run("DELETE FROM sessions WHERE expires <= $1", {now});
    // Expired edit locks are cleared in the same sweep.
    conn->Run("DELETE FROM locks WHERE expires <= $1", {now});
}

std::optional<TMapRow> TPgStorage::FindMap(const std::string &guid)
{
    TLease conn(*this);
    TPgResult r = conn->Run(std::string(kMapColumns) + "WHERE guid = $1", {guid});
    if (r.Rows() == 0)
        return std::nullopt;
    return MapFrom(r, 0);
}

std::vector<TMapRow> TPgStorage::Maps()
{
    TLease conn(*this);
    TPgResult r = conn->Run(std::string(kMapColumns) + "ORDER BY guid");
    std::vector<TMapRow> rows;
    for (int i = 0; i < r.Rows(); ++i)
        rows.push_back(MapFrom(r, i));
    return rows;
}

std::optional<std::string> TPgStorage::MapData(const std::string &guid)
{
    TLease conn(*this);
    // A binary result returns the bytea as raw bytes instead of its hex text.
    TPgResult r = conn->Run("SELECT data FROM maps WHERE guid = $1", {guid}, true);
    if (r.Rows() == 0)
        return std::nullopt;
    return r.Text(0, 0);
}

void TPgStorage::SaveMap(const TMapRow &row, const std::string &data)
{
    TLease conn(*this);
    // An upsert that replaces every column, the owner and lists included, with what the caller
    // passes.
    conn->Run("INSERT INTO maps(guid, title, description, owner, edit_stamp, change_time, res, can_read, can_write, "
              "full_rights, force_to_all, data) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) "
              "ON CONFLICT(guid) DO UPDATE SET title = excluded.title, description = excluded.description, "
              "owner = excluded.owner, edit_stamp = excluded.edit_stamp, change_time = excluded.change_time, "
              "res = excluded.res, can_read = excluded.can_read, can_write = excluded.can_write, "
              "full_rights = excluded.full_rights, force_to_all = excluded.force_to_all, data = excluded.data",
              {row.guid, row.title, row.description, row.owner, row.editStamp, row.changeTime, row.res, row.canRead,
               row.canWrite, row.fullRights, int64_t(row.forceToAll), TPgParam::Bytes(data)});
}

bool TPgStorage::HasPicture(const std::string &guid)
{
    TLease conn(*this);
    return conn->Run("SELECT 1 FROM pictures WHERE guid = $1", {guid}).Rows() > 0;
}

std::optional<std::string> TPgStorage::Picture(const std::string &guid)
{
    TLease conn(*this);
    TPgResult r = conn->Run("SELECT data FROM pictures WHERE guid = $1", {guid}, true);
    if (r.Rows() == 0)
        return std::nullopt;
    return r.Text(0, 0);
}

void TPgStorage::AddPicture(const std::string &guid, const std::string &data)
{
    TLease conn(*this);
    // DO NOTHING keeps the first picture stored under a GUID.
    conn->Run("INSERT INTO pictures(guid, data) VALUES($1, $2) ON CONFLICT DO NOTHING", {guid, TPgParam::Bytes(data)});
}

std::string TPgStorage::TryLock(const std::string &guid, const std::string &login, int64_t now, int64_t expires)
{
    TLease conn(*this);
    // The read runs in the same transaction as the upsert. The upsert takes the row over only when
    // the lock has expired or the holder is the same login in any case: a lock held until 100 and
    // tried by another login at 90 stays, and its holder comes back, while at 100 or later it
    // passes to the caller.
    conn->Simple("BEGIN");
    conn->Run("INSERT INTO locks(guid, holder, expires) VALUES($1, $2, $3) ON CONFLICT(guid) DO UPDATE "
              "SET holder = excluded.holder, expires = excluded.expires "
              "WHERE locks.expires <= $4 OR lower(locks.holder) = lower(excluded.holder)",
              {guid, login, expires, now});
    TPgResult r = conn->Run("SELECT holder FROM locks WHERE guid = $1", {guid});
    conn->Simple("COMMIT");
    return r.Rows() ? r.Text(0, 0) : std::string();
}

bool TPgStorage::Unlock(const std::string &guid, const std::string &login)
{
    TLease conn(*this);
    // Only the holder, compared without case, can delete the lock; exactly one deleted row means
    // success.
    return conn->Run("DELETE FROM locks WHERE guid = $1 AND lower(holder) = lower($2)", {guid, login}).Affected() == 1;
}

int TPgStorage::CountFailure(const std::string &key, int64_t now, int64_t quietSince)
{
    TLease conn(*this);
    // With quietSince at now - 900: a key with count 4 last failing at 1000 reaches 5 at 1500
    // because 1000 >= 600, but a failure at 3000 after a last one at 2000 starts again at 1
    // because 2000 < 2100. locked_until is left as it was, and a new key starts unlocked.
    TPgResult r = conn->Run("INSERT INTO login_failures(key, failures, last, locked_until) VALUES($1, 1, $2, 0) "
                            "ON CONFLICT(key) DO UPDATE SET last = excluded.last, failures = CASE "
                            "WHEN login_failures.last < $3 THEN 1 ELSE login_failures.failures + 1 END "
                            "RETURNING failures",
                            {key, now, quietSince});
    // RETURNING yields the row both on insert and on update.
    return r.Rows() ? int(r.Int(0, 0)) : 1;
}

void TPgStorage::LockKey(const std::string &key, int64_t until)
{
    TLease conn(*this);
    // GREATEST keeps a later lock; an unknown key updates no row.
    conn->Run("UPDATE login_failures SET locked_until = GREATEST(locked_until, $1) WHERE key = $2", {until, key});
}

int64_t TPgStorage::KeyLockedUntil(const std::string &key)
{
    TLease conn(*this);
    TPgResult r = conn->Run("SELECT locked_until FROM login_failures WHERE key = $1", {key});
    // An unknown key reads as never locked.
    return r.Rows() ? r.Int(0, 0) : 0;
}

void TPgStorage::ForgetFailures(const std::string &key)
{
    TLease conn(*this);
    conn->Run("DELETE FROM login_failures WHERE key = $1", {key});
}

void TPgStorage::PruneFailures(int64_t now, int64_t quietSince)
{
    TLease conn(*this);
    // Keeps every key still locked at now or with a failure since quietSince.
    conn->Run("DELETE FROM login_failures WHERE locked_until <= $1 AND last < $2", {now, quietSince});
}

std::vector<TLockRow> TPgStorage::Locks(int64_t now)
{
    TLease conn(*this);
    // Expired rows linger until DeleteExpired, so they are filtered here.
    TPgResult r = conn->Run("SELECT guid, holder, expires FROM locks WHERE expires > $1", {now});
    std::vector<TLockRow> rows;
    for (int i = 0; i < r.Rows(); ++i)
        rows.push_back(TLockRow{r.Text(i, 0), r.Text(i, 1), r.Int(i, 2)});
    return rows;
}

TPairs TPgStorage::Fields()
{
    TLease conn(*this);
    // pos is a BIGSERIAL, so fields come back in insertion order.
    TPgResult r = conn->Run("SELECT name, caption FROM fields ORDER BY pos");
    TPairs fields;
    for (int i = 0; i < r.Rows(); ++i)
        fields.emplace_back(r.Text(i, 0), r.Text(i, 1));
    return fields;
}

void TPgStorage::AddField(const std::string &name, const std::string &caption)
{
    TLease conn(*this);
    conn->Run("INSERT INTO fields(name, caption) VALUES($1, $2) ON CONFLICT DO NOTHING", {name, caption});
}

std::vector<TInvRecord> TPgStorage::Records()
{
    TLease conn(*this);
    // Sorted without regard to case, matching the lower(name) index.
    TPgResult r = conn->Run("SELECT name, data FROM records ORDER BY lower(name)");
    std::vector<TInvRecord> records;
    records.reserve(size_t(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i)
        records.push_back(RecordFrom(r, i));
    return records;
}

std::optional<TInvRecord> TPgStorage::FindRecord(const std::string &name)
{
    TLease conn(*this);
    TPgResult r = conn->Run("SELECT name, data FROM records WHERE lower(name) = lower($1)", {name});
    if (r.Rows() == 0)
        return std::nullopt;
    return RecordFrom(r, 0);
}

bool TPgStorage::MergeRecord(const std::string &name, const TPairs &changes)
{
    TLease conn(*this);
    conn->Simple("BEGIN");
    // FOR UPDATE holds the row until COMMIT, so two servers merging different fields of one record
    // run one after another, each reading the other's committed fields; on no row, the lease rolls
    // the transaction back.
    TPgResult r = conn->Run("SELECT name, data FROM records WHERE lower(name) = lower($1) FOR UPDATE", {name});
    if (r.Rows() == 0)
        return false;
    TInvRecord record = RecordFrom(r, 0);
    for (const auto &[field, value] : changes)
        SetPair(record.fields, field, value);
    // Set after the changes, so a "LastUpdate" sent by the client is always overwritten.
    SetPair(record.fields, "LastUpdate", NextStamp(*conn));
    // Matching by lower(name) keeps the stored spelling of the name.
    conn->Run("UPDATE records SET data = $1 WHERE lower(name) = lower($2)", {BuildUrlIni(record.fields), name});
    // The generation rises in the same transaction, so it commits together with the data.
    conn->Run("UPDATE meta SET value = value + 1 WHERE key = 'inv_gen'");
    conn->Simple("COMMIT");
    return true;
}

bool TPgStorage::InsertRecord(const TInvRecord &record)
{
    TLease conn(*this);
    conn->Simple("BEGIN");
    TPairs fields = record.fields;
    // Taken before the insert; if the name exists, the lease's rollback also undoes this stamp.
    SetPair(fields, "LastUpdate", NextStamp(*conn));
    if (conn->Run("INSERT INTO records(name, data) VALUES($1, $2) ON CONFLICT DO NOTHING",
                  {record.name, BuildUrlIni(fields)})
            .Affected() != 1)
        return false;
    conn->Run("UPDATE meta SET value = value + 1 WHERE key = 'inv_gen'");
    conn->Simple("COMMIT");
    return true;
}

bool TPgStorage::DeleteRecord(const std::string &name)
{
    TLease conn(*this);
    conn->Simple("BEGIN");
    // Deletes by name without regard to case; any count other than one leaves the transaction for
    // the lease to roll back.
    if (conn->Run("DELETE FROM records WHERE lower(name) = lower($1)", {name}).Affected() != 1)
        return false;
    conn->Run("UPDATE meta SET value = value + 1 WHERE key = 'inv_gen'");
    conn->Simple("COMMIT");
    return true;
}

int64_t TPgStorage::InventoryGeneration()
{
    TLease conn(*this);
    // Reads the 'inv_gen' row that the schema script seeds, so a result row is there to read.
    return conn->Run("SELECT value FROM meta WHERE key = 'inv_gen'").Int(0, 0);
}

} // namespace ledger

/*
 * Declares the SQLite implementation of the ledger storage interface, covering users, sessions,
 * maps and their pictures, map locks, failure counters per key, and the inventory of fields and
 * records. Every public operation overrides TLedgerStorage, so callers reach it through the base
 * type, as the user command does with what OpenStorage returns. The private helpers work on the
 * single connection handle held in FDb.
 */
#pragma once
#include "LedgerStorage.h"

#include <mutex>

// Forward declarations keep the SQLite header out of this one, which only needs the pointer types.
struct sqlite3;
struct sqlite3_stmt;

namespace ledger {

// The embedded store: one SQLite file in WAL mode. One connection serves all
// threads of a server, behind one mutex; other processes (the command line
// while a server runs) wait on SQLite's own lock.
class TSqliteStorage : public TLedgerStorage
{
public:
    explicit TSqliteStorage(const std::string &path); // throws std::runtime_error
    ~TSqliteStorage() override;

    // The user command reads false from AddUser as an existing login, and false from
    // SetUserPassword as an unknown one.
    bool AddUser(const TUser &user) override;
    bool SetUserPassword(const std::string &login, const std::string &hash) override;
    std::optional<TUser> FindUser(const std::string &login) override;
    std::vector<TUser> Users() override;

    void AddSession(const std::string &tokenHash, const std::string &login, int64_t expires) override;
    std::optional<std::string> FindSession(const std::string &tokenHash, int64_t now) override;
    void TouchSession(const std::string &tokenHash, int64_t expires) override;
    void DeleteExpired(int64_t now) override;

    std::optional<TMapRow> FindMap(const std::string &guid) override;
    std::vector<TMapRow> Maps() override;
    std::optional<std::string> MapData(const std::string &guid) override;
    void SaveMap(const TMapRow &row, const std::string &data) override;

    bool HasPicture(const std::string &guid) override;
    std::optional<std::string> Picture(const std::string &guid) override;
    void AddPicture(const std::string &guid, const std::string &data) override;

    std::string TryLock(const std::string &guid, const std::string &login, int64_t now, int64_t expires) override;
    bool Unlock(const std::string &guid, const std::string &login) override;
    std::vector<TLockRow> Locks(int64_t now) override;
    int CountFailure(const std::string &key, int64_t now, int64_t quietSince) override;
    void LockKey(const std::string &key, int64_t until) override;
    int64_t KeyLockedUntil(const std::string &key) override;
    void ForgetFailures(const std::string &key) override;
    void PruneFailures(int64_t now, int64_t quietSince) override;

    TPairs Fields() override;
    void AddField(const std::string &name, const std::string &caption) override;
    std::vector<TInvRecord> Records() override;
    std::optional<TInvRecord> FindRecord(const std::string &name) override;
    bool MergeRecord(const std::string &name, const TPairs &changes) override;
    bool InsertRecord(const TInvRecord &record) override;
    bool DeleteRecord(const std::string &name) override;
    int64_t InventoryGeneration() override;

private:
    class TStatement;
    void Exec(const char *sql);
    void BumpGeneration();
    std::string NextStamp(); // "LastUpdate" of a write, taken inside its transaction
    // Takes the guid by pointer, so a call can go without one, next to a WHERE text given as a C
    // string.
    std::vector<TMapRow> SelectMaps(const char *where, const std::string *guid);

    // Starts null and holds the one connection that every thread of the server shares.
    sqlite3 *FDb = nullptr;
    std::mutex FMutex;
};

} // namespace ledger

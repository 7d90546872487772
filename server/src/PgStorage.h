/*
 * Declares the PostgreSQL implementation of TLedgerStorage, with the same operations as the SQLite
 * store: accounts, sessions, maps and their data, pictures, edit locks, login-failure counters,
 * and the inventory's fields and records. The private members form a connection pool. Connect
 * opens a connection from FUri, and FMutex guards the idle list and the open count that are
 * checked against FMax.
 */
#pragma once
#include "LedgerStorage.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace ledger {

class TPgConnection;

// The store for teams: PostgreSQL through libpq. Sessions and locks live in
// the database too, so several servers can share it behind a balancer.
// Every statement is prepared once per connection and takes its values as
// parameters.
class TPgStorage : public TLedgerStorage
{
public:
    // uri is kept in FUri for every later Connect; connections, 8 by default, is the pool's
    // ceiling.
    explicit TPgStorage(const std::string &uri, size_t connections = 8); // throws std::runtime_error
    ~TPgStorage() override;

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
    class TLease;
    std::unique_ptr<TPgConnection> Connect() const;

    std::string FUri;
    std::mutex FMutex;
    // Signalled when a connection goes back to FIdle, waking a caller that found none free.
    std::condition_variable FFree;
    std::vector<std::unique_ptr<TPgConnection>> FIdle;
    // Connections opened so far, idle or lent out; compared with FMax before another is opened.
    size_t FOpen = 0;
    size_t FMax;
};

} // namespace ledger

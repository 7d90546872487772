#pragma once
#include "LedgerTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ledger {

// Everything the server keeps. Each operation is one transaction, so several
// servers may share one database: sessions and locks live here too.
class TLedgerStorage
{
public:
    virtual ~TLedgerStorage() = default;

    virtual bool AddUser(const TUser &user) = 0; // false when the login exists
    virtual bool SetUserPassword(const std::string &login, const std::string &hash) = 0;
    virtual std::optional<TUser> FindUser(const std::string &login) = 0;
    virtual std::vector<TUser> Users() = 0;

    // Sessions are keyed by a hash of their token, never by the token itself.
    virtual void AddSession(const std::string &tokenHash, const std::string &login, int64_t expires) = 0;
    // The login of a session alive at `now`; sliding expiry is the caller's.
    virtual std::optional<std::string> FindSession(const std::string &tokenHash, int64_t now) = 0;
    virtual void TouchSession(const std::string &tokenHash, int64_t expires) = 0;
    virtual void DeleteExpired(int64_t now) = 0;

    virtual std::optional<TMapRow> FindMap(const std::string &guid) = 0;
    virtual std::vector<TMapRow> Maps() = 0;
    virtual std::optional<std::string> MapData(const std::string &guid) = 0;
    // Writes the row and the stream in one transaction: a map is whole or absent.
    virtual void SaveMap(const TMapRow &row, const std::string &data) = 0;

    virtual bool HasPicture(const std::string &guid) = 0;
    virtual std::optional<std::string> Picture(const std::string &guid) = 0;
    // A stored picture is never replaced: maps of other users may use it.
    virtual void AddPicture(const std::string &guid, const std::string &data) = 0;

    // Takes the lock when it is free, expired or already the caller's; returns
    // the holder after the attempt.
    virtual std::string TryLock(const std::string &guid, const std::string &login, int64_t now, int64_t expires) = 0;
    virtual bool Unlock(const std::string &guid, const std::string &login) = 0;
    virtual std::vector<TLockRow> Locks(int64_t now) = 0;

    // Failed logins, kept where every server on this storage sees them, so that
    // spreading guesses over the servers behind a balancer gains nothing. A key is
    // a login or an address. One more failure of the key: the count starts again
    // from one when its last failure came before QuietSince. Returns the count.
    virtual int CountFailure(const std::string &key, int64_t now, int64_t quietSince) = 0;
    virtual void LockKey(const std::string &key, int64_t until) = 0; // a later lock stays
    virtual int64_t KeyLockedUntil(const std::string &key) = 0;      // 0 when never locked
    virtual void ForgetFailures(const std::string &key) = 0;
    // Drops the keys that hold no lock at Now and were quiet since QuietSince.
    virtual void PruneFailures(int64_t now, int64_t quietSince) = 0;

    virtual TPairs Fields() = 0; // field name -> caption, in order
    virtual void AddField(const std::string &name, const std::string &caption) = 0;
    virtual std::vector<TInvRecord> Records() = 0;
    virtual std::optional<TInvRecord> FindRecord(const std::string &name) = 0;
    // Sets the given fields of a record in one transaction, so edits of other
    // fields by another server are kept; false when the record does not exist.
    // Both writes stamp "LastUpdate" themselves, in the same transaction, with a
    // value later than every stamp given before by any server on this database.
    virtual bool MergeRecord(const std::string &name, const TPairs &changes) = 0;
    virtual bool InsertRecord(const TInvRecord &record) = 0; // false when it exists
    virtual bool DeleteRecord(const std::string &name) = 0;
    // Grows on every inventory write; lets a server keep a parsed copy.
    virtual int64_t InventoryGeneration() = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL, anything else is an SQLite file.
std::unique_ptr<TLedgerStorage> OpenStorage(const std::string &target);

} // namespace ledger

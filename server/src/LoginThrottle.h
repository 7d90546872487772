#pragma once
#include <atomic>
#include <cstdint>
#include <string>

namespace ledger {

class TLedgerStorage;

// Slows down password guessing. Failed logins are counted per login and per
// source address; once a count passes its limit the key is locked for a while,
// and every further failure doubles the wait up to a ceiling. A lock refuses
// even the right password, with the usual failed-login reply, so a guesser
// learns nothing. Counts live in the storage, so every server on one database
// sees the same counts and locks.
class TLoginThrottle
{
public:
    struct TPolicy
    {
        int loginFailures = 5;     // failures of one login before it is locked
        int addressFailures = 30;  // failures from one address (offices share one)
        int64_t firstLock = 30;    // seconds of the first lock
        int64_t longestLock = 900; // the ceiling of the doubling
    };

    TLoginThrottle(const TPolicy &policy, TLedgerStorage &storage) : FPolicy(policy), FStorage(storage) {}

    bool Locked(const std::string &login, const std::string &address, int64_t now);
    void Failed(const std::string &login, const std::string &address, int64_t now);
    // The login's count starts again; the address keeps its count, so one good
    // account does not open the door for guesses at others.
    void Succeeded(const std::string &login);

private:
    void Count(const std::string &key, int limit, int64_t now);

    TPolicy FPolicy;
    TLedgerStorage &FStorage;
    std::atomic<unsigned> FFailures{0}; // now and then the quiet keys are dropped
};

} // namespace ledger

#include "LoginThrottle.h"

#include "LedgerStorage.h"

#include <algorithm>
#include <cctype>

namespace ledger {

namespace {

// Every this many failures the keys quiet for longer than the longest lock go, so a
// flood of made-up logins leaves no lasting trace.
constexpr unsigned kPruneEvery = 256;

std::string LoginKey(const std::string &login)
{
    std::string key = "l:" + login;
    for (char &c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string AddressKey(const std::string &address)
{
    return "a:" + address;
}

} // namespace

bool TLoginThrottle::Locked(const std::string &login, const std::string &address, int64_t now)
{
    return FStorage.KeyLockedUntil(LoginKey(login)) > now || FStorage.KeyLockedUntil(AddressKey(address)) > now;
}

void TLoginThrottle::Count(const std::string &key, int limit, int64_t now)
{
    // A key quiet for longer than the longest lock starts afresh.
    const int failures = FStorage.CountFailure(key, now, now - FPolicy.longestLock);
    const int over = failures - limit + 1; // the limit-th failure locks
    if (over <= 0)
        return;
    int64_t wait = FPolicy.firstLock;
    for (int n = 1; n < over && wait < FPolicy.longestLock; ++n)
        wait *= 2;
    FStorage.LockKey(key, now + std::min(wait, FPolicy.longestLock));
}

void TLoginThrottle::Failed(const std::string &login, const std::string &address, int64_t now)
{
    if (++FFailures % kPruneEvery == 0)
        FStorage.PruneFailures(now, now - FPolicy.longestLock);
    Count(LoginKey(login), FPolicy.loginFailures, now);
    Count(AddressKey(address), FPolicy.addressFailures, now);
}

void TLoginThrottle::Succeeded(const std::string &login)
{
    FStorage.ForgetFailures(LoginKey(login));
}

} // namespace ledger

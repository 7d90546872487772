#include "LoginThrottle.h"

#include <algorithm>
#include <cctype>

namespace ledger {

namespace {

constexpr size_t kMaxEntries = 100000; // a flood of made-up logins stays bounded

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

bool TLoginThrottle::IsLocked(const std::string &key, int64_t now) const
{
    auto it = FEntries.find(key);
    return it != FEntries.end() && it->second.lockedUntil > now;
}

bool TLoginThrottle::Locked(const std::string &login, const std::string &address, int64_t now)
{
    std::lock_guard lock(FMutex);
    return IsLocked(LoginKey(login), now) || IsLocked(AddressKey(address), now);
}

void TLoginThrottle::Count(const std::string &key, int limit, int64_t now)
{
    TEntry &entry = FEntries[key];
    // A key quiet for longer than the longest lock starts afresh.
    if (now - entry.last > FPolicy.longestLock)
        entry.failures = 0;
    entry.last = now;
    const int over = ++entry.failures - limit + 1; // the limit-th failure locks
    if (over <= 0)
        return;
    int64_t wait = FPolicy.firstLock;
    for (int n = 1; n < over && wait < FPolicy.longestLock; ++n)
        wait *= 2;
    entry.lockedUntil = now + std::min(wait, FPolicy.longestLock);
}

void TLoginThrottle::Failed(const std::string &login, const std::string &address, int64_t now)
{
    std::lock_guard lock(FMutex);
    if (FEntries.size() >= kMaxEntries)
        Prune(now);
    Count(LoginKey(login), FPolicy.loginFailures, now);
    Count(AddressKey(address), FPolicy.addressFailures, now);
}

void TLoginThrottle::Succeeded(const std::string &login)
{
    std::lock_guard lock(FMutex);
    FEntries.erase(LoginKey(login));
}

void TLoginThrottle::Prune(int64_t now)
{
    std::erase_if(FEntries, [&](const auto &item) {
        return item.second.lockedUntil <= now && now - item.second.last > FPolicy.longestLock;
    });
    // Still full: forget the counts that hold no lock rather than grow.
    if (FEntries.size() >= kMaxEntries)
        std::erase_if(FEntries, [&](const auto &item) { return item.second.lockedUntil <= now; });
}

} // namespace ledger

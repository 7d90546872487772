#pragma once
#include <cstddef>
#include <cstdint>

namespace ledger {

struct TServerOptions
{
    int64_t sessionTtl = 8 * 3600; // seconds without a request before a session ends
    int64_t lockTtl = 300;         // seconds a lock lives unless its holder refreshes it
    size_t maxBody = 64u << 20;    // a request body, uploads included
    size_t zipThreshold = 256u << 10; // generic replies above this go out as a one-entry ZIP; 0 = never
    bool secureCookies = false;    // set under TLS
    int64_t loginLock = 30;        // seconds of the first lock after repeated failed logins
};

} // namespace ledger

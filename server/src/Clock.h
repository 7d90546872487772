#pragma once
#include <cstdint>
#include <string>

namespace ledger {

// Wall-clock readings in the forms the server hands out.
class TClock
{
public:
    static int64_t NowSeconds();
    // "YYYY-MM-DD HH:MM:SS" in UTC.
    static std::string DateTime(int64_t seconds);
    // "YYYY-MM-DD HH:MM:SS.uuuuuu" in UTC, strictly growing within the process, so
    // two changes in one second still sort apart for clients that ask "newer than".
    static std::string UniqueStamp();
    static int64_t NowMicros();
    // A count of microseconds since 1970 as "YYYY-MM-DD HH:MM:SS.uuuuuu" in UTC.
    static std::string MicrosStamp(int64_t micros);
};

} // namespace ledger

/*
 * Reads the system clock as seconds or microseconds since 1970 and formats those counts as UTC
 * text. UniqueStamp keeps one process-wide last value under a mutex, so successive stamps strictly
 * increase even if the clock repeats or steps back.
 */
#include "Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace ledger {

int64_t TClock::NowSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string TClock::DateTime(int64_t seconds)
{
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
    // gmtime_r gives UTC and fills the caller's tm, so concurrent calls do not share a buffer.
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

int64_t TClock::NowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::string TClock::UniqueStamp()
{
    static std::mutex mutex;
    static int64_t last = 0;
    int64_t micros = NowMicros();
    {
        std::lock_guard lock(mutex);
        // Two calls in the same microsecond, or a clock stepped back, would give equal stamps.
        // With last 100 and now 100, the stamp becomes 101.
        if (micros <= last)
            micros = last + 1;
        last = micros;
    }
    return MicrosStamp(micros);
}

std::string TClock::MicrosStamp(int64_t micros)
{
    char frac[16];
    std::snprintf(frac, sizeof frac, ".%06lld", static_cast<long long>(micros % 1000000));
    // 1500000 micros gives DateTime(1) + ".500000", i.e. "1970-01-01 00:00:01.500000".
    return DateTime(micros / 1000000) + frac;
}

} // namespace ledger

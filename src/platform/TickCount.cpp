#include "TickCount.h"

#include <atomic>
#include <ctime>

namespace platform {

namespace {

quint32 MonotonicTicks()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const quint64 ms = quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec) / 1000000u;
    return quint32(ms); // keeps the low 32 bits: the counter wraps like the original
}

std::atomic<TickSource> gSource{&MonotonicTicks};

} // namespace

quint32 TickCount()
{
    return gSource.load(std::memory_order_relaxed)();
}

void SetTickSource(TickSource source)
{
    gSource.store(source ? source : &MonotonicTicks, std::memory_order_relaxed);
}

} // namespace platform

#pragma once
#include <QtGlobal>

// The system tick count: milliseconds since boot as a 32-bit counter that wraps
// about every 49.7 days. Host activity is stamped with it and every age is an
// unsigned 32-bit difference, so the wrap never disturbs a comparison.
namespace platform {

using TickSource = quint32 (*)();

quint32 TickCount();

// Replaces the clock (tests drive due rules and the wrap-around with their own);
// nullptr restores the monotonic clock.
void SetTickSource(TickSource source);

} // namespace platform

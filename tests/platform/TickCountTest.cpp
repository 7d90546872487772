/*
 * Checks platform::TickCount against a real 30 ms sleep, with loose bounds for scheduler delay. It
 * then replaces the source through SetTickSource with one returning gFake near the 32-bit wrap.
 * Passing nullptr must bring the real clock back.
 */
#include "platform/TickCount.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

quint32 gFake = 0;
quint32 FakeTicks() { return gFake; }

TEST(TickCount, CountsMillisecondsAndCanBeReplaced)
{
    const quint32 before = platform::TickCount();
    QThread::msleep(30);
    const quint32 elapsed = platform::TickCount() - before; // unsigned: safe across the wrap
    EXPECT_GE(elapsed, 25u);
    EXPECT_LT(elapsed, 2000u);

    platform::SetTickSource(&FakeTicks);
    gFake = 0xFFFFFFF0u;
    EXPECT_EQ(platform::TickCount(), 0xFFFFFFF0u);
    platform::SetTickSource(nullptr);
    EXPECT_NE(platform::TickCount(), 0xFFFFFFF0u);
}

} // namespace

/*
 * Checks TThreadMonitor's state text, its worker and pool lists filled from a snapshot callback,
 * the refresh after the snapshot changes, and that Closed fires once on close.
 */
#include "widgets/ThreadMonitor.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(ThreadMonitor, ListsWorkersWithTheirStateAndThePingPool)
{
    EXPECT_EQ(TThreadMonitor::StateText(0, 5000), QStringLiteral("idle"));
    // The text shows the difference between the two ticks: 5000 - 4988 = 12 ms. In the next case
    // 0x10 - 0xFFFFFFF0 wraps around to 0x20, which is 32 ms.
    EXPECT_EQ(TThreadMonitor::StateText(4988, 5000), QStringLiteral("work - 12ms"));
    EXPECT_EQ(TThreadMonitor::StateText(0xFFFFFFF0u, 0x10), QStringLiteral("work - 32ms")) << "across the wrap";

    TThreadMonitor::TSnapshot snapshot;
    snapshot.Now = 1000;
    snapshot.Workers = {{QStringLiteral("Поток пингования - $1A2B"), 0}, {QStringLiteral("Поток пингования - $1A3C"), 900}};
    snapshot.PingPool = {QStringLiteral("10.0.0.1")};
    // The callback captures snapshot by reference, so edits to it appear on the next Refresh. The
    // second worker started at 900 with Now at 1000, hence 100 ms.
    auto *monitor = new TThreadMonitor([&] { return snapshot; });
    EXPECT_EQ(monitor->windowTitle(), QStringLiteral("Активные потоки"));
    monitor->show();
    ASSERT_EQ(monitor->WorkerList()->topLevelItemCount(), 2);
    EXPECT_EQ(monitor->WorkerList()->topLevelItem(1)->text(1), QStringLiteral("work - 100ms"));
    EXPECT_EQ(monitor->PoolList()->topLevelItem(0)->text(0), QStringLiteral("10.0.0.1"));

    snapshot.Workers.removeLast();
    snapshot.PingPool.clear();
    monitor->Refresh();
    EXPECT_EQ(monitor->WorkerList()->topLevelItemCount(), 1);
    EXPECT_EQ(monitor->PoolList()->topLevelItemCount(), 0);

    int closed = 0;
    QObject::connect(monitor, &TThreadMonitor::Closed, [&] { ++closed; });
    monitor->close(); // frees itself
    EXPECT_EQ(closed, 1);
}

} // namespace

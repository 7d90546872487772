#include "AlertsTestSupport.h"
#include "alerts/TAlertBatcher.h"
#include "alerts/TAlertCenter.h"
#include "alerts/TAlertText.h"
#include "alerts/TDownTracker.h"
#include "alerts/TNotificationSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TListSink : TNotificationSink
{
    bool Notify(const QString &Title, const QString &Body) override
    {
        Shown.append({Title, Body});
        return true;
    }
    QVector<QPair<QString, QString>> Shown;
};

} // namespace

// Pings as "+" (answered) and "-" (missed), one a second; what the tracker reports.
TEST(DownTracker, DownAfterItsRunOfMissesUpAtTheFirstAnswer)
{
    struct Case
    {
        const char *Pings;
        int DownAfter;
        const char *Changes; // "d3" down with 3 misses, first missed at ping 3 (0-based)
    } cases[] = {
        {"+--+--+", 3, ""},             // single misses never make it down
        {"+---", 3, "d1"},               // third miss in a row, run began at ping 1
        {"+-----", 3, "d1"},             // more misses say nothing more
        {"+---+", 3, "d1u4"},            // one answer brings it back
        {"---", 3, "d0"},                // a node never seen answering goes down too
        {"+-", 1, "d1"},                 // N = 1: the first miss
        {"+--+---+-", 3, "d4u7"},       // a run broken by an answer starts again
        {"+++", 3, ""},                  // first seen answering: no change to report
        {"+-0", 0, "d1"},                // N below 1 counts as 1 (the "0" ends the case)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Pings);
        TDownTracker tracker(c.DownAfter);
        QString changes;
        const QString pings = QString::fromLatin1(c.Pings);
        for (int i = 0; i < pings.size() && pings[i] != QLatin1Char('0'); ++i) {
            const auto t = tracker.Feed(QStringLiteral("10.0.0.5"), pings[i] == QLatin1Char('+'), i * 1000);
            if (t) {
                changes += t->Up ? QLatin1Char('u') : QLatin1Char('d');
                changes += QString::number(t->SinceMs / 1000);
                EXPECT_EQ(t->AtMs, i * 1000);
            }
        }
        EXPECT_EQ(changes, QString::fromLatin1(c.Changes));
    }
    TDownTracker two;
    two.Feed(QStringLiteral("a"), false, 0);
    two.Feed(QStringLiteral("b"), false, 0);
    two.Feed(QStringLiteral("a"), false, 0);
    EXPECT_FALSE(two.Feed(QStringLiteral("b"), true, 0)) << "nodes are counted apart";
    EXPECT_EQ(two.State(QStringLiteral("a")), TDownTracker::nsUnknown);
}

TEST(AlertText, OneNodeByNameManyAsASummary)
{
    const auto t = [](const char *ip, bool up) { return TNodeTransition{QString::fromLatin1(ip), up, 0, 0, 3}; };
    const auto name = [](const QString &ip) { return ip == QLatin1String("10.0.0.1") ? QStringLiteral("sw1") : QString(); };

    TAlertText one = TAlertText::Compose({t("10.0.0.1", false)}, name);
    EXPECT_EQ(one.Title, QStringLiteral("Узел не отвечает"));
    EXPECT_EQ(one.Body, QStringLiteral("sw1"));
    EXPECT_EQ(TAlertText::Compose({t("10.0.0.2", true)}, name).Title, QStringLiteral("Узел снова в сети"));

    QVector<TNodeTransition> burst;
    for (int i = 1; i <= 12; ++i)
        burst << t(QStringLiteral("10.0.1.%1").arg(i).toLatin1().constData(), false);
    burst << t("10.0.0.2", true);
    const TAlertText many = TAlertText::Compose(burst, name);
    EXPECT_EQ(many.Title, QStringLiteral("Узлы не отвечают: 12, снова в сети: 1"));
    EXPECT_TRUE(many.Body.contains(QStringLiteral("10.0.1.8, и ещё 4"))) << many.Body.toStdString();
    EXPECT_FALSE(many.Body.contains(QStringLiteral("10.0.1.9")));
    EXPECT_TRUE(many.Body.endsWith(QStringLiteral("Снова в сети: 10.0.0.2")));

    EXPECT_EQ(TAlertText::Line({QStringLiteral("10.0.0.5"), false, 1700000000000, 1700000009000, 3}),
              QStringLiteral("10.0.0.5\tdown\t2023-11-14T22:13:20Z"));
}

// A switch going down takes 40 nodes with it: one summary, muted ones left out.
TEST(AlertCenter, BurstGivesOneSummaryAndMutedNodesStayQuiet)
{
    TAlertCenter center(nullptr, 150, 2000);
    TListSink sink;
    center.SetSink(&sink);
    center.SetMuteFilter([](const QString &ip) { return ip.endsWith(QLatin1String(".40")); });
    int transitions = 0, alerted = 0;
    QObject::connect(&center, &TAlertCenter::Transition, [&] { ++transitions; });
    QObject::connect(&center, &TAlertCenter::Alerted, [&] { ++alerted; });
    for (int miss = 0; miss < 3; ++miss)
        for (int i = 1; i <= 40; ++i)
            center.OnPingResult(QStringLiteral("10.0.0.%1").arg(i), false, miss * 3000);
    EXPECT_EQ(transitions, 40);
    EXPECT_EQ(alerted, 39);
    EXPECT_TRUE(sink.Shown.isEmpty()) << "held until the burst is over";
    ASSERT_TRUE(WaitFor([&] { return !sink.Shown.isEmpty(); }, 3000));
    WaitFor([] { return false; }, 300);
    ASSERT_EQ(sink.Shown.size(), 1);
    EXPECT_EQ(sink.Shown[0].first, QStringLiteral("Узлы не отвечают: 39"));

    // Notifications off: the batch is still announced (sound, tab), not shown.
    TAlertSettings quiet;
    quiet.Notify = false;
    center.SetSettings(quiet);
    int notified = 0;
    QObject::connect(&center, &TAlertCenter::Notified, [&] { ++notified; });
    center.OnPingResult(QStringLiteral("10.0.0.1"), true, 10000);
    center.Batcher().Flush();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(sink.Shown.size(), 1);
}

TEST(AlertBatcher, AChangeThatNeverStopsStillComesOutAtTheMaximumHold)
{
    TAlertBatcher batcher(200, 600);
    int batches = 0;
    QObject::connect(&batcher, &TAlertBatcher::Ready, [&](const QVector<TNodeTransition> &) { ++batches; });
    QElapsedTimer clock;
    clock.start();
    // A change every 100 ms keeps the quiet timer from firing.
    while (batches == 0 && clock.elapsed() < 3000) {
        batcher.Add(TNodeTransition{QStringLiteral("10.0.0.1"), false, 0, 0, 3});
        WaitFor([] { return false; }, 100);
    }
    EXPECT_EQ(batches, 1);
    EXPECT_LT(clock.elapsed(), 1500);
}

/*
 * Tests that THistoryStore writes pings and transitions to an SQLite file and that THistoryReader
 * reads them back: per-minute points, outages and CSV. The second test checks that old minutes are
 * folded into quarter hours, that rows older than the kept days are dropped, and that a file which
 * is not a database is refused without crashing.
 */
#include "alerts/THistoryReader.h"
#include "alerts/THistoryStore.h"
#include "alerts/TNodeTransition.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kMinute = 60000;
constexpr qint64 kDay = 24 * 60 * kMinute;
// A Monday at 10:00 UTC, on a minute and a quarter-hour boundary.
constexpr qint64 kStart = 1765792800000;

// One ping every 3 s for the given minutes; the node misses from MissFrom on.
void PingFor(THistoryStore &store, const QString &ip, qint64 from, int minutes, qint64 missFrom = -1)
{
    // One ping every 3000 ms gives 20 pings per minute.
    for (qint64 t = from; t < from + minutes * kMinute; t += 3000) {
        const bool online = missFrom < 0 || t < missFrom;
        // For answered pings the round-trip time cycles 10 to 14 with t / 3000. Over the 20
        // consecutive values in a minute, each time appears 4 times: the average is 12 and the
        // maximum is 14.
        store.RecordPing(ip, online, online ? quint32(10 + (t / 3000) % 5) : 0xFFFFFFFFu, t);
    }
}

} // namespace

TEST(History, MinutesOutagesAndCsv)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data/history.sqlite"));
    const QString ip = QStringLiteral("10.213.1.2");
    {
        THistoryStore store(file);
        ASSERT_TRUE(store.Ok()) << store.Error().toStdString();
        // This address misses from minute 6 on. The second address always answers, so its rows
        // must not mix into the first address's results.
        PingFor(store, ip, kStart, 10, kStart + 6 * kMinute);
        PingFor(store, QStringLiteral("10.213.1.9"), kStart, 10);
        // The address goes down from minute 6, comes back at minute 8, and goes down again at
        // minute 9 with no return.
        store.RecordTransition({ip, false, kStart + 6 * kMinute, kStart + 6 * kMinute + 9000, 3});
        store.RecordTransition({ip, true, kStart + 8 * kMinute, kStart + 8 * kMinute, 0});
        store.RecordTransition({ip, false, kStart + 9 * kMinute, kStart + 9 * kMinute + 9000, 3});
        store.Flush();
    }
    const THistoryReader reader(file);
    const QVector<THistoryPoint> points = reader.Points(ip, kStart, kStart + 10 * kMinute);
    // All ten minutes are rows, including those in which nothing was answered.
    ASSERT_EQ(points.size(), 10);
    EXPECT_EQ(points[0].Ms, kStart);
    EXPECT_EQ(points[0].Sent, 20);
    EXPECT_EQ(points[0].Recv, 20);
    EXPECT_EQ(points[0].RttMax, 14);
    EXPECT_EQ(points[0].RttAvg, 12);
    EXPECT_EQ(points[7].Recv, 0) << "the lost minutes are there, with nothing received";
    // The range of minutes 2 to 4 gives the rows for minutes 2 and 3 only.
    EXPECT_EQ(reader.Points(ip, kStart + 2 * kMinute, kStart + 4 * kMinute).size(), 2);
    EXPECT_TRUE(reader.Points(QStringLiteral("10.213.1.77"), kStart, kStart + kDay).isEmpty());

    const QVector<TOutage> outages = reader.Outages(ip, kStart, kStart + kDay);
    ASSERT_EQ(outages.size(), 2);
    // The outage starts at the first miss, not at the moment the change was reported 9 s later.
    EXPECT_EQ(outages[0].StartMs, kStart + 6 * kMinute) << "from the first missed ping";
    EXPECT_EQ(outages[0].EndMs, kStart + 8 * kMinute);
    EXPECT_EQ(outages[1].EndMs, 0) << "still down";
    // A window lying wholly between the first outage's end and the second's start finds neither.
    EXPECT_EQ(reader.Outages(ip, kStart + 8 * kMinute + 1, kStart + 8 * kMinute + 2).size(), 0);

    const QString csv = QString::fromUtf8(THistoryReader::Csv(points, outages));
    EXPECT_TRUE(csv.startsWith(QStringLiteral("time,sent,received,rtt_avg_ms,rtt_max_ms\r\n"
                                              "2025-12-15T10:00:00Z,20,20,12,14\r\n")))
        << csv.toStdString();
    // Each outage row gives its start, its end and the length in seconds: 2 minutes is 120.
    EXPECT_TRUE(csv.contains(QStringLiteral("2025-12-15T10:06:00Z,2025-12-15T10:08:00Z,120\r\n")));
    // The open outage has an empty end and an empty length.
    EXPECT_TRUE(csv.endsWith(QStringLiteral("2025-12-15T10:09:00Z,,\r\n")));

    EXPECT_TRUE(THistoryReader(dir.filePath(QStringLiteral("none.sqlite"))).Points(ip, 0, kStart).isEmpty())
        << "no file: no history";
}

// Old minutes give way to quarter hours, and what is older than the kept days goes.
TEST(History, OldRowsAreFoldedAndDropped)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history.sqlite"));
    const QString ip = QStringLiteral("10.213.1.2");
    {
        // The 2 is the number of days kept.
        THistoryStore store(file, 2);
        PingFor(store, ip, kStart, 30);
        store.RecordTransition({ip, false, kStart + kMinute, kStart + kMinute, 3});
        // A ping a day and two hours later folds day one's 30 minutes into two quarter hours of 15
        // × 20 = 300 pings each. The new minute stays a minute row of 20.
        PingFor(store, ip, kStart + kDay + 2 * 3600000, 1); // a day later: minutes of day one go
        store.Flush();
        const THistoryReader reader(file);
        const QVector<THistoryPoint> points = reader.Points(ip, kStart, kStart + 2 * kDay);
        ASSERT_EQ(points.size(), 3) << "two quarter hours and one minute";
        EXPECT_EQ(points[0].Sent, 300);
        EXPECT_EQ(points[1].Ms, kStart + 15 * kMinute);
        EXPECT_EQ(points[2].Sent, 20);
        EXPECT_EQ(reader.Outages(ip, 0, kStart + 3 * kDay).size(), 1);

        // Three days after the start is past the two kept days, so day one's points and its outage
        // are both gone.
        PingFor(store, ip, kStart + 3 * kDay, 1); // past the two days kept
        store.Flush();
        EXPECT_EQ(reader.Points(ip, kStart, kStart + kDay).size(), 0);
        EXPECT_EQ(reader.Outages(ip, 0, kStart + 4 * kDay).size(), 0);
    }
    // A file that is not a database: a clear error, nothing written, no crash.
    QFile junk(dir.filePath(QStringLiteral("junk.sqlite")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    THistoryStore bad(junk.fileName());
    EXPECT_FALSE(bad.Ok());
    EXPECT_FALSE(bad.Error().isEmpty());
    // Writing to and flushing a store that failed to open must not crash.
    bad.RecordPing(ip, true, 1, kStart);
    bad.Flush();
}

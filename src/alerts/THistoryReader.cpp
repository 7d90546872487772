/*
 * Reads one node's history from the SQLite file, opening it read-only on each call and closing it
 * through TDb on return. Points joins two tables: quarter-hour rows cover the time before the
 * first kept minute row, and the minute rows follow, so the result stays in time order. Outages
 * pairs down and up events into intervals. Csv writes both lists as two CRLF-separated tables.
 */
#include "alerts/THistoryReader.h"

#include "alerts/THistorySchema.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <memory>

#include <sqlite3.h>

namespace {

struct TCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using TDb = std::unique_ptr<sqlite3, TCloser>;

TDb OpenRead(const QString &file)
{
    if (!QFileInfo::exists(file))
        return nullptr;
    return TDb(HistorySchema::Open(file, true, nullptr));
}

// Rows of one table for the node between two minutes, in time order.
void ReadRows(sqlite3 *db, const char *table, const QString &ip, qint64 fromMinute, qint64 toMinute,
              QVector<THistoryPoint> &out)
{
    // The table name is pasted into the query, and callers pass only fixed names; the address is
    // bound as a parameter. t is in minutes, so multiplying by 60000 gives ms.
    const QByteArray sql = QByteArray("SELECT t, sent, recv, rtt_avg, rtt_max FROM ") + table +
                           " WHERE node = (SELECT id FROM nodes WHERE ip = ?) AND t >= ? AND t < ? ORDER BY t";
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return;
    const QByteArray utf8 = ip.toUtf8();
    sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, fromMinute);
    sqlite3_bind_int64(stmt, 3, toMinute);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out.append({sqlite3_column_int64(stmt, 0) * 60000, sqlite3_column_int(stmt, 1), sqlite3_column_int(stmt, 2),
                    sqlite3_column_int(stmt, 3), sqlite3_column_int(stmt, 4)});
    sqlite3_finalize(stmt);
}

QString Utc(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate);
}

} // namespace

QVector<THistoryPoint> THistoryReader::Points(const QString &Ip, qint64 FromMs, qint64 ToMs) const
{
    QVector<THistoryPoint> points;
    const TDb db = OpenRead(FFile);
    if (!db)
        return points;
    // The start rounds down to a whole minute and the end rounds up. For example, 90,500 ms to
    // 150,001 ms reads minutes from 1 up to, but not including, 3.
    const qint64 from = FromMs / 60000, to = (ToMs + 59999) / 60000;
    QVector<THistoryPoint> minutes;
    ReadRows(db.get(), "minutes", Ip, from, to, minutes);
    // Quarter hours fill the time before the minutes kept.
    const qint64 firstMinute = minutes.isEmpty() ? to : minutes.front().Ms / 60000;
    // Quarter rows stop at the quarter holding the first minute row. From minute 100, with the
    // first minute row at 152, this reads the quarters starting at 90, 105, 120 and 135.
    ReadRows(db.get(), "quarters", Ip, from - from % 15, std::min(firstMinute - firstMinute % 15, to), points);
    points += minutes;
    return points;
}

QVector<TOutage> THistoryReader::Outages(const QString &Ip, qint64 FromMs, qint64 ToMs) const
{
    QVector<TOutage> outages;
    const TDb db = OpenRead(FFile);
    if (!db)
        return outages;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(),
                           "SELECT t, up FROM events WHERE node = (SELECT id FROM nodes WHERE ip = ?) ORDER BY t, up",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return outages;
    const QByteArray utf8 = Ip.toUtf8();
    sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const qint64 t = sqlite3_column_int64(stmt, 0);
        const bool up = sqlite3_column_int(stmt, 1) != 0;
        // Rows come by time, with a down before an up at the same time. A down opens an outage
        // only when none is open, and an up closes the open one, so a repeated down or an
        // unmatched up is ignored.
        if (!up && (outages.isEmpty() || outages.back().EndMs != 0))
            outages.append({t, 0});
        else if (up && !outages.isEmpty() && outages.back().EndMs == 0)
            outages.back().EndMs = t;
    }
    sqlite3_finalize(stmt);
    // All events are read, and the filter runs here. An outage is kept when it starts before ToMs
    // and is still open or ends at or after FromMs.
    outages.erase(std::remove_if(outages.begin(), outages.end(),
                                 [&](const TOutage &o) {
                                     return o.StartMs >= ToMs || (o.EndMs != 0 && o.EndMs < FromMs);
                                 }),
                  outages.end());
    return outages;
}

QByteArray THistoryReader::Csv(const QVector<THistoryPoint> &Points, const QVector<TOutage> &Outages)
{
    QString text = QStringLiteral("time,sent,received,rtt_avg_ms,rtt_max_ms\r\n");
    for (const THistoryPoint &p : Points)
        text += QStringLiteral("%1,%2,%3,%4,%5\r\n").arg(Utc(p.Ms)).arg(p.Sent).arg(p.Recv).arg(p.RttAvg).arg(p.RttMax);
    text += QStringLiteral("\r\noutage_start,outage_end,seconds\r\n");
    for (const TOutage &o : Outages)
        text += QStringLiteral("%1,%2,%3\r\n")
                    .arg(Utc(o.StartMs), o.EndMs ? Utc(o.EndMs) : QString(),
                         o.EndMs ? QString::number((o.EndMs - o.StartMs) / 1000) : QString());
    return text.toUtf8();
}

#pragma once
#include <QString>
#include <QVector>

// One row of a node's history: the pings of a minute (or, past the last day, of a
// quarter hour) that starts at Ms.
struct THistoryPoint
{
    qint64 Ms = 0;
    int Sent = 0;
    int Recv = 0;
    int RttAvg = 0; // ms, over the answered pings
    int RttMax = 0;
};

// A time a node was down: from its first missed ping to its next answer.
struct TOutage
{
    qint64 StartMs = 0;
    qint64 EndMs = 0; // 0: still down
};

// Reads a node's history from the file the store writes; each query opens the file
// read-only, so a missing file is simply an empty history.
class THistoryReader
{
public:
    explicit THistoryReader(const QString &File) : FFile(File) {}

    QVector<THistoryPoint> Points(const QString &Ip, qint64 FromMs, qint64 ToMs) const;
    // Outages overlapping the range, oldest first.
    QVector<TOutage> Outages(const QString &Ip, qint64 FromMs, qint64 ToMs) const;

    // The points and outages as CSV text (UTC times, ISO 8601).
    static QByteArray Csv(const QVector<THistoryPoint> &Points, const QVector<TOutage> &Outages);

private:
    QString FFile;
};

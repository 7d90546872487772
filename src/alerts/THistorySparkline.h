#pragma once
#include <QImage>
#include <QString>

class THistoryReader;

// The hint's view of a node's recent history: the last hour's round-trip times as a
// small chart and its last outages, on the hint's white paper. Null when the node
// has no history yet.
namespace THistorySparkline {

QImage Render(const THistoryReader &Reader, const QString &Ip, int Width, qint64 NowMs);

inline constexpr int kOutagesShown = 3;

} // namespace THistorySparkline

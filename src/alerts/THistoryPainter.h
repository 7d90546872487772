#pragma once
#include "alerts/THistoryReader.h"

#include <QRect>

class QPainter;

// Draws a node's history into a rectangle: outages shaded, minutes without an answer
// as red ticks at the foot, the round-trip time as a line. The history window's chart
// draws it with axes, the host hint as a small sparkline without.
namespace THistoryPainter {

struct TRange
{
    qint64 FromMs = 0;
    qint64 ToMs = 0;
};

void Draw(QPainter &Painter, const QRect &Area, const QVector<THistoryPoint> &Points,
          const QVector<TOutage> &Outages, TRange Range, bool Axes);

// The top of the time axis: the largest average, rounded up to a pleasant step.
int ScaleMaxMs(const QVector<THistoryPoint> &Points);

} // namespace THistoryPainter

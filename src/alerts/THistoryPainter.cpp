/*
 * Draws history in layers inside a clipped area: outage bands first, then red ticks for rows with
 * lost pings, then one line of average round-trip times. Optional axes are drawn afterwards,
 * outside the clip. Every x comes from XOf over the given range, and every y is scaled to
 * ScaleMaxMs, so the chart and the sparkline share one scale rule.
 */
#include "alerts/THistoryPainter.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace THistoryPainter {

namespace {

double XOf(qint64 ms, const QRect &area, TRange range)
{
    // A span of at least 1 ms keeps an empty range from dividing by zero.
    const double span = double(std::max<qint64>(1, range.ToMs - range.FromMs));
    return area.left() + (ms - range.FromMs) * area.width() / span;
}

void DrawAxes(QPainter &p, const QRect &area, TRange range, int scale)
{
    p.setPen(p.pen().color());
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.drawLine(area.bottomLeft(), area.topLeft());
    const QFontMetrics fm = p.fontMetrics();
    p.drawText(QRect(0, area.top() - fm.height() / 2, area.left() - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("%1 мс").arg(scale));
    p.drawText(QRect(0, area.bottom() - fm.height() / 2, area.left() - 4, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    const qint64 span = range.ToMs - range.FromMs;
    // Ranges over two days add the date to the five tick labels.
    const QString format = span > 2 * 86400000LL ? QStringLiteral("dd.MM HH:mm") : QStringLiteral("HH:mm");
    for (int i = 0; i <= 4; ++i) {
        const qint64 t = range.FromMs + span * i / 4;
        const int x = int(XOf(t, area, range));
        p.drawLine(x, area.bottom(), x, area.bottom() + 3);
        const QString label = QDateTime::fromMSecsSinceEpoch(t).toString(format);
        const int w = fm.horizontalAdvance(label);
        // A label may hang up to 20 pixels past either end of the axis before it is pushed back
        // in.
        const int left = std::clamp(x - w / 2, area.left() - 20, area.right() - w + 20);
        p.drawText(QPoint(left, area.bottom() + 4 + fm.ascent()), label);
    }
}

} // namespace

int ScaleMaxMs(const QVector<THistoryPoint> &Points)
{
    int top = 1;
    for (const THistoryPoint &pt : Points)
        if (pt.Recv)
            top = std::max(top, pt.RttAvg);
    // The scale is the first step that holds the largest answered average: 37 ms gives 50, and
    // 5001 ms stays 5001. With no answered rows the scale is 5.
    for (const int step : {5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000})
        if (top <= step)
            return step;
    return top;
}

void Draw(QPainter &p, const QRect &area, const QVector<THistoryPoint> &Points, const QVector<TOutage> &Outages,
          TRange range, bool Axes)
{
    if (area.isEmpty() || range.ToMs <= range.FromMs)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor textColor = p.pen().color();
    p.setClipRect(area.adjusted(0, -1, 1, 1));
    for (const TOutage &o : Outages) {
        const double x0 = XOf(o.StartMs, area, range);
        // An outage with no end is shaded to the right edge, and every band is at least one pixel
        // wide.
        const double x1 = XOf(o.EndMs ? o.EndMs : range.ToMs, area, range);
        p.fillRect(QRectF(x0, area.top(), std::max(1.0, x1 - x0), area.height()), QColor(220, 50, 50, 60));
    }
    const int scale = ScaleMaxMs(Points);
    QPainterPath line;
    bool open = false;
    for (const THistoryPoint &pt : Points) {
        const double x = XOf(pt.Ms, area, range);
        if (pt.Recv < pt.Sent)
            p.fillRect(QRectF(x, area.bottom() - 3, 2, 3), QColor(220, 40, 40));
        // A row with no answers breaks the line, so the next answered row starts a new segment.
        if (!pt.Recv) {
            open = false;
            continue;
        }
        const double y = area.bottom() - double(std::min(pt.RttAvg, scale)) * area.height() / scale;
        if (open)
            line.lineTo(x, y);
        else
            line.moveTo(x, y);
        open = true;
    }
    p.setPen(QPen(QColor(30, 120, 200), Axes ? 1.5 : 1.0));
    p.drawPath(line);
    p.restore();
    if (Axes) {
        p.save();
        p.setPen(textColor);
        DrawAxes(p, area, range, scale);
        p.restore();
    }
}

} // namespace THistoryPainter

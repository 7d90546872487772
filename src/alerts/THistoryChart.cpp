/*
 * A widget that draws stored history through THistoryPainter over a time range it owns. The wheel
 * and drag handlers compute a new range and pass it to SetRange. SetRange enforces the shortest
 * span, repaints and emits RangeChanged, so the owner can load matching rows with SetData. The
 * range starts as the hour before construction.
 */
#include "alerts/THistoryChart.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

THistoryChart::THistoryChart(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(360, 180);
    setAttribute(Qt::WA_OpaquePaintEvent);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    FRange = {now - 3600000, now};
}

void THistoryChart::SetData(const QVector<THistoryPoint> &Points, const QVector<TOutage> &Outages)
{
    FPoints = Points;
    FOutages = Outages;
    update();
}

void THistoryChart::SetRange(THistoryPainter::TRange Range)
{
    // A short range is widened from its start: 3 minutes from 12:00 becomes 12:00 to 12:10.
    if (Range.ToMs - Range.FromMs < kShortestSpanMs)
        Range.ToMs = Range.FromMs + kShortestSpanMs;
    FRange = Range;
    update();
    emit RangeChanged();
}

QRect THistoryChart::ChartArea() const
{
    const int left = fontMetrics().horizontalAdvance(QStringLiteral("00000 мс")) + 8;
    return rect().adjusted(left, 10, -16, -(fontMetrics().height() + 8));
}

void THistoryChart::ZoomAt(double Factor, int X)
{
    const QRect area = ChartArea();
    // The time at the cursor's share of the plot stays fixed. With a 60 min span, the cursor at
    // 25% and a factor of 0.8, the new span is 48 min and starts 3 min later.
    const double share = std::clamp(double(X - area.left()) / std::max(1, area.width()), 0.0, 1.0);
    const qint64 span = FRange.ToMs - FRange.FromMs;
    const qint64 at = FRange.FromMs + qint64(span * share);
    const qint64 newSpan = std::max<qint64>(kShortestSpanMs, qint64(span * Factor));
    const qint64 from = at - qint64(newSpan * share);
    SetRange({from, from + newSpan});
}

void THistoryChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().text().color());
    THistoryPainter::Draw(p, ChartArea(), FPoints, FOutages, FRange, true);
}

void THistoryChart::wheelEvent(QWheelEvent *event)
{
    // One wheel notch is 120 units, so smaller deltas round to zero and do nothing.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        ZoomAt(steps > 0 ? 0.8 : 1.25, int(event->position().x()));
    event->accept();
}

void THistoryChart::mousePressEvent(QMouseEvent *event)
{
    FDragX = int(event->position().x());
    FDragRange = FRange;
}

void THistoryChart::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || FDragX < 0)
        return;
    const QRect area = ChartArea();
    const qint64 span = FDragRange.ToMs - FDragRange.FromMs;
    // The shift is measured from the press against the range at press time. Dragging right across
    // the full plot width moves back one whole span.
    const qint64 shift = qint64(double(FDragX - event->position().x()) * span / std::max(1, area.width()));
    SetRange({FDragRange.FromMs + shift, FDragRange.ToMs + shift});
}

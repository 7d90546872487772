#pragma once
#include "alerts/THistoryPainter.h"

#include <QWidget>

// The zoomable chart of the history window: the wheel zooms around the cursor,
// dragging moves through time; RangeChanged asks the owner for the rows to show.
class THistoryChart : public QWidget
{
    Q_OBJECT
public:
    explicit THistoryChart(QWidget *parent = nullptr);

    void SetData(const QVector<THistoryPoint> &Points, const QVector<TOutage> &Outages);
    void SetRange(THistoryPainter::TRange Range);
    THistoryPainter::TRange Range() const { return FRange; }
    // Zooms by Factor (<1 in) keeping the time under X in place.
    void ZoomAt(double Factor, int X);

    static constexpr qint64 kShortestSpanMs = 10 * 60000;

signals:
    void RangeChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QRect ChartArea() const;

    QVector<THistoryPoint> FPoints;
    QVector<TOutage> FOutages;
    THistoryPainter::TRange FRange;
    int FDragX = -1;
    THistoryPainter::TRange FDragRange;
};

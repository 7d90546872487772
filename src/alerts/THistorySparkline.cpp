/*
 * Renders the hint image for a node: a caption with the chart's scale, a 32-pixel sparkline of the
 * last hour, and one line for each recent outage, newest first. Points cover the last hour and
 * outages the last 30 days. The image grows by one text line per outage kept.
 */
#include "alerts/THistorySparkline.h"

#include "alerts/THistoryPainter.h"
#include "alerts/THistoryReader.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace THistorySparkline {

namespace {

constexpr qint64 kHour = 3600000;
constexpr int kChartHeight = 32;

QString OutageText(const TOutage &o)
{
    const auto time = [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd.MM HH:mm")); };
    return QStringLiteral("Недоступен: ") + time(o.StartMs) + QStringLiteral(" – ") +
           (o.EndMs ? time(o.EndMs) : QStringLiteral("сейчас"));
}

} // namespace

QImage Render(const THistoryReader &Reader, const QString &Ip, int Width, qint64 NowMs)
{
    const QVector<THistoryPoint> points = Reader.Points(Ip, NowMs - kHour, NowMs);
    QVector<TOutage> outages = Reader.Outages(Ip, NowMs - 30 * 24 * kHour, NowMs);
    if (points.isEmpty() && outages.isEmpty())
        return QImage();
    // Outages arrive oldest first, so the tail holds the newest. With 5 outages and 3 shown, the
    // items at indexes 2 to 4 remain.
    outages = outages.mid(std::max<qsizetype>(0, outages.size() - kOutagesShown));
    const QFont font = QGuiApplication::font();
    const QFontMetrics fm(font);
    const int line = fm.height();
    // The image is at least 120 pixels wide, whatever width is asked for.
    const int width = std::max(Width, 120);
    QImage image(width, line + kChartHeight + 4 + int(outages.size()) * line, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::darkGray);
    p.drawText(QRect(2, 0, width - 4, line), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Последний час, до %1 мс").arg(THistoryPainter::ScaleMaxMs(points)));
    const QRect chart(2, line + 1, width - 4, kChartHeight);
    p.setPen(QColor(235, 235, 235));
    p.drawRect(chart.adjusted(0, 0, -1, -1));
    // The chart is drawn one pixel inside its frame, without axes, over the same hour as the point
    // query.
    THistoryPainter::Draw(p, chart.adjusted(1, 1, -1, -1), points, outages, {NowMs - kHour, NowMs}, false);
    p.setPen(Qt::black);
    int y = chart.bottom() + 4;
    for (auto it = outages.crbegin(); it != outages.crend(); ++it, y += line)
        p.drawText(QRect(2, y, width - 4, line), Qt::AlignLeft | Qt::AlignVCenter, OutageText(*it));
    return image;
}

} // namespace THistorySparkline

#pragma once
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <climits>
#include <cmath>

// Measured and scaled values become whole pixels by rounding to the nearest
// integer, halves to the even neighbour (the default floating-point rounding mode).
// Values beyond the int range (a damaged file's sizes) stop at its ends.
inline int RoundEven(double value)
{
    const double r = std::nearbyint(value);
    if (!(r > double(INT_MIN)))
        return r < 0 ? INT_MIN : 0; // NaN is no size at all
    return r < double(INT_MAX) ? int(r) : INT_MAX;
}

inline QPoint RoundEven(const QPointF &p)
{
    return QPoint(RoundEven(p.x()), RoundEven(p.y()));
}

// Each of left, top, width and height rounded on its own.
inline QRect RoundEven(const QRectF &r)
{
    const int x = RoundEven(r.x()), y = RoundEven(r.y());
    const qint64 w = std::max(0, RoundEven(r.width())), h = std::max(0, RoundEven(r.height()));
    return QRect(QPoint(x, y), QPoint(int(std::min<qint64>(x + w - 1, INT_MAX)), int(std::min<qint64>(y + h - 1, INT_MAX))));
}

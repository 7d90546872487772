#pragma once
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <cmath>

// Measured and scaled values become whole pixels by rounding to the nearest
// integer, halves to the even neighbour (the default floating-point rounding mode).
inline int RoundEven(double value)
{
    return int(std::nearbyint(value));
}

inline QPoint RoundEven(const QPointF &p)
{
    return QPoint(RoundEven(p.x()), RoundEven(p.y()));
}

// Each of left, top, width and height rounded on its own.
inline QRect RoundEven(const QRectF &r)
{
    return QRect(RoundEven(r.x()), RoundEven(r.y()), RoundEven(r.width()), RoundEven(r.height()));
}

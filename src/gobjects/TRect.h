#pragma once
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <climits>

// A rectangle as map objects reckon it: right and bottom lie just outside the area
// (Width = Right - Left). QRect's right() is inclusive, so arithmetic on bounds stays
// in this type and converts to QRect only at the painter.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int left, int top, int right, int bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom) {}
    constexpr TRect(const QPoint &topLeft, const QPoint &bottomRight)
        : Left(topLeft.x()), Top(topLeft.y()), Right(bottomRight.x()), Bottom(bottomRight.y()) {}

    static constexpr TRect FromSize(int left, int top, int width, int height)
    {
        return TRect(left, top, Add(left, width), Add(top, height));
    }
    static TRect FromQRect(const QRect &r) { return FromSize(r.x(), r.y(), r.width(), r.height()); }

    constexpr int Width() const { return Sub(Right, Left); }
    constexpr int Height() const { return Sub(Bottom, Top); }
    constexpr QPoint TopLeft() const { return QPoint(Left, Top); }
    constexpr QPoint BottomRight() const { return QPoint(Right, Bottom); }
    // Empty when it encloses no pixel.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    // Right and bottom edges are outside.
    constexpr bool Contains(const QPoint &p) const
    {
        return p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom;
    }
    constexpr TRect Offset(int dx, int dy) const
    {
        return TRect(Add(Left, dx), Add(Top, dy), Add(Right, dx), Add(Bottom, dy));
    }
    constexpr TRect Offset(const QPoint &d) const { return Offset(d.x(), d.y()); }
    // Grown by d on every side (shrunk for negative d).
    constexpr TRect Inflate(int dx, int dy) const
    {
        return TRect(Sub(Left, dx), Sub(Top, dy), Add(Right, dx), Add(Bottom, dy));
    }
    // A negative size is an empty rectangle, and a far edge beyond the int range (a
    // damaged file) stops at its end, so that QRect's own arithmetic cannot overflow.
    QRect ToQRect() const
    {
        const qint64 w = std::max(0, Width()), h = std::max(0, Height());
        return QRect(QPoint(Left, Top), QPoint(Clamp(Left + w - 1), Clamp(Top + h - 1)));
    }

    // Coordinates come from files: arithmetic wraps around as 32-bit integers do on
    // the original platform instead of overflowing.
    static constexpr int Add(int a, int b) { return int(quint32(a) + quint32(b)); }
    static constexpr int Sub(int a, int b) { return int(quint32(a) - quint32(b)); }
    static constexpr int Clamp(qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); }

    friend constexpr bool operator==(const TRect &a, const TRect &b)
    {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    }
    friend constexpr bool operator!=(const TRect &a, const TRect &b) { return !(a == b); }
};

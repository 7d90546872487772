/*
 * Draws map lines as filled outlines rather than pen strokes. A polyline or flattened Bézier curve
 * loses repeated points, is cut back under filled arrows, is stroked with flat ends and round
 * joins (dashed unless too long), and is united with its cap shapes. The outline is filled in the
 * style's colour and alpha, shifted half a pixel for odd widths. The two sample functions draw
 * previews of caps and dashes through the same path.
 */
#include "gobjects/LinePainter.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace LinePainter {

namespace {

constexpr double DashOffset = 20; // in pen widths
// Dash patterns repeated more often than this along one line are not dashed: a line
// from a damaged file can span the whole coordinate range, and its millions of
// dashes would take seconds on every repaint. The painter treats its dashed pens so.
constexpr double MaxDashRepetitions = 20000;

// Lengths alternate dash and gap, in pen widths: dsDash has a period of 4. Any other style, solid
// included, gives an empty pattern.
QVector<qreal> DashPattern(int dashStyle)
{
    switch (dashStyle) {
    case dsDash:
        return {3, 1};
    case dsDot:
        return {1, 1};
    case dsDashDot:
        return {3, 1, 1, 1};
    case dsDashDotDot:
        return {3, 1, 1, 1, 1, 1};
    default:
        return {};
    }
}

double PenWidth(const TLineStyle &style)
{
    // A width of zero or less is drawn as 1.
    return std::max(1, style.Width);
}

// Only neighbouring equal points are dropped, so no segment has zero length and the end directions
// come from real segments.
QPolygonF WithoutRepeats(const QPolygonF &points)
{
    QPolygonF out;
    for (const QPointF &p : points)
        if (out.isEmpty() || out.last() != p)
            out.append(p);
    return out;
}

double PathLength(const QPolygonF &line)
{
    double length = 0;
    for (int i = 1; i < line.size(); ++i)
        length += QLineF(line[i - 1], line[i]).length();
    return length;
}

// The dash pattern of the style for this line, in pen widths; empty for a solid one.
QVector<qreal> LineDashes(const QPolygonF &line, const TLineStyle &style)
{
    const QVector<qreal> dashes = DashPattern(style.DashStyle);
    double period = 0;
    for (qreal d : dashes)
        period += d;
    // With width 3 and dsDash (period 4), a line longer than 20000 * 4 * 3 = 240000 is drawn
    // solid.
    if (period > 0 && PathLength(line) > MaxDashRepetitions * period * PenWidth(style))
        return {};
    return dashes;
}

QPointF Unit(const QPointF &v)
{
    const double len = std::hypot(v.x(), v.y());
    // A zero vector yields (1, 0), so a cap always has a direction.
    return len > 0 ? v / len : QPointF(1, 0);
}

// Shortens the line at its last point by `length`, dropping points it passes.
void TrimEnd(QPolygonF &line, double length)
{
    // Trimming 10 from a line whose last segment is 6 removes that point and cuts the remaining 4
    // off the segment before it. When only one point is left, the loop stops.
    while (line.size() >= 2 && length > 0) {
        const QPointF a = line[line.size() - 2], b = line.last();
        const double seg = QLineF(a, b).length();
        if (seg > length) {
            // The last point moves toward the previous one by exactly `length`.
            line.last() = b + (a - b) * (length / seg);
            return;
        }
        length -= seg;
        line.removeLast();
    }
}

QPolygonF Reversed(const QPolygonF &line)
{
    QPolygonF out(line.size());
    std::reverse_copy(line.begin(), line.end(), out.begin());
    return out;
}

// The cap at end point e of a line leaving it in the outward direction d.
QPainterPath CapShape(int cap, const QPointF &e, const QPointF &d, const TLineStyle &style)
{
    // n is d turned a quarter turn. Cap sizes are measured from the clamped pen width.
    const double w = PenWidth(style);
    const QPointF n(-d.y(), d.x());
    QPainterPath shape;
    auto polygon = [&shape](std::initializer_list<QPointF> pts) {
        shape.addPolygon(QPolygonF(QVector<QPointF>(pts)));
        shape.closeSubpath();
    };
    switch (cap) {
    case lcSquare:
        // The square reaches half a pen width beyond the end point.
        polygon({e + n * w / 2, e + (n + d) * w / 2, e + (d - n) * w / 2, e - n * w / 2});
        break;
    case lcRound:
        shape.addEllipse(e, w / 2, w / 2);
        break;
    case lcTriangle:
        polygon({e + n * w / 2, e + d * w / 2, e - n * w / 2});
        break;
    case lcSquareAnchor: {
        // The square anchor is at least 3 across: width 1 gives h = 1.5, a side of 3; width 4
        // gives h = 4, a side of 8.
        const double h = std::max(2 * w, 3.0) / 2;
        polygon({e + (d + n) * h, e + (d - n) * h, e - (d + n) * h, e + (n - d) * h});
        break;
    }
    case lcRoundAnchor:
        shape.addEllipse(e, w + 1, w + 1);
        break;
    case lcDiamondAnchor:
        polygon({e + d * (w + 1), e + n * (w + 1), e - d * (w + 1), e - n * (w + 1)});
        break;
    case lcArrowAnchor: {
        // The tip sits on the end point, and the base lies ArrowHeight pen widths back along the
        // line, ArrowWidth pen widths wide.
        const QPointF base = e - d * (style.ArrowHeight * w);
        const QPointF side = n * (style.ArrowWidth * w / 2);
        if (style.ArrowFill) {
            polygon({e, base + side, base - side});
        } else {
            QPainterPath open;
            open.moveTo(base + side);
            open.lineTo(e);
            open.lineTo(base - side);
            QPainterPathStroker stroker;
            stroker.setWidth(w);
            stroker.setCapStyle(Qt::FlatCap);
            stroker.setJoinStyle(Qt::MiterJoin);
            shape = stroker.createStroke(open);
        }
        break;
    }
    default:
        break;
    }
    return shape;
}

// Only a filled arrow is inset; every other cap is drawn over the untrimmed line end.
bool InsetCap(int cap, const TLineStyle &style)
{
    return cap == lcArrowAnchor && style.ArrowFill;
}

void Fill(QPainter &painter, const QPainterPath &outline, const TLineStyle &style)
{
    if (outline.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AlphaColor(style.Color, style.Alpha));
    const double shift = PixelShift(style.Width);
    painter.translate(shift, shift);
    painter.drawPath(outline);
    painter.restore();
}

} // namespace

double PixelShift(int width)
{
    // Odd widths shift by 0.5, so a stroke centred on whole coordinates covers whole pixels: width
    // 0 counts as 1 and shifts, width 2 does not.
    return std::max(1, width) % 2 == 1 ? 0.5 : 0.0;
}

QPainterPath StrokeOutline(const QPolygonF &pointsIn, const TLineStyle &style)
{
    const QPolygonF points = WithoutRepeats(pointsIn);
    if (points.size() < 2)
        return QPainterPath();
    const double w = PenWidth(style);
    const QPointF startPt = points.first(), endPt = points.last();
    // The end directions come from the untrimmed points, so an arrow points along the line's own
    // last segment.
    const QPointF startDir = Unit(points[0] - points[1]);
    const QPointF endDir = Unit(points.last() - points[points.size() - 2]);

    // A filled arrow replaces the end of the line it sits on.
    QPolygonF line = points;
    if (InsetCap(style.EndCap, style))
        TrimEnd(line, style.ArrowHeight * w);
    if (InsetCap(style.StartCap, style)) {
        line = Reversed(line);
        TrimEnd(line, style.ArrowHeight * w);
        line = Reversed(line);
    }

    QPainterPath centre;
    // Trimming under two arrows can leave a single point; then no line is stroked and only the
    // caps are drawn.
    if (line.size() >= 2)
        centre.addPolygon(line);
    QPainterPathStroker stroker;
    stroker.setWidth(w);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QVector<qreal> dashes = LineDashes(line, style);
    if (!dashes.isEmpty()) {
        stroker.setDashPattern(dashes);
        // With the half-pixel shift the dashes of a straight line would start and end
        // in mid-pixel; moving the pattern by that half pixel keeps them sharp.
        stroker.setDashOffset(DashOffset - PixelShift(style.Width) / w);
    }
    QPainterPath outline = stroker.createStroke(centre);
    const QPainterPath startCap = CapShape(style.StartCap, startPt, startDir, style);
    const QPainterPath endCap = CapShape(style.EndCap, endPt, endDir, style);
    if (!startCap.isEmpty() || !endCap.isEmpty()) {
        QPainterPath caps = startCap;
        caps.addPath(endCap);
        // Simplifying merges overlapping caps into one shape before it is united with the stroke.
        outline = outline.united(caps.simplified());
    }
    // Winding fill keeps areas where parts of the outline overlap filled, not punched out.
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

QPolygonF FlattenBeziers(const QPolygonF &points)
{
    // A run of cubic segments needs 1 + 3k points: 7 points make two segments. Any other count
    // gives an empty curve, and DrawBeziers draws nothing.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return QPolygonF();
    QPainterPath path(points[0]);
    for (int i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    const QList<QPolygonF> polys = path.toSubpathPolygons();
    // The path is built from a single start point, so its first subpath holds the whole curve.
    return polys.isEmpty() ? QPolygonF() : polys.first();
}

void DrawPolyline(QPainter &painter, const QPolygonF &points, const TLineStyle &style)
{
    Fill(painter, StrokeOutline(points, style), style);
}

void DrawBeziers(QPainter &painter, const QPolygonF &points, const TLineStyle &style)
{
    // The caps follow the curve's tangents at its ends: the control polygon's.
    const QPolygonF curve = FlattenBeziers(points);
    if (curve.size() < 2)
        return;
    Fill(painter, StrokeOutline(curve, style), style);
}

void DrawCapSample(QPainter &painter, const QRect &cell, int cap, bool atStart)
{
    TLineStyle style;
    style.Width = 4;
    style.ArrowHeight = 3;
    style.ArrowWidth = 3;
    (atStart ? style.StartCap : style.EndCap) = cap;
    const int y = cell.y() + cell.height() / 2;
    const int capSide = 6, plainSide = 2;
    // The capped end is set 6 pixels in so the cap fits inside the cell, and the plain end 2
    // pixels.
    const QPointF left(cell.x() + (atStart ? capSide : plainSide), y);
    const QPointF right(cell.x() + cell.width() - 1 - (atStart ? plainSide : capSide), y);
    DrawPolyline(painter, QPolygonF({left, right}), style);
}

void DrawDashSample(QPainter &painter, const QRect &cell, int dashStyle)
{
    TLineStyle style;
    style.Width = 3;
    style.DashStyle = dashStyle;
    const int y = cell.y() + cell.height() / 2;
    // A solid style draws an undashed sample at the same place, 1 pixel in from the left edge of
    // the cell and 2 from the right.
    DrawPolyline(painter, QPolygonF({QPointF(cell.x() + 1, y), QPointF(cell.x() + cell.width() - 2, y)}), style);
}

} // namespace LinePainter

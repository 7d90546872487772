/*
 * Builds a path outline for a polyline or closed polygon whose corners are replaced by circular
 * arcs. The constructor turns the points into an alternating list of edges and corner arcs.
 * Execute first shortens each edge at its rounded ends and fits the arcs, then appends the visible
 * pieces to a QPainterPath in order. Each edge keeps its original ends for the geometry and
 * separate shortened copies for drawing, so the corner pass must finish before anything is drawn.
 */
#include "gobjects/TCorners.h"

#include <QPainterPath>
#include <QRectF>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
// Edges whose shortened length is at most this are skipped, e.g. the sides of a 20 by 20 square
// with radius 10, which both corners shorten by 10.
constexpr double MinLineLength = 0.01;

double ToDegrees(double radians)
{
    return radians * 180.0 / Pi;
}

// Brings an angle into -pi ... pi.
double Normalized(double a)
{
    while (a > Pi)
        a -= 2 * Pi;
    while (a < -Pi)
        a += 2 * Pi;
    return a;
}

void JoinTo(QPainterPath &path, const QPointF &p, bool &first)
{
    if (first)
        path.moveTo(p);
    else
        path.lineTo(p);
    first = false;
}

} // namespace

TCornersLine::TCornersLine(float x1, float y1, float x2, float y2)
    : NewX1(x1), NewY1(y1), NewX2(x2), NewY2(y2), FX1(x1), FY1(y1), FX2(x2), FY2(y2)
{
}

float TCornersLine::Length() const
{
    // Measured between the shortened ends, so it is the length actually drawn.
    return std::hypot(NewX2 - NewX1, NewY2 - NewY1);
}

void TCornersLine::addToPath(QPainterPath &path) const
{
    path.lineTo(NewX2, NewY2);
}

QPointF TCornersArc::StartPoint() const
{
    const double a = StartAngle * Pi / 180.0;
    // Screen y grows downwards, so a positive angle runs clockwise: 90 degrees is the bottom of
    // the ellipse.
    return QPointF(X + Width / 2 + Width / 2 * std::cos(a), Y + Height / 2 + Height / 2 * std::sin(a));
}

void TCornersArc::addToPath(QPainterPath &path) const
{
    // Qt counts angles counter-clockwise on screen; these run clockwise.
    path.arcTo(QRectF(X, Y, Width, Height), -StartAngle, -SweepAngle);
}

TCorners::TCorners(const QVector<QPointF> &points, float radius)
    : Fpoints(points), Fradius(radius)
{
    const int n = Fpoints.size();
    if (n < 2)
        return;
    // A list closes only with at least three points ending where it began; then the last edge also
    // gets an arc, which Execute joins to the first edge.
    const bool closed = n > 2 && Fpoints.first() == Fpoints.last();
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF &p = Fpoints[i], &q = Fpoints[i + 1];
        Flist.push_back(std::make_unique<TCornersLine>(p.x(), p.y(), q.x(), q.y()));
        // An open list gets arcs only between edges (L A L ... L); the five-point rectangle from
        // RoundedPolygonPath gives four edges and four arcs.
        if (i + 2 < n || closed)
            Flist.push_back(std::make_unique<TCornersArc>());
    }
}

// Rounds the corner where the edge `in` ends and `out` begins.
void TCorners::ComputeCorner(TCornersLine &in, TCornersArc &arc, TCornersLine &out) const
{
    const double qx = in.X2(), qy = in.Y2();
    const double a1 = std::atan2(in.Y1() - qy, in.X1() - qx);
    const double a2 = std::atan2(out.Y2() - qy, out.X2() - qx);
    const double theta = Normalized(a2 - a1);
    // Edges going straight on or doubling back leave no corner to round, so the arc is hidden and
    // both edges keep their original ends.
    if (theta == 0 || std::abs(theta) == Pi) {
        arc.FVisible = false;
        return;
    }
    const double half = theta / 2;
    double radius = Fradius;
    // d is how far the tangent points lie from the corner; at a right angle tan(45°) is 1, so d
    // equals the radius.
    double d = std::abs(radius / std::tan(half));
    const double lenIn = std::hypot(in.X2() - in.X1(), in.Y2() - in.Y1());
    const double lenOut = std::hypot(out.X2() - out.X1(), out.Y2() - out.Y1());
    // Each edge gives up at most half its original length at either end, so the cuts from its two
    // corners never cross; radius 10 at a right angle with edges 12 and 40 gives d = 6 and radius
    // 6.
    if (d > lenIn / 2 || d > lenOut / 2) {
        d = std::min(lenIn, lenOut) / 2;
        radius = d * std::abs(std::tan(half));
    }
    in.NewX2 = float(qx + d * std::cos(a1));
    in.NewY2 = float(qy + d * std::sin(a1));
    out.NewX1 = float(qx + d * std::cos(a2));
    out.NewY1 = float(qy + d * std::sin(a2));

    // The centre lies on the bisector inside the corner.
    const double toCentre = radius / std::abs(std::sin(half));
    const double bisector = a1 + half;
    const double cx = qx + toCentre * std::cos(bisector);
    const double cy = qy + toCentre * std::sin(bisector);
    arc.X = float(cx - radius);
    arc.Y = float(cy - radius);
    arc.Width = arc.Height = float(2 * radius);
    const double start = std::atan2(in.NewY2 - cy, in.NewX2 - cx);
    const double end = std::atan2(out.NewY1 - cy, out.NewX1 - cx);
    arc.StartAngle = float(ToDegrees(start));
    // Normalizing takes the shorter way round, the part of the circle facing the corner.
    arc.SweepAngle = float(ToDegrees(Normalized(end - start)));
}

void TCorners::Execute(QPainterPath &path)
{
    const int count = int(Flist.size());
    // Corners are computed before drawing because each edge is shortened by the corner before it
    // (its start) and the corner after it (its end).
    for (int i = 0; i < count; ++i) {
        auto *arc = dynamic_cast<TCornersArc *>(Flist[i].get());
        if (!arc)
            continue;
        // The constructor never puts an arc first and always has edges beside arcs; the arc after
        // the last edge of a closed list wraps to edge 0.
        auto *in = static_cast<TCornersLine *>(Flist[i - 1].get());
        auto *out = static_cast<TCornersLine *>(Flist[(i + 1) % count].get());
        ComputeCorner(*in, *arc, *out);
    }
    bool first = true;
    for (const auto &item : Flist) {
        if (!item->FVisible)
            continue;
        if (auto *line = dynamic_cast<TCornersLine *>(item.get())) {
            if (line->Length() <= MinLineLength)
                continue;
            // The first drawn piece starts the subpath; each later one is joined by a straight
            // segment from where the previous piece ended.
            JoinTo(path, line->StartPoint(), first);
        } else {
            JoinTo(path, item->StartPoint(), first);
        }
        item->addToPath(path);
    }
}

QPainterPath RoundedPolygonPath(const QRectF &rect, float radius)
{
    const QVector<QPointF> points{rect.topLeft(), rect.topRight(), rect.bottomRight(),
                                  rect.bottomLeft(), rect.topLeft()};
    QPainterPath path;
    TCorners(points, radius).Execute(path);
    // The last arc ends where the first edge begins, so closing adds no visible segment.
    path.closeSubpath();
    return path;
}

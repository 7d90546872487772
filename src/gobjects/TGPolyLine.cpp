/*
 * Implements a map line through its points. The points give its position and bounds, widened by a
 * margin and by how far an arrow cap can reach. A hit test maps a mouse point to a vertex, a
 * segment or nothing. Mouse presses record the hit as the hot point and, for a segment, as the hot
 * line; a left press on a vertex starts editing, and later moves drag that vertex. AddPoint
 * inserts after the hot line's first vertex and DeleteHotPoint removes the hot vertex. Painting
 * shifts the points so that the position lands on the given top-left.
 */
#include "gobjects/TGPolyLine.h"

#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "core/TStreamReader.h"
#include "core/TStreamWriter.h"
#include "gobjects/GStreamFrame.h"
#include "gobjects/LinePainter.h"
#include "gobjects/RoundEven.h"
#include "gobjects/TGArc.h"

#include <QIODevice>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const TGObjectClassRegistrar<TGPolyLine> polyLineRegistrar;

// Damaged files may hold any values; sums that leave the int range stop at its ends.
int Saturated(qint64 v)
{
    // Example: 3000000000 becomes 2147483647 and -3000000000 becomes -2147483648; values in range
    // pass unchanged.
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

// Differences of file coordinates need 33 bits, their distances 34: all of it is
// reckoned in 64 bits, where a line anywhere in the int plane stays exact.
qint64 RoundedDistance(const QPoint &a, const QPoint &b)
{
    // Example: (0,0) to (3,4) gives 5; (0,0) to (1,1) gives 1.41, rounded to 1.
    return qint64(std::nearbyint(std::hypot(double(a.x()) - b.x(), double(a.y()) - b.y())));
}

// Within the square of half-size h around p; left and top inside, right and bottom outside.
bool Near(const QPoint &p, qint64 h, const QPoint &t)
{
    // Example with p = (10,10) and h = 3: x from 7 to 12 counts and 13 does not, so the square is
    // 6 points wide.
    return t.x() >= p.x() - h && t.x() < p.x() + h && t.y() >= p.y() - h && t.y() < p.y() + h;
}

} // namespace

void RegisterLineClasses()
{
    TAbstractGObject::RegisterClass<TGPolyLine>();
    TAbstractGObject::RegisterClass<TGArc>();
}

TGPolyLine::TGPolyLine(TGObjectList *AParent) : TAbstractGObject(AParent), FPoints(this) {}


void TGPolyLine::SetColor(TColor Value) { StoreRepaint(FColor, Value); }
void TGPolyLine::SetWidth(int Value) { StoreRepaint(FWidth, Value); }
void TGPolyLine::SetTransparent(quint8 Value) { StoreRepaint(FTransparent, Value); }
void TGPolyLine::SetStartCap(int Value) { StoreRepaint(FStartCap, Value); }
void TGPolyLine::SetEndCap(int Value) { StoreRepaint(FEndCap, Value); }
void TGPolyLine::SetDashStyle(int Value) { StoreRepaint(FDashStyle, Value); }
void TGPolyLine::SetArrowHeight(int Value) { StoreRepaint(FArrowHeight, Value); }
void TGPolyLine::SetArrowWidth(int Value) { StoreRepaint(FArrowWidth, Value); }
void TGPolyLine::SetArrowFill(bool Value) { StoreRepaint(FArrowFill, Value); }

int TGPolyLine::ArrowAllowance() const
{
    // Only an arrow-anchor cap at either end adds room; every other cap gives 0.
    if (FStartCap != lcArrowAnchor && FEndCap != lcArrowAnchor)
        return 0;
    // Both arrow sizes count in line widths: width 2 with arrow height 5 and arrow width 3 gives
    // max(6, 10) = 10.
    return Saturated(std::max(qint64(FArrowWidth) * FWidth, qint64(FArrowHeight) * FWidth));
}

QPoint TGPolyLine::GetPosition() const
{
    // With no points the position is the origin and the bounds are an empty rectangle.
    if (FPoints.IsEmpty())
        return QPoint();
    int minX = INT_MAX, minY = INT_MAX;
    for (const QPoint &p : FPoints) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
    }
    const qint64 a = ArrowAllowance();
    // Points (10,20) and (40,5) without an arrow give (7,2). The bounds reach further out than
    // this, by the width margin and 3A.
    return QPoint(Saturated(minX - a - HandleSize), Saturated(minY - a - HandleSize));
}

void TGPolyLine::SetPosition(const QPoint &Value)
{
    const TRect old = GetBoundsRect();
    const QPoint from = GetPosition();
    // The move is taken in 64 bits, so a jump across the whole int range does not overflow; each
    // moved point is then clamped to the int range.
    const qint64 dx = qint64(Value.x()) - from.x(), dy = qint64(Value.y()) - from.y();
    for (int i = 0; i < FPoints.Count(); ++i) {
        const QPoint p = FPoints.Items(i);
        FPoints.SetItems(i, QPoint(Saturated(p.x() + dx), Saturated(p.y() + dy)));
    }
    BoundsChanged(old, old);
}

TRect TGPolyLine::GetBoundsRect()
{
    if (FPoints.IsEmpty())
        return TRect();
    TRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (const QPoint &p : FPoints) {
        r.Left = std::min(r.Left, p.x());
        r.Top = std::min(r.Top, p.y());
        r.Right = std::max(r.Right, p.x());
        r.Bottom = std::max(r.Bottom, p.y());
    }
    // Widened by the margin, grown by 2A and moved by -A: 3A further out at the left
    // and top, A at the right and bottom.
    const qint64 half = qint64(FWidth) + FWidth / 2;
    // The margin is the larger of HandleSize and FWidth + FWidth / 2 in integer division: width 4
    // gives 6, and width 1 gives 1 and so 3.
    const qint64 m = half < HandleSize ? HandleSize : half;
    const qint64 a = ArrowAllowance();
    return TRect(Saturated(r.Left - m - 3 * a), Saturated(r.Top - m - 3 * a),
                 Saturated(r.Right + m + a), Saturated(r.Bottom + m + a));
}

// Where T lies against segment Index (vertices P = Index, Q = Index + 1): the vertex
// index, SegmentBase - Index, or NoHit.
int TGPolyLine::SegmentHit(int Index, const QPoint &T) const
{
    const qint64 h = HandleSize;
    const QPoint P = FPoints.Items(Index), Q = FPoints.Items(Index + 1);
    // Quick reject: T must lie in the segment's box widened by h, with the right and bottom edges
    // outside as in Near.
    if (T.x() < std::min(P.x(), Q.x()) - h || T.x() >= std::max(P.x(), Q.x()) + h ||
        T.y() < std::min(P.y(), Q.y()) - h || T.y() >= std::max(P.y(), Q.y()) + h)
        return NoHit;
    // Vertices win over the segment, and P wins over Q when both squares hold T.
    if (Near(P, h, T))
        return Index;
    if (Near(Q, h, T))
        return Index + 1;
    if (P.x() == Q.x())
        return SegmentBase - Index; // the box is the vertical strip itself
    const double k = double(qint64(P.y()) - Q.y()) / double(qint64(P.x()) - Q.x());
    // e is T's perpendicular distance to the infinite line y = kx + (P.y - k P.x).
    const double e = std::abs(T.y() - k * T.x() - (P.y() - k * P.x())) / std::sqrt(k * k + 1);
    if (e > double(2 * h + FWidth))
        return NoHit;
    const qint64 a = RoundedDistance(T, P), b = RoundedDistance(T, Q), c = RoundedDistance(P, Q);
    // T lies beside the segment rather than past an end when its distances to both ends add up to
    // no more than the length plus e. Example: P (0,0), Q (100,0), T (50,2) gives e = 2 and 50 +
    // 50 <= 102, so segment 0 is hit.
    return double(a + b) <= e + double(c) ? SegmentBase - Index : NoHit;
}

int TGPolyLine::HitTest(const QPoint &Pt) const
{
    // Segments are tried in order and the first hit is returned, so vertex k is found by segment k
    // - 1 as its Q. A line with fewer than two points never hits.
    for (int i = 0; i + 1 < FPoints.Count(); ++i) {
        const int hit = SegmentHit(i, Pt);
        if (hit != NoHit)
            return hit;
    }
    return NoHit;
}

bool TGPolyLine::PtInObject(const QPoint &Pt)
{
    return HitTest(Pt) != NoHit;
}

TCursor TGPolyLine::GetCursor(TShiftState, int X, int Y)
{
    if (Selected() && HitTest(QPoint(X, Y)) >= 0)
        return crSizeAll;
    return crDefault;
}

void TGPolyLine::MouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != mbLeft && Button != mbRight)
        return;
    FHotPoint = HitTest(QPoint(X, Y));
    if (FHotPoint >= 0 && Button == mbLeft)
        StartEdit();
    const int segment = SegmentBase - FHotPoint;
    // FHotLine gets a segment number only for a segment hit: a hit of -10002 gives segment 2. A
    // vertex or NoHit (-2) lies above SegmentBase and leaves -1.
    FHotLine = FHotPoint <= SegmentBase && segment < FPoints.Count() - 1 ? segment : -1;
}

void TGPolyLine::MouseMove(TShiftState, int X, int Y)
{
    if (!FStates.Contains(goEditing) || FHotPoint < 0 || FHotPoint >= FPoints.Count())
        return;
    // Only a repaint is asked for here; BoundsChanged is not called.
    FPoints.SetItems(FHotPoint, QPoint(X, Y));
    Invalidate();
}

void TGPolyLine::MouseUp(TMouseButton, TShiftState, int, int) {}

void TGPolyLine::AddPoint(const QPoint &Pt)
{
    if (FHotLine < 0 || FHotLine >= FPoints.Count())
        FPoints.Add(Pt);
    else
        FPoints.Insert(FHotLine + 1, Pt);
}

void TGPolyLine::DeleteHotPoint()
{
    // Segment codes and NoHit are negative, so only a vertex hit is deleted.
    if (FHotPoint < 0)
        return;
    const TRect old = GetBoundsRect();
    FPoints.Delete(FHotPoint);
    FHotPoint = -1;
    BoundsChanged(old, old);
}

qint64 TGPolyLine::WriteFields(TStreamWriter &Out)
{
    qint64 n = TAbstractGObject::WriteFields(Out);
    // The field order is the record layout that ReadFields expects; arrow height, width and fill
    // are not part of it.
    n += FPoints.WriteToStream(Out);
    n += Out.UInt32(FColor);
    n += Out.Int32(FWidth);
    n += Out.Byte(FTransparent);
    n += Out.Int32(FStartCap);
    n += Out.Int32(FEndCap);
    n += Out.Int32(FDashStyle);
    return n;
}

qint64 TGPolyLine::ReadFields(TStreamReader &In)
{
    qint64 n = TAbstractGObject::ReadFields(In);
    n += FPoints.ReadFromStream(In);
    constexpr qint64 FieldBytes = 4 + 4 + 1 + 4 + 4 + 4;
    // All six fields (21 bytes) must remain after the points. The check comes before any of them
    // is read, so a short record throws with these fields unchanged.
    if (In.BytesLeft() < FieldBytes)
        throw EKorvaneError(GStreamFrame::BadMarkMessage(ClassName()));
    n += In.UInt32(FColor);
    n += In.Int32(FWidth);
    n += In.Byte(FTransparent);
    n += In.Int32(FStartCap);
    n += In.Int32(FEndCap);
    n += In.Int32(FDashStyle);
    return n;
}

TLineStyle TGPolyLine::LineStyle() const
{
    TLineStyle s;
    s.Color = FColor;
    s.Width = FWidth;
    s.Alpha = FTransparent;
    s.StartCap = FStartCap;
    s.EndCap = FEndCap;
    s.DashStyle = FDashStyle;
    s.ArrowFill = FArrowFill;
    s.ArrowHeight = FArrowHeight;
    s.ArrowWidth = FArrowWidth;
    return s;
}

QPolygonF TGPolyLine::PaintPoints(const QPoint &TopLeft) const
{
    // In floating point: points from a damaged file may lie at the ends of the int range.
    const QPointF shift = QPointF(TopLeft) - QPointF(GetPosition());
    QPolygonF pts;
    pts.reserve(FPoints.Count());
    for (const QPoint &p : FPoints)
        pts.append(QPointF(p) + shift);
    return pts;
}

void TGPolyLine::PaintVertexHandles(QPainter &ACanvas, const QPolygonF &Points) const
{
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing, false);
    ACanvas.setPen(QPen(Qt::black, 1));
    ACanvas.setBrush(Qt::white);
    const int h = HandleSize;
    for (const QPointF &p : Points) {
        // (x - 3, y - 3) to (x + 3, y + 3), the far edges outside as with every rectangle.
        const QPoint centre(RoundEven(p.x()), RoundEven(p.y()));
        ACanvas.drawRect(TRect(centre, centre).Inflate(h, h).ToQRect().adjusted(0, 0, -1, -1));
    }
    ACanvas.restore();
}

void TGPolyLine::PaintTo(QPainter &ACanvas, const QPoint &TopLeft)
{
    const QPolygonF pts = PaintPoints(TopLeft);
    // The hot segment's highlight is drawn first so that the line paints over it; the index check
    // also covers a hot line beyond the current points.
    if (Selected() && FHotLine >= 0 && FHotLine + 1 < pts.size()) {
        ACanvas.save();
        ACanvas.setRenderHint(QPainter::Antialiasing, true);
        // Four pixels wider than the line, two showing on each side; flat caps keep it from
        // reaching past the vertices.
        const int width = Saturated(qint64(FWidth) + 4);
        QPen pen(AlphaColor(clHighlight, FTransparent), width);
        pen.setCapStyle(Qt::FlatCap);
        ACanvas.setPen(pen);
        const double shift = LinePainter::PixelShift(width);
        ACanvas.translate(shift, shift);
        ACanvas.drawLine(pts[FHotLine], pts[FHotLine + 1]);
        ACanvas.restore();
    }
    LinePainter::DrawPolyline(ACanvas, pts, LineStyle());
    if (Selected())
        PaintVertexHandles(ACanvas, pts);
}

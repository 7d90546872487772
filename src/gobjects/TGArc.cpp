#include "gobjects/TGArc.h"

#include "gobjects/LinePainter.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

const TGObjectClassRegistrar<TGArc> arcRegistrar;

// File coordinates may lie anywhere in the int range, so their differences need 33
// bits: they are taken in 64 bits. Every point made from them lies between the two it
// was made from, and the ends of the range hold it where rounding would step beyond.
struct TDelta
{
    qint64 X, Y;
};

TDelta Between(const QPoint &from, const QPoint &to)
{
    return {qint64(to.x()) - from.x(), qint64(to.y()) - from.y()};
}

TDelta RoundedDiv(const TDelta &v, double d)
{
    return {qint64(std::nearbyint(double(v.X) / d)), qint64(std::nearbyint(double(v.Y) / d))};
}

TDelta TruncatedDiv(const TDelta &v, qint64 d)
{
    return {v.X / d, v.Y / d};
}

QPoint Offset(const QPoint &p, const TDelta &d)
{
    return QPoint(TRect::Clamp(p.x() + d.X), TRect::Clamp(p.y() + d.Y));
}

} // namespace

TGArc::TGArc(TGObjectList *AParent) : TGPolyLine(AParent) {}

bool TGArc::PtInObject(const QPoint &Pt)
{
    // On a read-only map an arc is never hit.
    return FStates.Contains(goEditorMode) && TGPolyLine::PtInObject(Pt);
}

void TGArc::PaintTo(QPainter &ACanvas, const QPoint &TopLeft)
{
    const QPolygonF pts = PaintPoints(TopLeft);
    LinePainter::DrawBeziers(ACanvas, pts, LineStyle());
    if (FStates.Contains(goEditorMode) && pts.size() >= 2) {
        ACanvas.save();
        ACanvas.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(AlphaColor(clHighlight, Selected() ? 255 : 125), 1);
        pen.setDashPattern({1, 1});
        ACanvas.setPen(pen);
        ACanvas.setBrush(Qt::NoBrush);
        ACanvas.drawPolyline(pts);
        ACanvas.restore();
    }
    if (Selected())
        PaintVertexHandles(ACanvas, pts);
}

void TGArc::AddPoint(const QPoint &Pt)
{
    if (FHotLine < 0 || FHotLine + 1 >= FPoints.Count()) {
        if (!FPoints.IsEmpty()) {
            const QPoint last = FPoints.Items(FPoints.Count() - 1);
            const TDelta d = Between(last, Pt);
            FPoints.Add(Offset(last, TruncatedDiv(d, 3)));
            FPoints.Add(Offset(last, RoundedDiv(d, 1.5)));
        }
        FPoints.Add(Pt);
        return;
    }
    const QPoint p = FPoints.Items(FHotLine), q = FPoints.Items(FHotLine + 1);
    const TDelta d = RoundedDiv(Between(p, q), 1.05);
    FPoints.Insert(FHotLine + 1, Offset(p, TruncatedDiv(d, 4)));
    FPoints.Insert(FHotLine + 2, Offset(p, TruncatedDiv(d, 2)));
    FPoints.Insert(FHotLine + 3, Offset(p, RoundedDiv(d, 1.25)));
}

void TGArc::DeleteHotPoint()
{
    const int h = FHotPoint >= 0 ? FHotPoint : FHotLine;
    if (h < 0 || h >= FPoints.Count())
        return;
    // An anchor goes with its two preceding control points, a control point with the
    // group it belongs to. The first anchor takes the two control points after it,
    // and a group cut short by the end of the list goes as far as the list does, so
    // the chain keeps its 3n + 1 shape.
    int k = (h / 3 - (h % 3 == 0 ? 1 : 0)) * 3 + 1;
    if (k < 1)
        k = 0;
    const int count = std::min(3, FPoints.Count() - k);
    const TRect old = GetBoundsRect();
    for (int i = 0; i < count; ++i)
        FPoints.Delete(k);
    FHotPoint = -1;
    BoundsChanged(old, old);
}

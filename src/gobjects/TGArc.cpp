#include "gobjects/TGArc.h"

#include "gobjects/LinePainter.h"
#include "gobjects/RoundEven.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

const TGObjectClassRegistrar<TGArc> arcRegistrar;

QPoint RoundedDiv(const QPoint &v, double d)
{
    return QPoint(RoundEven(v.x() / d), RoundEven(v.y() / d));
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
            const QPoint d = Pt - last;
            FPoints.Add(last + QPoint(d.x() / 3, d.y() / 3));
            FPoints.Add(last + RoundedDiv(d, 1.5));
        }
        FPoints.Add(Pt);
        return;
    }
    const QPoint p = FPoints.Items(FHotLine), q = FPoints.Items(FHotLine + 1);
    const QPoint d = RoundedDiv(q - p, 1.05);
    FPoints.Insert(FHotLine + 1, p + QPoint(d.x() / 4, d.y() / 4));
    FPoints.Insert(FHotLine + 2, p + QPoint(d.x() / 2, d.y() / 2));
    FPoints.Insert(FHotLine + 3, p + RoundedDiv(d, 1.25));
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

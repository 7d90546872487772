/*
 * Draws and stores a shape: a rectangle, optionally rounded, an ellipse, or one of the polygon
 * forms whose outline tables are scaled into the client rectangle. PaintTo paints the figure into
 * the client rectangle shifted to the given top-left, then the sizing handles. The figure gets its
 * fill first and its outline over it, each skipped when its alpha or width makes it invisible. The
 * record adds seven fields after the sized-rectangle ones, written and read in the same order.
 */
#include "gobjects/TGShape.h"

#include "core/TStreamWriter.h"
#include "gobjects/GRecordRead.h"
#include "gobjects/TCorners.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

const TGObjectClassRegistrar<TGShape> registrar;

// Outline points of the polygon forms in their own grid (closed: the last point
// repeats the first). Each grid is scaled by its largest coordinate.
struct TFormTable
{
    TShapeForm Form;
    std::initializer_list<QPointF> Points;
};

// Largest coordinates: 100 for the first six forms, 22 for the star and 23 for the bubble.
const TFormTable FormTables[] = {
    {sfTriangle, {{50, 0}, {100, 100}, {0, 100}, {50, 0}}},
    {sfParallelogram, {{0, 0}, {75, 0}, {100, 100}, {25, 100}, {0, 0}}},
    {sfTrapezoid, {{25, 0}, {75, 0}, {100, 100}, {0, 100}, {25, 0}}},
    {sfPentagon, {{50, 0}, {100, 50}, {75, 100}, {25, 100}, {0, 50}, {50, 0}}},
    {sfHexagon, {{25, 0}, {75, 0}, {100, 50}, {75, 100}, {25, 100}, {0, 50}, {25, 0}}},
    {sfOctagon, {{25, 0}, {75, 0}, {100, 25}, {100, 75}, {75, 100}, {25, 100}, {0, 75}, {0, 25}, {25, 0}}},
    {sfStar, {{11, 0}, {13, 6}, {19, 3}, {16, 9}, {22, 11}, {16, 13}, {19, 19}, {13, 16}, {11, 22},
              {9, 16}, {3, 19}, {6, 13}, {0, 11}, {6, 9}, {3, 3}, {9, 6}, {11, 0}}},
    {sfBubble, {{10, 23}, {17, 10}, {20, 10}, {23, 7}, {23, 3}, {20, 0}, {3, 0}, {0, 3}, {0, 7},
                {3, 10}, {15, 10}, {10, 23}}},
};

// The polygon of a form scaled into Area; empty for the forms that are not polygons.
QPolygonF FormPolygon(TShapeForm form, const TRect &area)
{
    for (const TFormTable &t : FormTables) {
        if (t.Form != form)
            continue;
        double s = 0;
        for (const QPointF &p : t.Points)
            s = std::max({s, p.x(), p.y()});
        QPolygonF poly;
        for (const QPointF &p : t.Points)
            poly << QPointF(area.Left + area.Width() * p.x() / s, area.Top + area.Height() * p.y() / s);
        return poly;
    }
    // sfRect, sfElipse and any unknown form value have no table and get an empty polygon.
    return {};
}

} // namespace

TGShape::TGShape(TGObjectList *AParent) : TGSizedRectObject(AParent) {}


void TGShape::SetLineAlpha(quint8 Value) { StoreRepaint(FLineAlpha, Value); }
void TGShape::SetLineWidth(quint8 Value) { StoreRepaint(FLineWidth, Value); }
void TGShape::SetLineColor(TColor Value) { StoreRepaint(FLineColor, Value); }
void TGShape::SetFillColor(TColor Value) { StoreRepaint(FFillColor, Value); }
void TGShape::SetForm(TShapeForm Value) { StoreRepaint(FForm, Value); }
void TGShape::SetFillAlpha(quint8 Value) { StoreRepaint(FFillAlpha, Value); }
void TGShape::SetRoundValue(quint8 Value) { StoreRepaint(FRoundValue, Value); }

qint64 TGShape::WriteFields(TStreamWriter &Out)
{
    qint64 n = TGSizedRectObject::WriteFields(Out);
    n += Out.Byte(FLineAlpha);
    n += Out.Byte(FLineWidth);
    n += Out.UInt32(FLineColor);
    n += Out.UInt32(FFillColor);
    n += Out.Byte(FForm);
    n += Out.Byte(FFillAlpha);
    n += Out.Byte(FRoundValue);
    return n;
}

qint64 TGShape::ReadFields(TStreamReader &In)
{
    const qint64 n = TGSizedRectObject::ReadFields(In);
    GRecordRead in(In, ClassName());
    FLineAlpha = in.Byte();
    FLineWidth = in.Byte();
    FLineColor = in.UInt32();
    FFillColor = in.UInt32();
    FForm = TShapeForm(in.Byte());
    FFillAlpha = in.Byte();
    FRoundValue = in.Byte();
    return n + in.Count();
}

void TGShape::PaintTo(QPainter &ACanvas, const QPoint &TopLeft)
{
    PaintFigure(ACanvas, PaintClientRect(TopLeft));
    PaintHandles(ACanvas, TopLeft);
}

void TGShape::PaintFigure(QPainter &ACanvas, const TRect &Client) const
{
    // w is 0 when the outline would not show, so the fill then covers the whole client rectangle.
    const int w = OutlineVisible() ? FLineWidth : 0;
    const TRect r = Client.Inflate(-w, -w);
    // In floating point: a rectangle read from a file may reach the int limits.
    const QRectF f(r.Left - 0.5, r.Top - 0.5, qreal(r.Width()) + 1, qreal(r.Height()) + 1);
    // Polygons use the client rectangle inset by 2 for both fill and outline, whatever the outline
    // width.
    const QPolygonF polygon = FormPolygon(FForm, Client.Inflate(-2, -2));

    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing, true);
    // Figures are reckoned with pixel centres on whole coordinates; Qt puts them on
    // halves, so a 1-px outline on a whole coordinate would straddle two pixels.
    ACanvas.translate(0.5, 0.5);
    // A fully transparent fill is skipped.
    if (FFillAlpha > 0) {
        ACanvas.setPen(Qt::NoPen);
        ACanvas.setBrush(AlphaColor(FFillColor, FFillAlpha));
        if (FForm == sfRect && FRoundValue > 0)
            ACanvas.drawPath(RoundedPolygonPath(f, FRoundValue));
        else if (FForm == sfRect)
            ACanvas.drawRect(f);
        else if (FForm == sfElipse)
            ACanvas.drawEllipse(f);
        else if (!polygon.isEmpty())
            ACanvas.drawPolygon(polygon);
    }
    if (w > 0) {
        // The outline path runs w / 2 (integer division) inside the client rectangle so that the
        // pen centred on it stays within. With w = 2, Left 0 and width 100, the path spans 1 to 99
        // and the pen 0 to 100.
        const QRectF o(qreal(Client.Left) + w / 2, qreal(Client.Top) + w / 2, qreal(Client.Width()) - w,
                       qreal(Client.Height()) - w);
        // Flat caps and mitre joins keep the corners of rectangles and polygons sharp.
        ACanvas.setPen(QPen(AlphaColor(FLineColor, FLineAlpha), w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        ACanvas.setBrush(Qt::NoBrush);
        if (FForm == sfRect && FRoundValue > 0)
            ACanvas.drawPath(RoundedPolygonPath(o, FRoundValue));
        else if (FForm == sfRect)
            ACanvas.drawRect(o);
        else if (FForm == sfElipse)
            ACanvas.drawEllipse(o);
        else if (!polygon.isEmpty())
            ACanvas.drawPolygon(polygon);
    }
    ACanvas.restore();
}

void TGShape::DrawFormSample(QPainter &ACanvas, const QRect &Cell, TShapeForm AForm)
{
    // A parentless shape with the default colours and outline; only its form is set.
    TGShape sample;
    sample.FForm = AForm;
    sample.PaintFigure(ACanvas, TRect::FromQRect(Cell));
}

#pragma once
#include "gobjects/TColor.h"
#include "gobjects/TGSizedRectObject.h"

class QRect;

// The figures a shape can take; stored as one byte. Values beyond the last are kept
// as read (a newer file) and draw nothing.
enum TShapeForm : quint8 {
    sfRect,
    sfElipse,
    sfTriangle,
    sfParallelogram,
    sfTrapezoid,
    sfPentagon,
    sfHexagon,
    sfOctagon,
    sfStar,
    sfBubble,
};
constexpr int ShapeFormCount = 10;

// A filled and outlined figure in the client rectangle.
class TGShape : public TGSizedRectObject
{
    KORVANE_GCLASS_FIELDS(TGShape)
public:
    explicit TGShape(TGObjectList *AParent = nullptr);

    quint8 LineAlpha() const { return FLineAlpha; }
    void SetLineAlpha(quint8 Value);
    quint8 LineWidth() const { return FLineWidth; }
    void SetLineWidth(quint8 Value);
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor Value);
    TColor FillColor() const { return FFillColor; }
    void SetFillColor(TColor Value);
    TShapeForm Form() const { return FForm; }
    void SetForm(TShapeForm Value);
    quint8 FillAlpha() const { return FFillAlpha; }
    void SetFillAlpha(quint8 Value);
    quint8 RoundValue() const { return FRoundValue; }
    void SetRoundValue(quint8 Value);
    // The size changes only through the handles; writes are ignored.
    int Width() { return GetBoundsRect().Width(); }
    void SetWidth(int) {}
    int Height() { return GetBoundsRect().Height(); }
    void SetHeight(int) {}

    void PaintTo(QPainter &ACanvas, const QPoint &TopLeft) override;

    // A sample of the form for the shape palette, in the look of a new shape.
    static void DrawFormSample(QPainter &ACanvas, const QRect &Cell, TShapeForm AForm);

protected:
    qint64 WriteFields(TStreamWriter &Out) override;
    qint64 ReadFields(TStreamReader &In) override;

private:
    // Fill and outline of the figure over the client rectangle Client.
    void PaintFigure(QPainter &ACanvas, const TRect &Client) const;
    bool OutlineVisible() const { return FLineWidth > 0 && FLineAlpha > 0; }

    quint8 FLineAlpha = 255;
    quint8 FLineWidth = 1;
    TColor FLineColor = clBlack;
    TColor FFillColor = clWhite;
    TShapeForm FForm = sfTriangle;
    quint8 FFillAlpha = 255;
    quint8 FRoundValue = 0;
};

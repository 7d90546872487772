#pragma once
#include "gobjects/TColor.h"
#include "gobjects/TGSizedRectObject.h"

// A softly shadowed, semi-transparent panel; the base of the text frames.
class TGFrame : public TGSizedRectObject
{
    KORVANE_GCLASS_FIELDS(TGFrame)
public:
    // The width of the shadow border: the panel is the bounds less this on every side.
    static constexpr int BorderWidth = 10;

    explicit TGFrame(TGObjectList *AParent = nullptr);

    TColor FillColor() const { return FFillColor; }
    void SetFillColor(TColor Value);
    quint8 FillAlpha() const { return FFiilAlpha; }
    void SetFillAlpha(quint8 Value);

    void PaintTo(QPainter &ACanvas, const QPoint &TopLeft) override;

protected:
    qint64 WriteFields(TStreamWriter &Out) override;
    qint64 ReadFields(TStreamReader &In) override;
    // The shadow border and the panel, without the handles.
    void PaintFrame(QPainter &ACanvas, const QPoint &TopLeft);

    quint8 FFiilAlpha = 200;
    TColor FFillColor = clWhite;
};

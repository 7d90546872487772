#pragma once
#include "gobjects/TAbstractGObject.h"

// A map object that covers a rectangle of its own (the client rectangle) and is
// resized by eight handles: 1 top-left, 2 top-middle, 3 top-right, 4 middle-left,
// 5 middle-right, 6 bottom-left, 7 bottom-middle, 8 bottom-right. The bounds are the
// client rectangle grown by the handle margin, so the handles always lie inside them.
class TGSizedRectObject : public TAbstractGObject
{
    KORVANE_GCLASS_FIELDS(TGSizedRectObject)
public:
    // Half the side of a handle square, and the margin between client and bounds.
    static constexpr int HandleMargin = 3;
    // Hit results besides the handle numbers 1-8.
    static constexpr int htInside = 0;
    static constexpr int htOutside = -1;
    // Objects that keep a rendered bitmap of themselves do so only up to this side:
    // a damaged record must not make them allocate without bound.
    static constexpr int MaxCachedSide = 8192;
    static bool Cacheable(const TRect &R)
    {
        return !R.IsEmpty() && R.Width() <= MaxCachedSide && R.Height() <= MaxCachedSide;
    }

    explicit TGSizedRectObject(TGObjectList *AParent = nullptr);

    const TRect &ClientRect() const { return FClientRect; }
    // Keeps left and top; a changed size reports the old bounds.
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);
    int HotPoint() const { return FHotPoint; }

    // The square of handle 1-8 in map coordinates.
    TRect HandleRect(int Handle) const;
    // -1 outside the bounds, a handle number 1-8, 0 inside the client rectangle, or
    // -1 in the margin between handles.
    int HitTest(const QPoint &Pt);

    QPoint GetPosition() const override;
    void SetPosition(const QPoint &Value) override;
    TRect GetBoundsRect() override;
    bool PtInObject(const QPoint &Pt) override;
    bool CanResize() const override { return true; }
    TCursor GetCursor(TShiftState Shift, int X, int Y) override;
    void PaintTo(QPainter &ACanvas, const QPoint &TopLeft) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
    qint64 WriteFields(TStreamWriter &Out) override;
    qint64 ReadFields(TStreamReader &In) override;
    // The handles of a selected object; subclasses paint their content first.
    void PaintHandles(QPainter &ACanvas, const QPoint &TopLeft);
    // The client rectangle where it lands when the object is painted at TopLeft.
    TRect PaintClientRect(const QPoint &TopLeft) const;
    // Moves one edge (or two) of the client rectangle to follow handle FHotPoint.
    void DragHandle(int X, int Y);

    TRect FClientRect{0, 0, 20, 20};
    int FHotPoint = htOutside;
};

#pragma once
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TColor.h"
#include "gobjects/TLineStyle.h"
#include "gobjects/TPoints.h"

class QPolygonF;

// A map line of straight segments through its points: connections between nodes,
// arrows. The editor builds it point by point and drags its vertices.
class TGPolyLine : public TAbstractGObject
{
    KORVANE_GCLASS_FIELDS(TGPolyLine)
public:
    // Hit-test results: k >= 0 vertex k; SegmentBase - s segment s; NoHit.
    static constexpr int NoHit = -2;
    static constexpr int SegmentBase = -10000;
    // Half-size of a vertex handle and of the hit margins.
    static constexpr int HandleSize = 3;

    explicit TGPolyLine(TGObjectList *AParent = nullptr);

    const TPoints &Points() const { return FPoints; }
    TPoints &Points() { return FPoints; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    quint8 Transparent() const { return FTransparent; }
    void SetTransparent(quint8 Value);
    int StartCap() const { return FStartCap; }
    void SetStartCap(int Value);
    int EndCap() const { return FEndCap; }
    void SetEndCap(int Value);
    int DashStyle() const { return FDashStyle; }
    void SetDashStyle(int Value);
    int ArrowHeight() const { return FArrowHeight; }
    void SetArrowHeight(int Value);
    int ArrowWidth() const { return FArrowWidth; }
    void SetArrowWidth(int Value);
    bool ArrowFill() const { return FArrowFill; }
    void SetArrowFill(bool Value);
    int HotLine() const { return FHotLine; }
    int HotPoint() const { return FHotPoint; }
    void SetHotPoint(int Value) { FHotPoint = Value; }

    QPoint GetPosition() const override;
    void SetPosition(const QPoint &Value) override;
    TRect GetBoundsRect() override;
    bool PtInObject(const QPoint &Pt) override;
    TCursor GetCursor(TShiftState Shift, int X, int Y) override;
    void PaintTo(QPainter &ACanvas, const QPoint &TopLeft) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    virtual void AddPoint(const QPoint &Pt);
    virtual void DeleteHotPoint();

    // The point-and-segment test over the points (encoding above).
    int HitTest(const QPoint &Pt) const;
    // How much an arrow cap reaches beyond the points: 0 without one.
    int ArrowAllowance() const;

protected:
    qint64 WriteFields(TStreamWriter &Out) override;
    qint64 ReadFields(TStreamReader &In) override;
    TLineStyle LineStyle() const;
    // The points shifted so that the position lands on TopLeft.
    QPolygonF PaintPoints(const QPoint &TopLeft) const;
    void PaintVertexHandles(QPainter &ACanvas, const QPolygonF &Points) const;
    bool Selected() const { return FStates.Contains(goSelected); }

    TPoints FPoints;
    int FHotPoint = 0;
    TColor FColor = clBlack;
    qint32 FWidth = 0;
    quint8 FTransparent = 255;
    qint32 FStartCap = lcFlat;
    qint32 FEndCap = lcFlat;
    qint32 FDashStyle = dsSolid;
    int FHotLine = -1;
    bool FArrowFill = false;
    int FArrowHeight = 5;
    int FArrowWidth = 3;

private:
    int SegmentHit(int Index, const QPoint &T) const;
};

// Registers TGPolyLine and TGArc with the object class registry.
void RegisterLineClasses();

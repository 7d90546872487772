#pragma once
#include "gobjects/TGPolyLine.h"

// A smooth map curve: a chain of cubic Bezier segments. Point 0 is the first anchor;
// each further group of three is (control, control, next anchor), so a complete arc
// holds 3n + 1 points. Its control points show, and it can be hit, only while its
// map is open for editing.
class TGArc : public TGPolyLine
{
    KORVANE_GCLASS_FIELDS(TGArc)
public:
    explicit TGArc(TGObjectList *AParent = nullptr);

    bool PtInObject(const QPoint &Pt) override;
    void PaintTo(QPainter &ACanvas, const QPoint &TopLeft) override;
    void AddPoint(const QPoint &Pt) override;
    void DeleteHotPoint() override;
};

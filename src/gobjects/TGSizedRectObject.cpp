/*
 * Implements an object sized by a client rectangle, with eight grab handles on its corners and
 * edge midpoints. Its bounds are the client rectangle widened by HandleMargin, and its position is
 * the top-left of those bounds. A hit test tells outside, inside or handle 1 to 8. A left press on
 * a handle starts editing, and each move then drags the edges that handle controls and reports the
 * bounds change. Handles are painted only while the object is selected, and the record stores the
 * client rectangle as four 32-bit ints.
 */
#include "gobjects/TGSizedRectObject.h"

#include "core/TStreamWriter.h"
#include "gobjects/GRecordRead.h"

#include <QPainter>

namespace {

// Where handles 1-8 sit on the client rectangle: column 0 left, 1 middle, 2 right;
// row likewise.
constexpr int HandleColumn[9] = {0, 0, 1, 2, 0, 2, 0, 1, 2};
// Entry 0 is a filler, so that handle numbers index the tables directly.
constexpr int HandleRow[9] = {0, 0, 0, 0, 1, 1, 2, 2, 2};

// Handles run 1 top-left, 2 top, 3 top-right, 4 left, 5 right, 6 bottom-left, 7 bottom, 8
// bottom-right; each corner handle moves two edges.
bool MovesTop(int h) { return h >= 1 && h <= 3; }
bool MovesBottom(int h) { return h >= 6 && h <= 8; }
bool MovesLeft(int h) { return h == 1 || h == 4 || h == 6; }
bool MovesRight(int h) { return h == 3 || h == 5 || h == 8; }

} // namespace

TGSizedRectObject::TGSizedRectObject(TGObjectList *AParent) : TAbstractGObject(AParent) {}

void TGSizedRectObject::SetClientWidth(int Value)
{
    // An unchanged width returns early without a bounds report; otherwise the left edge stays and
    // the right edge moves.
    if (FClientRect.Width() == Value)
        return;
    const TRect old = GetBoundsRect();
    FClientRect.Right = FClientRect.Left + Value;
    BoundsChanged(old, old);
}

void TGSizedRectObject::SetClientHeight(int Value)
{
    if (FClientRect.Height() == Value)
        return;
    const TRect old = GetBoundsRect();
    FClientRect.Bottom = FClientRect.Top + Value;
    BoundsChanged(old, old);
}

TRect TGSizedRectObject::HandleRect(int Handle) const
{
    if (Handle < 1 || Handle > 8)
        return TRect();
    const TRect &c = FClientRect;
    // Middle handles sit half the width along by integer division: Left 10 and width 25 give 22.
    const int xs[3] = {c.Left, TRect::Add(c.Left, c.Width() / 2), c.Right};
    const int ys[3] = {c.Top, TRect::Add(c.Top, c.Height() / 2), c.Bottom};
    const QPoint centre(xs[HandleColumn[Handle]], ys[HandleRow[Handle]]);
    // A square of half-size HandleMargin centred on that corner or midpoint.
    return TRect(centre, centre).Inflate(HandleMargin, HandleMargin);
}

int TGSizedRectObject::HitTest(const QPoint &Pt)
{
    if (!GetBoundsRect().Contains(Pt))
        return htOutside;
    // Handles are checked before the interior, so a handle over the client area wins; where
    // handles overlap on a small rectangle, the lower number wins.
    for (int h = 1; h <= 8; ++h)
        if (HandleRect(h).Contains(Pt))
            return h;
    // A point in the margin but on no handle counts as outside.
    return FClientRect.Contains(Pt) ? htInside : htOutside;
}

QPoint TGSizedRectObject::GetPosition() const
{
    // Wraps as the rectangle's own arithmetic does: a rectangle read from a file may
    // sit at the int limits.
    return QPoint(TRect::Sub(FClientRect.Left, HandleMargin), TRect::Sub(FClientRect.Top, HandleMargin));
}

void TGSizedRectObject::SetPosition(const QPoint &Value)
{
    const QPoint oldPos = GetPosition();
    // No move means no bounds report.
    if (Value == oldPos)
        return;
    const TRect oldBounds = GetBoundsRect();
    FClientRect = FClientRect.Offset(QPoint(TRect::Sub(Value.x(), oldPos.x()), TRect::Sub(Value.y(), oldPos.y())));
    BoundsChanged(TRect(oldPos, oldPos), oldBounds);
}

qint64 TGSizedRectObject::WriteFields(TStreamWriter &Out)
{
    qint64 n = TAbstractGObject::WriteFields(Out);
    // The order of the four edges must match what ReadFields reads back.
    n += Out.Int32(FClientRect.Left);
    n += Out.Int32(FClientRect.Top);
    n += Out.Int32(FClientRect.Right);
    n += Out.Int32(FClientRect.Bottom);
    return n;
}

qint64 TGSizedRectObject::ReadFields(TStreamReader &In)
{
    const qint64 n = TAbstractGObject::ReadFields(In);
    GRecordRead in(In, ClassName());
    FClientRect = in.Rect();
    return n + in.Count();
}

TRect TGSizedRectObject::GetBoundsRect() { return FClientRect.Inflate(HandleMargin, HandleMargin); }

// Relies on handle numbers comparing above htInside, as MouseDown and MouseMove also do.
bool TGSizedRectObject::PtInObject(const QPoint &Pt) { return HitTest(Pt) >= htInside; }

TCursor TGSizedRectObject::GetCursor(TShiftState, int X, int Y)
{
    if (!FStates.Contains(goSelected))
        return crDefault;
    // Opposite handles share a cursor: corners by their diagonal, edge midpoints by their axis.
    switch (HitTest(QPoint(X, Y))) {
    case 1:
    case 8:
        return crSizeNWSE;
    case 2:
    case 7:
        return crSizeNS;
    case 3:
    case 6:
        return crSizeNESW;
    case 4:
    case 5:
        return crSizeWE;
    default:
        return crDefault;
    }
}

void TGSizedRectObject::PaintTo(QPainter &ACanvas, const QPoint &TopLeft) { PaintHandles(ACanvas, TopLeft); }

void TGSizedRectObject::PaintHandles(QPainter &ACanvas, const QPoint &TopLeft)
{
    if (!FStates.Contains(goSelected))
        return;
    // Handle rectangles are in map coordinates; shifting them by TopLeft minus the position places
    // them where the object is painted.
    const QPoint shift = TopLeft - GetPosition();
    for (int h = 1; h <= 8; ++h) {
        const QRect r = HandleRect(h).Offset(shift).ToQRect();
        // Filled rather than stroked: a 1-px outline lands on whole pixels whatever
        // the painter's anti-aliasing.
        ACanvas.fillRect(r, Qt::black);
        // A black square with a white one inset by a pixel leaves a 1-px black border.
        ACanvas.fillRect(r.adjusted(1, 1, -1, -1), Qt::white);
    }
}

TRect TGSizedRectObject::PaintClientRect(const QPoint &TopLeft) const
{
    return FClientRect.Offset(TopLeft - GetPosition());
}

void TGSizedRectObject::MouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != mbLeft)
        return;
    FHotPoint = HitTest(QPoint(X, Y));
    // Only a handle starts editing; a press inside or outside just records the hit.
    if (FHotPoint > htInside)
        StartEdit();
}

void TGSizedRectObject::MouseMove(TShiftState, int X, int Y)
{
    if (!FStates.Contains(goEditing) || FHotPoint <= htInside)
        return;
    // The bounds are taken before the drag so that the report covers the old area.
    const TRect old = GetBoundsRect();
    DragHandle(X, Y);
    Invalidate();
    BoundsChanged(old, old);
}

void TGSizedRectObject::MouseUp(TMouseButton, TShiftState, int, int) {}

void TGSizedRectObject::DragHandle(int X, int Y)
{
    TRect &c = FClientRect;
    // A corner handle passes two of the four tests below; handle 8, for example, moves the bottom
    // and the right edge.
    const int h = FHotPoint;
    // An edge dragged past the opposite one stops a handle's width short of it.
    if (MovesTop(h))
        c.Top = c.Bottom < Y + HandleMargin ? c.Bottom - HandleMargin : Y + HandleMargin;
    // The bottom edge follows Y - HandleMargin, but once that would lie above Top it becomes Top +
    // HandleMargin. Example: with Top 50, Y - HandleMargin of 40 gives Top + HandleMargin.
    if (MovesBottom(h))
        c.Bottom = Y - HandleMargin < c.Top ? c.Top + HandleMargin : Y - HandleMargin;
    if (MovesLeft(h))
        c.Left = c.Right < X + HandleMargin ? c.Right - HandleMargin : X + HandleMargin;
    if (MovesRight(h))
        c.Right = X - HandleMargin < c.Left ? c.Left + HandleMargin : X - HandleMargin;
}

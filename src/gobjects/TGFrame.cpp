/*
 * Draws a rectangular panel: a shadow border around a fill of the frame's colour and alpha, then
 * the selection handles. The fill colour and alpha follow the base rectangle fields in the record,
 * and reading takes them in that same order.
 */
#include "gobjects/TGFrame.h"

#include "core/TStreamWriter.h"
#include "gobjects/GRecordRead.h"
#include "gobjects/ShadowFrame.h"

#include <QPainter>

namespace {
const TGObjectClassRegistrar<TGFrame> registrar;
}

TGFrame::TGFrame(TGObjectList *AParent) : TGSizedRectObject(AParent) {}

// Both setters store the value and repaint through StoreRepaint; neither changes the bounds.
void TGFrame::SetFillColor(TColor Value) { StoreRepaint(FFillColor, Value); }
void TGFrame::SetFillAlpha(quint8 Value) { StoreRepaint(FFiilAlpha, Value); }

qint64 TGFrame::WriteFields(TStreamWriter &Out)
{
    // The base fields come first, so ReadFields must take them first too before reading the colour
    // (four bytes) and the alpha (one byte).
    qint64 n = TGSizedRectObject::WriteFields(Out);
    n += Out.UInt32(FFillColor);
    n += Out.Byte(FFiilAlpha);
    return n;
}

qint64 TGFrame::ReadFields(TStreamReader &In)
{
    const qint64 n = TGSizedRectObject::ReadFields(In);
    // GRecordRead counts the bytes it reads, so the total reported is the base bytes plus this
    // class's own.
    GRecordRead in(In, ClassName());
    FFillColor = in.UInt32();
    FFiilAlpha = in.Byte();
    return n + in.Count();
}

void TGFrame::PaintTo(QPainter &ACanvas, const QPoint &TopLeft)
{
    PaintFrame(ACanvas, TopLeft);
    PaintHandles(ACanvas, TopLeft);
}

void TGFrame::PaintFrame(QPainter &ACanvas, const QPoint &TopLeft)
{
    const TRect r = GetOffsetRect(TopLeft);
    // With a 10-pixel border on each side, 20 pixels leave no room for a panel, so a frame that
    // small draws nothing but its handles.
    if (r.Width() <= 20 || r.Height() <= 20)
        return;
    DrawShadowFrame(ACanvas, r.ToQRect());
    // The panel is the bounds shrunk by BorderWidth on every side: bounds of 100 x 60 give a fill
    // of 80 x 40.
    ACanvas.fillRect(r.Inflate(-BorderWidth, -BorderWidth).ToQRect(), AlphaColor(FFillColor, FFiilAlpha));
}

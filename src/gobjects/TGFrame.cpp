#include "gobjects/TGFrame.h"

#include "core/StreamIO.h"
#include "gobjects/GRecordRead.h"
#include "gobjects/ShadowFrame.h"

#include <QPainter>

namespace {
const TGObjectClassRegistrar<TGFrame> registrar;
}

TGFrame::TGFrame(TGObjectList *AParent) : TGSizedRectObject(AParent) {}

void TGFrame::SetFillColor(TColor Value) { StoreRepaint(FFillColor, Value); }
void TGFrame::SetFillAlpha(quint8 Value) { StoreRepaint(FFiilAlpha, Value); }

qint64 TGFrame::WriteToStream(QIODevice &Stream)
{
    qint64 n = TGSizedRectObject::WriteToStream(Stream);
    n += StreamIO::WriteUInt32(Stream, FFillColor);
    n += StreamIO::WriteByte(Stream, FFiilAlpha);
    return n;
}

qint64 TGFrame::ReadFromStream(QIODevice &Stream)
{
    const qint64 n = TGSizedRectObject::ReadFromStream(Stream);
    GRecordRead in(Stream, ClassName());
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
    if (r.Width() <= 20 || r.Height() <= 20)
        return;
    DrawShadowFrame(ACanvas, r.ToQRect());
    ACanvas.fillRect(r.Inflate(-BorderWidth, -BorderWidth).ToQRect(), AlphaColor(FFillColor, FFiilAlpha));
}

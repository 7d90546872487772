/*
 * A map object that shows one picture of the global store, held by GUID with a cached index,
 * stretched over its client area and optionally framed. Painting goes through an off-screen bitmap
 * that RenderCache builds on demand and Invalidate drops, so any change that calls Invalidate
 * forces a redraw from the store. Records add a mark, the GUID, the frame flag and an optional
 * embedded image to the sized-rectangle fields. Reading resolves the GUID to an index in the store
 * that PictureResolving supplies.
 */
#include "gobjects/TGPictureObject.h"

#include "core/TStreamWriter.h"
#include "gobjects/PictureResolving.h"
#include "gobjects/GRecordRead.h"
#include "gobjects/RoundEven.h"
#include "gobjects/ShadowFrame.h"
#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QPainter>

namespace {

const TGObjectClassRegistrar<TGPictureObject> registrar;

const QByteArray &PictureMark()
{
    static const QByteArray mark("Picture Data Stream");
    return mark;
}

} // namespace

TGPictureObject::TGPictureObject(TGObjectList *AParent)
    : TGSizedRectObject(AParent), TGPictureUser(this, puPicture)
{
}

void TGPictureObject::SetShowFrame(bool Value) { StoreRepaint(FShowFrame, Value); }

void TGPictureObject::SetImageIndex(int ImgIdx)
{
    // An index outside the store gives an empty GUID, which InvalidatePictureIDX will resolve to
    // -1.
    FPictureGUID = TGPictureList::Global().IdxToGUID(ImgIdx);
    FPictureIdx = ImgIdx;
    ScaleTo100();
}

void TGPictureObject::ScaleTo100() { ScaleTo(100); }

void TGPictureObject::ScaleTo(int Percent)
{
    const TRect pic = TGPictureList::Global().GetPicBounds(FPictureIdx);
    // For a 200 × 100 picture at 50 %, the client rectangle becomes 100 + extra by 50 + extra.
    // Extra is the frame allowance when the frame is shown, plus a handle margin on each side.
    const int extra = (FShowFrame ? FrameAllowance : 0) + 2 * HandleMargin;
    const TRect old = GetBoundsRect();
    FClientRect.Right = FClientRect.Left + RoundEven(pic.Width() * Percent / 100.0) + extra;
    FClientRect.Bottom = FClientRect.Top + RoundEven(pic.Height() * Percent / 100.0) + extra;
    Invalidate();
    BoundsChanged(old, old);
}

bool TGPictureObject::ImageFromFile(const QString &FileName)
{
    SetImageIndex(TGPictureList::Global().Add(FileName));
    return true;
}

void TGPictureObject::InvalidatePictureIDX()
{
    // Invalidated even when the index stays: the store may hold other bytes for it now.
    FPictureIdx = TGPictureList::Global().GUIDToIdx(FPictureGUID);
    // With an unknown GUID the index becomes -1, and PaintTo then draws only the handles.
    Invalidate();
}

void TGPictureObject::Invalidate()
{
    FCachedBitmap = QImage();
    TGSizedRectObject::Invalidate();
}

qint64 TGPictureObject::WriteFields(TStreamWriter &Out)
{
    qint64 n = TGSizedRectObject::WriteFields(Out);
    n += Out.Bytes(PictureMark());
    n += Out.String(FPictureGUID);
    n += Out.Bool(FShowFrame);
    // Bytes read from a record are written back unchanged; only an image with no bytes is encoded
    // to PNG.
    QByteArray png = FPictureBytes;
    if (png.isEmpty() && !FPicture.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        FPicture.save(&buffer, "PNG");
    }
    n += Out.Int32(png.isEmpty() ? 0 : 1);
    if (!png.isEmpty()) {
        n += Out.Int32(qint32(png.size()));
        n += Out.Bytes(png);
    }
    return n;
}

qint64 TGPictureObject::ReadFields(TStreamReader &In)
{
    const qint64 n = TGSizedRectObject::ReadFields(In);
    GRecordRead in(In, ClassName());
    if (!in.Mark(PictureMark()))
        throw EKorvaneError(QStringLiteral("Неверные"));
    FPictureGUID = in.String();
    FShowFrame = in.Bool();
    FPictureIdx = PictureResolving::Store().GUIDToIdx(FPictureGUID);
    FPicture = QImage();
    FPictureBytes.clear();
    if (in.Int32() == 1) {
        FPictureBytes = in.Bytes(in.Int32());
        FPicture = QImage::fromData(FPictureBytes);
    }
    // The cache is dropped so that the next paint renders the newly read picture.
    FCachedBitmap = QImage();
    return n + in.Count();
}

void TGPictureObject::RenderCache()
{
    const TRect bounds = GetBoundsRect();
    if (!Cacheable(bounds))
        return;
    // Premultiplied ARGB filled with transparency, so the area outside the picture and frame stays
    // see-through when the bitmap is drawn.
    FCachedBitmap = QImage(bounds.Width(), bounds.Height(), QImage::Format_ARGB32_Premultiplied);
    FCachedBitmap.fill(Qt::transparent);
    QPainter p(&FCachedBitmap);
    TRect area(0, 0, bounds.Width(), bounds.Height());
    if (FShowFrame) {
        DrawShadowFrame(p, area.ToQRect());
        area = area.Inflate(-FrameAllowance, -FrameAllowance);
    }
    TGPictureList::Global().Draw(p, area, FPictureIdx, PictureDrawOption(doStreach));
}

void TGPictureObject::PaintTo(QPainter &ACanvas, const QPoint &TopLeft)
{
    if (FPictureIdx >= 0) {
        if (FCachedBitmap.isNull())
            RenderCache();
        // RenderCache leaves the cache null when the bounds cannot be cached; then only the
        // handles are drawn.
        if (!FCachedBitmap.isNull())
            ACanvas.drawImage(GetOffsetRect(TopLeft).TopLeft(), FCachedBitmap);
    }
    PaintHandles(ACanvas, TopLeft);
}

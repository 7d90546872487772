/*
 * Draws a map without a window. RenderItem builds the background, paints the objects and adds the
 * grid; RenderMapPicture crops that image to the objects plus 10 pixels; RenderThumbnail fits the
 * objects' area into the fixed-size preview. A rectangle with Right < Left is the shared marker
 * for having no objects.
 */
#include "editor/TMapRenderer.h"

#include "editor/MapBmp.h"
#include "editor/TMapProperties.h"
#include "gobjects/ShadowFrame.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "platform/LargePages.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace TMapRenderer {

namespace {
// The room between a thumbnail's shadow frame and the map inside it.
constexpr int kThumbnailMargin = 10;
} // namespace

QImage RenderBackground(QSize Size, TColor Color, quint8 BgAlpha, int BackgroundIdx, TGPictureList &Pictures)
{
    // A whole map at zoom 1 is many megabytes, filled at once just below.
    QImage bg = LargePages::NewImage(Size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // A negative index means no picture, so the colour alone fills the bitmap.
    if (BackgroundIdx < 0) {
        bg.fill(AlphaColor(Color));
        return bg;
    }
    // White goes under the tile so the picture's transparent parts come out white.
    bg.fill(Qt::white);
    QPainter p(&bg);
    // At BgAlpha 255 the colour would cover the picture completely, so tiling is skipped; at 0 the
    // wash is skipped.
    if (BgAlpha != 255)
        Pictures.Tile(p, TRect(0, 0, bg.width(), bg.height()), BackgroundIdx);
    if (BgAlpha != 0)
        p.fillRect(bg.rect(), AlphaColor(Color, BgAlpha));
    return bg;
}

void PaintObjects(QPainter &Canvas, TGObjectList &Objects, bool SelectedOnTop)
{
    const int n = Objects.Count();
    for (int i = 0; i < n; ++i) {
        TAbstractGObject *obj = Objects.Items(i);
        // With SelectedOnTop the first pass skips selected objects and the second paints only
        // them, both in list order, so selected ones end up on top.
        if (!SelectedOnTop || !obj->States().Contains(goSelected))
            obj->Paint(Canvas);
    }
    if (!SelectedOnTop)
        return;
    for (int i = 0; i < n; ++i) {
        TAbstractGObject *obj = Objects.Items(i);
        if (obj->States().Contains(goSelected))
            obj->Paint(Canvas);
    }
}

void DrawGrid(QPainter &Canvas, const TRect &Area, int GridSize)
{
    if (GridSize <= 0 || Area.IsEmpty())
        return;
    // Rounds up to the first multiple of GridSize at or after the area's edge, clamped to 0: Left
    // 13 with GridSize 8 gives ((13 + 7) / 8) × 8 = 16. Dots stop short of Right and Bottom.
    const int x0 = ((std::max(Area.Left, 0) + GridSize - 1) / GridSize) * GridSize;
    const int y0 = ((std::max(Area.Top, 0) + GridSize - 1) / GridSize) * GridSize;
    QPolygon dots;
    for (int y = y0; y < Area.Bottom; y += GridSize)
        for (int x = x0; x < Area.Right; x += GridSize)
            dots << QPoint(x, y);
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.setPen(QPen(Qt::black, 1));
    Canvas.drawPoints(dots);
    Canvas.restore();
}

TRect UniteBounds(const TRect &A, const TRect &B)
{
    // The empty marker in A yields B as it stands.
    if (A.Right < A.Left)
        return B;
    return TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                 std::max(A.Bottom, B.Bottom));
}

TRect ObjectsRect(TGObjectList &Objects)
{
    // Starting from the empty marker makes the first object's bounds the first union.
    TRect r(0, 0, -1, -1);
    for (int i = 0; i < Objects.Count(); ++i)
        r = UniteBounds(r, Objects.Items(i)->GetBoundsRect());
    return r;
}

QSize ItemSizeFor(TGObjectList &Objects)
{
    return ItemSizeForBounds(ObjectsRect(Objects));
}

QSize ItemSizeForBounds(const TRect &r)
{
    QSize size(50, 50);
    // Room for the 10-pixel margin of the exported picture.
    if (r.Right >= r.Left)
        size = size.expandedTo(QSize(r.Right + 10, r.Bottom + 10));
    return size;
}

QImage ObjectsNormPicture(const QImage &Item, const TRect &ObjectsRect)
{
    if (ObjectsRect.Right < ObjectsRect.Left)
        return QImage();
    // Widened by 10 pixels on every side and clipped to the image; no objects or no overlap gives
    // a null image.
    const QRect area = ObjectsRect.Inflate(10, 10).ToQRect().intersected(Item.rect());
    if (area.isEmpty())
        return QImage();
    return Item.copy(area).convertToFormat(QImage::Format_ARGB32);
}

QImage RenderItem(TGObjectList &Objects, const TMapProperties &Props, int BackgroundIdx, TGPictureList &Pictures,
                  QSize ItemSize)
{
    if (ItemSize.isEmpty())
        ItemSize = ItemSizeFor(Objects);
    QImage item = RenderBackground(ItemSize, Props.FColor, Props.FBgAlpha, BackgroundIdx, Pictures);
    QPainter p(&item);
    // Editable maps always paint selected objects on top; the grid is drawn only for editable maps
    // with the grid switched on.
    PaintObjects(p, Objects, Props.FPushSelectedOnTop || !Props.FReadOnly);
    if (!Props.FReadOnly && Props.FShowGrid)
        DrawGrid(p, TRect(0, 0, item.width(), item.height()), Props.FGridSize);
    return item;
}

QImage RenderMapPicture(TGObjectList &Objects, const TMapProperties &Props, TGPictureList &Pictures)
{
    // An empty GUID means no background picture; the item is sized by ItemSizeFor, since no size
    // is passed.
    const int idx = Props.FBackgroundGUID.isEmpty() ? -1 : Pictures.GUIDToIdx(Props.FBackgroundGUID);
    return ObjectsNormPicture(RenderItem(Objects, Props, idx, Pictures), ObjectsRect(Objects));
}

QImage RenderThumbnail(const QImage &Item, TRect R)
{
    QImage thumb(MapBmp::ThumbnailWidth, MapBmp::ThumbnailHeight, QImage::Format_ARGB32);
    thumb.fill(Qt::white);
    // A map without objects gives a plain white preview.
    if (R.Right < R.Left)
        return thumb;
    // Negative coordinates are clamped, since the item bitmap starts at 0.
    R.Left = std::max(R.Left, 0);
    R.Top = std::max(R.Top, 0);
    int w = R.Width();
    int h = R.Height();
    if (w <= 0 || h <= 0)
        return thumb;
    // The objects get the room inside the frame's margin, at 1:1 when they fit and
    // scaled down evenly when they do not; the margin goes round them, never into
    // them, so a single small icon or a long thin row of them still shows.
    const int m = kThumbnailMargin;
    const int roomW = thumb.width() - 2 * m;
    const int roomH = thumb.height() - 2 * m;
    if (w > roomW || h > roomH) {
        // One factor for both axes keeps the shape: with a room of 246 × 142, objects 492 × 142
        // give k = min(0.5, 1) = 0.5, hence 246 × 71.
        const double k = std::min(double(roomW) / w, double(roomH) / h);
        w = std::max(int(w * k), 1);
        h = std::max(int(h * k), 1);
    }
    // Centred in the preview, with the shadow frame drawn m pixels outside it.
    const QRect inner((thumb.width() - w) / 2, (thumb.height() - h) / 2, w, h);
    QPainter p(&thumb);
    DrawShadowFrame(p, inner.adjusted(-m, -m, m, m));
    if (inner.isValid()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The source area R of the item is scaled into inner.
        p.drawImage(inner, Item, R.ToQRect());
    }
    return thumb;
}

} // namespace TMapRenderer

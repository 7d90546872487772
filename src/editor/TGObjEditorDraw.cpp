// Drawing of the map editor: one bitmap at zoom 1 that the window only copies,
// deferred and clipped redraws, the cached picture during drags, sizing and export.
#include "editor/TGObjEditor.h"

#include "core/EKorvaneError.h"
#include "editor/MapBmp.h"
#include "editor/TGObjectEditorList.h"
#include "editor/TMapRenderer.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TColor.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGPictureUser.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Moves each edge of the rectangle outward by d before converting it to a QRect. The drawing code
// uses it to pad areas by one or two pixels.
QRect Inflated(const TRect &r, int d)
{
    return r.Inflate(d, d).ToQRect();
}

// The unpainted rest of a map is painted in bands of this height, for about this long
// per turn of the event loop.
constexpr int kFillBand = 128;
// PaintUnpaintedSlice uses both constants together. For example, a 1600x1200 unpainted bitmap is
// worked through as strips 128 high, and as many strips are painted per timer turn as fit into 12
// ms.
constexpr int kFillSliceMs = 12;

} // namespace

// Calls can nest. While the counter is above zero, InvalidateMap does nothing, so a batch of
// changes requests no redraw until the outermost EndUpdate.
void TGObjEditor::BeginUpdate()
{
    ++FUpdateCnt;
}

void TGObjEditor::EndUpdate()
{
    // An EndUpdate with no matching BeginUpdate is ignored, so the counter never goes below zero.
    // Only the step from one to zero requests a redraw.
    if (FUpdateCnt > 0 && --FUpdateCnt == 0)
        InvalidateMap();
}

// Coalesces requests: the timer is started only if it is not already running, so many
// invalidations in one turn of the event loop end in a single firing of UpdeteTimer.
void TGObjEditor::InvalidateMap()
{
    if (FUpdateCnt > 0)
        return;
    if (!UpdeteTimer->isActive())
        UpdeteTimer->start();
}

// Empty rectangles are not queued but still request a redraw. The queue is used by PaintPartial
// and PaintEditing, and cleared by PaintFull and PaintRectSelect.
void TGObjEditor::InvalidateRect(const TRect &Rect)
{
    if (!Rect.IsEmpty())
        InvalidRects.push_back(Rect);
    InvalidateMap();
}

// Setting IsInitalDrawning makes the next RepaintObjects, when no special action is active, take
// PaintFull instead of PaintPartial.
void TGObjEditor::DoFullRepain()
{
    PictureChanged();
    IsInitalDrawning = true;
    InvalidateMap();
}

// EnsureBitmaps builds the background picture again because FItemBg is null after this, unless the
// background is a plain colour.
void TGObjEditor::DropCachedBackground()
{
    FItemBg = QImage();
    DoFullRepain();
}

void TGObjEditor::ForgetOrder()
{
    // FBoundsIndex is built again lazily: RefreshBoundsCache rebuilds it the next time PaintRegion
    // or PaintPartial needs it.
    FBoundsIndex.Invalidate();
}

void TGObjEditor::RefreshBoundsCache()
{
    if (!FBoundsIndex.Valid())
        FBoundsIndex.Rebuild(*FGObjects);
}

// Below zoom 1 the bitmap covers the client area divided by the zoom. For example, 800x600 at zoom
// 0.5 gives 1600x1200. At zoom 1 or above it has the client size. Either way each side is at least
// 1.
void TGObjEditor::EnsureBitmaps()
{
    const QSize client = size().expandedTo(QSize(1, 1));
    const QSize want = FZoom >= 1.0 ? client
                                    : QSize(std::max(1, qRound(client.width() / FZoom)),
                                            std::max(1, qRound(client.height() / FZoom)));
    // Everything tied to the old size is dropped. FUnpainted is emptied because its rectangles
    // belong to the old bitmap, and a full repaint is forced.
    if (FItem.size() != want) {
        FItem = QImage(want, QImage::Format_ARGB32_Premultiplied);
        FUnpainted = QRegion();
        FItemBg = QImage();
        FUpdateBg = QImage();
        IsInitalDrawning = true;
    }
    // A plain colour needs no picture of the whole map, which is tens of megabytes to
    // fill before the first paint: the regions painted are filled with it instead.
    if (FBackgroundIdx < 0)
        FItemBg = QImage();
    else if (FItemBg.size() != want)
        FItemBg = TMapRenderer::RenderBackground(want, FProps.FColor, FProps.FBgAlpha, FBackgroundIdx, UserPictures());
}

void TGObjEditor::ReleaseBitmaps()
{
    FUnpainted = QRegion();
    FFillTimer->stop();
    FItem = QImage();
    FItemBg = QImage();
    FUpdateBg = QImage();
    IsInitalDrawning = true;
}

// Paints Region of Target from scratch. First the background picture or the map colour is copied
// in with Source mode, so old pixels are replaced rather than blended. Then every object touching
// the region is drawn over it with SourceOver, clipped to the region.
void TGObjEditor::PaintRegion(QImage &Target, const QRegion &Region, bool SkipSelected, bool SkipEditing)
{
    QPainter p(&Target);
    p.setClipRegion(Region);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &r : Region)
        if (FItemBg.isNull())
            p.fillRect(r, AlphaColor(FProps.FColor));
        else
            p.drawImage(r, FItemBg, r);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    RefreshBoundsCache();
    const QRect box = Region.boundingRect();
    const TRect tbox = TRect::FromQRect(box);
    // The index is queried with the bounding box of the region, grown by one pixel. Each candidate
    // is then checked against the region itself, because the box of a region made of separate
    // parts also covers the gaps between them.
    FBoundsIndex.Query(tbox.Inflate(1, 1), FQueryBuf);
    // In the order a whole paint takes them: selected objects last where they go on top.
    const bool selectedOnTop = !ReadOnly() || FProps.FPushSelectedOnTop;
    // With selectedOnTop there are two passes: pass 0 draws only unselected objects and pass 1
    // only selected ones. Otherwise one pass draws all objects in list order.
    for (int pass = 0; pass < (selectedOnTop ? 2 : 1); ++pass)
        for (int i : FQueryBuf) {
            if (!Region.intersects(Inflated(FBoundsIndex.Bounds(i), 1)))
                continue;
            TAbstractGObject *obj = FGObjects->Items(i);
            const TGObjectStates st = obj->States();
            // An object is skipped if it belongs to the other pass, or if its selected or editing
            // state is one the caller asked to leave out. A backdrop for a drag or an edit is
            // built that way.
            if ((selectedOnTop && st.Contains(goSelected) != (pass == 1)) || (SkipSelected && st.Contains(goSelected)) ||
                (SkipEditing && st.Contains(goEditing)))
                continue;
            obj->Paint(p);
            // Only objects actually painted lose their goNeedRepaint mark.
            if (st.Contains(goNeedRepaint))
                obj->SetStates(obj->States() - goNeedRepaint);
        }
    // The grid is drawn last, above the objects, and only in editable mode with a positive grid
    // size.
    if (!ReadOnly() && FProps.FShowGrid && FProps.FGridSize > 0)
        TMapRenderer::DrawGrid(p, tbox, FProps.FGridSize);
}

// Marks the whole bitmap as unpainted, paints only the part shown now, and leaves the rest to
// FFillTimer slices or to paintEvent when it scrolls into view.
void TGObjEditor::PaintFull()
{
    EnsureBitmaps();
    // What is on screen now; the rest in later turns, or when it comes into view.
    FUnpainted = QRegion(FItem.rect());
    PaintUnpainted(ShownArea());
    // The mark is cleared on every object, including those outside the shown area. Their pixels
    // are still covered by FUnpainted and get painted later.
    for (int i = 0; i < FGObjects->Count(); ++i) {
        TAbstractGObject *obj = FGObjects->Items(i);
        if (obj->States().Contains(goNeedRepaint))
            obj->SetStates(obj->States() - goNeedRepaint);
    }
    // Queued rectangles are dropped because the full paint already covers them.
    InvalidRects.clear();
    IsInitalDrawning = false;
    FNeedFullRepaint = false;
    if (!FUnpainted.isEmpty())
        FFillTimer->start();
    update();
}

void TGObjEditor::PaintUnpainted(const QRect &Area)
{
    // Only the part of Area that is still unpainted is drawn. The part is taken out of FUnpainted
    // before painting, so later calls never paint it twice.
    const QRegion todo = FUnpainted.intersected(Area);
    if (todo.isEmpty())
        return;
    FUnpainted -= todo;
    PaintRegion(FItem, todo, false, false);
}

void TGObjEditor::PaintUnpaintedSlice()
{
    // A map put away waits: what comes into view is painted then.
    if (!isVisible())
        return;
    // The timer is not restarted while hidden. paintEvent starts it again when the map is painted.
    QElapsedTimer clock;
    clock.start();
    while (!FUnpainted.isEmpty() && clock.elapsed() < kFillSliceMs) {
        // Takes the first rectangle of the region and paints at most its top 128 rows. For
        // example, a 1600x1200 rectangle at the origin gives a band at y 0 to 127, and the
        // remaining region then starts at y 128.
        const QRect next = *FUnpainted.begin();
        PaintUnpainted(QRect(next.left(), next.top(), next.width(), std::min(next.height(), kFillBand)));
    }
    if (!FUnpainted.isEmpty())
        FFillTimer->start();
}

// Stops the background fill and paints everything still unpainted at once. This is needed before
// FItem is copied, exported or used under a backdrop.
void TGObjEditor::CompleteItem()
{
    FFillTimer->stop();
    PaintUnpainted(FItem.rect());
}

// Returns map coordinates. When there is no scroll area, or the widget is hidden, the whole bitmap
// counts as shown. At other zooms the area is divided by the zoom with margins for rounding. For
// example, zoom 2 and shown (100,50, 400x300) give (49,24, 203x153).
QRect TGObjEditor::ShownArea() const
{
    const QScrollArea *box = ScrollBox();
    if (!box || !isVisible())
        return FItem.rect();
    const QRect shown = visibleRegion().boundingRect();
    if (FZoom == 1.0)
        return shown;
    return QRect(int(std::floor(shown.left() / FZoom)) - 1, int(std::floor(shown.top() / FZoom)) - 1,
                 int(std::ceil(shown.width() / FZoom)) + 3, int(std::ceil(shown.height() / FZoom)) + 3);
}

// Merges the queued rectangles, each grown by one pixel, clips them to the bitmap, and leaves out
// parts still unpainted, since those are painted fully when they come into view. Only the bounding
// box is sent to the widget.
void TGObjEditor::PaintPartial()
{
    RefreshBoundsCache();
    QRegion region;
    for (const TRect &r : InvalidRects)
        region += Inflated(r, 1);
    InvalidRects.clear();
    region &= FItem.rect();
    region -= FUnpainted;
    if (region.isEmpty())
        return;
    PaintRegion(FItem, region, false, false);
    UpdateWidget(TRect::FromQRect(region.boundingRect()));
}

void TGObjEditor::MakeUpdateBg(bool SkipSelected, bool SkipEditing)
{
    // The bitmap is completed first, so FUnpainted is empty while the backdrop is in use.
    CompleteItem();
    FUpdateBg = QImage(FItem.size(), FItem.format());
    // The backdrop is the whole map repainted without the objects left out, so moving or edited
    // objects can be redrawn over clean pixels.
    PaintRegion(FUpdateBg, QRegion(FUpdateBg.rect()), SkipSelected, SkipEditing);
}

void TGObjEditor::RestoreFromBg(const QRect &R)
{
    // Copies backdrop pixels back into FItem, clipped to the bitmap. It does nothing while there
    // is no backdrop.
    const QRect r = R.intersected(FItem.rect());
    if (r.isEmpty() || FUpdateBg.isNull())
        return;
    QPainter p(&FItem);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(r, FUpdateBg, r);
}

void TGObjEditor::PaintDrag()
{
    // The backdrop is built on the first drag frame after FUpdateBg was reset, leaving out the
    // selected objects that are being dragged.
    if (FUpdateBg.isNull())
        MakeUpdateBg(true, false);
    const QPoint offset = SnappedDragOffset(FLastDrawedPos - FMouseDownPos);
    const TRect now = FDragStartRect.Offset(offset);
    // The previous frame's area, grown by 2, is restored before the dragged objects are painted at
    // their snapped offset. The widget is then told about the union of the old and new areas.
    RestoreFromBg(Inflated(FLastDrawedRect, 2));
    {
        QPainter p(&FItem);
        for (TAbstractGObject *obj : FDragObjects)
            obj->PaintTo(p, obj->Position() + offset);
    }
    const TRect old = FLastDrawedRect;
    FLastDrawedRect = now;
    UpdateWidget(TRect(std::min(old.Left, now.Left), std::min(old.Top, now.Top), std::max(old.Right, now.Right),
                       std::max(old.Bottom, now.Bottom)));
}

void TGObjEditor::PaintEditing()
{
    if (FUpdateBg.isNull())
        MakeUpdateBg(false, true);
    // now stays empty when no object is editing, and UpdateWidget ignores empty rectangles.
    TRect now(0, 0, 0, 0);
    bool any = false;
    for (int i = 0; i < FGObjects->Count(); ++i) {
        TAbstractGObject *obj = FGObjects->Items(i);
        if (!obj->States().Contains(goEditing))
            continue;
        const TRect b = obj->GetBoundsRect();
        now = any ? TRect(std::min(now.Left, b.Left), std::min(now.Top, b.Top), std::max(now.Right, b.Right),
                          std::max(now.Bottom, b.Bottom))
                  : b;
        any = true;
    }
    // The old frame, the new bounds and any queued rectangles are all restored from the backdrop
    // before the editing objects are drawn over them again.
    RestoreFromBg(Inflated(FLastDrawedRect, 2));
    RestoreFromBg(Inflated(now, 2));
    for (const TRect &r : InvalidRects)
        RestoreFromBg(Inflated(r, 2));
    InvalidRects.clear();
    {
        QPainter p(&FItem);
        for (int i = 0; i < FGObjects->Count(); ++i)
            if (FGObjects->Items(i)->States().Contains(goEditing))
                FGObjects->Items(i)->Paint(p);
    }
    UpdateWidget(FLastDrawedRect);
    UpdateWidget(now);
    FLastDrawedRect = now;
}

void TGObjEditor::PaintRectSelect()
{
    // The backdrop here is the current picture including the selection. It is kept up to date
    // below as objects enter or leave the band.
    if (FUpdateBg.isNull()) {
        CompleteItem();
        FUpdateBg = FItem.copy();
    }
    // The rubber band is normalised from the press point and the last drag point, so dragging up
    // or left works too.
    const TRect band(std::min(FMouseDownPos.x(), FLastDrawedPos.x()), std::min(FMouseDownPos.y(), FLastDrawedPos.y()),
                     std::max(FMouseDownPos.x(), FLastDrawedPos.x()), std::max(FMouseDownPos.y(), FLastDrawedPos.y()));
    QRegion changed;
    for (int i = 0; i < FGObjects->Count(); ++i) {
        TAbstractGObject *obj = FGObjects->Items(i);
        // In read-only mode only objects that have a data object can be selected by the band.
        const bool in = obj->ObjectInRect(band) && (!ReadOnly() || obj->DataObject());
        const bool sel = obj->States().Contains(goSelected);
        if (in == sel)
            continue;
        // Only objects whose selection changes are touched. Their bounds, grown by 1, are
        // collected so that only those parts are repainted.
        obj->SetStates(in ? obj->States() + goSelected + goNeedRepaint : obj->States() - goSelected + goNeedRepaint);
        changed += Inflated(obj->GetBoundsRect(), 1);
    }
    InvalidRects.clear();
    changed &= FUpdateBg.rect();
    // The changed objects are repainted into the backdrop, so their new selection look stays when
    // later frames restore from it.
    if (!changed.isEmpty())
        PaintRegion(FUpdateBg, changed, false, false);
    QRegion restore = changed;
    restore += Inflated(FLastDrawedRect, 2);
    for (const QRect &r : restore)
        RestoreFromBg(r);
    {
        QPainter p(&FItem);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor hl = AlphaColor(clHighlight);
        QColor fill = hl;
        fill.setAlpha(128);
        // The half-pixel adjustment puts the 1-pixel antialiased pen on pixel centres. A band with
        // no width or height is not drawn.
        const QRectF r = QRectF(band.ToQRect()).adjusted(1.5, 1.5, -0.5, -0.5);
        p.setPen(QPen(hl, 1));
        p.setBrush(fill);
        if (r.width() > 0 && r.height() > 0)
            p.drawRect(r);
    }
    UpdateWidget(FLastDrawedRect);
    UpdateWidget(band);
    UpdateWidget(TRect::FromQRect(changed.boundingRect()));
    FLastDrawedRect = band;
}

void TGObjEditor::PaintLineAdd()
{
    // On the first frame of adding a line, the backdrop is a complete full paint, including points
    // added so far.
    if (FUpdateBg.isNull()) {
        PaintFull();
        CompleteItem();
        FUpdateBg = FItem.copy();
        FLastDrawedRect = TRect();
    }
    RestoreFromBg(Inflated(FLastDrawedRect, 2));
    TRect now;
    if (FLineHasPoint) {
        QPainter p(&FItem);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawLine(FLastLinePoint, FCursorPos);
        // The end pixels are included by adding 1 to the right and bottom, so the dashed line's
        // last column and row get restored and updated.
        now = TRect(std::min(FLastLinePoint.x(), FCursorPos.x()), std::min(FLastLinePoint.y(), FCursorPos.y()),
                    std::max(FLastLinePoint.x(), FCursorPos.x()) + 1, std::max(FLastLinePoint.y(), FCursorPos.y()) + 1);
    }
    UpdateWidget(FLastDrawedRect);
    UpdateWidget(now);
    FLastDrawedRect = now;
}

void TGObjEditor::RepaintObjects()
{
    // After hideEvent has released the bitmaps, nothing is drawn until the widget is shown again.
    if (!isVisible() && FItem.isNull())
        return;
    EnsureBitmaps();
    FRepainting = true;
    switch (FActiveAction) {
    case geaMoveObjects:
        PaintDrag();
        break;
    case geaEditObjects:
        PaintEditing();
        break;
    case geaRectSelect:
        PaintRectSelect();
        break;
    case geaLineAdd:
        // A pending full repaint during line adding drops the backdrop, so PaintLineAdd rebuilds
        // it from a fresh full paint.
        if (IsInitalDrawning || FNeedFullRepaint)
            FUpdateBg = QImage();
        PaintLineAdd();
        break;
    default:
        if (IsInitalDrawning || FNeedFullRepaint)
            PaintFull();
        else
            PaintPartial();
        break;
    }
    FRepainting = false;
}

// Converts a map rectangle to widget pixels and schedules it. For example, at zoom 1.5 the
// rectangle (10,10, 20x20) becomes (13,13, 35x35).
void TGObjEditor::UpdateWidget(const TRect &MapRect)
{
    if (MapRect.IsEmpty())
        return;
    if (FZoom == 1.0) {
        update(Inflated(MapRect, 2));
        return;
    }
    const QRect r(int(std::floor(MapRect.Left * FZoom)) - 2, int(std::floor(MapRect.Top * FZoom)) - 2,
                  int(std::ceil(MapRect.Width() * FZoom)) + 5, int(std::ceil(MapRect.Height() * FZoom)) + 5);
    update(r);
}

void TGObjEditor::paintEvent(QPaintEvent *event)
{
    // The first paint after a size change or full invalidation builds the bitmap and draws it
    // before copying.
    if (FItem.isNull() || IsInitalDrawning) {
        EnsureBitmaps();
        RepaintObjects();
    }
    QPainter p(this);
    const QRect target = event->rect();
    // Restarts the background fill, which stops itself while the widget is hidden.
    if (!FUnpainted.isEmpty() && !FFillTimer->isActive())
        FFillTimer->start();
    // The damaged area, converted to map coordinates with rounding margins, is painted first if
    // any of it is still unpainted. The copy below then never shows stale pixels.
    if (!FUnpainted.isEmpty())
        PaintUnpainted(FZoom == 1.0 ? target
                                    : QRect(int(std::floor(target.x() / FZoom)) - 1, int(std::floor(target.y() / FZoom)) - 1,
                                            int(std::ceil(target.width() / FZoom)) + 3,
                                            int(std::ceil(target.height() / FZoom)) + 3));
    if (FZoom == 1.0) {
        p.drawImage(target.topLeft(), FItem, target);
        // At zoom 1, pixels of the widget beyond the bitmap are filled with the map colour.
        const QRegion outside = QRegion(target) - QRegion(FItem.rect());
        for (const QRect &r : outside)
            p.fillRect(r, AlphaColor(FProps.FColor));
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF source(target.x() / FZoom, target.y() / FZoom, target.width() / FZoom, target.height() / FZoom);
        p.drawImage(QRectF(target), FItem, source);
    }
    // The hot point crosshair is drawn in Difference mode, so it stays visible on any colour. It
    // is drawn only in editable mode.
    if (!ReadOnly()) {
        const QPoint c(qRound(FHotPoint.x() * FZoom), qRound(FHotPoint.y() * FZoom));
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(c.x() - 5, c.y(), c.x() + 6, c.y());
        p.drawLine(c.x(), c.y() - 5, c.x(), c.y() + 6);
    }
}

QScrollArea *TGObjEditor::ScrollBox() const
{
    // Expects the widget to sit in a QScrollArea's viewport. Otherwise it returns null.
    QWidget *viewport = parentWidget();
    return viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
}

void TGObjEditor::ResizeMap()
{
    // Nothing is done while the widget is hidden, unless ForceResizeFlag is set, and nothing
    // during FInternalChanges.
    if ((!isVisible() && !ForceResizeFlag) || FInternalChanges)
        return;
    if (FProps.FAutoSize) {
        // With auto size, the widget is at least as large as the parent's contents, or 50x50
        // without a parent. It is grown to the objects' right and bottom edges times the zoom,
        // e.g. objects reaching (500,300) at zoom 2 need 1000x600.
        QSize want = parentWidget() ? parentWidget()->contentsRect().size() : QSize(50, 50);
        const TRect objs = ObjectsRect();
        if (objs.Right >= objs.Left)
            want = want.expandedTo(QSize(qRound(objs.Right * FZoom), qRound(objs.Bottom * FZoom)));
        if (want != size())
            resize(want);
    }
    if (!FItem.isNull())
        EnsureBitmaps();
}

void TGObjEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Without a bitmap nothing is done; the bitmap is made on the first paint or show.
    if (!FItem.isNull()) {
        EnsureBitmaps();
        InvalidateMap();
    }
}

bool TGObjEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed on the parent in showEvent, so a parent resize resizes the map.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        ResizeMap();
    return QWidget::eventFilter(watched, event);
}

void TGObjEditor::SetZoom(double Value)
{
    // Zero, negative and unchanged zoom values are ignored.
    if (Value <= 0 || Value == FZoom)
        return;
    FZoom = Value;
    ResizeMap();
    if (!FItem.isNull())
        EnsureBitmaps();
    // The bitmap is drawn at zoom 1: the map's picture itself stays.
    IsInitalDrawning = true;
    InvalidateMap();
    update();
}

void TGObjEditor::InvalidatePictureIDX()
{
    // After the picture list changed, the background index is looked up again from the GUID, and
    // the background and the whole map are drawn again.
    TGPictureUser::InvalidateAll();
    if (!FProps.FBackgroundGUID.isEmpty())
        FBackgroundIdx = UserPictures().GUIDToIdx(FProps.FBackgroundGUID);
    FItemBg = QImage();
    DoFullRepain();
}

void TGObjEditor::LookUpBackground()
{
    // No GUID gives -1, which EnsureBitmaps treats as a plain colour. Nothing happens unless the
    // index changes.
    const int index = FProps.FBackgroundGUID.isEmpty() ? -1 : UserPictures().GUIDToIdx(FProps.FBackgroundGUID);
    if (index == FBackgroundIdx)
        return;
    // The preview read with the map stays: it was drawn with the right picture.
    FBackgroundIdx = index;
    FItemBg = QImage();
}

QImage TGObjEditor::RenderDetached()
{
    // Renders the whole map into a new picture without the widget's bitmap, from a copy of the
    // properties.
    TMapProperties props = FProps;
    return TMapRenderer::RenderItem(*FGObjects, props, FBackgroundIdx, UserPictures());
}

QImage TGObjEditor::GetObjectsNormBitmap()
{
    // Forces ObjectsRect to be worked out again.
    FObjectsRectValid = false;
    // With no bitmap, for example while hidden, the picture is rendered detached.
    if (FItem.isNull())
        return TMapRenderer::ObjectsNormPicture(RenderDetached(), ObjectsRect());
    // With a bitmap, the resize is forced and the picture is completed fully, so the result holds
    // every object.
    ForceResizeFlag = true;
    ResizeMap();
    ForceResizeFlag = false;
    FRepainting = true;
    PaintFull();
    CompleteItem();
    FRepainting = false;
    // The backdrop is dropped so an interactive action rebuilds it from the new picture.
    FUpdateBg = QImage();
    return TMapRenderer::ObjectsNormPicture(FItem, ObjectsRect());
}

void TGObjEditor::CopyBmpToClipBrd()
{
    const QImage img = GetObjectsNormBitmap();
    if (!img.isNull())
        QGuiApplication::clipboard()->setImage(img);
}

void TGObjEditor::SaveBmp(const QString &FileName)
{
    static const std::pair<const char *, const char *> encoders[] = {
        {"bmp", "image/bmp"}, {"jpg", "image/jpeg"}, {"gif", "image/gif"}, {"tiff", "image/tiff"}, {"png", "image/png"}};
    // The MIME type comes from the lower-cased extension: "map.JPG" gives image/jpeg, and an
    // unknown or missing extension keeps image/bmp.
    QByteArray mime = "image/bmp";
    const QString ext = QFileInfo(FileName).suffix().toLower();
    for (const auto &e : encoders)
        if (ext == QLatin1String(e.first))
            mime = e.second;
    QByteArray format;
    // If GetEncoderClsid returns a negative value, the writer falls back to the BMP format.
    if (TGPictureList::GetEncoderClsid(mime, &format) < 0)
        format = "BMP";
    const QImage picture = GetObjectsNormBitmap();
    // An empty map has no picture to write.
    if (picture.isNull())
        return;
    QImageWriter writer(FileName, format);
    // A failed write throws EKorvaneError with the file name and the writer's message.
    if (!writer.write(picture))
        throw EKorvaneError(FileName + QStringLiteral(": ") + writer.errorString());
}

bool TGObjEditor::ThumbnailCurrent() const
{
    // The thumbnail is current only when it was made at the current picture revision and has the
    // expected size.
    return FThumbnailRevision == FPictureRevision &&
           FThumbnailBuf.size() == QSize(MapBmp::ThumbnailWidth, MapBmp::ThumbnailHeight);
}

void TGObjEditor::CreateThumbnail()
{
    if (ThumbnailCurrent())
        return;
    FObjectsRectValid = false;
    QImage item;
    if (FItem.isNull()) {
        item = RenderDetached();
        // PaintFull clears goNeedRepaint on the bitmap path. This clears it for the detached one.
        ForgetRepaintMarks();
    } else {
        FRepainting = true;
        PaintFull();
        CompleteItem();
        FRepainting = false;
        item = FItem;
    }
    // Whatever the objects worked out while they were drawn (texts laid out, templates
    // expanded) is in the picture: it shows the map as it is now.
    SetThumbnail(TMapRenderer::RenderThumbnail(item, ObjectsRect()), FPictureRevision);
}

void TGObjEditor::SetThumbnail(const QImage &Thumbnail, quint64 Revision)
{
    // Records the revision the thumbnail shows, which ThumbnailCurrent compares against.
    FThumbnailBuf = Thumbnail;
    FThumbnailRevision = Revision;
    FThumbnailDrawn = true;
}

void TGObjEditor::ForgetRepaintMarks()
{
    // Taking the mark off changes nothing drawn; an object that is marked again
    // then reports it, so the map's revision hears every later change.
    for (int i = 0; i < FGObjects->Count(); ++i) {
        TAbstractGObject *obj = FGObjects->Items(i);
        if (obj->States().Contains(goNeedRepaint))
            obj->SetStates(obj->States() - goNeedRepaint);
    }
}

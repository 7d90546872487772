#include "gobjects/ShadowFrame.h"

#include <QImage>
#include <QPainter>
#include <QRect>

// Outside any namespace: the resource's init function is a global one.
static void InitShadowFrameResource()
{
    Q_INIT_RESOURCE(shadowframe);
}

namespace {

constexpr int Corner = 10;
constexpr int Middle = 5;
constexpr int MinSide = 23;

} // namespace

const QImage &ShadowFrameImage()
{
    static const QImage image = [] {
        InitShadowFrameResource();
        return QImage(QStringLiteral(":/gobjects/SHADOWFRAME"))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }();
    return image;
}

void DrawShadowFrame(QPainter &canvas, const QRect &rect)
{
    if (rect.width() < MinSide || rect.height() < MinSide)
        return;
    const QImage &img = ShadowFrameImage();
    const int far = Corner + Middle; // where the far corners start in the picture
    const int l = rect.x(), t = rect.y();
    // From the inclusive far edges: a rectangle of a damaged file may end at INT_MAX,
    // where left + width is already past the int range.
    const int r = rect.right() - (Corner - 1), b = rect.bottom() - (Corner - 1);
    const int w = rect.width() - 2 * Corner, h = rect.height() - 2 * Corner;

    // QRect(x, y, w, h) reckons x + w, which is past the int range at its far end.
    const auto box = [](int x, int y, int width, int height) {
        return QRect(QPoint(x, y), QPoint(x + (width - 1), y + (height - 1)));
    };

    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    canvas.drawImage(box(l, t, Corner, Corner), img, QRect(0, 0, Corner, Corner));
    canvas.drawImage(box(r, t, Corner, Corner), img, QRect(far, 0, Corner, Corner));
    canvas.drawImage(box(l, b, Corner, Corner), img, QRect(0, far, Corner, Corner));
    canvas.drawImage(box(r, b, Corner, Corner), img, QRect(far, far, Corner, Corner));
    canvas.drawImage(box(l + Corner, t, w, Corner), img, QRect(Corner, 0, Middle, Corner));
    canvas.drawImage(box(l + Corner, b, w, Corner), img, QRect(Corner, far, Middle, Corner));
    canvas.drawImage(box(l, t + Corner, Corner, h), img, QRect(0, Corner, Corner, Middle));
    canvas.drawImage(box(r, t + Corner, Corner, h), img, QRect(far, Corner, Corner, Middle));
    canvas.restore();
}

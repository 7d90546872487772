#include "editor/MapBmp.h"
#include "editor/TMapRenderer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

constexpr QRgb kInk = 0xFF0080FF;

// The smallest rectangle holding every pixel of the thumbnail that is mostly ink.
QRect InkArea(const QImage &thumb)
{
    QRect area;
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x) {
            const QRgb c = thumb.pixel(x, y);
            if (qRed(c) < 100 && qBlue(c) > 200)
                area |= QRect(x, y, 1, 1);
        }
    return area;
}

int NonWhite(const QImage &thumb, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (thumb.pixel(x, y) != 0xFFFFFFFF)
                ++count;
    return count;
}

} // namespace

// A map that fits is shown at its own size inside the shadow frame, however small;
// a larger one is scaled down evenly to fit, never up, and never to nothing.
TEST(MapThumbnail, SmallMapsKeepTheirSizeAndLargeOnesShrinkToFit)
{
    const struct Case
    {
        const char *name;
        QSize objects;
        QSize ink; // expected, give or take a pixel of smoothing for scaled ones
    } cases[] = {
        {"a tiny object", {8, 6}, {8, 6}},
        {"one icon", {32, 24}, {32, 24}},
        {"fits with its margin", {246, 142}, {246, 142}},
        {"fits without its margin", {260, 150}, {246, 141}},
        {"a wide map", {1064, 324}, {246, 74}},
        {"a tall map", {266, 648}, {58, 142}},
        {"a long thin row", {1000, 20}, {246, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage item(1200, 700, QImage::Format_ARGB32);
        item.fill(Qt::white);
        const TRect objects(50, 40, 50 + c.objects.width(), 40 + c.objects.height());
        QPainter(&item).fillRect(objects.ToQRect(), QColor::fromRgba(kInk));

        const QImage thumb = TMapRenderer::RenderThumbnail(item, objects);
        ASSERT_EQ(thumb.size(), QSize(MapBmp::ThumbnailWidth, MapBmp::ThumbnailHeight));
        const QRect ink = InkArea(thumb);
        ASSERT_FALSE(ink.isEmpty()) << "the objects vanished";
        EXPECT_NEAR(ink.width(), c.ink.width(), 1);
        EXPECT_NEAR(ink.height(), c.ink.height(), 1);
        EXPECT_NEAR(ink.center().x(), thumb.width() / 2, 1);
        EXPECT_NEAR(ink.center().y(), thumb.height() / 2, 1);
        // The shadow frame lies round the objects, in the margin beside them.
        const QRect besideRight(ink.right() + 2, ink.top(), 8, ink.height());
        if (besideRight.right() < thumb.width())
            EXPECT_GT(NonWhite(thumb, besideRight), 0) << "no frame beside the objects";
    }
}

TEST(MapThumbnail, EmptyMapIsPlainWhite)
{
    QImage item(100, 100, QImage::Format_ARGB32);
    item.fill(Qt::white);
    const QImage thumb = TMapRenderer::RenderThumbnail(item, TRect(0, 0, -1, -1));
    EXPECT_EQ(NonWhite(thumb, thumb.rect()), 0);
}

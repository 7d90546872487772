/*
 * Tests DrawShadowFrame, which draws the 25 × 25 ShadowFrameImage around a rectangle as nine
 * slices, with corners copied unscaled and edges and middle stretched. The checks fix the
 * resource's alpha profile, the smallest rectangle that gets a frame, and where the border line
 * lands. They also compare a reference picture and check frames that end at INT_MAX.
 */
#include "ImageCompare.h"

#include "gobjects/ShadowFrame.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Draws only the frame on a transparent canvas, so every covered pixel shows up in alpha.
QImage Framed(const QSize &canvas, const QRect &frame)
{
    QImage img(canvas, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    DrawShadowFrame(p, frame);
    return img;
}

} // namespace

TEST(DrawingShadowFrame, ResourceHasTheShadowProfile)
{
    const QImage &img = ShadowFrameImage();
    ASSERT_EQ(img.size(), QSize(25, 25));
    // Alpha is read from each edge inward along the middle row or column, and the last entry sits
    // one pixel before the border line at index 9.
    const int top[] = {0, 0, 4, 15, 27, 47, 70, 92, 106};
    const int left[] = {0, 0, 6, 15, 29, 48, 70, 89, 104};
    const int right[] = {3, 15, 28, 48, 71, 90, 105, 116, 119};
    const int bottom[] = {5, 14, 28, 49, 70, 90, 105, 114, 120};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(qAlpha(img.pixel(12, i)), top[i]) << i;
        EXPECT_EQ(qAlpha(img.pixel(i, 12)), left[i]) << i;
        EXPECT_EQ(qAlpha(img.pixel(24 - i, 12)), right[i]) << i;
        EXPECT_EQ(qAlpha(img.pixel(12, 24 - i)), bottom[i]) << i;
    }
    int highest = 0;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) {
            highest = std::max(highest, qAlpha(img.pixel(x, y)));
            // All colour channels are zero, so the shadow is black and carries only alpha.
            EXPECT_EQ(qRed(img.pixel(x, y)) | qGreen(img.pixel(x, y)) | qBlue(img.pixel(x, y)), 0);
        }
    EXPECT_EQ(highest, 135);
    for (int i = 9; i <= 15; ++i) { // the closed 1-px border line
        EXPECT_EQ(qAlpha(img.pixel(i, 9)), 135);
        EXPECT_EQ(qAlpha(img.pixel(i, 15)), 135);
        EXPECT_EQ(qAlpha(img.pixel(9, i)), 135);
        EXPECT_EQ(qAlpha(img.pixel(15, i)), 135);
    }
}

TEST(DrawingShadowFrame, SmallRectanglesGetNoFrame)
{
    const QImage empty = Framed(QSize(60, 60), QRect());
    // A side of 22 draws nothing, the same picture as an empty QRect, while 23 by 23 does draw a
    // frame.
    EXPECT_EQ(Framed(QSize(60, 60), QRect(5, 5, 22, 40)), empty);
    EXPECT_EQ(Framed(QSize(60, 60), QRect(5, 5, 40, 22)), empty);
    EXPECT_NE(Framed(QSize(60, 60), QRect(5, 5, 23, 23)), empty);
}

TEST(DrawingShadowFrame, NineSliceKeepsCornersAndStretchesTheMiddles)
{
    const QImage img = Framed(QSize(80, 60), QRect(5, 6, 70, 50));
    const QImage &src = ShadowFrameImage();
    // Corners land unscaled at the four corners.
    for (int i = 0; i < 10; ++i) {
        // The frame spans x 5 to 74 and y 6 to 55, so its two opposite corners mirror the source's
        // diagonals.
        EXPECT_EQ(qAlpha(img.pixel(5 + i, 6 + i)), qAlpha(src.pixel(i, i)));
        EXPECT_EQ(qAlpha(img.pixel(74 - i, 55 - i)), qAlpha(src.pixel(24 - i, 24 - i)));
    }
    // The border line runs 9 px inside the target, the centre stays empty.
    EXPECT_EQ(qAlpha(img.pixel(40, 15)), 135);
    // The line sits at y = 15 = 6 + 9, x = 14 = 5 + 9, x = 65 = 74 − 9 and y = 46 = 55 − 9.
    EXPECT_EQ(qAlpha(img.pixel(14, 30)), 135);
    EXPECT_EQ(qAlpha(img.pixel(65, 30)), 135);
    EXPECT_EQ(qAlpha(img.pixel(40, 46)), 135);
    EXPECT_EQ(qAlpha(img.pixel(40, 30)), 0);
    EXPECT_EQ(qAlpha(img.pixel(4, 30)), 0); // nothing outside the target
    EXPECT_EQ(qAlpha(img.pixel(75, 30)), 0);
}

TEST(DrawingShadowFrame, Pictures)
{
    QImage img(110, 60, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    DrawShadowFrame(p, QRect(2, 2, 23, 23));
    DrawShadowFrame(p, QRect(30, 2, 75, 54));
    // A translucent white panel covers the middle of the larger frame.
    p.fillRect(QRect(40, 12, 55, 34), QColor(255, 255, 255, 200));
    p.end();
    EXPECT_TRUE(testsupport::MatchesExpectedImage(img, QStringLiteral("drawing"), QStringLiteral("shadow_frame")));
}

// A frame of a damaged file may end at the far end of the int range: it is drawn
// there as it is anywhere else.
TEST(DrawingShadowFrame, FramesEndingAtTheIntRangeEndLookTheSame)
{
    const QImage expected = Framed(QSize(40, 40), QRect(0, 0, 40, 40));
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // The translation maps INT_MAX − 39 to 0, so the 40-px frame lands where the expected one does
    // and must match it pixel for pixel.
    p.translate(-(INT_MAX - 39.0), -(INT_MAX - 39.0));
    DrawShadowFrame(p, QRect(QPoint(INT_MAX - 39, INT_MAX - 39), QPoint(INT_MAX, INT_MAX)));
    p.end();
    EXPECT_EQ(img, expected);
}

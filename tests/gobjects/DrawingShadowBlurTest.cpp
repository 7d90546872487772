// The fast shadow blur against the plain weighted average it stands for, pixel for
// pixel: every radius it blurs with, images narrower and lower than the kernel, grey
// (white text) and coloured coverage.
#include "gobjects/ShadowImage.h"

#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The blur written the slow, obvious way: every neighbour inside the image adds its
// weighted value and its weight, the sum divided by the weights present.
QImage ReferenceBlur(const QImage &whiteText, int shadowSize, TColor color, quint8 intensity)
{
    // Size 0 blurs with radius 1 and weights 1 2 1, while size 4 blurs with radius 5.
    const int radius = shadowSize + 1;
    const QImage src = whiteText.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width(), h = src.height();
    const QVector<int> weights = ShadowImage::BinomialWeights(radius);
    // One integer plane for each colour channel of the premultiplied source.
    std::vector<int> planes[3];
    for (auto &p : planes)
        p.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = src.pixel(x, y);
            planes[0][size_t(y * w + x)] = qRed(c);
            planes[1][size_t(y * w + x)] = qGreen(c);
            planes[2][size_t(y * w + x)] = qBlue(c);
        }
    // The horizontal pass runs first, then the vertical one, and each truncates by integer
    // division, so swapping the order could change a result by one.
    for (auto &plane : planes)
        for (const bool horizontal : {true, false}) {
            std::vector<int> out(plane.size());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int sum = 0, total = 0;
                    for (int k = -radius; k <= radius; ++k) {
                        const int nx = horizontal ? x + k : x, ny = horizontal ? y : y + k;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        sum += plane[size_t(ny * w + nx)] * weights[k + radius];
                        total += weights[k + radius];
                    }
                    // total is never zero, because the centre pixel is always inside the image; at
                    // x = 0 with radius 2, only weights 6, 4 and 1 count.
                    out[size_t(y * w + x)] = sum / total;
                }
            plane = out;
        }
    const TColor rgb = ColorToRGB(color);
    QImage out(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            // The weights add up to 256, so white coverage of 255 gives luminance 255.
            const int lum = (61 * planes[0][i] + 174 * planes[1][i] + 21 * planes[2][i]) / 256;
            // The colour's low byte goes to red, and alpha is luminance plus intensity capped at
            // 255; zero luminance stays fully transparent, with no intensity added.
            out.setPixel(x, y, qRgba(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF),
                                     lum > 0 ? std::min(lum + int(intensity), 255) : 0));
        }
    return out;
}

// Sparse random coverage with empty rows between, as text leaves them.
QImage RandomCoverage(QSize size, bool grey, quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    for (int y = 0; y < size.height(); ++y) {
        // Every fourth row stays empty.
        if (y % 4 == 3)
            continue;
        for (int x = 0; x < size.width(); ++x) {
            // About a third of the remaining pixels stay empty.
            if (rng.bounded(3) == 0)
                continue;
            const int a = rng.bounded(256);
            // Coloured channels never exceed alpha, which keeps each premultiplied pixel valid;
            // grey channels equal alpha.
            const int c = grey ? a : rng.bounded(a + 1);
            img.setPixel(x, y, qRgba(c, grey ? a : rng.bounded(a + 1), grey ? a : rng.bounded(a + 1), a));
        }
    }
    return img;
}

} // namespace

TEST(DrawingShadowBlur, SameAsThePlainWeightedAverage)
{
    // The 1- and 2-pixel sides are narrower than every kernel tried, so many taps fall outside the
    // image.
    const QSize sizes[] = {{1, 1}, {2, 7}, {5, 3}, {11, 11}, {12, 2}, {37, 19}, {160, 24}};
    // Each case gets its own seed, so coverage differs between cases but repeats from run to run.
    quint32 seed = 1;
    // Sizes 0 to 4 are the ones that blur; at size 5 BlurShadow returns its source unchanged.
    for (int shadowSize = 0; shadowSize <= 4; ++shadowSize)
        for (const QSize size : sizes)
            for (const bool grey : {true, false}) {
                const QImage src = RandomCoverage(size, grey, seed++);
                SCOPED_TRACE(testing::Message() << "shadow size " << shadowSize << ", " << size.width() << " x "
                                                << size.height() << (grey ? ", grey" : ", coloured"));
                EXPECT_EQ(ShadowImage::BlurShadow(src, shadowSize, 0x3366CC, 40),
                          ReferenceBlur(src, shadowSize, 0x3366CC, 40));
            }
}

#include "gobjects/ShadowImage.h"

#include "gobjects/TStringFormat.h"
#include "gobjects/TTextBlock.h"

#include <QPainter>
#include <QVector>

#include <algorithm>
#include <vector>

namespace ShadowImage {

namespace {

constexpr int MaxBlurRadius = 5;

// The horizontal pass over one row: every neighbour's weighted value added across the
// row at once (an order the compiler turns into vector code), then divided by the
// weights present. Neighbours outside the image count neither in the sum nor in the
// total weight; inside the total is the full 4^r, so the division is a shift there
// (the values are never negative, so both round down alike).
void BlurLine(const quint8 *src, quint8 *dst, int n, const int *weights, int r, int *sum)
{
    std::fill(sum, sum + n, 0);
    for (int k = -r; k <= r; ++k) {
        const int wt = weights[k + r];
        const int from = std::max(0, -k), to = std::min(n, n - k);
        for (int i = from; i < to; ++i)
            sum[i] += src[i + k] * wt;
    }
    const int full = 2 * r;
    for (int i = 0; i < n; ++i) {
        if (i >= r && i < n - r) {
            dst[i] = quint8(sum[i] >> full);
            continue;
        }
        int total = 0;
        for (int k = std::max(-r, -i); k <= r && i + k < n; ++k)
            total += weights[k + r];
        dst[i] = quint8(sum[i] / total);
    }
}

// The vertical pass over whole rows at once: the same sums as BlurLine down each
// column.
void BlurColumns(const quint8 *src, quint8 *dst, int w, int h, const int *weights, int r)
{
    std::vector<int> sum(size_t(w), 0);
    for (int y = 0; y < h; ++y) {
        const int k0 = std::max(-r, -y), k1 = std::min(r, h - 1 - y);
        int total = 0;
        std::fill(sum.begin(), sum.end(), 0);
        for (int k = k0; k <= k1; ++k) {
            const quint8 *row = src + qsizetype(y + k) * w;
            const int wt = weights[k + r];
            total += wt;
            for (int x = 0; x < w; ++x)
                sum[size_t(x)] += row[x] * wt;
        }
        quint8 *out = dst + qsizetype(y) * w;
        if (k0 == -r && k1 == r) {
            const int shift = 2 * r;
            for (int x = 0; x < w; ++x)
                out[x] = quint8(sum[size_t(x)] >> shift);
        } else {
            for (int x = 0; x < w; ++x)
                out[x] = quint8(sum[size_t(x)] / total);
        }
    }
}

// A horizontal then a vertical blur of one channel plane in place.
void BlurPlane(std::vector<quint8> &plane, int w, int h, const QVector<int> &weights)
{
    const int r = int(weights.size() - 1) / 2;
    std::vector<quint8> across(plane.size());
    std::vector<int> sum(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const quint8 *row = plane.data() + qsizetype(y) * w;
        // A row with nothing in it stays empty across (most of a text's margin).
        if (std::all_of(row, row + w, [](quint8 v) { return v == 0; }))
            continue;
        BlurLine(row, across.data() + qsizetype(y) * w, w, weights.constData(), r, sum.data());
    }
    BlurColumns(across.data(), plane.data(), w, h, weights.constData(), r);
}

} // namespace

QVector<int> BinomialWeights(int radius)
{
    QVector<int> row{1};
    for (int n = 0; n < 2 * radius; ++n) {
        QVector<int> next(row.size() + 1, 0);
        for (int i = 0; i < row.size(); ++i) {
            next[i] += row[i];
            next[i + 1] += row[i];
        }
        row = next;
    }
    return row;
}

QImage BlurShadow(const QImage &whiteText, int shadowSize, TColor color, quint8 intensity)
{
    const int radius = shadowSize + 1;
    if (radius > MaxBlurRadius || whiteText.isNull())
        return whiteText;
    // Coverage of the text: drawn into a premultiplied image, R = G = B = coverage.
    const QImage src = whiteText.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width(), h = src.height();
    const size_t count = size_t(w) * size_t(h);
    std::vector<quint8> red(count), green, blue;
    quint32 colouredBits = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        quint8 *r = red.data() + qsizetype(y) * w;
        for (int x = 0; x < w; ++x) {
            const quint32 p = line[x];
            r[x] = quint8(p >> 16);
            // Any bit where green or blue differs from red.
            colouredBits |= ((p >> 8) ^ p) & 0xFF;
            colouredBits |= ((p >> 16) ^ p) & 0xFF;
        }
    }
    const bool grey = colouredBits == 0;
    // Grey coverage (white text, as always drawn here) blurs one plane: the three
    // channels blur alike and the luminance of equal channels is the channel itself.
    if (!grey) {
        green.resize(count);
        blue.resize(count);
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                green[size_t(y) * size_t(w) + size_t(x)] = quint8(qGreen(line[x]));
                blue[size_t(y) * size_t(w) + size_t(x)] = quint8(qBlue(line[x]));
            }
        }
    }
    const QVector<int> weights = BinomialWeights(radius);
    BlurPlane(red, w, h, weights);
    if (!grey) {
        BlurPlane(green, w, h, weights);
        BlurPlane(blue, w, h, weights);
    }

    const TColor rgb = ColorToRGB(color);
    const int cr = int(rgb & 0xFF), cg = int((rgb >> 8) & 0xFF), cb = int((rgb >> 16) & 0xFF);
    QImage out(w, h, QImage::Format_ARGB32);
    const quint32 base = qRgba(cr, cg, cb, 0);
    const int add = intensity;
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const size_t row = size_t(y) * size_t(w);
        if (grey) {
            // The luminance of equal channels is the channel itself.
            const quint8 *lum = red.data() + row;
            for (int x = 0; x < w; ++x) {
                const int alpha = lum[x] > 0 ? std::min(lum[x] + add, 255) : 0;
                line[x] = base | (quint32(alpha) << 24);
            }
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const size_t i = row + size_t(x);
            const int lum = (61 * red[i] + 174 * green[i] + 21 * blue[i]) / 256;
            const int alpha = lum > 0 ? std::min(lum + add, 255) : 0;
            line[x] = base | (quint32(alpha) << 24);
        }
    }
    return out;
}

QImage MakeShadowImage(const QString &text, const QFont &font, const TStringFormat &format,
                       const QSize &size, int shadowSize, TColor color, quint8 intensity)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    QImage white(size, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::transparent);
    if (size.width() > 1 && size.height() > 1) {
        QPainter p(&white);
        TTextBlock(text, font, QRectF(QPointF(0, 0), QSizeF(size)), format).Draw(p, Qt::white);
    }
    return BlurShadow(white, shadowSize, color, intensity);
}

} // namespace ShadowImage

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

// One pass of the weighted average along a line of n values.
// Neighbours outside the image count neither in the sum nor in the total weight; inside
// the total is the full 4^r, so the division is a shift there (the values are never
// negative, so both round down alike).
void BlurLine(const quint8 *src, quint8 *dst, int n, const int *weights, int r)
{
    const int full = 2 * r;
    auto edge = [&](int i) {
        int sum = 0, total = 0;
        for (int k = std::max(-r, -i); k <= r && i + k < n; ++k) {
            sum += src[i + k] * weights[k + r];
            total += weights[k + r];
        }
        dst[i] = quint8(sum / total);
    };
    const int innerEnd = n - r;
    int i = 0;
    for (; i < std::min(r, n); ++i)
        edge(i);
    for (; i < innerEnd; ++i) {
        const quint8 *s = src + (i - r);
        int sum = 0;
        for (int k = 0; k <= full; ++k)
            sum += s[k] * weights[k];
        dst[i] = quint8(sum >> full);
    }
    for (; i < n; ++i)
        edge(i);
}

// The vertical pass over whole rows at once: the same sums as BlurLine down each
// column, in an order the compiler turns into vector code.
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
    for (int y = 0; y < h; ++y) {
        const quint8 *row = plane.data() + qsizetype(y) * w;
        // A row with nothing in it stays empty across (most of a text's margin).
        if (std::all_of(row, row + w, [](quint8 v) { return v == 0; }))
            continue;
        BlurLine(row, across.data() + qsizetype(y) * w, w, weights.constData(), r);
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
    bool grey = true;
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        quint8 *r = red.data() + qsizetype(y) * w;
        for (int x = 0; x < w; ++x) {
            r[x] = quint8(qRed(line[x]));
            grey = grey && qRed(line[x]) == qGreen(line[x]) && qRed(line[x]) == qBlue(line[x]);
        }
    }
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
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const size_t row = size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const size_t i = row + size_t(x);
            const int lum = grey ? red[i] : (61 * red[i] + 174 * green[i] + 21 * blue[i]) / 256;
            const int alpha = lum > 0 ? std::min(lum + int(intensity), 255) : 0;
            line[x] = qRgba(cr, cg, cb, alpha);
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

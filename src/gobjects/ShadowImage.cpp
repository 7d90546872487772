#include "gobjects/ShadowImage.h"

#include "gobjects/TStringFormat.h"
#include "gobjects/TTextBlock.h"

#include <QPainter>
#include <QVector>

#include <algorithm>

namespace ShadowImage {

namespace {

constexpr int MaxBlurRadius = 5;

struct TRgb
{
    int r, g, b;
};

// One pass of the weighted average along x (horizontal) or y. Neighbours outside
// the image count neither in the sum nor in the total weight.
QVector<TRgb> BlurPass(const QVector<TRgb> &src, int w, int h, const QVector<int> &weights,
                       bool horizontal)
{
    const int r = (weights.size() - 1) / 2;
    QVector<TRgb> dst(src.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sr = 0, sg = 0, sb = 0, total = 0;
            for (int k = -r; k <= r; ++k) {
                const int nx = horizontal ? x + k : x;
                const int ny = horizontal ? y : y + k;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                const TRgb &p = src[ny * w + nx];
                const int wt = weights[k + r];
                sr += p.r * wt;
                sg += p.g * wt;
                sb += p.b * wt;
                total += wt;
            }
            dst[y * w + x] = TRgb{sr / total, sg / total, sb / total};
        }
    }
    return dst;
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
    QVector<TRgb> px(w * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x)
            px[y * w + x] = TRgb{qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
    }
    const QVector<int> weights = BinomialWeights(radius);
    px = BlurPass(BlurPass(px, w, h, weights, true), w, h, weights, false);

    const TColor rgb = ColorToRGB(color);
    const int cr = int(rgb & 0xFF), cg = int((rgb >> 8) & 0xFF), cb = int((rgb >> 16) & 0xFF);
    QImage out(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const TRgb &p = px[y * w + x];
            const int lum = (61 * p.r + 174 * p.g + 21 * p.b) / 256;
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

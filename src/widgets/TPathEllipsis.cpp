#include "widgets/TPathEllipsis.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

const QString kDots = QStringLiteral("...");

bool Fits(const QFontMetrics &metrics, const QString &text, int width)
{
    return metrics.horizontalAdvance(text) <= width;
}

// The longest head that still fits in front of the fixed tail (binary search: the
// width grows with the head's length).
int LongestHead(const QString &text, int maxLength, const QString &tail, const QFontMetrics &metrics, int width)
{
    int low = 0, high = maxLength;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (Fits(metrics, text.left(mid) + tail, width))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

} // namespace

QString PathEllipsis(const QString &path, const QFontMetrics &metrics, int width)
{
    if (Fits(metrics, path, width))
        return path;
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (slash > 0) {
        const QString tail = kDots + path.mid(slash);
        if (Fits(metrics, tail, width)) {
            const int head = LongestHead(path, slash, tail, metrics, width);
            return path.left(head) + tail;
        }
    }
    // Not even the file name fits: keep its beginning.
    const QString name = slash >= 0 ? path.mid(slash) : path;
    const QString prefix = slash > 0 ? kDots : QString();
    const int keep = LongestHead(name, name.size(), kDots, metrics, width - metrics.horizontalAdvance(prefix));
    return prefix + name.left(keep) + kDots;
}

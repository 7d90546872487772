#include "editor/MapBmp.h"

#include "core/EKorvaneError.h"
#include "core/StreamIO.h"

#include <QBuffer>
#include <QImage>
#include <QIODevice>
#include <QtEndian>

#include <climits>
#include <cstdlib>

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;

EKorvaneError BadThumbnail()
{
    return EKorvaneError(QStringLiteral("Неверный формат эскиза схемы."));
}

} // namespace

namespace MapBmp {

qint64 Write(QIODevice &Stream, const QImage &Image)
{
    const QImage img = Image.convertToFormat(QImage::Format_ARGB32);
    const qint32 w = img.width();
    const qint32 h = img.height();
    const quint32 rowBytes = quint32(w) * 4;
    const quint32 pixelBytes = rowBytes * quint32(h);
    const quint32 offset = FileHeaderSize + InfoHeaderSize;

    QByteArray bytes;
    bytes.reserve(int(offset + pixelBytes));
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    StreamIO::WriteBytes(buf, QByteArray("BM"));
    StreamIO::WriteUInt32(buf, offset + pixelBytes);
    StreamIO::WriteUInt32(buf, 0);
    StreamIO::WriteUInt32(buf, offset);
    StreamIO::WriteUInt32(buf, InfoHeaderSize);
    StreamIO::WriteInt32(buf, w);
    StreamIO::WriteInt32(buf, h); // bottom-up
    StreamIO::WriteInt16(buf, 1);
    StreamIO::WriteInt16(buf, 32);
    StreamIO::WriteUInt32(buf, 0); // BI_RGB
    StreamIO::WriteUInt32(buf, pixelBytes);
    StreamIO::WriteInt32(buf, 0);
    StreamIO::WriteInt32(buf, 0);
    StreamIO::WriteUInt32(buf, 0);
    StreamIO::WriteUInt32(buf, 0);
    // ARGB32 in memory is B, G, R, A on little-endian machines: the BMP byte order.
    for (int y = h - 1; y >= 0; --y) {
        const uchar *line = img.constScanLine(y);
        QByteArray row(int(rowBytes), '\0');
        for (int x = 0; x < w; ++x)
            qToLittleEndian<quint32>(reinterpret_cast<const QRgb *>(line)[x], row.data() + x * 4);
        buf.write(row);
    }
    return StreamIO::WriteBytes(Stream, bytes);
}

qint64 Read(QIODevice &Stream, QImage &Image)
{
    Image = QImage();
    QByteArray header;
    qint64 n = StreamIO::ReadBytes(Stream, FileHeaderSize, header);
    if (n != FileHeaderSize || !header.startsWith("BM"))
        throw BadThumbnail();
    const quint32 size = qFromLittleEndian<quint32>(header.constData() + 2);
    if (size < FileHeaderSize || qint64(size) - FileHeaderSize > StreamIO::BytesLeft(Stream))
        throw BadThumbnail();
    QByteArray rest;
    n += StreamIO::ReadBytes(Stream, qint64(size) - FileHeaderSize, rest);
    // Only the thumbnail's own size is worth decoding; anything else is shown as none.
    if (rest.size() >= InfoHeaderSize) {
        const qint64 w = qFromLittleEndian<qint32>(rest.constData() + 4);
        const qint64 h = qFromLittleEndian<qint32>(rest.constData() + 8);
        // The sign only tells the row order; a height whose size has no 32-bit value
        // cannot be a picture any reader draws.
        if (h == INT_MIN)
            throw BadThumbnail();
        if (w > 0 && w <= 4096 && std::abs(h) <= 4096)
            Image.loadFromData(header + rest, "BMP");
    }
    return n;
}

} // namespace MapBmp

#pragma once
#include <QtGlobal>

class QIODevice;
class QImage;

// The thumbnail at the head of a map stream: one complete BMP file image (file header,
// 40-byte info header, 32-bit bottom-up rows). Readers take its length from the file
// header, so the stream goes on right after the pixels.
namespace MapBmp {

constexpr int ThumbnailWidth = 266;
constexpr int ThumbnailHeight = 162;

qint64 Write(QIODevice &Stream, const QImage &Image);
// Reads one BMP image; Image is null when the bytes do not decode. Throws
// EKorvaneError when the header is missing or its length runs past the stream.
qint64 Read(QIODevice &Stream, QImage &Image);

} // namespace MapBmp

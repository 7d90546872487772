#pragma once
#include <QByteArray>
#include <QRgb>
#include <QString>

#include <functional>
#include <iosfwd>

class QIODevice;
class QImage;

namespace testsupport {

// Path of a file under tests/fixtures.
QString FixturePath(const QString &name);

// Bytes written as "01 00 FF" (blanks and commas ignored), for byte-exact expectations.
QByteArray Hex(const char *spaced);

// The image as the bytes of a PNG file.
QByteArray PngBytes(const QImage &image);
// PNG file bytes of a w x h image of one colour.
QByteArray SolidPng(int w, int h, QRgb colour);

// The bytes a writer puts into a stream, for record-level expectations.
QByteArray Written(const std::function<void(QIODevice &)> &write);

// Readable hex dump ("01 00 FF") for failure messages.
QString ToHex(const QByteArray &bytes);

} // namespace testsupport

// GoogleTest prints QString values as readable UTF-8 in failure messages.
void PrintTo(const QString &text, std::ostream *os);

/*
 * Small helpers for byte-exact test expectations: hex text to bytes and back, the PNG bytes of an
 * image, and the bytes a writer leaves in an in-memory buffer.
 */
#include "TestSupport.h"

#include <QBuffer>
#include <QImage>

#include <ostream>

namespace testsupport {

QString FixturePath(const QString &name)
{
    return QStringLiteral(KORVANE_FIXTURES "/") + name;
}

QByteArray Hex(const char *spaced)
{
    QByteArray digits(spaced);
    // Hex("01 00, FF") becomes the three bytes 01 00 FF once blanks, commas and newlines are
    // removed.
    digits.replace(' ', "").replace(',', "").replace('\n', "");
    return QByteArray::fromHex(digits);
}

QByteArray PngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray SolidPng(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return PngBytes(image);
}

QByteArray Written(const std::function<void(QIODevice &)> &write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return bytes;
}

QString ToHex(const QByteArray &bytes)
{
    // The output is upper case with blanks between bytes, so a dump can be pasted back into Hex().
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

} // namespace testsupport

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toUtf8().toStdString() << '"';
}

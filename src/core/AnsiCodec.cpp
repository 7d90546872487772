/*
 * Converts between Qt's UTF-16 strings and two 8-bit code pages through iconv. The public
 * functions only choose the page and the direction, and all of them share one loop that puts a
 * question mark in place of any input it cannot convert, instead of failing.
 */
#include "AnsiCodec.h"

#include <iconv.h>

#include <cerrno>

namespace {

// Converts through iconv; a byte or character the target cannot hold becomes '?',
// so damaged text never stops a file from opening.
QByteArray Convert(const char *to, const char *from, const QByteArray &in, const QByteArray &replacement,
                   int unitSize)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    out.reserve(in.size() * 4 + 4);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    char buffer[4096];
    while (srcLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        // iconv moves src and dst forward and lowers both counts, and what it produced before
        // stopping is kept before the error is checked.
        size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, int(dst - buffer));
        if (rc == size_t(-1)) {
            // E2BIG only means the 4096-byte buffer is full; it has just been drained, so the loop
            // calls again.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace one input unit and go on.
            out.append(replacement);
            // One unit is a byte of an 8-bit page or two bytes of UTF-16, capped at srcLeft so the
            // count cannot wrap.
            size_t skip = qMin<size_t>(size_t(unitSize), srcLeft);
            src += skip;
            srcLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

QString FromCodePage(const char *codePage, const QByteArray &bytes)
{
    const QByteArray utf16 = Convert("UTF-16LE", codePage, bytes, QByteArray("?\0", 2), 1);
    return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

QByteArray ToCodePage(const char *codePage, const QString &text)
{
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return Convert(codePage, "UTF-16LE", utf16, QByteArray("?"), 2);
}

} // namespace

namespace AnsiCodec {

QString FromAnsi(const QByteArray &bytes) { return FromCodePage("WINDOWS-1251", bytes); }
QByteArray ToAnsi(const QString &text) { return ToCodePage("WINDOWS-1251", text); }
QString FromOem(const QByteArray &bytes) { return FromCodePage("CP866", bytes); }
QByteArray ToOem(const QString &text) { return ToCodePage("CP866", text); }

} // namespace AnsiCodec

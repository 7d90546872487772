#include "navigator/DBRecordText.h"

#include <QString>

#include <array>

namespace DBRecordText {

namespace {

constexpr std::array<qint8, 256> HexTable()
{
    std::array<qint8, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    return table;
}
constexpr std::array<qint8, 256> kHex = HexTable();

int Hex(char16_t c) { return c < 256 ? kHex[c] : -1; }

} // namespace

bool DecodeBytes(QStringView Raw, QByteArray &Out)
{
    // Every UTF-16 unit becomes at most three bytes.
    Out.resize(Raw.size() * 3);
    char *const begin = Out.data();
    char *out = begin;
    const char16_t *p = Raw.utf16();
    const char16_t *const end = p + Raw.size();
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c == '%') {
            if (end - p <= 2)
                break;
            const int hi = Hex(p[1]), lo = Hex(p[2]);
            if (hi < 0 || lo < 0)
                return false;
            *out++ = char(hi << 4 | lo);
            p += 2;
        } else if (c == '+') {
            *out++ = ' ';
        } else if (c < 0x80) {
            *out++ = char(c);
        } else {
            // Unescaped text: each unit on its own (a surrogate half alone comes back
            // as a replacement character).
            const QByteArray utf8 = QStringView(p, 1).toUtf8();
            std::memcpy(out, utf8.constData(), size_t(utf8.size()));
            out += utf8.size();
        }
    }
    Out.truncate(out - begin);
    return true;
}

qsizetype DecodeInPlace(char *Begin, char *End)
{
    char *out = Begin;
    for (const char *p = Begin; p < End; ++p) {
        const char c = *p;
        if (c == '%') {
            if (End - p <= 2)
                break;
            const int hi = kHex[uchar(p[1])], lo = kHex[uchar(p[2])];
            if (hi < 0 || lo < 0)
                return -1;
            *out++ = char(hi << 4 | lo);
            p += 2;
        } else {
            *out++ = c == '+' ? ' ' : c;
        }
    }
    return out - Begin;
}

namespace {

// Percent-decodes Raw and reads the bytes as UTF-8 in one pass: ASCII and two- and
// three-byte characters, which is all that inventories hold. Anything else (four
// bytes, a broken sequence) gives -2, and the caller converts the slow way, so the
// result is always what fromUtf8 gives. -1 on a bad escape.
qsizetype DecodeUtf8Fast(QByteArrayView Raw, char16_t *Out)
{
    const char *p = Raw.data();
    const char *const end = p + Raw.size();
    char16_t *out = Out;
    int need = 0;
    char32_t code = 0, least = 0;
    while (p < end) {
        uchar b;
        if (*p == '%') {
            if (end - p <= 2)
                break;
            const int hi = kHex[uchar(p[1])], lo = kHex[uchar(p[2])];
            if (hi < 0 || lo < 0)
                return -1;
            b = uchar(hi << 4 | lo);
            p += 3;
        } else {
            b = *p == '+' ? ' ' : uchar(*p);
            ++p;
        }
        if (need == 0) {
            if (b < 0x80) {
                *out++ = b;
            } else if (b >= 0xC2 && b <= 0xDF) {
                code = b & 0x1F;
                need = 1;
                least = 0x80;
            } else if (b >= 0xE0 && b <= 0xEF) {
                code = b & 0x0F;
                need = 2;
                least = 0x800;
            } else {
                return -2;
            }
            continue;
        }
        if ((b & 0xC0) != 0x80)
            return -2;
        code = code << 6 | (b & 0x3F);
        if (--need == 0) {
            if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFEFF)
                return -2;
            *out++ = char16_t(code);
        }
    }
    return need == 0 ? out - Out : -2;
}

} // namespace

bool DecodeText(QByteArrayView Raw, QString &Buffer, qsizetype &Length)
{
    // UTF-8 never gives more UTF-16 units than bytes.
    if (Buffer.size() < Raw.size())
        Buffer.resize(Raw.size());
    Length = DecodeUtf8Fast(Raw, reinterpret_cast<char16_t *>(Buffer.data()));
    if (Length != -2)
        return Length >= 0;
    QByteArray bytes = Raw.toByteArray();
    const qsizetype size = DecodeInPlace(bytes.data(), bytes.data() + bytes.size());
    bytes.truncate(size);
    Buffer = QString::fromUtf8(bytes);
    Length = Buffer.size();
    return true;
}

} // namespace DBRecordText

/*
 * Turns RTF code page and \fcharset numbers into text. FromCharset and ToCharset search one
 * charset-to-code-page table. Decode sends multi-byte code pages straight through iconv and reads
 * single-byte ones through a 256-entry table per code page. Each table is built on first use by
 * decoding every byte value alone, then cached under a mutex, so later calls only index it.
 * AnsiByte inverts the windows-1251 table for the way back.
 */
#include "RtfCodePage.h"

#include "core/AnsiCodec.h"

#include <QHash>
#include <QVector>

#include <iconv.h>

#include <array>
#include <cerrno>
#include <mutex>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

struct CharsetCodePage
{
    int charset;
    int codePage;
};

// \fcharset values of the Windows character sets.
constexpr CharsetCodePage kCharsets[] = {
    {77, 10000}, {128, 932}, {129, 949}, {130, 1361}, {134, 936}, {136, 950}, {161, 1253},
    {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},
    {238, 1250}, {255, 866}, // OEM: the Russian systems' cp866
};

// Decode treats a null result as an unknown code page and falls back to 1252.
const char *IconvName(int codePage)
{
    switch (codePage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 866: return "CP866";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    default: return nullptr;
    }
}

// A character of these code pages may take two bytes, so a per-byte table cannot decode them.
bool IsMultiByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361;
}

// Converts through iconv, one U+FFFD for each byte it cannot take.
QString IconvDecode(const char *name, QByteArrayView bytes)
{
    QString out;
    // UTF-16LE output can be appended to a QString as char16_t units. If iconv does not know the
    // name, the bytes are taken as Latin-1, one character per byte.
    iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes.data(), bytes.size());
    char *src = const_cast<char *>(bytes.data());
    size_t srcLeft = size_t(bytes.size());
    char buffer[4096];
    while (srcLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        // E2BIG only means the 4096-byte buffer is full, so what was written is appended and the
        // loop calls iconv again with the remaining input.
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(QStringView(reinterpret_cast<const char16_t *>(buffer), (dst - buffer) / 2));
        // Any other failure, such as an invalid or incomplete sequence, costs one U+FFFD and one
        // input byte, and conversion resumes at the next byte.
        if (rc == size_t(-1) && errno != E2BIG) {
            out.append(QChar(kReplacement));
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    return out;
}

using ByteTable = std::array<char16_t, 256>;

ByteTable BuildTable(int codePage)
{
    ByteTable table{};
    // A slot keeps the decoded result only when the single byte gave exactly one character that is
    // not a '?' produced for some other byte; byte 0x3F itself keeps '?'.
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        QString text;
        if (codePage == 1251)
            text = AnsiCodec::FromAnsi(QByteArray(1, byte));
        else
            text = IconvDecode(IconvName(codePage), QByteArrayView(&byte, 1));
        // The code page's converters mark an undefined byte with '?' or U+FFFD.
        table[b] = text.size() == 1 && (text[0] != u'?' || b == '?') ? text[0].unicode() : kReplacement;
    }
    return table;
}

const ByteTable &TableFor(int codePage)
{
    static std::mutex lock;
    static QHash<int, ByteTable> tables;
    std::lock_guard guard(lock);
    auto it = tables.find(codePage);
    if (it == tables.end())
        it = tables.insert(codePage, BuildTable(codePage));
    return *it;
}

} // namespace

namespace RtfCodePage {

int FromCharset(int charset, int documentCodePage)
{
    // The first entry with this charset wins, e.g. 204 gives 1251; 0 or any unlisted charset
    // returns documentCodePage.
    for (const CharsetCodePage &entry : kCharsets)
        if (entry.charset == charset)
            return entry.codePage;
    return documentCodePage;
}

int ToCharset(int codePage)
{
    for (const CharsetCodePage &entry : kCharsets)
        if (entry.codePage == codePage)
            return entry.charset;
    return 0;
}

QString Decode(int codePage, QByteArrayView bytes)
{
    // A code page missing from IconvName, such as 0 or 65001, is read as 1252.
    if (!IconvName(codePage))
        codePage = 1252;
    if (IsMultiByte(codePage))
        return IconvDecode(IconvName(codePage), bytes);
    const ByteTable &table = TableFor(codePage);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char byte : bytes)
        *dst++ = QChar(table[static_cast<unsigned char>(byte)]);
    return out;
}

unsigned char AnsiByte(QChar c)
{
    if (c.unicode() < 0x80)
        return static_cast<unsigned char>(c.unicode());
    // Built once, from the upper half of the 1251 table, leaving out undefined slots. If two bytes
    // decode to the same character, the higher byte is kept, since insert overwrites.
    static const QHash<char16_t, unsigned char> reverse = [] {
        QHash<char16_t, unsigned char> map;
        const ByteTable &table = TableFor(1251);
        for (int b = 0x80; b < 256; ++b)
            if (table[b] != kReplacement)
                map.insert(table[b], static_cast<unsigned char>(b));
        return map;
    }();
    return reverse.value(c.unicode(), 0);
}

} // namespace RtfCodePage

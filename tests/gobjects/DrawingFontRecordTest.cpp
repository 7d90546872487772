/*
 * Exercises FontRecord, which stores a TFont as a 4-byte length, a 4-byte colour and a font record
 * of that length. The record is either 92 bytes with a UTF-16 face name or 60 bytes with a 32-byte
 * single-byte face name. Writing gives the 100-byte wide form, while reading accepts either form,
 * skips other lengths and throws EKorvaneError on short or negative input without changing the
 * font. Later tests check how the height becomes a pixel size, which family each face resolves to,
 * and the FontFamilies list.
 */
#include "TestSupport.h"

#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "gobjects/FontFamilies.h"
#include "gobjects/FontRecord.h"
#include "gobjects/TFont.h"

#include <QBuffer>
#include <QFontInfo>

#include <climits>

#include <gtest/gtest.h>

using testsupport::Hex;
using testsupport::ToHex;

namespace {

// Writes the font and requires both the returned count and the buffer length to be 100: length,
// colour and the 92-byte record.
QByteArray Written(const TFont &font)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    const qint64 written = FontRecord::WriteFontRecord(buf, font);
    EXPECT_EQ(written, 100);
    EXPECT_EQ(bytes.size(), 100);
    return bytes;
}

// The tests pair size 7 with height −9.
TFont ArialBoldWhite()
{
    TFont f;
    f.SetName(QStringLiteral("Arial"));
    f.SetSize(7);
    f.SetBold(true);
    f.SetColor(0xFFFFFF);
    return f;
}

} // namespace

TEST(DrawingFontRecord, WritesWideRecordBytes)
{
    // 0x5C is the record length 92, followed by white and height −9. Then come three zero fields,
    // weight 0x2BC = 700 for bold, the italic, underline, strike-out and charset bytes, and four
    // more zero bytes before the face.
    QByteArray expected = Hex("5C 00 00 00  FF FF FF 00"
                              "F7 FF FF FF  00 00 00 00  00 00 00 00  00 00 00 00  BC 02 00 00"
                              "00 00 00 01  00 00 00 00"
                              "41 00 72 00 69 00 61 00 6C 00");
    // Arial takes 10 of the 64 face bytes, and the rest stay zero.
    expected.append(QByteArray(64 - 10, '\0'));
    EXPECT_EQ(ToHex(Written(ArialBoldWhite())), ToHex(expected));
}

TEST(DrawingFontRecord, RoundTripKeepsEveryAttribute)
{
    TFont f;
    f.SetName(QStringLiteral("Шрифт карты"));
    f.SetHeight(-27);
    f.SetItalic(true);
    f.SetUnderline(true);
    f.SetStrikeOut(true);
    f.SetCharset(204);
    f.SetColor(0x123456);
    QByteArray bytes = Written(f);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    TFont back;
    EXPECT_EQ(FontRecord::ReadFontRecord(buf, back), 100);
    EXPECT_TRUE(back.SameAs(f));
    // Height −27 reads back as size 20.
    EXPECT_EQ(back.Size(), 20);
}

// Found by fuzzing: a face that fills all 32 places without a terminator read as 32
// characters but was written back as 31, so the record did not round-trip.
TEST(DrawingFontRecord, UnterminatedFaceReadsAsTheNameWrittenBack)
{
    struct TCase
    {
        const char *name;
        QByteArray record;
    };
    // Length 92, black, 28 zero bytes up to the face, then 32 wide A's with no terminator, for 100
    // bytes in all.
    QByteArray wide = Hex("5C 00 00 00  00 00 00 00") + QByteArray(28, '\0');
    for (int i = 0; i < 32; ++i)
        wide += Hex("41 00");
    // Length 60 with the same fields and 32 single-byte A's, for 68 bytes in all.
    QByteArray ansi = Hex("3C 00 00 00  00 00 00 00") + QByteArray(28, '\0') + QByteArray(32, 'A');
    for (const TCase &c : {TCase{"wide", wide}, TCase{"ansi", ansi}}) {
        QByteArray bytes = c.record;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        TFont font;
        FontRecord::ReadFontRecord(in, font);
        EXPECT_EQ(font.Name(), QString(31, QLatin1Char('A'))) << c.name;
        QByteArray written = Written(font);
        QBuffer again(&written);
        again.open(QIODevice::ReadOnly);
        TFont back;
        FontRecord::ReadFontRecord(again, back);
        EXPECT_TRUE(back.SameAs(font)) << c.name;
        EXPECT_EQ(Written(back), written) << c.name;
    }
}

TEST(DrawingFontRecord, ReadsOlderAnsiRecord)
{
    // L = 60: colour, then the record with a 32-byte windows-1251 face name.
    QByteArray bytes = Hex("3C 00 00 00  FF 00 00 00"
                           "ED FF FF FF  00 00 00 00  00 00 00 00  00 00 00 00  90 01 00 00"
                           "01 00 00 CC  00 00 00 00");
    QByteArray face("Times New Roman");
    face.append(QByteArray(32 - face.size(), '\0'));
    // AA BB lie past the record and must stay unread.
    bytes.append(face).append(Hex("AA BB"));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    TFont f;
    int notified = 0;
    f.OnChange = [&] { ++notified; };
    EXPECT_EQ(FontRecord::ReadFontRecord(buf, f), 68);
    EXPECT_EQ(f.Name(), QStringLiteral("Times New Roman"));
    // Height −19 gives size 14, weight 0x190 = 400 is not bold, and charset 0xCC is 204.
    EXPECT_EQ(f.Size(), 14);
    EXPECT_EQ(f.Color(), 0xFFu);
    EXPECT_TRUE(f.Italic());
    EXPECT_FALSE(f.Bold());
    EXPECT_EQ(f.Charset(), 204);
    // OnChange fires once for the whole record, not once for each attribute.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(buf.pos(), 68);
}

TEST(DrawingFontRecord, OtherLengthsAreSkippedAndLeaveTheFont)
{
    struct Case
    {
        const char *bytes;
        qint64 consumed;
    };
    // Length 0 consumes only the length word, while length 8 skips eight bytes and leaves the
    // ninth unread.
    const Case cases[] = {
        {"00 00 00 00  01 02 03 04", 4},
        {"08 00 00 00  01 02 03 04 05 06 07 08  09", 12},
    };
    for (const Case &c : cases) {
        QByteArray bytes = Hex(c.bytes);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        TFont f = ArialBoldWhite();
        EXPECT_EQ(FontRecord::ReadFontRecord(buf, f), c.consumed) << c.bytes;
        EXPECT_EQ(buf.pos(), c.consumed);
        EXPECT_TRUE(f.SameAs(ArialBoldWhite()));
    }
}

TEST(DrawingFontRecord, DamagedRecordsFailWithoutTouchingTheFont)
{
    const char *cases[] = {
        "5C 00 00 00  FF FF FF 00  F7 FF FF FF", // wide record cut short
        "3C 00 00 00",                           // no colour, no record
        "FF FF FF FF  00 00 00 00",              // negative length
        "00 10 00 00  00 00",                    // skip past the end
        "5C 00",                                 // length cut short
    };
    for (const char *c : cases) {
        QByteArray bytes = Hex(c);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        TFont f = ArialBoldWhite();
        // Each damaged case must leave the font exactly as it was before the throw.
        EXPECT_THROW(FontRecord::ReadFontRecord(buf, f), EKorvaneError) << c;
        EXPECT_TRUE(f.SameAs(ArialBoldWhite())) << c;
    }
}

TEST(DrawingFontRecord, HeightBecomesPixelSizeAndFacesResolveToTwins)
{
    TFont f = ArialBoldWhite();
    EXPECT_EQ(f.Height(), -9);
    // A negative height becomes the pixel size directly, by its magnitude.
    EXPECT_EQ(f.ToQFont().pixelSize(), 9);
    // Arial and Times New Roman resolve to the Liberation families, while DejaVu Sans resolves to
    // itself.
    EXPECT_EQ(QFontInfo(f.ToQFont()).family(), QStringLiteral("Liberation Sans"));
    f.SetName(QStringLiteral("Times New Roman"));
    EXPECT_EQ(QFontInfo(f.ToQFont()).family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(ResolveFaceName(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));

    // A positive height is the cell height: the em is smaller than it.
    f.SetHeight(20);
    EXPECT_LT(f.ToQFont().pixelSize(), 20);
    EXPECT_GT(f.ToQFont().pixelSize(), 14);

    // Heights only a damaged file holds are capped.
    f.SetHeight(INT_MIN);
    // INT_MIN has no positive int counterpart, yet it still comes out at the 2000 cap.
    EXPECT_EQ(f.ToQFont().pixelSize(), 2000);
    f.SetHeight(INT_MAX);
    EXPECT_LE(f.ToQFont().pixelSize(), 2000);
}

TEST(DrawingFontRecord, FontFamiliesAreSortedAndUnique)
{
    const QStringList &families = FontFamilies();
    EXPECT_TRUE(families.contains(QStringLiteral("Liberation Sans")));
    QStringList sorted = families;
    sorted.sort(Qt::CaseInsensitive);
    sorted.removeDuplicates();
    // The list must already be in case-insensitive order with no repeats.
    EXPECT_EQ(sorted, families);
}

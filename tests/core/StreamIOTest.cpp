#include "core/StreamIO.h"
#include "TestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>

using testsupport::Hex;

TEST(StreamString, WritesMarkAndUtf16)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_EQ(StreamIO::WriteStreamString(buffer, QStringLiteral("a")), 8);
    EXPECT_EQ(buffer.data(), Hex("04 00 00 00 FF FE 61 00"));
}

TEST(StreamString, ReadsBothForms)
{
    struct Case { const char *bytes; QString text; qint64 consumed; } cases[] = {
        {"03 00 00 00 41 42 43", QStringLiteral("ABC"), 7},
        {"02 00 00 00 FF FE", QString(), 6},
        {"05 00 00 00 FF FE 36 04 00", QStringLiteral("ж"), 9}, // odd trailing byte dropped
        {"02 00 00 00 E6 E7", QStringLiteral("жз"), 6},         // windows-1251
        {"10 00 00 00 FF FE 41 00", QStringLiteral("A"), 8},    // length past the end
        {"FF FF FF FF 41", QString(), 4},                       // negative length
        {"01 00", QString(), 2},                                // count cut short
    };
    for (const auto &c : cases) {
        QByteArray bytes = Hex(c.bytes);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QString text;
        EXPECT_EQ(StreamIO::ReadStreamString(buffer, text), c.consumed) << c.bytes;
        EXPECT_EQ(text, c.text) << c.bytes;
    }
}

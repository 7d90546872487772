/*
 * Checks length-prefixed stream strings: a 4-byte little-endian count, an FF FE mark that selects
 * UTF-16, 8-bit text when the mark is absent, and damaged counts that must not read past the data
 * or make a sequential device request the whole declared length.
 */
#include "core/StreamIO.h"
#include "TestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>

using testsupport::Hex;

TEST(StreamString, WritesMarkAndUtf16)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // 8 bytes in all: the count of 4 covers the 2-byte mark and the 2-byte UTF-16 'a'.
    EXPECT_EQ(StreamIO::WriteStreamString(buffer, QStringLiteral("a")), 8);
    EXPECT_EQ(buffer.data(), Hex("04 00 00 00 FF FE 61 00"));
}

TEST(StreamString, ReadsBothForms)
{
    // Each case lists the bytes, the expected text and how many bytes the read consumed. With a
    // count of 16 but only four bytes behind it, 8 bytes are consumed and the text is whatever was
    // there.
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

namespace {

// A pipe-like device over fixed bytes that remembers the largest read it was asked for.
class SequentialBytes : public QIODevice
{
public:
    explicit SequentialBytes(QByteArray bytes) : FBytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // Adds QIODevice's own buffered bytes to what readData has not yet handed out.
    qint64 bytesAvailable() const override { return FBytes.size() - FPos + QIODevice::bytesAvailable(); }
    qint64 LargestRequest = 0;

protected:
    qint64 readData(char *data, qint64 maxlen) override
    {
        LargestRequest = qMax(LargestRequest, maxlen);
        const qint64 n = qMin<qint64>(maxlen, FBytes.size() - FPos);
        memcpy(data, FBytes.constData() + FPos, size_t(n));
        FPos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray FBytes;
    qint64 FPos = 0;
};

} // namespace

TEST(StreamString, DamagedLengthOnASequentialDeviceReservesNothingExtra)
{
    // The count is 0x7FFFFFFF but only four real bytes follow it. The read must stop at the end of
    // the data and keep each request at 16 KiB or less.
    SequentialBytes device(Hex("FF FF FF 7F FF FE 41 00"));
    QString text;
    EXPECT_EQ(StreamIO::ReadStreamString(device, text), 8);
    EXPECT_EQ(text, QStringLiteral("A"));
    EXPECT_LE(device.LargestRequest, 16 * 1024) << "the read asked for the declared length";
}

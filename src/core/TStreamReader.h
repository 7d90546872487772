#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>
#include <QtGlobal>

#include <cstring>

class QIODevice;

// Reads the fields of one record. Over a plain in-memory QBuffer (what maps, projects
// and clipboards are read from) the fields are taken straight from its bytes and the
// buffer's position is set once, when the reader goes or Device() is asked for; any
// other device is read field by field through StreamIO. The results are the same on
// both roads: each read returns the bytes it consumed, fewer than asked at the end of
// the data (the value is then zero / empty).
//
// While a reader is alive, read the device only through it, or through Device() and
// then Resume() (a nested record that reads itself).
class TStreamReader
{
public:
    explicit TStreamReader(QIODevice &stream);
    ~TStreamReader();
    TStreamReader(const TStreamReader &) = delete;
    TStreamReader &operator=(const TStreamReader &) = delete;

    // Bytes consumed through this reader so far.
    qint64 Consumed() const { return FConsumed + (FDirect ? FPos - FStart : 0); }
    qint64 BytesLeft() const;

    qint64 Int32(qint32 &value) { return Fixed(value); }
    qint64 UInt32(quint32 &value) { return Fixed(value); }
    qint64 Int16(qint16 &value) { return Fixed(value); }
    qint64 Byte(quint8 &value) { return Fixed(value); }
    qint64 Bool(bool &value);
    // Up to count bytes into `to`, which has room for them.
    qint64 Bytes(char *to, qint64 count);
    // Up to count little-endian 32-bit values into `to`, which has room for them (the
    // bytes consumed; a value cut short at the end of the data is left as read).
    qint64 Int32s(void *to, qint64 count);
    // Up to count bytes; never reserves more than the data holds.
    qint64 Bytes(qint64 count, QByteArray &bytes);
    // Up to count bytes as a view: into the device's own memory on the direct road,
    // else into `copy`. The view lasts while the device's data and `copy` do.
    QByteArrayView View(qint64 count, QByteArray &copy);
    // Up to count bytes at the position as a view (as View), without moving past them.
    QByteArrayView Peek(qint64 count, QByteArray &copy);
    // Whether the device can be read at all.
    bool Readable() const;
    // mark.size() bytes (fewer at the end) and whether they are the mark.
    qint64 Mark(const QByteArray &mark, bool &matched);
    // The same for a mark known when compiling (a string literal without its
    // terminator): every record starts with one, and a comparison of a known size is
    // done in place, without a call.
    template <qsizetype N>
    qint64 Mark(const char (&mark)[N], bool &matched)
    {
        constexpr qint64 size = N - 1;
        if (FDirect && FEnd - FPos >= size) {
            matched = std::memcmp(FBase + FPos, mark, size) == 0;
            FPos += size;
            return size;
        }
        return Mark(QByteArray::fromRawData(mark, size), matched);
    }
    // Whether the next bytes are the mark, without moving past them.
    template <qsizetype N>
    bool StartsWith(const char (&mark)[N]) const
    {
        constexpr qint64 size = N - 1;
        return FDirect && FEnd - FPos >= size && std::memcmp(FBase + FPos, mark, size) == 0;
    }
    // A stream string in either form (see StreamIO::ReadStreamString).
    qint64 String(QString &text);

    // The device positioned after what was read, for a nested record that reads it
    // itself; Resume() afterwards.
    QIODevice &Device();
    void Resume();

private:
    template <typename T>
    qint64 Fixed(T &value)
    {
        if (FDirect && FEnd - FPos >= qint64(sizeof(T))) {
            value = qFromLittleEndian<T>(FBase + FPos);
            FPos += qint64(sizeof(T));
            return qint64(sizeof(T));
        }
        return FixedSlow(&value, qint64(sizeof(T)));
    }
    // Reads a little-endian value of `size` bytes into *value when the fast road can't.
    qint64 FixedSlow(void *value, qint64 size);
    void Attach();
    void Sync();

    QIODevice &FStream;
    bool FDirect = false;
    const char *FBase = nullptr;
    qint64 FStart = 0;
    qint64 FPos = 0;
    qint64 FEnd = 0;
    qint64 FConsumed = 0; // general road, and direct stretches already handed back
};

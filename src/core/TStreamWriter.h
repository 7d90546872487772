#pragma once
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <QtGlobal>

#include <cstring>

class QIODevice;

// Writes the fields of one record. Into a plain in-memory QBuffer (what maps and
// projects are built in) the fields go straight into its byte array and the buffer's
// position is set once, when the writer goes or Device() is asked for; any other
// device is written field by field through StreamIO. The bytes are the same on both
// roads. Each write returns the bytes it wrote.
//
// While a writer is alive, write the device only through it, or through Device() and
// then Resume() (a nested record that writes itself).
class TStreamWriter
{
public:
    explicit TStreamWriter(QIODevice &stream);
    ~TStreamWriter();
    TStreamWriter(const TStreamWriter &) = delete;
    TStreamWriter &operator=(const TStreamWriter &) = delete;

    qint64 Int32(qint32 value) { return Fixed(value); }
    qint64 UInt32(quint32 value) { return Fixed(value); }
    qint64 Int16(qint16 value) { return Fixed(value); }
    qint64 Byte(quint8 value) { return Fixed(value); }
    qint64 Bool(bool value) { return Byte(value ? 1 : 0); }
    qint64 Bytes(const char *bytes, qint64 count);
    qint64 Bytes(const QByteArray &bytes) { return Bytes(bytes.constData(), bytes.size()); }
    // A string literal without its terminator (the marks records start with): its
    // size is known when compiling, so the copy is done in place, without a call.
    template <qsizetype N>
    qint64 Literal(const char (&text)[N])
    {
        constexpr qint64 size = N - 1;
        if (!FData)
            return Bytes(text, size);
        std::memcpy(Room(size), text, size);
        return size;
    }
    // count 32-bit values, little-endian.
    qint64 Int32s(const void *from, qint64 count);
    // A stream string: 32-bit byte length, FF FE, UTF-16LE.
    qint64 String(const QString &text);

    // The device positioned after what was written, for a nested record that writes
    // itself; Resume() afterwards.
    QIODevice &Device();
    void Resume();

private:
    template <typename T>
    qint64 Fixed(T value)
    {
        if (FData) {
            qToLittleEndian<T>(value, Room(qint64(sizeof(T))));
            return qint64(sizeof(T));
        }
        char le[sizeof(T)];
        qToLittleEndian<T>(value, le);
        return Bytes(le, qint64(sizeof(T)));
    }
    // Room for count bytes at the position, moved past them (direct road only). The
    // position only moves forward, so the data's size is brought up to it once, in
    // Sync(), not per field.
    char *Room(qint64 count)
    {
        if (FPos + count > FRoom)
            Grow(FPos + count);
        char *to = FBytes + FPos;
        FPos += count;
        return to;
    }
    void Grow(qint64 size);
    void Attach();
    void Sync();

    QIODevice &FStream;
    QByteArray *FData = nullptr; // null on the general road
    char *FBytes = nullptr;      // FData's bytes while the writer holds them
    qint64 FPos = 0;
    qint64 FSize = 0; // the data's own size (up to FPos in Sync); FData is kept at its
    qint64 FRoom = 0; // full capacity meanwhile and cut back to FSize when handed back
};

/*
 * Implements the two roads of TStreamWriter. Attach() decides once whether fields go straight into
 * a writable QBuffer's byte array or through StreamIO calls. On the direct road, Room() hands out
 * space and advances FPos, Grow() enlarges the array, and Sync() trims it and seeks the device.
 * Device() and Resume() hand the device out and take it back in between.
 */
#include "core/TStreamWriter.h"

#include "core/StreamIO.h"

#include <QBuffer>

#include <cstring>

TStreamWriter::TStreamWriter(QIODevice &stream) : FStream(stream) { Attach(); }

TStreamWriter::~TStreamWriter() { Sync(); }

void TStreamWriter::Attach()
{
    FData = nullptr;
    QBuffer *buffer = StreamIO::DirectBuffer(FStream);
    if (!buffer || !buffer->isWritable())
        return;
    FPos = buffer->QIODevice::pos();
    // A position past the data's end cannot be filled in place, so the writer stays on the general
    // road.
    if (FPos > buffer->buffer().size())
        return;
    FData = &buffer->buffer();
    FSize = FData->size();
    // The capacity already there is used without a call per field; the bytes beyond
    // FSize are not data and go again in Sync().
    FData->resize(FData->capacity());
    FBytes = FData->data();
    FRoom = FData->size();
}

void TStreamWriter::Sync()
{
    if (!FData)
        return;
    // Writing can stop short of the old end, as when overwriting inside the data, so the size
    // never drops below what was already there.
    FSize = qMax(FSize, FPos);
    FData->resize(FSize);
    FStream.QIODevice::seek(FPos);
}

QIODevice &TStreamWriter::Device()
{
    Sync();
    // A nested record writing through the device may reallocate the array and move the position.
    // Resume() therefore reads both again.
    FData = nullptr;
    return FStream;
}

void TStreamWriter::Resume() { Attach(); }

void TStreamWriter::Grow(qint64 size)
{
    // resize() grows the capacity geometrically, as the buffer's own writes do; the
    // writer then takes all of it.
    FData->resize(size);
    FData->resize(FData->capacity());
    FBytes = FData->data();
    FRoom = FData->size();
}

qint64 TStreamWriter::Bytes(const char *bytes, qint64 count)
{
    if (count <= 0)
        return 0;
    if (!FData)
        return StreamIO::WriteBytes(FStream, bytes, count);
    std::memcpy(Room(count), bytes, size_t(count));
    return count;
}

qint64 TStreamWriter::Int32s(const void *from, qint64 count)
{
    if (count <= 0)
        return 0;
    if (FData) {
        qToLittleEndian<qint32>(from, count, Room(count * 4));
        return count * 4;
    }
    // The values are put in little-endian order in a temporary array, so the general road makes a
    // single write.
    QByteArray le(count * 4, Qt::Uninitialized);
    qToLittleEndian<qint32>(from, count, le.data());
    return Bytes(le);
}

qint64 TStreamWriter::String(const QString &text)
{
    if (!FData)
        return StreamIO::WriteStreamString(FStream, text);
    // The length counts the FF FE mark plus two bytes per UTF-16 unit: "ab" gives 6, and 10 bytes
    // are written in all.
    const qint32 length = qint32(2 + 2 * text.size());
    char *to = Room(4 + qint64(length));
    qToLittleEndian<qint32>(length, to);
    to[4] = char(0xFF);
    to[5] = char(0xFE);
    qToLittleEndian<quint16>(text.constData(), text.size(), to + 6);
    return 4 + qint64(length);
}

/*
 * Reads record fields either straight from an in-memory QBuffer's bytes or, for any other device,
 * through StreamIO's per-field calls. On the direct road, Attach caches the data pointer, the end
 * and the position, and reads only move FPos. Sync writes the position back to the device and
 * folds that stretch into FConsumed. The destructor and Device() both sync, and Resume attaches
 * again wherever nested code left the device.
 */
#include "core/TStreamReader.h"

#include "core/StreamIO.h"

#include <QBuffer>
#include <QIODevice>

#include <cstring>

TStreamReader::TStreamReader(QIODevice &stream) : FStream(stream) { Attach(); }

TStreamReader::~TStreamReader() { Sync(); }

void TStreamReader::Attach()
{
    QBuffer *buffer = StreamIO::DirectBuffer(FStream);
    FDirect = buffer && buffer->isReadable();
    if (!FDirect)
        return;
    const QByteArray &data = buffer->data();
    FBase = data.constData();
    FEnd = data.size();
    // A position past the end is clamped, so BytesLeft starts at zero rather than going negative.
    FStart = FPos = qMin(buffer->QIODevice::pos(), FEnd);
}

void TStreamReader::Sync()
{
    if (!FDirect)
        return;
    FStream.QIODevice::seek(FPos);
    // FStart is then moved to FPos, so a later Sync or Consumed does not count this stretch twice.
    FConsumed += FPos - FStart;
    FStart = FPos;
}

QIODevice &TStreamReader::Device()
{
    Sync();
    // Clearing FDirect sends every read to the device until Resume, because nested code moves the
    // device's position beyond what the cache knows.
    FDirect = false;
    return FStream;
}

void TStreamReader::Resume() { Attach(); }

qint64 TStreamReader::BytesLeft() const
{
    return FDirect ? FEnd - FPos : StreamIO::BytesLeft(FStream);
}

qint64 TStreamReader::FixedSlow(void *value, qint64 size)
{
    char le[8] = {};
    const qint64 got = Bytes(le, size);
    // A short read zeroes all eight bytes, so a value cut off at the end reads as zero rather than
    // as a partial value.
    if (got < size)
        std::memset(le, 0, sizeof le);
    // Little-endian bytes into the host's order, for 1, 2, 4 or 8 bytes.
    switch (size) {
    case 1: *static_cast<quint8 *>(value) = quint8(le[0]); break;
    case 2: *static_cast<quint16 *>(value) = qFromLittleEndian<quint16>(le); break;
    case 4: *static_cast<quint32 *>(value) = qFromLittleEndian<quint32>(le); break;
    default: *static_cast<quint64 *>(value) = qFromLittleEndian<quint64>(le); break;
    }
    return got;
}

qint64 TStreamReader::Bool(bool &value)
{
    quint8 byte = 0;
    const qint64 got = Byte(byte);
    value = byte != 0;
    return got;
}

qint64 TStreamReader::Bytes(char *to, qint64 count)
{
    if (count <= 0)
        return 0;
    if (FDirect) {
        const qint64 got = qMin(count, FEnd - FPos);
        std::memcpy(to, FBase + FPos, size_t(got));
        FPos += got;
        return got;
    }
    const qint64 got = StreamIO::ReadBytes(FStream, to, count);
    FConsumed += got;
    return got;
}

qint64 TStreamReader::Int32s(void *to, qint64 count)
{
    const qint64 got = Bytes(static_cast<char *>(to), count * 4);
    // Only whole values are swapped: with 10 bytes left, a count of 3 converts two values and
    // leaves the last two bytes raw.
    qFromLittleEndian<qint32>(to, got / 4, to);
    return got;
}

qint64 TStreamReader::Bytes(qint64 count, QByteArray &bytes)
{
    bytes.clear();
    if (count <= 0)
        return 0;
    if (FDirect) {
        const qint64 got = qMin(count, FEnd - FPos);
        bytes = QByteArray(FBase + FPos, got);
        FPos += got;
        return got;
    }
    const qint64 got = StreamIO::ReadBytes(FStream, count, bytes);
    FConsumed += got;
    return got;
}

QByteArrayView TStreamReader::View(qint64 count, QByteArray &copy)
{
    if (count <= 0)
        return QByteArrayView();
    if (FDirect) {
        const qint64 got = qMin(count, FEnd - FPos);
        const QByteArrayView view(FBase + FPos, got);
        FPos += got;
        return view;
    }
    Bytes(count, copy);
    return QByteArrayView(copy);
}

QByteArrayView TStreamReader::Peek(qint64 count, QByteArray &copy)
{
    if (count <= 0)
        return QByteArrayView();
    if (FDirect)
        return QByteArrayView(FBase + FPos, qMin(count, FEnd - FPos));
    return StreamIO::Peek(FStream, count, copy);
}

bool TStreamReader::Readable() const { return FDirect || FStream.isReadable(); }

qint64 TStreamReader::Mark(const QByteArray &mark, bool &matched)
{
    if (FDirect) {
        const qint64 got = qMin<qint64>(mark.size(), FEnd - FPos);
        // A short remainder never matches, yet the position still moves past it, as it does on the
        // general road.
        matched = got == mark.size() && std::memcmp(FBase + FPos, mark.constData(), size_t(got)) == 0;
        FPos += got;
        return got;
    }
    const qint64 got = StreamIO::ReadMark(FStream, mark, matched);
    FConsumed += got;
    return got;
}

qint64 TStreamReader::String(QString &text)
{
    if (!FDirect) {
        const qint64 got = StreamIO::ReadStreamString(FStream, text);
        FConsumed += got;
        return got;
    }
    text.clear();
    qint32 length = 0;
    qint64 got = Int32(length);
    if (got < 4 || length <= 0)
        return got;
    // The declared length is capped at the bytes left, so a damaged length decodes what is there
    // instead of reading past the end.
    const qint64 size = qMin<qint64>(length, FEnd - FPos);
    StreamIO::DecodeStreamString(FBase + FPos, size, text);
    FPos += size;
    return got + size;
}

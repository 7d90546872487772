#include "StreamIO.h"

#include "AnsiCodec.h"

#include <QBuffer>
#include <QtEndian>

#include <cstring>

namespace StreamIO {

// Records are read and written field by field, and nearly always from or into memory:
// a plain QBuffer (no text translation, no transaction) has its bytes reached
// directly instead of through QIODevice's virtual read or write per field. Any other
// device takes the general road. The direct road keeps the device's position exactly
// where the general one would leave it.
QBuffer *DirectBuffer(QIODevice &stream)
{
    if (stream.metaObject() != &QBuffer::staticMetaObject)
        return nullptr;
    if ((stream.openMode() & QIODevice::Text) || stream.isTransactionStarted())
        return nullptr;
    return static_cast<QBuffer *>(&stream);
}

void DecodeStreamString(const char *bytes, qint64 size, QString &text)
{
    if (size >= 2 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xFE) {
        const qsizetype units = qsizetype((size - 2) / 2);
        if (units == 0) {
            text.clear(); // most menus and links: nothing to allocate
            return;
        }
        // Made at its exact size: resize() of an empty string would reserve room to grow.
        QString decoded(units, Qt::Uninitialized);
        qFromLittleEndian<quint16>(bytes + 2, units, decoded.data());
        text = std::move(decoded);
    } else {
        text = AnsiCodec::FromAnsi(QByteArray::fromRawData(bytes, qsizetype(size)));
    }
}

namespace {

// The next `count` bytes in place, the position moved past them; null when the device
// is not a direct buffer or holds fewer bytes (the caller then takes the general road,
// which reads what is there).
const char *TakeDirect(QIODevice &stream, qint64 count)
{
    QBuffer *buffer = DirectBuffer(stream);
    if (!buffer || !buffer->isReadable())
        return nullptr;
    const QByteArray &data = buffer->data();
    const qint64 pos = buffer->QIODevice::pos();
    if (count < 0 || count > data.size() - pos)
        return nullptr;
    buffer->QIODevice::seek(pos + count);
    return data.constData() + pos;
}

// Room for `count` bytes at the position, the position moved past them; null when the
// device is not a direct buffer.
char *PutDirect(QIODevice &stream, qint64 count)
{
    QBuffer *buffer = DirectBuffer(stream);
    if (!buffer || !buffer->isWritable())
        return nullptr;
    QByteArray &data = buffer->buffer();
    const qint64 pos = buffer->QIODevice::pos();
    if (pos > data.size())
        return nullptr;
    if (pos + count > data.size())
        data.resize(pos + count); // grows geometrically, like the buffer's own write
    buffer->QIODevice::seek(pos + count);
    return data.data() + pos;
}

qint64 WriteRaw(QIODevice &stream, const void *bytes, qint64 count)
{
    if (count <= 0)
        return 0;
    if (char *to = PutDirect(stream, count)) {
        std::memcpy(to, bytes, size_t(count));
        return count;
    }
    return stream.write(static_cast<const char *>(bytes), count);
}

template <typename T>
qint64 WriteLE(QIODevice &stream, T value)
{
    const T le = qToLittleEndian(value);
    return WriteRaw(stream, &le, sizeof le);
}

template <typename T>
qint64 ReadLE(QIODevice &stream, T &value)
{
    if (const char *p = TakeDirect(stream, sizeof(T))) {
        value = qFromLittleEndian<T>(p);
        return sizeof(T);
    }
    T le{};
    const qint64 got = stream.read(reinterpret_cast<char *>(&le), sizeof le);
    if (got != qint64(sizeof le)) {
        value = T{};
        return qMax<qint64>(got, 0);
    }
    value = qFromLittleEndian(le);
    return got;
}

} // namespace

qint64 BytesLeft(const QIODevice &stream)
{
    if (stream.isSequential())
        return stream.bytesAvailable();
    return qMax<qint64>(stream.size() - stream.pos(), 0);
}

qint64 WriteStreamString(QIODevice &stream, const QString &text)
{
    const qint32 length = qint32(2 + 2 * text.size());
    // One write for the whole text: object lists write tens of thousands of these.
    const qint64 total = 4 + qint64(length);
    char *to = PutDirect(stream, total);
    QByteArray bytes;
    if (!to) {
        bytes.resize(total);
        to = bytes.data();
    }
    qToLittleEndian<qint32>(length, to);
    to[4] = char(0xFF);
    to[5] = char(0xFE);
    qToLittleEndian<quint16>(text.constData(), text.size(), to + 6);
    return bytes.isNull() ? total : stream.write(bytes);
}

qint64 WriteStreamAnsiString(QIODevice &stream, const QString &text)
{
    const QByteArray bytes = AnsiCodec::ToAnsi(text);
    qint64 written = WriteInt32(stream, qint32(bytes.size()));
    return written + WriteBytes(stream, bytes);
}

qint64 ReadStreamString(QIODevice &stream, QString &text)
{
    text.clear();
    qint32 length = 0;
    qint64 consumed = ReadInt32(stream, length);
    if (consumed < 4 || length <= 0)
        return consumed;
    if (const char *p = TakeDirect(stream, length)) {
        DecodeStreamString(p, length, text);
        return consumed + length;
    }
    QByteArray bytes;
    consumed += ReadBytes(stream, length, bytes);
    DecodeStreamString(bytes.constData(), bytes.size(), text);
    return consumed;
}

qint64 WriteInt32(QIODevice &stream, qint32 value) { return WriteLE(stream, value); }
qint64 WriteUInt32(QIODevice &stream, quint32 value) { return WriteLE(stream, value); }
qint64 WriteInt64(QIODevice &stream, qint64 value) { return WriteLE(stream, value); }
qint64 WriteInt16(QIODevice &stream, qint16 value) { return WriteLE(stream, value); }
qint64 WriteByte(QIODevice &stream, quint8 value) { return WriteRaw(stream, &value, 1); }
qint64 WriteBool(QIODevice &stream, bool value) { return WriteByte(stream, value ? 1 : 0); }

qint64 WriteDouble(QIODevice &stream, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteLE(stream, bits);
}

qint64 WriteBytes(QIODevice &stream, const QByteArray &bytes) { return WriteRaw(stream, bytes.constData(), bytes.size()); }

qint64 WriteBytes(QIODevice &stream, const char *bytes, qint64 count) { return WriteRaw(stream, bytes, count); }

qint64 ReadInt32(QIODevice &stream, qint32 &value) { return ReadLE(stream, value); }
qint64 ReadUInt32(QIODevice &stream, quint32 &value) { return ReadLE(stream, value); }
qint64 ReadInt64(QIODevice &stream, qint64 &value) { return ReadLE(stream, value); }
qint64 ReadInt16(QIODevice &stream, qint16 &value) { return ReadLE(stream, value); }
qint64 ReadByte(QIODevice &stream, quint8 &value) { return ReadLE(stream, value); }

qint64 ReadBool(QIODevice &stream, bool &value)
{
    quint8 byte = 0;
    const qint64 got = ReadByte(stream, byte);
    value = byte != 0;
    return got;
}

qint64 ReadDouble(QIODevice &stream, double &value)
{
    quint64 bits = 0;
    const qint64 got = ReadLE(stream, bits);
    std::memcpy(&value, &bits, sizeof value);
    return got;
}

qint64 ReadBytes(QIODevice &stream, qint64 count, QByteArray &bytes)
{
    bytes.clear();
    if (count <= 0)
        return 0;
    if (const char *p = TakeDirect(stream, count)) {
        bytes = QByteArray(p, count);
        return count;
    }
    // QIODevice::read reserves the size asked for, so a damaged length must never
    // reach it: sequential devices too are capped by what they hold.
    bytes = stream.read(qMin(count, BytesLeft(stream)));
    return bytes.size();
}

qint64 ReadBytes(QIODevice &stream, char *bytes, qint64 count)
{
    if (count <= 0)
        return 0;
    if (const char *p = TakeDirect(stream, count)) {
        std::memcpy(bytes, p, size_t(count));
        return count;
    }
    return qMax<qint64>(stream.read(bytes, count), 0);
}

qint64 ReadMark(QIODevice &stream, const QByteArray &mark, bool &matched)
{
    if (const char *p = TakeDirect(stream, mark.size())) {
        matched = std::memcmp(p, mark.constData(), size_t(mark.size())) == 0;
        return mark.size();
    }
    QByteArray bytes;
    const qint64 n = ReadBytes(stream, mark.size(), bytes);
    matched = bytes == mark;
    return n;
}

QByteArrayView Peek(QIODevice &stream, qint64 maxCount, QByteArray &copy)
{
    if (QBuffer *buffer = DirectBuffer(stream); buffer && buffer->isReadable()) {
        const QByteArray &data = buffer->data();
        const qint64 pos = buffer->QIODevice::pos();
        if (pos <= data.size())
            return QByteArrayView(data.constData() + pos, qMin(maxCount, data.size() - pos));
    }
    copy = stream.peek(stream.isSequential() ? maxCount : qMin(maxCount, BytesLeft(stream)));
    return QByteArrayView(copy);
}

} // namespace StreamIO

#include "StreamIO.h"

#include "AnsiCodec.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace StreamIO {

namespace {

template <typename T>
qint64 WriteLE(QIODevice &stream, T value)
{
    const T le = qToLittleEndian(value);
    return stream.write(reinterpret_cast<const char *>(&le), sizeof le);
}

template <typename T>
qint64 ReadLE(QIODevice &stream, T &value)
{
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
    qint64 written = WriteInt32(stream, length);
    // One write for the whole text: object lists write tens of thousands of these.
    QByteArray bytes(2 + 2 * text.size(), Qt::Uninitialized);
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFE);
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data() + 2);
    return written + stream.write(bytes);
}

qint64 WriteStreamAnsiString(QIODevice &stream, const QString &text)
{
    const QByteArray bytes = AnsiCodec::ToAnsi(text);
    qint64 written = WriteInt32(stream, qint32(bytes.size()));
    return written + stream.write(bytes);
}

qint64 ReadStreamString(QIODevice &stream, QString &text)
{
    text.clear();
    qint32 length = 0;
    qint64 consumed = ReadInt32(stream, length);
    if (consumed < 4 || length <= 0)
        return consumed;
    QByteArray bytes;
    consumed += ReadBytes(stream, length, bytes);
    if (bytes.size() >= 2 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xFE) {
        const qsizetype units = (bytes.size() - 2) / 2;
        text.resize(units);
        const uchar *p = reinterpret_cast<const uchar *>(bytes.constData()) + 2;
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(quint16(p[2 * i] | (p[2 * i + 1] << 8)));
    } else {
        text = AnsiCodec::FromAnsi(bytes);
    }
    return consumed;
}

qint64 WriteInt32(QIODevice &stream, qint32 value) { return WriteLE(stream, value); }
qint64 WriteUInt32(QIODevice &stream, quint32 value) { return WriteLE(stream, value); }
qint64 WriteInt64(QIODevice &stream, qint64 value) { return WriteLE(stream, value); }
qint64 WriteInt16(QIODevice &stream, qint16 value) { return WriteLE(stream, value); }
qint64 WriteByte(QIODevice &stream, quint8 value) { return stream.write(reinterpret_cast<const char *>(&value), 1); }
qint64 WriteBool(QIODevice &stream, bool value) { return WriteByte(stream, value ? 1 : 0); }

qint64 WriteDouble(QIODevice &stream, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteLE(stream, bits);
}

qint64 WriteBytes(QIODevice &stream, const QByteArray &bytes) { return stream.write(bytes); }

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
    // QIODevice::read reserves the size asked for, so a damaged length must never
    // reach it: sequential devices too are capped by what they hold.
    bytes = stream.read(qMin(count, BytesLeft(stream)));
    return bytes.size();
}

} // namespace StreamIO

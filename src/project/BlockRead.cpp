/*
 * Reads fixed-size values and length-prefixed strings from a project stream. Any short read or
 * impossible length becomes EKorvaneError through Fail. String and SkipString share the length
 * check against the bytes left, and Count bounds a record count the same way before the caller
 * allocates.
 */
#include "project/BlockRead.h"

#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "gobjects/GStreamFrame.h"

#include <QIODevice>

namespace BlockRead {

void Fail(const QString &Owner)
{
    throw EKorvaneError(GStreamFrame::BadMarkMessage(Owner));
}

qint32 Int32(QIODevice &Stream, const QString &Owner)
{
    qint32 v = 0;
    // A short read at the end of the stream fails instead of returning the zero.
    if (StreamIO::ReadInt32(Stream, v) != 4)
        Fail(Owner);
    return v;
}

quint32 UInt32(QIODevice &Stream, const QString &Owner)
{
    quint32 v = 0;
    if (StreamIO::ReadUInt32(Stream, v) != 4)
        Fail(Owner);
    return v;
}

quint8 Byte(QIODevice &Stream, const QString &Owner)
{
    quint8 v = 0;
    if (StreamIO::ReadByte(Stream, v) != 1)
        Fail(Owner);
    return v;
}

namespace {

qint32 StringLength(QIODevice &Stream, const QString &Owner)
{
    const qint32 length = Int32(Stream, Owner);
    // The raw prefix is checked before any string bytes are consumed; a negative length passes and
    // counts as 0.
    if (length > StreamIO::BytesLeft(Stream))
        Fail(Owner);
    return qMax(length, 0);
}

} // namespace

QString String(QIODevice &Stream, const QString &Owner)
{
    const qint64 start = Stream.pos();
    StringLength(Stream, Owner);
    // Seeks back to the prefix, so ReadStreamString reads the whole string, prefix included.
    Stream.seek(start);
    QString text;
    StreamIO::ReadStreamString(Stream, text);
    return text;
}

void SkipString(QIODevice &Stream, const QString &Owner)
{
    const qint32 length = StringLength(Stream, Owner);
    Stream.seek(Stream.pos() + length);
}

QByteArray Bytes(QIODevice &Stream, qint64 Count, const QString &Owner)
{
    QByteArray bytes;
    if (StreamIO::ReadBytes(Stream, Count, bytes) != Count)
        Fail(Owner);
    return bytes;
}

qint32 Count(QIODevice &Stream, qint64 MinRecordBytes, const QString &Owner)
{
    const qint32 n = Int32(Stream, Owner);
    // The product is taken in 64 bits: 1000 records of 39 bytes need 39000 bytes left.
    if (qint64(n) * MinRecordBytes > StreamIO::BytesLeft(Stream))
        Fail(Owner);
    // A negative count reads no records, as a counted loop over it would.
    return qMax(n, 0);
}

} // namespace BlockRead

/*
 * Writes the map properties as a fixed sequence of fields and reads them back in the same order,
 * returning the summed byte counts. Reading checks each field through the Need helpers, so a
 * stream that ends early throws EKorvaneError rather than leaving fields at their defaults.
 */
#include "editor/TMapProperties.h"

#include "core/EKorvaneError.h"
#include "core/StreamIO.h"

#include <QIODevice>
#include <QtEndian>

namespace {

// Every fixed-size field must be there in full: a map cut short is an error, not a
// map with default properties.
template <class T, class Reader>
qint64 Need(QIODevice &Stream, T &value, Reader read, qint64 size)
{
    // read returns the bytes consumed; any count other than the field's size means the stream
    // ended inside the field.
    const qint64 n = read(Stream, value);
    if (n != size)
        throw EKorvaneError(QStringLiteral("Неожиданный конец потока схемы."));
    return n;
}

qint64 NeedBool(QIODevice &s, bool &v) { return Need(s, v, StreamIO::ReadBool, 1); }
qint64 NeedByte(QIODevice &s, quint8 &v) { return Need(s, v, StreamIO::ReadByte, 1); }

qint64 NeedString(QIODevice &Stream, QString &value)
{
    // Peeks at the 4-byte little-endian length without consuming it and checks that it fits in
    // what follows. For example, length 10 with 12 bytes left fails because 12 − 4 = 8 < 10. A
    // length of 0 or less needs only the 4-byte header.
    const QByteArray head = Stream.peek(4);
    const qint32 length = head.size() == 4 ? qFromLittleEndian<qint32>(head.constData()) : 0;
    if (head.size() != 4 || (length > 0 && StreamIO::BytesLeft(Stream) - 4 < length))
        throw EKorvaneError(QStringLiteral("Неожиданный конец потока схемы."));
    return StreamIO::ReadStreamString(Stream, value);
}

} // namespace

qint64 TMapProperties::WriteToStream(QIODevice &Stream, bool NoPublished) const
{
    // The field order is the stream format and must match ReadFromStream line for line.
    qint64 n = StreamIO::WriteBool(Stream, FShowGrid);
    n += StreamIO::WriteByte(Stream, FGridSize);
    n += StreamIO::WriteBool(Stream, FPushSelectedOnTop);
    n += StreamIO::WriteBool(Stream, FAutoSize);
    n += StreamIO::WriteByte(Stream, FBgAlpha);
    n += StreamIO::WriteStreamString(Stream, FBackgroundGUID);
    n += StreamIO::WriteUInt32(Stream, FColor);
    n += StreamIO::WriteBool(Stream, FReadOnly);
    n += StreamIO::WriteStreamString(Stream, FTitle);
    n += StreamIO::WriteStreamString(Stream, FDescription);
    n += StreamIO::WriteStreamString(Stream, FGUID);
    // With NoPublished the stream gets false, while FIsPublished itself is left unchanged.
    n += StreamIO::WriteBool(Stream, NoPublished ? false : FIsPublished);
    n += StreamIO::WriteStreamString(Stream, FUpdateFilter);
    n += StreamIO::WriteStreamString(Stream, FOwner);
    n += StreamIO::WriteStreamString(Stream, FEditTimeStamp);
    n += StreamIO::WriteStreamString(Stream, FChangeTime);
    return n;
}

qint64 TMapProperties::ReadFromStream(QIODevice &Stream)
{
    qint64 n = NeedBool(Stream, FShowGrid);
    n += NeedByte(Stream, FGridSize);
    n += NeedBool(Stream, FPushSelectedOnTop);
    n += NeedBool(Stream, FAutoSize);
    n += NeedByte(Stream, FBgAlpha);
    n += NeedString(Stream, FBackgroundGUID);
    // Read as the 4-byte unsigned value that WriteUInt32 stores.
    n += Need(Stream, FColor, StreamIO::ReadUInt32, 4);
    n += NeedBool(Stream, FReadOnly);
    n += NeedString(Stream, FTitle);
    n += NeedString(Stream, FDescription);
    n += NeedString(Stream, FGUID);
    n += NeedBool(Stream, FIsPublished);
    n += NeedString(Stream, FUpdateFilter);
    n += NeedString(Stream, FOwner);
    n += NeedString(Stream, FEditTimeStamp);
    n += NeedString(Stream, FChangeTime);
    return n;
}

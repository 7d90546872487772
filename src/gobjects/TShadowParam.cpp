/*
 * Writes and reads the fixed 16-byte shadow record. Writing starts from a zero-filled buffer, so
 * every byte not set is zero. Reading needs all 16 bytes or throws, and it clears the cached
 * image.
 */
#include "gobjects/TShadowParam.h"

#include "core/EKorvaneError.h"
#include "core/TStreamReader.h"
#include "core/TStreamWriter.h"

#include <QIODevice>
#include <QtEndian>

qint64 TShadowParam::WriteToStream(QIODevice &stream) const
{
    TStreamWriter out(stream);
    return WriteToStream(out);
}

qint64 TShadowParam::WriteToStream(TStreamWriter &out) const
{
    char rec[StreamSize] = {};
    rec[4] = char(ShowShadow ? 1 : 0);
    rec[5] = char(ShadowPosition);
    rec[6] = char(ShadowSize);
    // The colour is stored little-endian at offset 8 whatever the host byte order.
    qToLittleEndian<quint32>(ShadowColor, rec + 8);
    rec[12] = char(ShadowIntensivity);
    return out.Bytes(rec, StreamSize);
}

qint64 TShadowParam::ReadFromStream(QIODevice &stream)
{
    TStreamReader in(stream);
    return ReadFromStream(in);
}

qint64 TShadowParam::ReadFromStream(TStreamReader &in)
{
    char rec[StreamSize];
    if (in.Bytes(rec, StreamSize) != StreamSize)
        throw EKorvaneError(
            QStringLiteral("Неверные данные, либо позиция в потоке.\r\nTShadowParam.ReadFromStream"));
    // New settings invalidate the cached shadow, so it is made again when needed.
    Shadow = QImage();
    ShowShadow = rec[4] != 0;
    // The casts to quint8 keep values above 127 intact whether or not char is signed.
    ShadowPosition = quint8(rec[5]);
    ShadowSize = quint8(rec[6]);
    ShadowColor = qFromLittleEndian<quint32>(rec + 8);
    ShadowIntensivity = quint8(rec[12]);
    return StreamSize;
}

#include "gobjects/TShadowParam.h"

#include "core/EKorvaneError.h"
#include "core/StreamIO.h"

#include <QIODevice>
#include <QtEndian>

qint64 TShadowParam::WriteToStream(QIODevice &stream) const
{
    QByteArray rec(StreamSize, '\0');
    rec[4] = char(ShowShadow ? 1 : 0);
    rec[5] = char(ShadowPosition);
    rec[6] = char(ShadowSize);
    qToLittleEndian<quint32>(ShadowColor, rec.data() + 8);
    rec[12] = char(ShadowIntensivity);
    return StreamIO::WriteBytes(stream, rec);
}

qint64 TShadowParam::ReadFromStream(QIODevice &stream)
{
    QByteArray rec;
    if (StreamIO::BytesLeft(stream) < StreamSize
        || StreamIO::ReadBytes(stream, StreamSize, rec) != StreamSize)
        throw EKorvaneError(
            QStringLiteral("Неверные данные, либо позиция в потоке.\r\nTShadowParam.ReadFromStream"));
    Shadow = QImage();
    ShowShadow = rec[4] != 0;
    ShadowPosition = quint8(rec[5]);
    ShadowSize = quint8(rec[6]);
    ShadowColor = qFromLittleEndian<quint32>(rec.constData() + 8);
    ShadowIntensivity = quint8(rec[12]);
    return StreamSize;
}

#pragma once
#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "gobjects/FontRecord.h"
#include "gobjects/GStreamFrame.h"
#include "gobjects/TFont.h"
#include "gobjects/TShadowParam.h"
#include "gobjects/TRect.h"

#include <QIODevice>
#include <QPoint>

// Reads the fields map objects append to their records. A record cut short is
// damaged data: it fails with the frame-mark message of the reading class instead
// of leaving an object of half-read fields.
class GRecordRead
{
public:
    GRecordRead(QIODevice &stream, const QString &className) : FStream(stream), FClassName(className) {}

    qint64 Count() const { return FCount; }

    qint32 Int32()
    {
        qint32 v = 0;
        Take(StreamIO::ReadInt32(FStream, v), 4);
        return v;
    }
    quint32 UInt32()
    {
        quint32 v = 0;
        Take(StreamIO::ReadUInt32(FStream, v), 4);
        return v;
    }
    quint8 Byte()
    {
        quint8 v = 0;
        Take(StreamIO::ReadByte(FStream, v), 1);
        return v;
    }
    bool Bool() { return Byte() != 0; }
    QPoint Point()
    {
        const qint32 x = Int32();
        return QPoint(x, Int32());
    }
    TRect Rect()
    {
        const qint32 l = Int32(), t = Int32(), r = Int32();
        return TRect(l, t, r, Int32());
    }
    QString String()
    {
        QString s;
        Take(StreamIO::ReadStreamString(FStream, s), 4);
        return s;
    }
    QByteArray Bytes(qint64 n)
    {
        if (n < 0 || n > StreamIO::BytesLeft(FStream))
            Fail();
        QByteArray b;
        Take(StreamIO::ReadBytes(FStream, n, b), n);
        return b;
    }
    // Bytes read by the caller itself (a mark it checks on its own terms).
    void Add(qint64 n) { FCount += n; }
    // Read without telling the font's holder: the record is not a user's change.
    void Font(TFont &font)
    {
        const bool blocked = font.BlockNotify(true);
        try {
            FCount += FontRecord::ReadFontRecord(FStream, font);
        } catch (...) {
            font.BlockNotify(blocked);
            throw;
        }
        font.BlockNotify(blocked);
    }
    void Shadow(TShadowParam &shadow) { FCount += shadow.ReadFromStream(FStream); }
    [[noreturn]] void Fail() const { throw EKorvaneError(GStreamFrame::BadMarkMessage(FClassName)); }

private:
    void Take(qint64 got, qint64 want)
    {
        FCount += got;
        if (got < want)
            Fail();
    }

    QIODevice &FStream;
    QString FClassName;
    qint64 FCount = 0;
};

#pragma once
#include "core/EKorvaneError.h"
#include "core/TStreamReader.h"
#include "gobjects/FontRecord.h"
#include "gobjects/GStreamFrame.h"
#include "gobjects/TFont.h"
#include "gobjects/TShadowParam.h"
#include "gobjects/TRect.h"

#include <QPoint>

// Reads the fields map objects append to their records. A record cut short is
// damaged data: it fails with the frame-mark message of the reading class instead
// of leaving an object of half-read fields. It reads through the record's reader.
class GRecordRead
{
public:
    GRecordRead(TStreamReader &in, const QString &className)
        : FIn(in), FFrom(in.Consumed()), FClassName(className)
    {
    }

    // Bytes read through it.
    qint64 Count() const { return FIn.Consumed() - FFrom; }

    qint32 Int32()
    {
        qint32 v = 0;
        Take(FIn.Int32(v), 4);
        return v;
    }
    quint32 UInt32()
    {
        quint32 v = 0;
        Take(FIn.UInt32(v), 4);
        return v;
    }
    quint8 Byte()
    {
        quint8 v = 0;
        Take(FIn.Byte(v), 1);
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
        Take(FIn.String(s), 4);
        return s;
    }
    QByteArray Bytes(qint64 n)
    {
        if (n < 0 || n > FIn.BytesLeft())
            Fail();
        QByteArray b;
        Take(FIn.Bytes(n, b), n);
        return b;
    }
    // Whether the next bytes are the mark (the caller decides what a mismatch means).
    bool Mark(const QByteArray &mark)
    {
        bool matched = false;
        FIn.Mark(mark, matched);
        return matched;
    }
    // Read without telling the font's holder: the record is not a user's change.
    void Font(TFont &font)
    {
        const bool blocked = font.BlockNotify(true);
        try {
            FontRecord::ReadFontRecord(FIn, font);
        } catch (...) {
            font.BlockNotify(blocked);
            throw;
        }
        font.BlockNotify(blocked);
    }
    void Shadow(TShadowParam &shadow) { shadow.ReadFromStream(FIn); }
    [[noreturn]] void Fail() const { throw EKorvaneError(GStreamFrame::BadMarkMessage(FClassName)); }

private:
    void Take(qint64 got, qint64 want)
    {
        if (got < want)
            Fail();
    }

    TStreamReader &FIn;
    qint64 FFrom;
    QString FClassName;
};

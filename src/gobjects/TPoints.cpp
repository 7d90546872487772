#include "gobjects/TPoints.h"

#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "gobjects/GStreamFrame.h"
#include "gobjects/TAbstractGObject.h"

#include <QIODevice>

const QByteArray &TPoints::Mark()
{
    static const QByteArray mark("Points frame");
    return mark;
}

void TPoints::Changed()
{
    if (FOwner)
        FOwner->Invalidate();
}

int TPoints::Add(const QPoint &Pt)
{
    FItems.append(Pt);
    Changed();
    return FItems.size() - 1;
}

void TPoints::Insert(int Index, const QPoint &Pt)
{
    FItems.insert(qBound(0, Index, int(FItems.size())), Pt);
    Changed();
}

void TPoints::Delete(int Index)
{
    if (Index < 0 || Index >= FItems.size())
        return;
    FItems.remove(Index);
    Changed();
}

void TPoints::Clear()
{
    if (FItems.isEmpty())
        return;
    FItems.clear();
    Changed();
}

qint64 TPoints::WriteToStream(QIODevice &Stream) const
{
    qint64 n = StreamIO::WriteBytes(Stream, Mark());
    n += StreamIO::WriteInt32(Stream, qint32(FItems.size()));
    for (const QPoint &p : FItems) {
        n += StreamIO::WriteInt32(Stream, p.x());
        n += StreamIO::WriteInt32(Stream, p.y());
    }
    return n;
}

qint64 TPoints::ReadFromStream(QIODevice &Stream)
{
    QByteArray mark;
    qint64 n = StreamIO::ReadBytes(Stream, Mark().size(), mark);
    if (mark != Mark())
        return n;
    qint32 count = 0;
    const qint64 countBytes = StreamIO::ReadInt32(Stream, count);
    n += countBytes;
    if (countBytes != 4 || count < 0 || qint64(count) * 8 > StreamIO::BytesLeft(Stream))
        throw EKorvaneError(GStreamFrame::BadMarkMessage(QStringLiteral("TPoints")));
    QVector<QPoint> items;
    items.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        qint32 x = 0, y = 0;
        n += StreamIO::ReadInt32(Stream, x);
        n += StreamIO::ReadInt32(Stream, y);
        items.append(QPoint(x, y));
    }
    FItems = std::move(items);
    Changed();
    return n;
}

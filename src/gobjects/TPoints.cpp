/*
 * Holds an object's vertices and calls the owner's Invalidate after each change. The points are
 * streamed as the mark, a 32-bit count, and the raw x, y pairs. A read checks the mark, then the
 * count against the bytes left, and only then resizes the list.
 */
#include "gobjects/TPoints.h"

#include "core/EKorvaneError.h"
#include "core/TStreamReader.h"
#include "core/TStreamWriter.h"
#include "gobjects/GStreamFrame.h"
#include "gobjects/TAbstractGObject.h"

#include <QIODevice>

const QByteArray &TPoints::Mark()
{
    static const QByteArray mark(MarkText);
    return mark;
}

void TPoints::Changed()
{
    // Without an owner a change notifies no one.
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
    // The index is clamped, so -5 inserts at the front and any index past the end appends.
    FItems.insert(qBound(0, Index, int(FItems.size())), Pt);
    Changed();
}

void TPoints::Delete(int Index)
{
    // An out-of-range index is ignored and sends no notification.
    if (Index < 0 || Index >= FItems.size())
        return;
    FItems.remove(Index);
    Changed();
}

void TPoints::Clear()
{
    // Clearing an empty list sends no notification.
    if (FItems.isEmpty())
        return;
    FItems.clear();
    Changed();
}

// The points go to and from the record as one run of x, y values.
static_assert(sizeof(QPoint) == 2 * sizeof(qint32));

qint64 TPoints::WriteToStream(QIODevice &Stream) const
{
    TStreamWriter out(Stream);
    return WriteToStream(out);
}

qint64 TPoints::WriteToStream(TStreamWriter &Out) const
{
    qint64 n = Out.Literal(MarkText);
    n += Out.Int32(qint32(FItems.size()));
    // Each point is two 32-bit values, hence 2 * size; the static_assert lets the array be written
    // as plain ints.
    return n + Out.Int32s(FItems.constData(), 2 * qint64(FItems.size()));
}

qint64 TPoints::ReadFromStream(QIODevice &Stream)
{
    TStreamReader in(Stream);
    return ReadFromStream(in);
}

qint64 TPoints::ReadFromStream(TStreamReader &In)
{
    bool markOk = false;
    qint64 n = In.Mark(MarkText, markOk);
    // On a missing mark only the bytes already consumed are counted, and the points stay as they
    // were.
    if (!markOk)
        return n;
    qint32 count = 0;
    const qint64 countBytes = In.Int32(count);
    n += countBytes;
    // A count of 3 needs 24 bytes left; the multiplication is done in 64 bits so a large count
    // cannot wrap, and a negative count is rejected.
    if (countBytes != 4 || count < 0 || qint64(count) * 8 > In.BytesLeft())
        throw EKorvaneError(GStreamFrame::BadMarkMessage(QStringLiteral("TPoints")));
    // The count fits the bytes left: every point is read.
    FItems.resize(count);
    n += In.Int32s(FItems.data(), 2 * qint64(count));
    Changed();
    return n;
}

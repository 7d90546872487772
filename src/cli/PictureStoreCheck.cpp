/*
 * Checks that a picture-store stream inside a byte array is whole before anything describes or
 * rewrites it. A small cursor reads little-endian 32-bit values and skips byte runs, and each step
 * refuses to move past the end of the array. CheckPictureStore expects the store mark at Offset,
 * then two 32-bit header values, then count entries. Each entry is a length-prefixed block and the
 * entry mark; only when the mark matches does a sized payload follow. The first shortfall returns
 * a failure naming the entry and byte offset, and success reports where the store ends.
 */
#include "PictureStoreCheck.h"

#include "gobjects/TGPictureList.h"

#include <QtEndian>

namespace cli {

namespace {

const QByteArray kEntryMark("Picture List Item Stream frame");

struct TWalker
{
    const QByteArray &Bytes;
    // Absolute offset into Bytes, not relative to the start of the store.
    qint64 At;

    qint64 Left() const { return Bytes.size() - At; }
    bool Int32(qint32 &v)
    {
        if (Left() < 4)
            return false;
        v = qFromLittleEndian<qint32>(Bytes.constData() + At);
        At += 4;
        return true;
    }
    bool Skip(qint64 n)
    {
        // A negative length from the file is refused, so it cannot move the cursor backwards.
        if (n < 0 || n > Left())
            return false;
        At += n;
        return true;
    }
};

TStoreCheck Fail(const QString &what, qint64 at)
{
    return {false, at, QStringLiteral("damaged picture set: %1 at byte %2").arg(what).arg(at)};
}

} // namespace

TStoreCheck CheckPictureStore(const QByteArray &Bytes, qint64 Offset)
{
    TWalker w{Bytes, Offset};
    const QByteArray &mark = TGPictureList::StoreMark();
    // mid returns fewer bytes near the end of the array, so a mark cut off by the end also fails
    // this comparison.
    if (Bytes.mid(Offset, mark.size()) != mark)
        return Fail(QStringLiteral("no picture set mark"), Offset);
    w.At += mark.size();
    qint32 counter = 0;
    qint32 count = 0;
    if (!w.Int32(counter) || !w.Int32(count))
        return Fail(QStringLiteral("the file ends in the header"), w.At);
    // A picture is at least its GUID's length, the entry mark and its size.
    if (count < 0 || count > w.Left() / (4 + kEntryMark.size() + 4))
        return Fail(QStringLiteral("%1 pictures cannot fit in the bytes left").arg(count), w.At - 4);
    // The loop runs only for a count that passed the bound above. For example, with 380 bytes
    // left, a picture needs at least 4 + 30 + 4 = 38 bytes, so at most 10 pictures are accepted.
    for (qint32 i = 0; i < count; ++i) {
        // The entry's start is kept so that every failure points at the beginning of the entry,
        // not where reading stopped.
        const qint64 entry = w.At;
        qint32 length = 0;
        if (!w.Int32(length) || !w.Skip(length))
            return Fail(QStringLiteral("picture %1 of %2 is cut short").arg(i + 1).arg(count), entry);
        // A wrong entry mark is not damage to the program: the picture keeps no bytes.
        const bool marked = Bytes.mid(w.At, kEntryMark.size()) == kEntryMark;
        if (!w.Skip(kEntryMark.size()))
            return Fail(QStringLiteral("picture %1 of %2 is cut short").arg(i + 1).arg(count), entry);
        qint32 size = 0;
        // An unmarked entry reads no size field. A negative size skips nothing instead of failing.
        if (marked && (!w.Int32(size) || !w.Skip(qMax(size, 0))))
            return Fail(QStringLiteral("picture %1 of %2 is cut short").arg(i + 1).arg(count), entry);
    }
    // End is the offset just past the last entry; callers can continue reading from there.
    return {true, w.At, QString()};
}

} // namespace cli

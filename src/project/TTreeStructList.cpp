/*
 * Keeps the grouping pages in order and streams them as a count followed by each page.
 */
#include "project/TTreeStructList.h"

#include "core/StreamIO.h"
#include "project/BlockRead.h"

#include <QIODevice>

int TTreeStructList::Add(const TTreeStructData &Item)
{
    FItems.push_back(Item);
    // Returns the new item's index.
    return Count() - 1;
}

void TTreeStructList::Delete(int Index)
{
    // An index out of range is ignored.
    if (Index >= 0 && Index < Count())
        FItems.erase(FItems.begin() + Index);
}

qint64 TTreeStructList::WriteToStream(QIODevice &Stream) const
{
    qint64 n = StreamIO::WriteInt32(Stream, qint32(FItems.size()));
    for (const TTreeStructData &page : FItems)
        n += page.WriteToStream(Stream);
    return n;
}

qint64 TTreeStructList::ReadFromStream(QIODevice &Stream)
{
    const qint64 start = Stream.pos();
    // A page is at least its image, flag, two string lengths and level count.
    constexpr qint64 kMinPage = 4 + 1 + 4 + 4 + 4;
    const qint32 count = BlockRead::Count(Stream, kMinPage, QStringLiteral("TTreeStructList"));
    // Pages are read into a local vector and moved in only after the last one has read, so a throw
    // leaves FItems untouched.
    std::vector<TTreeStructData> pages;
    pages.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        pages.emplace_back();
        pages.back().ReadFromStream(Stream);
    }
    FItems = std::move(pages);
    return Stream.pos() - start;
}

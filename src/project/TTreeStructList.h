#pragma once
#include "project/TTreeStructData.h"

#include <vector>

class QIODevice;

// The grouping pages of the database navigator, as a project stores them.
class TTreeStructList
{
public:
    int Count() const { return int(FItems.size()); }
    const TTreeStructData &Items(int Index) const { return FItems.at(Index); }
    TTreeStructData &Items(int Index) { return FItems.at(Index); }
    // Stores a copy.
    int Add(const TTreeStructData &Item);
    void Delete(int Index);
    void Clear() { FItems.clear(); }

    bool operator==(const TTreeStructList &) const = default;

    qint64 WriteToStream(QIODevice &Stream) const;
    // Replaces the pages only when the whole list reads; a damaged list raises
    // EKorvaneError and leaves them as they were.
    qint64 ReadFromStream(QIODevice &Stream);

private:
    std::vector<TTreeStructData> FItems;
};

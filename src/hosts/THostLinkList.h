#pragma once
#include <QList>

class THostObjectLink;

// The links of one map's objects, kept by its editor while the map is on screen;
// the ping engine picks its jobs from the active map's list. Does not own them.
class THostLinkList
{
public:
    int Count() const { return int(FItems.size()); }
    THostObjectLink *Items(int Index) const { return FItems.at(Index); }
    void Add(THostObjectLink *Link) { FItems.append(Link); }
    // Removes the first occurrence of the link, if present.
    void Delete(THostObjectLink *Host);
    void Clear() { FItems.clear(); }
    int IndexOf(THostObjectLink *Link) const { return int(FItems.indexOf(Link)); }

private:
    QList<THostObjectLink *> FItems;
};

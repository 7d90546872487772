#pragma once
#include "gobjects/TRect.h"

#include <QtGlobal>

#include <unordered_map>
#include <vector>

class TAbstractGObject;
class TGObjectList;

// The bounds of every object of a map by list index, filed in a grid of cells, so a
// redraw of a small area finds the objects there without asking every object.
class TBoundsIndex
{
public:
    bool Valid() const { return FValid; }
    void Invalidate() { FValid = false; }
    void Rebuild(TGObjectList &Objects);
    // The object's new bounds; false when the object is not indexed.
    bool Update(const TAbstractGObject *Obj, const TRect &Bounds);
    // List indices of the objects whose bounds meet R, in list order.
    void Query(const TRect &R, std::vector<int> &Out) const;
    const TRect &Bounds(int Index) const { return FBounds[size_t(Index)]; }

private:
    static constexpr int Cell = 128;
    static int CellOf(int v) { return v >= 0 ? v / Cell : -((-v + Cell - 1) / Cell); }
    static quint64 Key(int cx, int cy) { return (quint64(quint32(cx)) << 32) | quint32(cy); }
    void File(int Index, const TRect &B, bool Add);

    bool FValid = false;
    std::vector<TRect> FBounds;
    std::unordered_map<const TAbstractGObject *, int> FIndex;
    std::unordered_map<quint64, std::vector<int>> FCells;
};

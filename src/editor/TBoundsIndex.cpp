/*
 * Keeps each object's bounds by list index and files every index in each 128-unit grid cell its
 * bounds touch, keyed by the packed cell coordinates. Rebuild must run first, because Update
 * refuses while the index is invalid or the object is unknown. Indices are list positions, so any
 * insertion or removal in the list needs a new Rebuild. Query collects candidates from the cells R
 * covers, then tests each one for exact overlap.
 */
#include "editor/TBoundsIndex.h"

#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObjectList.h"

#include <algorithm>

void TBoundsIndex::File(int Index, const TRect &B, bool Add)
{
    // Empty bounds are filed in no cell, so such an object never shows up in Query.
    if (B.IsEmpty())
        return;
    // Right and Bottom are exclusive, hence the -1. For example, Left 0 and Right 256 cover cells
    // 0 and 1 (CellOf(255)=1) but not cell 2. CellOf rounds negative values down, so CellOf(-1) =
    // -1.
    const int x0 = CellOf(B.Left), x1 = CellOf(B.Right - 1);
    const int y0 = CellOf(B.Top), y1 = CellOf(B.Bottom - 1);
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx) {
            // operator[] creates an empty cell even when removing.
            std::vector<int> &cell = FCells[Key(cx, cy)];
            if (Add) {
                cell.push_back(Index);
            } else {
                // Removal swaps the entry with the last one, so the order inside a cell is not
                // kept. Only the first occurrence is removed.
                auto it = std::find(cell.begin(), cell.end(), Index);
                if (it != cell.end()) {
                    *it = cell.back();
                    cell.pop_back();
                }
            }
        }
}

void TBoundsIndex::Rebuild(TGObjectList &Objects)
{
    const int n = Objects.Count();
    FBounds.resize(size_t(n));
    FIndex.clear();
    FIndex.reserve(size_t(n));
    FCells.clear();
    for (int i = 0; i < n; ++i) {
        TAbstractGObject *obj = Objects.Items(i);
        FBounds[size_t(i)] = obj->GetBoundsRect();
        FIndex.emplace(obj, i);
        File(i, FBounds[size_t(i)], true);
    }
    FValid = true;
}

bool TBoundsIndex::Update(const TAbstractGObject *Obj, const TRect &Bounds)
{
    if (!FValid)
        return false;
    auto it = FIndex.find(Obj);
    if (it == FIndex.end())
        return false;
    const int i = it->second;
    // The entry must be unfiled using the stored old bounds before they are overwritten, or stale
    // entries would stay in the old cells.
    File(i, FBounds[size_t(i)], false);
    FBounds[size_t(i)] = Bounds;
    File(i, Bounds, true);
    return true;
}

void TBoundsIndex::Query(const TRect &R, std::vector<int> &Out) const
{
    Out.clear();
    if (R.IsEmpty())
        return;
    const int x0 = CellOf(R.Left), x1 = CellOf(R.Right - 1);
    const int y0 = CellOf(R.Top), y1 = CellOf(R.Bottom - 1);
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx) {
            auto it = FCells.find(Key(cx, cy));
            if (it == FCells.end())
                continue;
            for (int i : it->second) {
                const TRect &b = FBounds[size_t(i)];
                // This is an exact overlap test with exclusive right and bottom edges, so bounds
                // that only touch R's edge are not reported.
                if (b.Left < R.Right && R.Left < b.Right && b.Top < R.Bottom && R.Top < b.Bottom)
                    Out.push_back(i);
            }
        }
    // An object spanning several cells is found once per cell. Sorting and removing duplicates
    // leaves each index once, in list order.
    std::sort(Out.begin(), Out.end());
    Out.erase(std::unique(Out.begin(), Out.end()), Out.end());
}

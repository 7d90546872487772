/*
 * Looks for the strings in the start map from its find cursor, then in each other map from its
 * top, wrapping round the list. Work runs in time slices that requeue themselves with zero-delay
 * timers, and each search ends through End, which emits Finished.
 */
#include "editor/TMapSearch.h"

#include "editor/TGObjEditor.h"
#include "editor/TGObjectEditorList.h"

#include <QElapsedTimer>
#include <QTimer>

TMapSearch::TMapSearch(const QList<TGObjEditor *> &Maps, TGObjEditor *Start, QStringList Strings, QObject *Parent)
    : QObject(Parent), FStart(Start), FStrings(std::move(Strings))
{
    for (TGObjEditor *map : Maps)
        FMaps.append(map);
}

void TMapSearch::Start(int SliceMs)
{
    FSliceMs = SliceMs;
    FRunning = true;
    if (!FStart) {
        End(nullptr, -1);
        return;
    }
    const int position = FStart->FindCursor();
    // The start map is searched from its cursor only when the cursor lies within its object list.
    if (position >= 0 && position < FStart->GObjects()->Count()) {
        const int found = FStart->FindStrings(FStrings);
        if (found >= 0) {
            End(FStart, found);
            return;
        }
    }
    // The first SearchNext advances past the start map; a start map missing from the list gives
    // -1, so the search begins at index 0.
    FNext = int(FMaps.indexOf(FStart));
    Slice();
}

void TMapSearch::Slice()
{
    QElapsedTimer clock;
    clock.start();
    // Whole maps are searched until the slice's time is spent, with at least one map per slice.
    while (!SearchNext())
        if (clock.elapsed() >= FSliceMs) {
            QTimer::singleShot(0, this, &TMapSearch::Slice);
            return;
        }
}

bool TMapSearch::SearchNext()
{
    if (FMaps.isEmpty()) {
        End(nullptr, -1);
        return true;
    }
    // Wraps round the list; coming back to the start map ends the search with nothing found.
    FNext = (FNext + 1) % int(FMaps.size());
    TGObjEditor *map = FMaps.at(FNext);
    // A map closed meanwhile is passed over; the start map closed ends the search.
    if (!FStart) {
        End(nullptr, -1);
        return true;
    }
    if (!map)
        return false;
    // Other maps are searched from their first object.
    map->SetFindCursor(0);
    if (map == FStart) {
        End(nullptr, -1);
        return true;
    }
    const int found = map->FindStrings(FStrings);
    if (found < 0)
        return false;
    End(map, found);
    return true;
}

void TMapSearch::End(TGObjEditor *Map, int Found)
{
    FRunning = false;
    emit Finished(Map, Found);
}

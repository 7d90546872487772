#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class TGObjEditor;

// Find across maps in slices: the start map from its find cursor on, then every other
// map from its top, until an object's host texts match the find set or the search is
// back at the start map. Maps are searched whole, as many per turn of the event loop as
// fit in a few milliseconds; a project of small maps is done in the first turn.
class TMapSearch : public QObject
{
    Q_OBJECT
public:
    TMapSearch(const QList<TGObjEditor *> &Maps, TGObjEditor *Start, QStringList Strings, QObject *Parent = nullptr);

    // Searches the first slice now; Finished may come before this returns.
    void Start(int SliceMs = 20);
    bool Running() const { return FRunning; }

signals:
    // The map and the line-order index of the object found; null and -1 for none.
    void Finished(TGObjEditor *Map, int Found);

private:
    void Slice();
    // Searches the next map; true once the search has ended.
    bool SearchNext();
    void End(TGObjEditor *Map, int Found);

    QList<QPointer<TGObjEditor>> FMaps;
    QPointer<TGObjEditor> FStart;
    QStringList FStrings;
    int FNext = -1;
    int FSliceMs = 20;
    bool FRunning = false;
};

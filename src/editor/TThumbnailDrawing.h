#pragma once
#include "gobjects/TRect.h"

#include <QImage>
#include <QPointer>

#include <memory>

class QPainter;
class TGObjEditor;

// Draws one map's 266 × 162 preview a piece at a time, so that the main thread can
// spread a large map over many turns of its event loop; the pieces make the very
// picture CreateThumbnail makes at once. A map that gains or loses objects meanwhile
// is started over; any other change only leaves the finished preview stale (it is
// handed over for the revision the drawing began at), to be drawn again later.
class TThumbnailDrawing
{
public:
    explicit TThumbnailDrawing(TGObjEditor &Map);
    ~TThumbnailDrawing();
    TThumbnailDrawing(const TThumbnailDrawing &) = delete;
    TThumbnailDrawing &operator=(const TThumbnailDrawing &) = delete;

    // Null once the map is gone.
    TGObjEditor *Map() const { return FMap.data(); }
    // Draws for about BudgetMs (at least one object); true when the preview has been
    // handed to the map, or the map is gone.
    bool Step(int BudgetMs);

private:
    enum TPhase { phBounds, phBackground, phObjects, phFinish };

    void Start();
    void AddBounds();
    void BeginItem();
    // Paints the next object of the current pass, if it belongs to it.
    void PaintNext();
    void Finish();

    QPointer<TGObjEditor> FMap;
    TPhase FPhase = phBounds;
    quint64 FRevision = 0;
    quint64 FObjectsRevision = 0;
    int FCount = 0;
    int FIndex = 0;
    // 0: everything, or what is not selected when the selected objects go on top;
    // 1: the selected ones.
    int FPass = 0;
    bool FSelectedOnTop = false;
    TRect FBounds;
    QImage FItem;
    std::unique_ptr<QPainter> FPainter;
};

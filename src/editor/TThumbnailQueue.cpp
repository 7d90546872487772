/*
 * Queues maps whose thumbnails need drawing and drives one TThumbnailDrawing at a time from a
 * zero-interval single-shot timer. Each timeout runs one Step of SliceMs and then reschedules,
 * until the queue is idle or paused. Urgent requests go to the front, and ThumbnailReady is
 * emitted only for a map that still exists when its drawing finishes.
 */
#include "editor/TThumbnailQueue.h"

#include "editor/TGObjEditor.h"
#include "editor/TThumbnailDrawing.h"

#include <QTimer>

#include <algorithm>

TThumbnailQueue::TThumbnailQueue(QObject *parent) : QObject(parent), FTimer(new QTimer(this))
{
    // A zero timer fires once the events waiting have been handled: input always
    // goes between two slices.
    FTimer->setInterval(0);
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, &TThumbnailQueue::Work);
}

TThumbnailQueue::~TThumbnailQueue() = default;

void TThumbnailQueue::Request(TGObjEditor *Map, bool Urgent)
{
    // Maps that are already current or are being drawn right now are ignored.
    if (!Map || Map->ThumbnailDrawnCurrent())
        return;
    if (FDrawing && FDrawing->Map() == Map)
        return;
    const auto at = std::find(FWaiting.begin(), FWaiting.end(), Map);
    // A repeated ordinary request keeps the map's place in the queue; an urgent one moves it to
    // the front.
    if (at != FWaiting.end()) {
        if (!Urgent)
            return;
        FWaiting.erase(at);
    }
    if (Urgent)
        FWaiting.push_front(Map);
    else
        FWaiting.push_back(Map);
    Schedule();
}

void TThumbnailQueue::Forget(TGObjEditor *Map)
{
    // Removes every entry for the map and drops its drawing in progress.
    FWaiting.erase(std::remove(FWaiting.begin(), FWaiting.end(), Map), FWaiting.end());
    if (FDrawing && FDrawing->Map() == Map)
        FDrawing.reset();
}

void TThumbnailQueue::Clear()
{
    FWaiting.clear();
    FDrawing.reset();
    FTimer->stop();
}

void TThumbnailQueue::SetPaused(bool Paused)
{
    FPaused = Paused;
    if (Paused)
        FTimer->stop();
    else
        Schedule();
}

bool TThumbnailQueue::Idle() const
{
    return !FDrawing && FWaiting.empty();
}

void TThumbnailQueue::Schedule()
{
    // At most one timeout is pending at a time.
    if (!FPaused && !Idle() && !FTimer->isActive())
        FTimer->start();
}

TGObjEditor *TThumbnailQueue::TakeNext()
{
    while (!FWaiting.empty()) {
        TGObjEditor *map = FWaiting.front().data();
        FWaiting.pop_front();
        // Skips entries whose map is gone (a null QPointer) or whose thumbnail became current
        // while it waited.
        if (map && !map->ThumbnailDrawnCurrent())
            return map;
    }
    return nullptr;
}

void TThumbnailQueue::Work()
{
    // A new drawing starts when there is none or its map is gone.
    if (!FDrawing || !FDrawing->Map()) {
        FDrawing.reset();
        TGObjEditor *map = TakeNext();
        if (!map)
            return;
        FDrawing = std::make_unique<TThumbnailDrawing>(*map);
    }
    if (FDrawing->Step(SliceMs)) {
        QPointer<TGObjEditor> done = FDrawing->Map();
        FDrawing.reset();
        if (done)
            emit ThumbnailReady(done);
    }
    // Keeps the timer going while work remains.
    Schedule();
}

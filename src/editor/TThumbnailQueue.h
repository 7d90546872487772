#pragma once
#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>

class QTimer;
class TGObjEditor;
class TThumbnailDrawing;

// Draws the previews of maps on the main thread without holding it: one short slice
// per turn of the event loop, the maps asked for most recently first. A map whose
// preview shows it as it is now is not drawn again.
class TThumbnailQueue : public QObject
{
    Q_OBJECT
public:
    // Work per turn of the event loop, well below what a user feels as a stall.
    static constexpr int SliceMs = 15;

    explicit TThumbnailQueue(QObject *parent = nullptr);
    ~TThumbnailQueue() override;

    // Queues the map's preview unless it is current or already waiting; Urgent puts
    // it before the others (a map on screen).
    void Request(TGObjEditor *Map, bool Urgent);
    void Forget(TGObjEditor *Map);
    void Clear();
    // A paused queue keeps its maps and draws nothing.
    void SetPaused(bool Paused);
    bool Idle() const;

signals:
    void ThumbnailReady(TGObjEditor *Map);

private:
    void Work();
    void Schedule();
    // The next map that still needs drawing, taken off the queue; null when none.
    TGObjEditor *TakeNext();

    std::deque<QPointer<TGObjEditor>> FWaiting;
    std::unique_ptr<TThumbnailDrawing> FDrawing;
    QTimer *FTimer;
    bool FPaused = false;
};

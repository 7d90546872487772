#pragma once
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

#include "TSPingerOwner.h"

class TSPingerShared;

// Common life of the engine's workers: created running or suspended, told to
// terminate cooperatively (the current step ends, at most one pause), then frees
// itself. Suspension holds the worker at its next pause or request.
class TSPingerThread : public QThread
{
public:
    TSPingerThread(TSPingerOwner *Owner, std::shared_ptr<TSPingerShared> Shared, bool CreateSuspended);
    ~TSPingerThread() override;

    void Terminate();
    void SetSuspended(bool Value);
    bool IsSuspended() const;

    // Workers created and not yet freed, in the whole process (orderly shutdown of
    // tests and the command line waits for it to reach zero).
    static int LiveCount();

protected:
    void run() final;
    virtual void Execute() = 0;

    bool Terminated() const { return FTerminated.load(); }
    // Sleeps Ms unless told to terminate; false when terminated. A suspended
    // worker stays here until resumed.
    bool Sleep(int Ms);
    int Pause() const; // the pause P

    // The synchronous hand-over: runs Handler on the owner's thread and waits for
    // its answer. 0 when the owner is gone.
    template <class Handler>
    int Send(Handler &&handler)
    {
        QPointer<TSPingerOwner> owner = FOwner;
        if (!owner)
            return 0;
        int answer = 0;
        QMetaObject::invokeMethod(
            owner.data(), [&]() -> int { return handler(owner.data()); }, Qt::BlockingQueuedConnection,
            &answer);
        return answer;
    }

    std::shared_ptr<TSPingerShared> FShared;

private:
    QPointer<TSPingerOwner> FOwner;
    std::atomic<bool> FTerminated{false};
    mutable QMutex FMutex;
    QWaitCondition FWake;
    bool FSuspended = false;
};

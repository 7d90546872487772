/*
 * Gives each worker its cooperative life cycle. A mutex and a wait condition let Terminate and
 * SetSuspended wake a worker held in Sleep. run starts Execute only if a first Sleep(0) passes,
 * and the finished signal deletes the object.
 */
#include "TSPingerThread.h"

#include "TSPingerShared.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {
// Workers constructed and not yet destroyed, across every engine in the process.
std::atomic<int> gLive{0};
}

TSPingerThread::TSPingerThread(TSPingerOwner *Owner, std::shared_ptr<TSPingerShared> Shared, bool CreateSuspended)
    : FShared(std::move(Shared)), FOwner(Owner), FSuspended(CreateSuspended)
{
    ++gLive;
    // Free on terminate: the object goes once its loop has ended.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TSPingerThread::~TSPingerThread()
{
    --gLive;
}

int TSPingerThread::LiveCount()
{
    return gLive.load();
}

void TSPingerThread::run()
{
    // A worker created suspended waits here before its first job; one terminated before this point
    // never runs Execute.
    if (Sleep(0))
        Execute();
}

void TSPingerThread::Terminate()
{
    QMutexLocker lock(&FMutex);
    FTerminated = true;
    FWake.wakeAll();
}

void TSPingerThread::SetSuspended(bool Value)
{
    QMutexLocker lock(&FMutex);
    FSuspended = Value;
    FWake.wakeAll();
}

bool TSPingerThread::IsSuspended() const
{
    QMutexLocker lock(&FMutex);
    return FSuspended;
}

bool TSPingerThread::Sleep(int Ms)
{
    QDeadlineTimer deadline(qMax(0, Ms));
    QMutexLocker lock(&FMutex);
    for (;;) {
        if (FTerminated)
            return false;
        // A suspended wait has no deadline; once resumed, an already expired deadline returns at
        // once.
        if (FSuspended) {
            FWake.wait(&FMutex);
            continue;
        }
        if (deadline.hasExpired())
            return true;
        FWake.wait(&FMutex, deadline);
    }
}

int TSPingerThread::Pause() const
{
    return FShared->PauseMs();
}

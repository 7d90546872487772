/*
 * Manages three pools of worker threads for one owner. Resizing a pool creates and starts workers,
 * or tells the newest ones to terminate. Suspension is passed to every worker directly. Settings
 * reach them through the one shared object that each worker holds. Workers that leave a pool are
 * only detached, never waited for.
 */
#include "TSPinger.h"

#include "TInfoThread.h"
#include "TPingThread.h"
#include "TResolvThread.h"
#include "TSPingerShared.h"
#include "platform/IcmpPinger.h"

TSPinger::TSPinger(TSPingerOwner *AOwner, bool CreateSuspended)
    : FOwner(AOwner), FShared(std::make_shared<TSPingerShared>()), FSuspended(CreateSuspended)
{
}

TSPinger::~TSPinger()
{
    // Told to stop, not waited for: each frees itself when its loop ends.
    for (auto *pool : {&FPingThreadPool, &FResolvThreadPool, &FInfoThreadPool})
        for (TSPingerThread *worker : *pool)
            worker->Terminate();
}

TSPingerThread *TSPinger::NewWorker(Kind kind)
{
    switch (kind) {
    case Kind::Ping:
        return new TPingThread(FOwner, FShared, FSuspended);
    case Kind::Resolve:
        return new TResolvThread(FOwner, FShared, FSuspended);
    case Kind::Info:
        break;
    }
    // Info falls out of the switch to this return, so every Kind value yields a worker.
    return new TInfoThread(FOwner, FShared, FSuspended);
}

void TSPinger::Resize(std::vector<TSPingerThread *> &Pool, int Value, Kind kind)
{
    // A negative count is treated as zero, which empties the pool.
    Value = qMax(0, Value);
    while (int(Pool.size()) < Value) {
        TSPingerThread *worker = NewWorker(kind);
        Pool.push_back(worker);
        worker->start();
    }
    // Shrinking takes from the back, newest first: a pool of 5 set to 3 terminates the 5th, then
    // the 4th.
    while (int(Pool.size()) > Value) {
        Pool.back()->Terminate();
        Pool.pop_back();
    }
}

void TSPinger::SetPingThreadCount(int Value) { Resize(FPingThreadPool, Value, Kind::Ping); }
void TSPinger::SetResolvThreadCount(int Value) { Resize(FResolvThreadPool, Value, Kind::Resolve); }
void TSPinger::SetInfoThreadCount(int Value) { Resize(FInfoThreadPool, Value, Kind::Info); }

void TSPinger::SetSuspended(bool Value)
{
    if (Value == FSuspended)
        return;
    for (auto *pool : {&FPingThreadPool, &FResolvThreadPool, &FInfoThreadPool})
        for (TSPingerThread *worker : *pool)
            worker->SetSuspended(Value);
    // Stored after the loop so that workers Resize creates later start in this state.
    FSuspended = Value;
}

void TSPinger::SetPauseRange(int BaseMs, int SpreadMs) { FShared->SetPauseRange(BaseMs, SpreadMs); }
void TSPinger::SetUserEnumCommand(const QString &Command) { FShared->SetUserEnumCommand(Command); }
void TSPinger::SetResolverConfig(const TAdressResolver::Config &Config) { FShared->SetResolverConfig(Config); }

QString TSPinger::IcmpProblem()
{
    return IcmpPinger().ErrorString();
}

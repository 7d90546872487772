#pragma once
#include "TAdressResolver.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class TSPingerOwner;
class TSPingerShared;
class TSPingerThread;

// The ping engine: three pools of workers (ping, resolve, information) that ask
// their owner for jobs and hand results back through synchronous calls. Holds no
// list of hosts. Main thread only; workers are never joined, they free themselves
// once told to terminate.
class TSPinger
{
public:
    TSPinger(TSPingerOwner *AOwner, bool CreateSuspended);
    ~TSPinger();
    TSPinger(const TSPinger &) = delete;
    TSPinger &operator=(const TSPinger &) = delete;

    int PingThreadCount() const { return int(FPingThreadPool.size()); }
    void SetPingThreadCount(int Value);
    int ResolvThreadCount() const { return int(FResolvThreadPool.size()); }
    void SetResolvThreadCount(int Value);
    int InfoThreadCount() const { return int(FInfoThreadPool.size()); }
    void SetInfoThreadCount(int Value);

    bool Suspended() const { return FSuspended; }
    void SetSuspended(bool Value);

    // Worker settings (the program sets the user command from its settings; tests
    // shorten the pauses and keep name questions on their own server).
    void SetPauseRange(int BaseMs, int SpreadMs);
    void SetUserEnumCommand(const QString &Command);
    void SetResolverConfig(const TAdressResolver::Config &Config);

    // Empty when ICMP echo works here; otherwise the reason it cannot.
    static QString IcmpProblem();

private:
    enum class Kind { Ping, Resolve, Info };
    void Resize(std::vector<TSPingerThread *> &Pool, int Value, Kind kind);
    TSPingerThread *NewWorker(Kind kind);

    QPointer<TSPingerOwner> FOwner;
    std::shared_ptr<TSPingerShared> FShared;
    std::vector<TSPingerThread *> FPingThreadPool;
    std::vector<TSPingerThread *> FResolvThreadPool;
    std::vector<TSPingerThread *> FInfoThreadPool;
    bool FSuspended;
};

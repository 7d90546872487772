#pragma once
#include "TSPingerOwner.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <set>

class THostLinkList;
class TSPinger;

// The main window's side of the ping engine, without a window: it owns the engine,
// answers its workers, keeps the pools of jobs in flight and a cursor per kind over
// the active map's host list, decides which host is due and applies results to the
// shared host records. The main window and the command line both drive one.
class TPingScheduler : public TSPingerOwner
{
public:
    struct TThreadMonitorEntry
    {
        QString Key;
        quint32 Started = 0; // tick count when the current echo started, 0 when idle
    };

    static constexpr int kDefaultThreadCount = 20;
    static constexpr quint32 kPingInterval = 3000;
    static constexpr quint32 kResolveInterval = 25000;
    static constexpr quint32 kInfoInterval = 180000;

    explicit TPingScheduler(QObject *parent = nullptr);
    ~TPingScheduler() override;

    TSPinger &Pinger() { return *FPinger; }

    // The host list of the map on screen, or null when no map is active.
    void SetActiveMap(THostLinkList *HostList, const QString &AltDNSErver = QString());
    THostLinkList *ActiveHostList() const { return FHostList; }

    // The one-second timer: with an active map the engine runs with the configured
    // thread counts and the setting "UserEnumCommand", without one it is suspended.
    void Timer1Tick();
    void SetThreadCounts(int Ping, int Resolve, int Info);

    // Called after each result applied to the hosts (the status bar's refresh).
    void SetOnResultApplied(std::function<void()> Handler) { FOnResultApplied = std::move(Handler); }
    // Called with every ping result, after it was applied (alerts, history).
    void SetOnPingResult(std::function<void(const TPingData &)> Handler) { FOnPingResult = std::move(Handler); }

    QStringList PingPool() const { return ToList(FPingPool); }
    QStringList ResolvePool() const { return ToList(FResolvePool); }
    QStringList InfoPool() const { return ToList(FInfoPool); }
    int PingCursor() const { return FPingCursor; }
    int ResolvCursor() const { return FResolvCursor; }
    int InfoCursor() const { return FInfoCursor; }
    const QVector<TThreadMonitorEntry> &ThreadMonitor() const { return FThreadMonitor; }

    int ResolveMessage(TAdressResolvData *Data, int Code) override;
    int PingMessage(TPingData *Data, int Code) override;
    int InfoMessage(THostInfoData *Data, int Code) override;

    // "Поток пингования - $XXXX": the monitor key of the worker owning the record.
    static QString MonitorKey(const void *Record);

private:
    struct KeyLess
    {
        bool operator()(const QString &a, const QString &b) const
        {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }
    };
    using TPool = std::set<QString, KeyLess>;

    static QStringList ToList(const TPool &Pool);
    bool HasHosts() const;
    int Advance(int &Cursor) const;
    void SetMonitor(const void *Record, quint32 Started);
    void ResultApplied();
    static int DropWithoutMap(TPool &Pool, const QString &Key, int Code);

    std::unique_ptr<TSPinger> FPinger;
    THostLinkList *FHostList = nullptr;
    QString FAltDNSErver;
    TPool FPingPool;
    TPool FResolvePool;
    TPool FInfoPool;
    int FPingCursor = 0;
    int FResolvCursor = 0;
    int FInfoCursor = 0;
    QVector<TThreadMonitorEntry> FThreadMonitor;
    QHash<QString, int> FThreadMonitorIndex;
    int FPingThreads = kDefaultThreadCount;
    int FResolveThreads = kDefaultThreadCount;
    int FInfoThreads = kDefaultThreadCount;
    std::function<void()> FOnResultApplied;
    std::function<void(const TPingData &)> FOnPingResult;
};

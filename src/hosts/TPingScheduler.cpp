/*
 * Answers the engine's workers for the active map. Each kRequest moves that kind's cursor one link
 * on and hands out the host only when its last update is older than the interval and its key is
 * not in flight. Keys stay in a case-insensitive pool until kResult or kFailure removes them;
 * results go to THostContainerList and then to the optional callbacks. Without hosts, requests get
 * nothing and finished jobs only free their keys.
 */
#include "TPingScheduler.h"

#include "HostJobRecords.h"
#include "THostContainerList.h"
#include "THostLinkList.h"
#include "THostObjectLink.h"
#include "TSPinger.h"
#include "core/TSConf.h"
#include "platform/TickCount.h"

TPingScheduler::TPingScheduler(QObject *parent)
    : TSPingerOwner(parent), FPinger(std::make_unique<TSPinger>(this, false))
{
}

TPingScheduler::~TPingScheduler() = default;

void TPingScheduler::SetActiveMap(THostLinkList *HostList, const QString &AltDNSErver)
{
    // Cursors and pools are kept, so a new list is walked from the old cursor positions.
    FHostList = HostList;
    FAltDNSErver = AltDNSErver;
}

void TPingScheduler::SetThreadCounts(int Ping, int Resolve, int Info)
{
    FPingThreads = Ping;
    FResolveThreads = Resolve;
    FInfoThreads = Info;
}

void TPingScheduler::Timer1Tick()
{
    if (FHostList) {
        // Read on every tick, so a changed setting reaches the next probe.
        FPinger->SetUserEnumCommand(TSConf::Instance().GetValue(QStringLiteral("UserEnumCommand"), QString()));
        FPinger->SetSuspended(false);
        // The thread counts are pushed on every tick, so SetThreadCounts takes effect on the next
        // one.
        FPinger->SetPingThreadCount(FPingThreads);
        FPinger->SetResolvThreadCount(FResolveThreads);
        FPinger->SetInfoThreadCount(FInfoThreads);
    } else {
        FPinger->SetSuspended(true);
    }
}

QStringList TPingScheduler::ToList(const TPool &Pool)
{
    QStringList list;
    list.reserve(qsizetype(Pool.size()));
    // The list follows the pool's case-insensitive order.
    for (const QString &key : Pool)
        list << key;
    return list;
}

bool TPingScheduler::HasHosts() const
{
    return FHostList && FHostList->Count() > 0;
}

int TPingScheduler::Advance(int &Cursor) const
{
    // The cursor moves before use, so a fresh cursor of 0 picks index 1 first; with 3 links cursor
    // 2 wraps to 0. Callers check HasHosts first, since the list is dereferenced here.
    ++Cursor;
    if (Cursor >= FHostList->Count() || Cursor < 0)
        Cursor = 0;
    return Cursor;
}

int TPingScheduler::DropWithoutMap(TPool &Pool, const QString &Key, int Code)
{
    // The result is dropped, but the job is no longer in flight: keeping its key
    // would bar the host from that kind of job for good once its map is back.
    if (Code == kResult || Code == kFailure)
        Pool.erase(Key);
    // Every code gets 0, so the worker is handed no job.
    return 0;
}

void TPingScheduler::ResultApplied()
{
    if (FOnResultApplied)
        FOnResultApplied();
}

QString TPingScheduler::MonitorKey(const void *Record)
{
    // The record's address in upper-case hex, padded to at least four digits: 0x1a2b3c gives
    // "$1A2B3C".
    return QStringLiteral("Поток пингования - $") +
           QString::number(quintptr(Record), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

void TPingScheduler::SetMonitor(const void *Record, quint32 Started)
{
    const QString key = MonitorKey(Record);
    auto it = FThreadMonitorIndex.constFind(key);
    int index;
    // A new key is appended and its position indexed; entries are never removed, so positions stay
    // fixed.
    if (it == FThreadMonitorIndex.constEnd()) {
        index = int(FThreadMonitor.size());
        FThreadMonitor.append({key, 0});
        FThreadMonitorIndex.insert(key, index);
    } else {
        index = it.value();
    }
    FThreadMonitor[index].Started = Started;
}

// 1 means a job was handed out or a result taken; 0 means nothing to do.
int TPingScheduler::PingMessage(TPingData *Data, int Code)
{
    if (!HasHosts())
        return DropWithoutMap(FPingPool, Data->IP, Code);
    switch (Code) {
    case kRequest: {
        THostObjectLink *link = FHostList->Items(Advance(FPingCursor));
        // Unsigned difference: last 1000, now 5000 gives 4000, due. A last time ahead of now wraps
        // to a large age and is due too; an age of 0 also counts as due.
        const quint32 age = platform::TickCount() - link->LastPingTime();
        const QString ip = link->IP();
        // The pool is keyed by IP, so a host without an IP is never pinged, and links sharing an
        // IP get one job.
        if ((age > kPingInterval || age == 0) && !ip.isEmpty() && !FPingPool.count(ip)) {
            FPingPool.insert(ip);
            Data->IP = ip;
            return 1;
        }
        return 0;
    }
    case kResult:
        // The key is freed before applying, so the callbacks already see the host as not in
        // flight.
        FPingPool.erase(Data->IP);
        THostContainerList::Instance().UpdatePingDataFrom(*Data);
        ResultApplied();
        if (FOnPingResult)
            FOnPingResult(*Data);
        return 1;
    case kFailure:
        FPingPool.erase(Data->IP);
        return 1;
    case kEchoStart:
        // Records are told apart by the record's address, one per worker.
        SetMonitor(Data, platform::TickCount());
        return 0;
    case kIdle:
        SetMonitor(Data, 0);
        return 0;
    default:
        return 0;
    }
}

int TPingScheduler::ResolveMessage(TAdressResolvData *Data, int Code)
{
    if (!HasHosts())
        return DropWithoutMap(FResolvePool, Data->Adress, Code);
    switch (Code) {
    case kRequest: {
        THostObjectLink *link = FHostList->Items(Advance(FResolvCursor));
        const quint32 now = platform::TickCount();
        const quint32 last = link->LastNameResolveTime();
        const QString adress = link->Adress();
        // A last time in the future means the tick count wrapped: due at once.
        if (now < last || (quint32(now - last) > kResolveInterval && !adress.isEmpty() && !FResolvePool.count(adress))) {
            FResolvePool.insert(adress);
            Data->Adress = adress;
            // The worker gets the host's current DNS flag and the map's alternative DNS server.
            Data->HasDNSRecord = link->InDNS();
            Data->DNServer = FAltDNSErver;
            return 1;
        }
        return 0;
    }
    case kResult:
        FResolvePool.erase(Data->Adress);
        THostContainerList::Instance().UpdateResolvDataFrom(*Data);
        ResultApplied();
        return 1;
    case kFailure:
        FResolvePool.erase(Data->Adress);
        return 1;
    default:
        return 0;
    }
}

int TPingScheduler::InfoMessage(THostInfoData *Data, int Code)
{
    if (!HasHosts())
        return DropWithoutMap(FInfoPool, Data->Address, Code);
    switch (Code) {
    case kRequest: {
        THostObjectLink *link = FHostList->Items(Advance(FInfoCursor));
        const quint32 now = platform::TickCount();
        const quint32 last = link->LastInfoUpdateTime();
        const QString adress = link->Adress();
        // A future last time is due by itself; otherwise the host needs a known IP, an address not
        // in flight, and more than 180000 ticks since its last info.
        if (last > now || (!link->IP().isEmpty() && quint32(now - last) > kInfoInterval && !adress.isEmpty() &&
                           !FInfoPool.count(adress))) {
            FInfoPool.insert(adress);
            Data->IP = link->IP();
            Data->HostName = link->HostHame();
            Data->Address = adress;
            // The online flag lets the worker skip user enumeration for offline hosts.
            Data->OnLine = link->OnLine();
            return 1;
        }
        return 0;
    }
    case kResult:
        FInfoPool.erase(Data->Address);
        THostContainerList::Instance().UpdateHostInfoDataFrom(*Data);
        ResultApplied();
        return 1;
    case kFailure:
        FInfoPool.erase(Data->Address);
        return 1;
    default:
        return 0;
    }
}

/*
 * Keeps one container per address in a case-insensitive map, plus IP and name indexes whose
 * buckets stay sorted by key. LinkHost creates containers on demand and binds links to them. Hosts
 * report identity changes through their container to Reindex, which moves them between buckets.
 * The Update methods route results through the indexes or by address. Ordered caches the map's
 * order as a vector for access by position and is rebuilt after an Add.
 */
#include "THostContainerList.h"

#include "HostJobRecords.h"
#include "THostContainer.h"
#include "THostObject.h"
#include "THostObjectLink.h"

#include <algorithm>

THostContainerList::THostContainerList()
{
    // Made at start-up together with the registry, so map streams can name them.
    TGObgectAbstractData::RegisterClass<THostObject>();
    TGObgectAbstractData::RegisterClass<THostObjectLink>();
    // This creates the empty-key entry shared by every link with an empty address.
    Add(QString());
}

THostContainerList::~THostContainerList() = default;

THostContainerList &THostContainerList::Instance()
{
    // Deliberately never destroyed: links of objects freed late in the process
    // still unlink from it.
    static auto *instance = new THostContainerList;
    return *instance;
}

THostContainer *THostContainerList::Add(const QString &Adress)
{
    auto container = std::make_unique<THostContainer>(this, Adress);
    THostContainer *raw = container.get();
    FContainers.emplace(Adress, std::move(container));
    // Clearing the flag makes the next access by position rebuild the ordered vector.
    FOrderedValid = false;
    // Assigning the address fills IP and name, which indexes the new host.
    raw->HostObject()->SetAdress(Adress);
    return raw;
}

THostContainer *THostContainerList::Find(const QString &Adress) const
{
    auto it = FContainers.find(Adress);
    return it == FContainers.end() ? nullptr : it->second.get();
}

THostObject *THostContainerList::LinkHost(const QString &Adress, THostObjectLink *HostLink)
{
    // Relinking moves the link, so it is never listed in two containers.
    if (HostLink->IsLinked())
        UnLinkHost(HostLink);
    THostContainer *container = Find(Adress);
    if (!container)
        container = Add(Adress);
    HostLink->BindHost(container->HostObject());
    // The check keeps a link that is bound again from being listed twice.
    if (!container->Links().contains(HostLink))
        container->Links().append(HostLink);
    return container->HostObject();
}

void THostContainerList::UnLinkHost(THostObjectLink *HostLink)
{
    // A link sits in at most one container, normally its host's own; the scan in
    // key order is only for a link whose host pointer went stale.
    if (THostObject *host = HostLink->BoundHost())
        if (auto *container = dynamic_cast<THostContainer *>(host->Parent()))
            if (container->Links().removeOne(HostLink))
                return;
    // The fallback scan costs one pass over all containers.
    for (auto &entry : FContainers)
        if (entry.second->Links().removeOne(HostLink))
            return;
}

void THostContainerList::UpdatePingDataFrom(const TPingData &PingData)
{
    // The IP index is an exact, case-sensitive match.
    auto it = FByIP.constFind(PingData.IP);
    if (it == FByIP.constEnd())
        return;
    // Because the bucket is copied, a Reindex during an update cannot disturb the loop.
    const Bucket hits = it.value(); // a change notification may reach back here
    for (THostContainer *c : hits)
        c->HostObject()->UpdatePingDataFrom(PingData);
}

void THostContainerList::UpdateResolvDataFrom(TAdressResolvData &AdressResolvData)
{
    if (THostContainer *c = Find(AdressResolvData.Adress))
        c->HostObject()->UpdateResolvDataFrom(AdressResolvData);
    if (!AdressResolvData.IP.isEmpty())
        if (THostContainer *c = Find(AdressResolvData.IP))
            c->HostObject()->UpdateResolvDataFrom(AdressResolvData);
    if (!AdressResolvData.Hostname.isEmpty())
        if (THostContainer *c = Find(AdressResolvData.Hostname))
            c->HostObject()->UpdateResolvDataFrom(AdressResolvData);
}

void THostContainerList::UpdateHostInfoDataFrom(const THostInfoData &HostInfoData)
{
    Bucket hits = FByName.value(HostInfoData.HostName);
    if (THostContainer *c = Find(HostInfoData.Address))
        if (c->HostObject()->Adress() == HostInfoData.Address && !hits.contains(c))
            hits.append(c);
    // Sorting by key gives the same update order whether or not that container was appended.
    std::sort(hits.begin(), hits.end(),
              [](THostContainer *a, THostContainer *b) { return KeyLess()(a->Key(), b->Key()); });
    for (THostContainer *c : hits)
        c->HostObject()->UpdateHostInfoDataFrom(HostInfoData);
}

const std::vector<THostContainer *> &THostContainerList::Ordered() const
{
    if (!FOrderedValid) {
        FOrdered.clear();
        FOrdered.reserve(FContainers.size());
        // Map iteration yields key order; the rebuild happens once after any number of additions.
        for (const auto &entry : FContainers)
            FOrdered.push_back(entry.second.get());
        FOrderedValid = true;
    }
    return FOrdered;
}

THostObject *THostContainerList::GetHostObject(int Index) const
{
    const auto &ordered = Ordered();
    // An index out of range gives null here and an empty key in Keys.
    if (Index < 0 || size_t(Index) >= ordered.size())
        return nullptr;
    return ordered[size_t(Index)]->HostObject();
}

QString THostContainerList::Keys(int Index) const
{
    const auto &ordered = Ordered();
    if (Index < 0 || size_t(Index) >= ordered.size())
        return {};
    return ordered[size_t(Index)]->Key();
}

void THostContainerList::IndexInsert(QHash<QString, Bucket> &index, const QString &value, THostContainer *c)
{
    if (value.isEmpty())
        return; // hosts without an IP or name are never looked up by it
    Bucket &bucket = index[value];
    // A binary search for the insert position keeps the bucket in key order.
    auto pos = std::lower_bound(bucket.begin(), bucket.end(), c, [](THostContainer *a, THostContainer *b) {
        return KeyLess()(a->Key(), b->Key());
    });
    bucket.insert(pos, c);
}

void THostContainerList::IndexRemove(QHash<QString, Bucket> &index, const QString &value, THostContainer *c)
{
    if (value.isEmpty())
        return;
    auto it = index.find(value);
    if (it == index.end())
        return;
    it.value().removeOne(c);
    // An emptied bucket is erased, so the hash keeps no empty entries.
    if (it.value().isEmpty())
        index.erase(it);
}

void THostContainerList::Reindex(THostContainer *Container, const QString &OldIP, const QString &OldHostName)
{
    const THostObject *host = Container->HostObject();
    if (!host)
        return; // still being constructed
    if (host->IP() != OldIP) {
        IndexRemove(FByIP, OldIP, Container);
        IndexInsert(FByIP, host->IP(), Container);
    }
    if (host->HostHame() != OldHostName) {
        IndexRemove(FByName, OldHostName, Container);
        IndexInsert(FByName, host->HostHame(), Container);
    }
}

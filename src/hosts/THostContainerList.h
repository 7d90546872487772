#pragma once
#include <QHash>
#include <QString>
#include <QVector>

#include <map>
#include <memory>
#include <vector>

class THostContainer;
class THostObject;
class THostObjectLink;
struct TPingData;
struct TAdressResolvData;
struct THostInfoData;

// The program-wide host registry: exactly one host per distinct address (compared
// without regard to case), each in its container, kept in key order. Containers are
// never removed, so a host whose last link went away keeps its state as a cache
// entry for the next link to that address. An entry with the empty key exists from
// the start, shared by every link with an empty address. Main thread only.
//
// Results find their hosts through indexes by IP and by host name, each bucket kept
// in key order, so applying a result costs the same with ten hosts or a hundred
// thousand.
class THostContainerList
{
public:
    THostContainerList();
    ~THostContainerList();
    THostContainerList(const THostContainerList &) = delete;
    THostContainerList &operator=(const THostContainerList &) = delete;

    // The one registry of the process, created on first use and kept to the end.
    // Creating it also registers THostObject and THostObjectLink as data classes:
    // call it at start-up, before any map stream is read.
    static THostContainerList &Instance();

    THostObject *LinkHost(const QString &Adress, THostObjectLink *HostLink);
    void UnLinkHost(THostObjectLink *HostLink);

    void UpdatePingDataFrom(const TPingData &PingData);
    void UpdateResolvDataFrom(TAdressResolvData &AdressResolvData);
    void UpdateHostInfoDataFrom(const THostInfoData &HostInfoData);

    int Count() const { return int(FContainers.size()); }
    // The host of entry Index in key order.
    THostObject *GetHostObject(int Index) const;
    QString Keys(int Index) const;
    // The container of an address (case-insensitive), or null.
    THostContainer *Find(const QString &Adress) const;

    // Keeps the indexes in step with a host whose IP or name changed.
    void Reindex(THostContainer *Container, const QString &OldIP, const QString &OldHostName);

private:
    struct KeyLess
    {
        bool operator()(const QString &a, const QString &b) const
        {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }
    };
    using Bucket = QVector<THostContainer *>;

    THostContainer *Add(const QString &Adress);
    static void IndexInsert(QHash<QString, Bucket> &index, const QString &value, THostContainer *c);
    static void IndexRemove(QHash<QString, Bucket> &index, const QString &value, THostContainer *c);
    const std::vector<THostContainer *> &Ordered() const;

    std::map<QString, std::unique_ptr<THostContainer>, KeyLess> FContainers;
    QHash<QString, Bucket> FByIP;   // exact IP → containers in key order
    QHash<QString, Bucket> FByName; // exact host name → containers in key order
    mutable std::vector<THostContainer *> FOrdered;
    mutable bool FOrderedValid = false;
};

#pragma once
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObgectAbstractData.h"

#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class TValueList;
struct TPingData;
struct TAdressResolvData;
struct THostInfoData;

// Extra lookup of a template key (a link's own properties); empty when unknown.
using TOnGetAdditionalData = std::function<QString(const QString &Name)>;

// One monitored network node. Exactly one exists per distinct address (the host
// registry keeps them); map objects reach it through links. Written only on the
// main thread, from the job records the engine's workers hand back.
class THostObject : public TGObgectAbstractData
{
    KORVANE_GCLASS(THostObject)
public:
    explicit THostObject(TAbstractGObject *AParent = nullptr);
    ~THostObject() override;

    QString IP() const { return FIP; }
    QString HostHame() const { return FHostName; }
    QString Adress() const { return FAdress; }
    void SetAdress(const QString &Value);
    bool OnLine() const { return FOnLine; }
    TValueList &PropertyList() const { return *FPropertyList; }
    quint32 TimeOut() const { return FTimeOut; }
    quint32 SentPack() const { return FSent; }
    quint32 RecvPack() const { return FRecv; }
    bool InDNS() const { return FInDNS; }
    void SetInDNS(bool Value) { FInDNS = Value; }
    quint32 LastPingTime() const { return FLastPingTime; }
    quint32 LastGoodPing() const { return FLastGoodPing; }
    quint32 LastInfoUpdateTime() const { return FLastInfoUpdateTime; }
    quint32 LastNameResolveTime() const { return FLastNameResolveTime; }

    // Apply a worker's result (main thread only).
    void UpdatePingDataFrom(const TPingData &PingData);
    // Shortens the record's IP and Hostname to their first lines in place.
    void UpdateResolvDataFrom(TAdressResolvData &AdressResolvData);
    void UpdateHostInfoDataFrom(const THostInfoData &HostInfoData);

    // Template expansion of $(key) placeholders over this host.
    QString Format(const QString &FmtStr, const TOnGetAdditionalData &OnGetAdditionalData = {}) const;

    qint64 WriteToStream(QIODevice &Stream) override;
    qint64 ReadFromStream(QIODevice &Stream) override;

    // The machine's DNS domain, used to shorten host names; read from the system on
    // first use unless set before (start-up, tests).
    static QString DnsDomain();
    static void SetDnsDomain(const QString &Domain);

    // Loss percentage text of "BadPacketPt" for the given counters ("33%").
    static QString BadPacketText(quint32 Sent, quint32 Recv);
    // The "HostName" property: the name without the machine's domain, lower case.
    static QString ShortHostName(const QString &HostName, const QString &Domain);

private:
    // Every change of IP or host name goes through here so that the registry's
    // indexes stay in step.
    void SetIdentity(const QString &NewIP, const QString &NewHostName);

    QString FHostName;
    QString FIP;
    std::unique_ptr<TValueList> FPropertyList;
    bool FOnLine = false;
    quint32 FTimeOut = 0xFFFFFFFFu;
    quint32 FSent = 0;
    quint32 FRecv = 0;
    QString FAdress;
    quint32 FLastPingTime = 0;
    quint32 FLastGoodPing = 0;
    quint32 FLastInfoUpdateTime = 0;
    quint32 FLastNameResolveTime = 0;
    bool FInDNS = false;
};

#pragma once
#include "gobjects/THostLinkView.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObgectAbstractData.h"

#include <QString>

class QIODevice;
class THostObject;
class TValueList;

// The data object a map object carries when it is bound to a network node. It
// stores only the address; every question goes to the one shared host of that
// address in the host registry, bound on first use.
class THostObjectLink : public TGObgectAbstractData, public THostLinkView
{
    KORVANE_GCLASS(THostObjectLink)
public:
    explicit THostObjectLink(TAbstractGObject *AParent = nullptr);
    ~THostObjectLink() override;

    QString Adress() const { return FAdress; }
    // Binds the link to the new address at once.
    void SetAdress(const QString &Value);

    // The shared host, binding it first when needed.
    THostObject *Host() const;

    QString IP() const;
    QString HostHame() const;
    bool OnLine() const override;
    TValueList &BasePropertyList() const;
    quint32 TimeOut() const;
    quint32 SentPack() const;
    quint32 RecvPack() const;
    bool InDNS() const;
    void SetInDNS(bool Value);
    quint32 LastPingTime() const;
    quint32 LastInfoUpdateTime() const;
    quint32 LastNameResolveTime() const;

    // Template expansion with this link's own lookup for keys the host does not
    // answer itself.
    QString Format(const QString &FmtStr) const override;
    // The same, with every inserted value escaped for an RTF document.
    QString FormatRTF(const QString &FmtStr) const;
    // "inv_" keys from the inventory database, "ad_" keys from the directory user
    // table through the host's first logged-on user, anything else from the host's
    // properties. Absent data gives empty text.
    QString GetProperty(const QString &Name) const;
    // Links take no properties.
    void SetProperty(const QString &Name, const QString &Value);

    qint64 WriteToStream(QIODevice &Stream) override;
    qint64 ReadFromStream(QIODevice &Stream) override;

    // Registry bookkeeping (THostContainerList only).
    bool IsLinked() const { return FHostLink != nullptr; }
    THostObject *BoundHost() const { return FHostLink; }
    void BindHost(THostObject *Host) { FHostLink = Host; }

private:
    QString FAdress;
    mutable THostObject *FHostLink = nullptr;
};

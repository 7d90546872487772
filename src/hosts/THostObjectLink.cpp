/*
 * Connects a map object to the shared host of its address and answers every query through that
 * host. The host pointer comes from THostContainerList on first use and is given back in the
 * destructor, or when a new address is read from a stream. GetProperty routes keys by prefix to
 * the inventory source, the directory source or the host's own properties. Format and FormatRTF
 * hand it to the host's Format as the lookup for keys the host does not answer itself.
 */
#include "THostObjectLink.h"

#include "THostContainerList.h"
#include "THostDirectorySource.h"
#include "THostInventorySource.h"
#include "THostObject.h"
#include "core/StreamIO.h"
#include "core/TValueList.h"

namespace {

const TGObjectDataClassRegistrar<THostObjectLink> registrar;

QString RtfEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + QString(c);
        else if (u == '\n')
            out += QLatin1String("\\line ");
        else if (u == '\r')
            continue;
        else if (u > 127)
            out += QStringLiteral("\\u%1?").arg(qint16(u)); // RTF takes signed 16-bit
        else
            out += c;
    }
    return out;
}

} // namespace

THostObjectLink::THostObjectLink(TAbstractGObject *AParent) : TGObgectAbstractData(AParent) {}

THostObjectLink::~THostObjectLink()
{
    // Only a bound link has anything to give back to the registry.
    if (FHostLink)
        THostContainerList::Instance().UnLinkHost(this);
}

void THostObjectLink::SetAdress(const QString &Value)
{
    FAdress = Value;
    // The registry's LinkHost is handed the new address and this link.
    THostContainerList::Instance().LinkHost(FAdress, const_cast<THostObjectLink *>(this));
}

THostObject *THostObjectLink::Host() const
{
    // Once bound, the cached pointer is used without asking the registry again.
    if (FHostLink)
        return FHostLink;
    return THostContainerList::Instance().LinkHost(FAdress, const_cast<THostObjectLink *>(this));
}

// Every forwarder goes through Host(), so whichever is called first binds the link.
QString THostObjectLink::IP() const { return Host()->IP(); }
QString THostObjectLink::HostHame() const { return Host()->HostHame(); }
bool THostObjectLink::OnLine() const { return Host()->OnLine(); }
TValueList &THostObjectLink::BasePropertyList() const { return Host()->PropertyList(); }
quint32 THostObjectLink::TimeOut() const { return Host()->TimeOut(); }
quint32 THostObjectLink::SentPack() const { return Host()->SentPack(); }
quint32 THostObjectLink::RecvPack() const { return Host()->RecvPack(); }
bool THostObjectLink::InDNS() const { return Host()->InDNS(); }
void THostObjectLink::SetInDNS(bool Value) { Host()->SetInDNS(Value); }
quint32 THostObjectLink::LastPingTime() const { return Host()->LastPingTime(); }
quint32 THostObjectLink::LastInfoUpdateTime() const { return Host()->LastInfoUpdateTime(); }
quint32 THostObjectLink::LastNameResolveTime() const { return Host()->LastNameResolveTime(); }

QString THostObjectLink::Format(const QString &FmtStr) const
{
    // Keys other than IP, Adress and Host are answered by GetProperty, so "inv_" and "ad_" keys
    // work in templates.
    return Host()->Format(FmtStr, [this](const QString &name) { return GetProperty(name); });
}

QString THostObjectLink::FormatRTF(const QString &FmtStr) const
{
    // Only values from GetProperty are escaped; the IP, address, host name and the template's own
    // text are inserted unchanged.
    return Host()->Format(FmtStr, [this](const QString &name) { return RtfEscape(GetProperty(name)); });
}

QString THostObjectLink::GetProperty(const QString &Name) const
{
    THostObject *host = Host();
    // The prefix is matched case-sensitively and stripped: "inv_Model" looks up field "Model" of
    // the record for the host's name.
    if (Name.startsWith(QLatin1String("inv_"), Qt::CaseSensitive)) {
        QString value;
        if (const THostInventorySource *inventory = THostInventorySource::Current())
            inventory->FindValue(host->HostHame(), Name.mid(4), value);
        return value;
    }
    if (Name.startsWith(QLatin1String("ad_"), Qt::CaseSensitive)) {
        // Unlike "inv_", the whole "ad_" key is passed to the directory. The first user is read
        // from "adFirstUser" and, when that is empty, taken from the inventory's "nUserLogin" and
        // stored there, so later lookups skip the inventory. With neither, the directory is asked
        // with an empty login.
        QString user = host->PropertyList().Items(QStringLiteral("adFirstUser"));
        if (user.isEmpty()) {
            QString login;
            const THostInventorySource *inventory = THostInventorySource::Current();
            if (inventory && inventory->FindValue(host->HostHame(), QStringLiteral("nUserLogin"), login)) {
                user = login;
                host->PropertyList().SetItems(QStringLiteral("adFirstUser"), login);
            }
        }
        QString value;
        if (const THostDirectorySource *directory = THostDirectorySource::Current())
            directory->FindValue(user, Name, value);
        return value;
    }
    return host->PropertyList().Items(Name);
}

void THostObjectLink::SetProperty(const QString &, const QString &) {}

// Only the base data and the address are saved; the host's state is not written with the link.
qint64 THostObjectLink::WriteToStream(QIODevice &Stream)
{
    qint64 n = TGObgectAbstractData::WriteToStream(Stream);
    n += StreamIO::WriteStreamString(Stream, FAdress);
    return n;
}

qint64 THostObjectLink::ReadFromStream(QIODevice &Stream)
{
    qint64 n = TGObgectAbstractData::ReadFromStream(Stream);
    n += StreamIO::ReadStreamString(Stream, FAdress);
    // Bound lazily on first use; a link read over a bound one lets go of the old host.
    if (FHostLink) {
        THostContainerList::Instance().UnLinkHost(this);
        FHostLink = nullptr;
    }
    return n;
}

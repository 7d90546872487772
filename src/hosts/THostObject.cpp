/*
 * Keeps the state of one monitored node and folds the workers' ping, resolve and info results into
 * it. Each update stamps its own tick time and writes derived text into the property list
 * (timeout, packet counts, loss, short name, full address lists), which Format then reads for
 * $(key) templates. Every change of IP or name passes through SetIdentity, so a THostContainer
 * parent can re-index from the old values. Streaming writes and reads the same fields in the same
 * order.
 */
#include "THostObject.h"

#include "HostAddress.h"
#include "HostJobRecords.h"
#include "THostContainer.h"
#include "core/StreamIO.h"
#include "core/TValueList.h"
#include "platform/DnsDomain.h"
#include "platform/TickCount.h"

#include <QIODevice>
#include <QRegularExpression>

#include <cmath>
#include <mutex>
#include <optional>

namespace {

const TGObjectDataClassRegistrar<THostObject> registrar;

// An unset optional means the domain has not been read yet; any value stored by SetDnsDomain, even
// an empty one, stops the system lookup.
std::optional<QString> &DomainSlot()
{
    static std::optional<QString> domain;
    return domain;
}

QStringList SplitLines(const QString &text)
{
    // "\r\n" is tried first, so a CRLF counts as one break: "a\r\nb\r\n" splits to "a", "b", ""
    // and the trailing "" is then dropped.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // A text ending in a line break has no empty line after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every line gets a CRLF, the last one included: "a","b" gives "a\r\nb\r\n"; an empty list gives
// an empty text.
QString JoinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    return text;
}

} // namespace

THostObject::THostObject(TAbstractGObject *AParent)
    : TGObgectAbstractData(AParent), FPropertyList(std::make_unique<TValueList>())
{
}

THostObject::~THostObject() = default;

QString THostObject::DnsDomain()
{
    std::optional<QString> &slot = DomainSlot();
    // Only the first call asks the system; later calls reuse the stored value.
    if (!slot)
        slot = platform::MachineDnsDomain();
    return *slot;
}

void THostObject::SetDnsDomain(const QString &Domain)
{
    DomainSlot() = Domain;
}

// The old values are captured before the assignment so the container can find the host under its
// previous keys; no notification is sent when the parent is not a THostContainer.
void THostObject::SetIdentity(const QString &NewIP, const QString &NewHostName)
{
    const QString oldIP = FIP;
    const QString oldName = FHostName;
    FIP = NewIP;
    FHostName = NewHostName;
    if (auto *container = dynamic_cast<THostContainer *>(FParent))
        container->HostIdentityChanged(oldIP, oldName);
}

void THostObject::SetAdress(const QString &Value)
{
    // An unchanged address keeps the online state and the properties.
    if (Value == FAdress)
        return;
    FAdress = Value;
    // An IPv4 literal becomes both IP and name; any other address leaves the IP empty until a
    // resolve result fills it.
    SetIdentity(hostaddress::IsNodeIp4(Value) ? Value : QString(), Value);
    // The online flag and properties belonged to the old address, so both are reset.
    FOnLine = false;
    FPropertyList->Clear();
}

QString THostObject::BadPacketText(quint32 Sent, quint32 Recv)
{
    // Sent 3, Recv 2: ratio 0.667 gives 67 received, so "33%". Sent 0 gives ratio 0 and "100%".
    const double ratio = Sent == 0 ? 0.0 : double(Recv) / double(Sent);
    // Rounded to the nearest integer, halves to even (the default rounding mode).
    const qint64 received = qint64(std::nearbyint(ratio * 100.0));
    return QString::number(100 - received) + QLatin1Char('%');
}

QString THostObject::ShortHostName(const QString &HostName, const QString &Domain)
{
    // The search is case-insensitive and takes the first match anywhere in the name.
    // "PC1.Corp.Local" with "corp.local" finds it at 4, keeps "PC1" and gives "pc1".
    const int pos = Domain.isEmpty() ? -1 : HostName.toUpper().indexOf(Domain.toUpper());
    if (pos < 0)
        return HostName.toLower();
    // Drops the dot before the domain; a name that is the domain itself gives "".
    return HostName.left(qMax(0, pos - 1)).toLower();
}

void THostObject::UpdatePingDataFrom(const TPingData &PingData)
{
    // Every result counts as sent, whatever its outcome.
    ++FSent;
    const quint32 now = platform::TickCount();
    FLastPingTime = now;
    if (PingData.Online) {
        FLastGoodPing = now;
        ++FRecv;
        FOnLine = true;
    } else if (quint32(FLastPingTime - FLastGoodPing) > 3000 || FLastPingTime < FLastGoodPing) {
        FOnLine = false;
    }
    FTimeOut = PingData.TimeOut;
    TValueList &props = *FPropertyList;
    // The no-reply value shows a fixed message; any other timeout shows as e.g. "15ms".
    props.SetItems(QStringLiteral("TimeOut"), FTimeOut == kNoReplyTimeOut
                                                  ? QStringLiteral("Превышен интервал ожидания")
                                                  : QString::number(FTimeOut) + QLatin1String("ms"));
    props.SetItems(QStringLiteral("PacketSent"), QString::number(FSent));
    props.SetItems(QStringLiteral("PacketRecv"), QString::number(FRecv));
    props.SetItems(QStringLiteral("BadPacketPt"), BadPacketText(FSent, FRecv));
    props.SetItems(QStringLiteral("HostName"), ShortHostName(FHostName, DnsDomain()));
    Changed();
}

void THostObject::UpdateResolvDataFrom(TAdressResolvData &AdressResolvData)
{
    // The resolve time is stamped even when the result changes nothing.
    FLastNameResolveTime = platform::TickCount();
    const QStringList ips = SplitLines(AdressResolvData.IP);
    const QStringList names = SplitLines(AdressResolvData.Hostname);
    if (!ips.isEmpty())
        AdressResolvData.IP = ips.first();
    if (!names.isEmpty())
        AdressResolvData.Hostname = names.first();
    // Identity and the DNS flag change only when the first name or first IP differs; otherwise
    // FInDNS keeps its value.
    if (FHostName != AdressResolvData.Hostname || FIP != AdressResolvData.IP) {
        SetIdentity(AdressResolvData.IP, AdressResolvData.Hostname);
        // A host whose IP became empty cannot stay online.
        FOnLine = FOnLine && !FIP.isEmpty();
        FInDNS = AdressResolvData.HasDNSRecord;
        Changed();
    }
    // The full lists are stored on every result, CRLF-joined, whether or not the identity changed.
    FPropertyList->SetItems(QStringLiteral("FullIPList"), JoinLines(ips));
    FPropertyList->SetItems(QStringLiteral("FullDNSList"), JoinLines(names));
}

void THostObject::UpdateHostInfoDataFrom(const THostInfoData &HostInfoData)
{
    // The info time and the merge happen for every result, and Changed() is always called.
    FLastInfoUpdateTime = platform::TickCount();
    FPropertyList->AddValuesFrom(HostInfoData.PropertyList);
    Changed();
}

QString THostObject::Format(const QString &FmtStr, const TOnGetAdditionalData &OnGetAdditionalData) const
{
    QString result;
    result.reserve(FmtStr.size());
    const int n = int(FmtStr.size());
    int i = 0;
    while (i < n) {
        const QChar c = FmtStr.at(i);
        // A '$' not followed by '(' (or at the very end) is copied as it is.
        if (c != QLatin1Char('$') || i + 1 >= n || FmtStr.at(i + 1) != QLatin1Char('(')) {
            result += c;
            ++i;
            continue;
        }
        // An unclosed "$(" takes the rest of the text as its key.
        int close = FmtStr.indexOf(QLatin1Char(')'), i + 2);
        if (close < 0)
            close = n;
        const QString key = FmtStr.mid(i + 2, close - i - 2);
        i = close + 1;
        // "$()" produces nothing.
        if (key.isEmpty())
            continue;
        if (key.compare(QLatin1String("IP"), Qt::CaseInsensitive) == 0)
            result += FIP;
        else if (key.compare(QLatin1String("Adress"), Qt::CaseInsensitive) == 0)
            result += FAdress;
        else if (key.compare(QLatin1String("Host"), Qt::CaseInsensitive) == 0)
            result += FHostName;
        else if (OnGetAdditionalData)
            result += OnGetAdditionalData(key);
        else
            result += FPropertyList->Items(key);
    }
    return result;
}

// The order here (base, address, name, IP, properties, online) must match ReadFromStream; the
// result is the sum of what each write returns.
qint64 THostObject::WriteToStream(QIODevice &Stream)
{
    qint64 n = TGObgectAbstractData::WriteToStream(Stream);
    n += StreamIO::WriteStreamString(Stream, FAdress);
    n += StreamIO::WriteStreamString(Stream, FHostName);
    n += StreamIO::WriteStreamString(Stream, FIP);
    n += FPropertyList->WriteToStream(Stream);
    n += StreamIO::WriteBool(Stream, FOnLine);
    return n;
}

qint64 THostObject::ReadFromStream(QIODevice &Stream)
{
    qint64 n = TGObgectAbstractData::ReadFromStream(Stream);
    QString hostName;
    QString ip;
    // The address is read straight into the field, not through SetAdress, so properties are kept;
    // name and IP go through SetIdentity to keep the container's indexes in step.
    n += StreamIO::ReadStreamString(Stream, FAdress);
    n += StreamIO::ReadStreamString(Stream, hostName);
    n += StreamIO::ReadStreamString(Stream, ip);
    SetIdentity(ip, hostName);
    n += FPropertyList->ReadFromStream(Stream);
    n += StreamIO::ReadBool(Stream, FOnLine);
    return n;
}

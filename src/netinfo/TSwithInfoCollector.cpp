/*
 * Fills a TSwithDeviceInfo from an SNMP session. Each fixed system object is read with one GET and
 * turned into a captioned line. Three table walks then run in a set order: the interface walk
 * makes rows and fills their columns, and the bridge-port walk fills the port map and each row's
 * port. The forwarding walk groups client addresses by row through that map. A stop check supplied
 * by the caller is polled before each request; it ends a read early with success.
 */
#include "TSwithInfoCollector.h"

#include "SnmpSession.h"
#include "SwitchCaptions.h"
#include "SwitchTexts.h"
#include "TSwithDeviceInfo.h"
#include "core/TValueList.h"

#include <QHash>

namespace {

// One system line: the object's OID, the caption put before the value, and how the value is turned
// into text.
struct SystemObject
{
    const char *oid;
    const char *prefix;
    enum Show { AsReceived, Duration, DateAndTime } show;
};

// Lines come out in this order; an object that gets no value from the device is left out.
const SystemObject kSystemObjects[] = {
    {"1.3.6.1.2.1.1.1.0", "Операционная система: ", SystemObject::AsReceived},
    {"1.3.6.1.2.1.1.3.0", "Uptime: ", SystemObject::Duration},
    {"1.3.6.1.2.1.1.6.0", "Размещение: ", SystemObject::AsReceived},
    {"1.3.6.1.2.1.25.1.1.0", "Uptime: ", SystemObject::AsReceived},
    {"1.3.6.1.2.1.25.1.2.0", "Время устройства: ", SystemObject::DateAndTime},
    {"1.3.6.1.2.1.25.1.3.0", "Загрузочное устройство: ", SystemObject::AsReceived},
    {"1.3.6.1.2.1.25.2.3.1.5.101", "Доступная память: ", SystemObject::AsReceived},
    {"1.3.6.1.2.1.25.2.3.1.6.101", "Используемая память: ", SystemObject::AsReceived},
    {"1.3.6.1.2.1.2.1.0", "Число сетевых интерфейсов: ", SystemObject::AsReceived},
    {"1.3.6.1.2.1.6.6.0", "Число пасивных TCP сессий: ", SystemObject::AsReceived},
    {"1.3.6.1.4.1.2021.100.4.0", "Дата и время устройства: ", SystemObject::AsReceived},
};

// Asked only for an interface whose ordinary speed reads kSaturatedSpeed.
const SnmpOid kIfHighSpeed = snmpoid::Parse(QStringLiteral("1.3.6.1.2.1.31.1.1.1.15"));
constexpr quint64 kSaturatedSpeed = 4294967295u;

// Seconds of a TimeTicks (hundredths) value; false for anything else.
bool Seconds(const SnmpValue &value, quint64 &seconds)
{
    quint64 ticks = 0;
    if (!value.ToUnsigned(ticks))
        return false;
    seconds = ticks / 100;
    return true;
}

QString SystemLine(const SystemObject &object, const SnmpValue &value)
{
    QString text = value.Text();
    quint64 seconds = 0;
    // A value that is not unsigned keeps its received text.
    if (object.show == SystemObject::Duration && Seconds(value, seconds))
        text = switchtext::DurationText(seconds);
    if (object.show == SystemObject::DateAndTime && value.type == SnmpValue::Type::OctetString) {
        text = switchtext::DateAndTimeText(value.octets);
        // When the date cannot be formatted, the raw octets are shown in hex instead.
        if (text.isEmpty())
            text = switchtext::HexOctets(value.octets);
    }
    return QString::fromUtf8(object.prefix) + text;
}

QString LastComponent(const SnmpOid &oid)
{
    return oid.empty() ? QString() : QString::number(oid.back());
}

} // namespace

TSwithInfoCollector::TSwithInfoCollector(SnmpSession &session, QChar decimalSeparator, std::function<bool()> stopped)
    : FSession(session), FDecimalSeparator(decimalSeparator), FStopped(std::move(stopped))
{
}

const SnmpOid &TSwithInfoCollector::InterfaceBase()
{
    static const SnmpOid base = snmpoid::Parse(QStringLiteral("1.3.6.1.2.1.2.2.1"));
    return base;
}

const SnmpOid &TSwithInfoCollector::BridgePortBase()
{
    static const SnmpOid base = snmpoid::Parse(QStringLiteral("1.3.6.1.2.1.17.1.4.1.2"));
    return base;
}

const SnmpOid &TSwithInfoCollector::ForwardingBase()
{
    static const SnmpOid base = snmpoid::Parse(QStringLiteral("1.3.6.1.2.1.17.4.3.1.2"));
    return base;
}

bool TSwithInfoCollector::ReadSystem(TSwithDeviceInfo &info, QString &error)
{
    info.SystemLines.clear();
    for (const SystemObject &object : kSystemObjects) {
        // A stop ends the loop with true and the lines gathered so far.
        if (Stopped())
            break;
        const SnmpSession::Reply reply = FSession.Get(snmpoid::Parse(QString::fromLatin1(object.oid)));
        if (reply.status == SnmpSession::Reply::Status::Error) {
            error = reply.error;
            return false;
        }
        // Any other status skips the line without failing the read.
        if (reply.status == SnmpSession::Reply::Status::Value)
            info.SystemLines << SystemLine(object, reply.value);
    }
    return true;
}

bool TSwithInfoCollector::ReadTables(TSwithDeviceInfo &info, QString &error)
{
    info.ClearRows();
    // The walks must run in this order: bridge ports need the rows the interface walk made, and
    // forwarding entries need the port map the bridge-port walk filled.
    const bool interfaces =
        Walk(InterfaceBase(), [&](const SnmpOid &tail, const SnmpValue &value) { TakeInterface(info, tail, value); },
             error);
    if (!interfaces)
        return false;
    const bool ports = Walk(
        BridgePortBase(),
        [&](const SnmpOid &tail, const SnmpValue &value) {
            // The value is the interface index of the bridge port named by the last OID component.
            // For example, tail {7} with value 3 maps port "7" to index "3" and writes 7 as row
            // 3's port.
            const QString ifIndex = value.Text();
            if (ifIndex.isEmpty())
                return;
            const QString port = LastComponent(tail);
            info.ifHash().SetItems(port, ifIndex);
            if (TValueList *row = info.Row(ifIndex))
                row->SetItems(switchcaption::kPort, port);
        },
        error);
    if (!ports)
        return false;
    // Addresses are gathered per row first: a port may have thousands of them.
    QHash<TValueList *, QStringList> macs;
    QList<TValueList *> order;
    const bool forwarding = Walk(
        ForwardingBase(),
        [&](const SnmpOid &tail, const SnmpValue &value) {
            // The client address comes from the OID tail and the value is the bridge port. The
            // port map turns the port into an interface index; entries with no address or no row
            // are dropped.
            const QString mac = switchtext::MacFromOidTail(tail);
            const int ifIndex = info.ifHash().IndexOfName(value.Text());
            TValueList *row = ifIndex < 0 ? nullptr : info.Row(info.ifHash().Values(ifIndex));
            if (mac.isEmpty() || !row)
                return;
            // QHash has no order, so order keeps each row as first met, and the lists are written
            // in that order.
            if (!macs.contains(row))
                order << row;
            macs[row] << mac;
        },
        error);
    if (!forwarding)
        return false;
    for (TValueList *row : order)
        row->SetItems(switchcaption::kClientMac, macs.value(row).join(QStringLiteral(", ")));
    return true;
}

bool TSwithInfoCollector::Walk(const SnmpOid &base, const Take &take, QString &error)
{
    SnmpOid current = base;
    // Reaching kMaxWalkSteps or a stop ends the walk as a success, keeping what was taken.
    for (int step = 0; step < kMaxWalkSteps && !Stopped(); ++step) {
        const SnmpSession::Reply reply = FSession.GetNext(current);
        if (reply.status == SnmpSession::Reply::Status::Error) {
            error = reply.error;
            return false;
        }
        // No answer, the end of the agent's tree, an answer outside the table, or
        // one that does not move forward (which would walk in a circle): done.
        if (reply.status != SnmpSession::Reply::Status::Value || !snmpoid::IsUnder(reply.oid, base) ||
            !(current < reply.oid))
            break;
        // The callback gets the OID with base stripped: base 1.3.6.1.2.1.2.2.1 and answer
        // 1.3.6.1.2.1.2.2.1.2.5 give tail {2, 5}.
        take(SnmpOid(reply.oid.begin() + base.size(), reply.oid.end()), reply.value);
        current = reply.oid;
    }
    return true;
}

void TSwithInfoCollector::TakeInterface(TSwithDeviceInfo &info, const SnmpOid &tail, const SnmpValue &value)
{
    const quint32 column = tail.front();
    if (tail.size() < 2)
        return;
    // Column 1 holds the index itself. Its value names the row, and later columns find that row by
    // their last OID component as text.
    if (column == 1) {
        const QString index = value.Text();
        if (!index.isEmpty())
            info.AddRow(index);
        return;
    }
    const QString caption = switchcaption::IfColumn(int(column));
    const QString index = LastComponent(tail);
    TValueList *row = info.Row(index);
    // Columns with no caption, and cells whose index has no row yet, are dropped.
    if (caption.isEmpty() || !row)
        return;
    row->SetItems(caption, ColumnText(int(column), index, value));
}

QString TSwithInfoCollector::ColumnText(int column, const QString &index, const SnmpValue &value)
{
    using namespace switchcaption;
    quint64 number = 0;
    const bool isNumber = value.ToUnsigned(number);
    switch (column) {
    case kType:
        return switchtext::IfTypeText(value.type == SnmpValue::Type::Integer ? value.integer : -1);
    case kSpeed:
        return SpeedText(index, value);
    case kPhysAddress:
        return value.type == SnmpValue::Type::OctetString ? switchtext::HexOctets(value.octets) : value.Text();
    case kAdminStatus:
    case kOperStatus:
        return switchtext::StatusText(value.type == SnmpValue::Type::Integer ? value.integer : -1);
    case kLastChange:
        return isNumber ? switchtext::DurationText(number / 100) : value.Text();
    case kInOctets:
    case kOutOctets:
        return isNumber ? switchtext::SizeText(quint32(number), FDecimalSeparator) : value.Text();
    default:
        return value.Text();
    }
}

QString TSwithInfoCollector::SpeedText(const QString &index, const SnmpValue &value)
{
    quint64 speed = 0;
    if (!value.ToUnsigned(speed))
        return QString();
    // A gauge at its top means "faster than this"; the high-speed column then has
    // the rate in megabits.
    if (speed >= kSaturatedSpeed) {
        bool ok = false;
        const quint32 ifIndex = index.toUInt(&ok);
        const SnmpSession::Reply high =
            ok ? FSession.Get(snmpoid::Child(kIfHighSpeed, {ifIndex})) : SnmpSession::Reply{};
        quint64 megabits = 0;
        // A missing, non-numeric or zero high-speed answer falls back to the gauge value. For
        // example, a saturated gauge with 10000 there is shown as 10000 megabits per second.
        if (high.status == SnmpSession::Reply::Status::Value && high.value.ToUnsigned(megabits) && megabits > 0)
            return QString::number(megabits) + QStringLiteral("Мб/с");
    }
    return switchtext::SpeedText(speed);
}

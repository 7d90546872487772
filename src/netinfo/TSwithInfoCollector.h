#pragma once
#include "SnmpOid.h"

#include <QChar>
#include <QString>

#include <functional>

class SnmpSession;
class TSwithDeviceInfo;
class TValueList;
struct SnmpValue;

// Asks a device what the switch view shows: the system objects one GET each, then
// three GETNEXT walks (interfaces, bridge ports, forwarding table). The device is
// outside input: a walk ends when an answer leaves its table or does not move
// forward, and after a fixed number of steps.
class TSwithInfoCollector
{
public:
    static constexpr int kMaxWalkSteps = 100000;

    TSwithInfoCollector(SnmpSession &session, QChar decimalSeparator, std::function<bool()> stopped = {});

    // The lines of the system objects that answered, in their order. False with
    // the message when the client failed.
    bool ReadSystem(TSwithDeviceInfo &info, QString &error);
    // The rows and the bridge-port map. False with the message when the client
    // failed; what the walks had gathered is then of no use.
    bool ReadTables(TSwithDeviceInfo &info, QString &error);

    static const SnmpOid &InterfaceBase();
    static const SnmpOid &BridgePortBase();
    static const SnmpOid &ForwardingBase();

private:
    using Take = std::function<void(const SnmpOid &tail, const SnmpValue &value)>;
    bool Walk(const SnmpOid &base, const Take &take, QString &error);
    bool Stopped() const { return FStopped && FStopped(); }
    void TakeInterface(TSwithDeviceInfo &info, const SnmpOid &tail, const SnmpValue &value);
    QString ColumnText(int column, const QString &index, const SnmpValue &value);
    QString SpeedText(const QString &index, const SnmpValue &value);

    SnmpSession &FSession;
    QChar FDecimalSeparator;
    std::function<bool()> FStopped;
};

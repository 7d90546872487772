#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// snmpd started by the test on 127.0.0.1 and a free port, serving only the objects
// given as "OID TYPE VALUE" lines (through a pass_persist script); stopped with the
// object. Ok() is false with the reason when snmpd cannot run here.
class SnmpAgent
{
public:
    explicit SnmpAgent(const QString &objects);
    ~SnmpAgent();

    bool Ok() const { return FOk; }
    QString Reason() const { return FReason; }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }

private:
    QTemporaryDir FDir;
    QProcess FProcess;
    quint16 FPort = 0;
    bool FOk = false;
    QString FReason;
};

// A UDP port on 127.0.0.1 that takes requests and never answers.
class SilentAgent
{
public:
    SilentAgent();
    ~SilentAgent();
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }

private:
    int FSocket = -1;
    quint16 FPort = 0;
};

// A port on 127.0.0.1 nobody listens on right now.
quint16 FreeUdpPort();

// Objects of a test switch, as lines for SnmpAgent.
namespace switchmib {

extern const QString kIf;
extern const QString kPortIf;
extern const QString kFdb;
QString Interface(int index, const QString &descr, const QString &speed, int oper, int lastChangeTicks, int inOctets);
QString Bridge(int port, int ifIndex);
QString Seen(const QString &macTail, int port);
// Three interfaces (one with ifHighSpeed, one saturated without it), a bridge port
// without an interface, a port with three MACs, malformed MAC tails and a
// forwarding entry that answers with itself.
QString SwitchObjects();

} // namespace switchmib

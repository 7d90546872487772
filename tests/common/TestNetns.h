#pragma once
#include <QString>

namespace testsupport {

// A network namespace made by the test, joined to this one by a veth pair, so
// tests can ping a real node that answers, an address nobody holds, and a node
// whose link is then cut, without any traffic leaving the machine. Removed with
// everything in it when the object goes. Needs root (CAP_NET_ADMIN); Ok() is false
// with the reason when the machine cannot make one.
class TestNetns
{
public:
    TestNetns();
    ~TestNetns();
    TestNetns(const TestNetns &) = delete;
    TestNetns &operator=(const TestNetns &) = delete;

    bool Ok() const { return FOk; }
    QString Reason() const { return FReason; }

    QString LocalIp() const { return FPrefix + QStringLiteral(".1"); } // our end
    QString PeerIp() const { return FPrefix + QStringLiteral(".2"); }  // inside
    QString AbsentIp() const { return FPrefix + QStringLiteral(".3"); } // nobody

    // Takes the node's link down: it stops answering.
    bool Cut();
    // Brings the link up again after Cut: it answers again.
    bool Restore();
    // One more address of the node inside ("10.213.x.7"): it answers too.
    bool AddPeerAddress(const QString &ip);
    QString Prefix() const { return FPrefix; } // "10.213.x"

private:
    bool Ip(const QStringList &args, QString *error = nullptr);

    QString FName;
    QString FLocalIf;
    QString FPeerIf;
    QString FPrefix;
    int FPrefixLock = -1; // held while the prefix is ours
    bool FOk = false;
    QString FReason;
};

} // namespace testsupport

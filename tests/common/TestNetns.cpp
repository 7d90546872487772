/*
 * Builds a network namespace joined to the host by a veth pair, on a 10.213.x prefix that no other
 * test process holds at the same time. The constructor names everything after the process id,
 * locks a prefix and wires the links with ip commands; any failure leaves Ok() false with the
 * reason. The destructor removes everything and drops the lock.
 */
#include "TestNetns.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace testsupport {

namespace {
// Test processes run side by side, and two namespaces on one /24 would answer for each
// other's addresses: each prefix is taken under a lock file that lasts as long as the
// process holds it (the kernel lets go of it if the process dies).
int LockPrefix(qint64 pid, int &x)
{
    // Tries up to 250 prefixes, starting at pid mod 250 and wrapping around, so pid 1003 tries 3,
    // 4 ... 249, 0, 1, 2. The first prefix it can lock wins, and its descriptor stays open to hold
    // the lock. If none can be locked it returns -1 and uses pid mod 250 without a lock.
    for (int i = 0; i < 250; ++i) {
        x = int((pid + i) % 250);
        const QByteArray path = QByteArrayLiteral("/tmp/korvane-netns-10.213.") + QByteArray::number(x) + ".lock";
        // O_CLOEXEC keeps processes started later from inheriting the descriptor, and with it the
        // lock.
        const int fd = ::open(path.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        ::close(fd);
    }
    x = int(pid % 250);
    return -1;
}
} // namespace

TestNetns::TestNetns()
{
    const qint64 pid = QCoreApplication::applicationPid();
    FName = QStringLiteral("korvtest%1").arg(pid);
    // Only the last five digits of the pid are used, which keeps interface names within the
    // kernel's 15-character limit.
    FLocalIf = QStringLiteral("kva%1").arg(pid % 100000);
    FPeerIf = QStringLiteral("kvb%1").arg(pid % 100000);
    int x = 0;
    FPrefixLock = LockPrefix(pid, x);
    FPrefix = QStringLiteral("10.213.%1").arg(x);
    QString error;
    if (!Ip({QStringLiteral("netns"), QStringLiteral("add"), FName}, &error)) {
        FReason = QStringLiteral("cannot create a network namespace (needs root and iproute2): ") + error;
        return;
    }
    const QString net = QStringLiteral("/24");
    const bool made =
        Ip({"link", "add", FLocalIf, "type", "veth", "peer", "name", FPeerIf}, &error) &&
        Ip({"link", "set", FPeerIf, "netns", FName}, &error) &&
        Ip({"addr", "add", LocalIp() + net, "dev", FLocalIf}, &error) &&
        Ip({"link", "set", FLocalIf, "up"}, &error) &&
        Ip({"-n", FName, "addr", "add", PeerIp() + net, "dev", FPeerIf}, &error) &&
        Ip({"-n", FName, "link", "set", FPeerIf, "up"}, &error) &&
        Ip({"-n", FName, "link", "set", "lo", "up"}, &error);
    if (!made) {
        FReason = QStringLiteral("cannot wire the test namespace: ") + error;
        return;
    }
    FOk = true;
}

// Deleting the local veth end removes its peer too. Errors are ignored, and closing the descriptor
// releases the prefix.
TestNetns::~TestNetns()
{
    Ip({QStringLiteral("link"), QStringLiteral("del"), FLocalIf});
    Ip({QStringLiteral("netns"), QStringLiteral("del"), FName});
    if (FPrefixLock >= 0)
        ::close(FPrefixLock);
}

bool TestNetns::Cut()
{
    return Ip({"-n", FName, "link", "set", FPeerIf, "down"});
}

bool TestNetns::Restore()
{
    return Ip({"-n", FName, "link", "set", FPeerIf, "up"});
}

bool TestNetns::AddPeerAddress(const QString &ip)
{
    return Ip({"-n", FName, "addr", "add", ip + QStringLiteral("/24"), "dev", FPeerIf});
}

bool TestNetns::Ip(const QStringList &args, QString *error)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), args);
    if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("ip %1: %2%3")
                         .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(ip.readAllStandardError()).trimmed(),
                              ip.error() == QProcess::FailedToStart ? QStringLiteral("not found") : QString());
        return false;
    }
    return true;
}

} // namespace testsupport

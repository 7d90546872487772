/*
 * Provides SNMP fixtures for the tests: a real snmpd on a free loopback port whose whole tree
 * comes from a text file through a pass_persist script, a socket that takes requests and never
 * answers, and the lines that describe a test switch. The agent's constructor writes the objects
 * and the configuration into a temporary folder, starts snmpd in the foreground and polls it until
 * it answers, so Ok() is settled when construction returns. The destructor stops the process.
 */
#include "SnmpAgent.h"

#include "netinfo/SnmpSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int BoundUdpSocket(quint16 &port)
{
    // SOCK_CLOEXEC keeps the descriptor out of processes started later, such as snmpd.
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        if (s >= 0)
            close(s);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return s;
}

bool WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

quint16 FreeUdpPort()
{
    // The socket is closed at once, so the port is only known to be free at the moment of this
    // call.
    quint16 port = 0;
    const int s = BoundUdpSocket(port);
    if (s >= 0)
        close(s);
    return port;
}

SnmpAgent::SnmpAgent(const QString &objects)
{
    if (!FDir.isValid()) {
        FReason = QStringLiteral("no temporary folder");
        return;
    }
    // snmpd leaves root's rights once its port is open; the script it starts then
    // reads the objects as that user.
    const bool root = geteuid() == 0;
    // Group and others get read and traverse rights on the folder, so the script, running as
    // nobody after snmpd gives up root, can reach the objects file.
    if (root)
        QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                               QFile::ExeGroup);
    const QString data = FDir.filePath(QStringLiteral("objects.txt"));
    const QString conf = FDir.filePath(QStringLiteral("snmpd.conf"));
    FPort = FreeUdpPort();
    const QString config = QStringLiteral(
                               "agentaddress udp:127.0.0.1:%1\n"
                               "com2sec local 127.0.0.1 public\n"
                               "group readers v1 local\n"
                               "group readers v2c local\n"
                               "view switch included .1.3.6.1.2.1\n"
                               "view switch included .1.3.6.1.4.1.2021\n"
                               "access readers \"\" any noauth exact switch none none\n"
                               "pass_persist .1.3.6.1 %2 %3\n")
                               .arg(FPort)
                               .arg(QStringLiteral(KORVANE_FIXTURES "/netinfo/mib.pl"), data);
    if (!WriteFile(data, objects.toUtf8()) || !WriteFile(conf, config.toUtf8())) {
        FReason = QStringLiteral("cannot write the agent's files");
        return;
    }
    // The objects file is readable by all, for the same reason as the folder.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps snmpd's persistent state inside the temporary folder.
    env.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), FDir.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("MIBS"), QString());
    FProcess.setProcessEnvironment(env);
    // -f keeps snmpd in the foreground so QProcess tracks the daemon itself; -C skips the default
    // configuration files so only conf is read; -I loads only the listed modules; -Lf sends the
    // log to a file in the folder.
    QStringList args = {QStringLiteral("-f"), QStringLiteral("-Lf"), FDir.filePath(QStringLiteral("log")),
                        QStringLiteral("-C"), QStringLiteral("-c"), conf,
                        QStringLiteral("-I"), QStringLiteral("pass_persist,vacm_conf,vacm_vars,snmpEngine")};
    if (root)
        args << QStringLiteral("-u") << QStringLiteral("nobody");
    FProcess.start(QStringLiteral("/usr/sbin/snmpd"), args);
    if (!FProcess.waitForStarted(5000)) {
        FReason = QStringLiteral("snmpd cannot start: ") + FProcess.errorString();
        return;
    }
    // Ready once it answers.
    SnmpSettings settings;
    settings.timeoutMs = 200;
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 10 s and stops early if snmpd exits; a fresh session with a 200 ms timeout
    // is tried every 50 ms, and any reply other than NoReply, even an error, counts as ready.
    while (clock.elapsed() < 10000 && FProcess.state() == QProcess::Running) {
        SnmpSession probe;
        QString error;
        if (probe.Open(Address(), settings, error) &&
            probe.GetNext(snmpoid::Parse(QStringLiteral("1.3.6.1"))).status != SnmpSession::Reply::Status::NoReply) {
            FOk = true;
            return;
        }
        QThread::msleep(50);
    }
    QFile log(FDir.filePath(QStringLiteral("log")));
    log.open(QIODevice::ReadOnly);
    // On failure the reason carries the last 400 bytes of snmpd's log.
    FReason = QStringLiteral("snmpd did not answer: ") + QString::fromLocal8Bit(log.readAll().right(400));
}

SnmpAgent::~SnmpAgent()
{
    // Asks snmpd to stop and kills it only if it has not exited within 3 s.
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.terminate();
        if (!FProcess.waitForFinished(3000)) {
            FProcess.kill();
            FProcess.waitForFinished(3000);
        }
    }
}

SilentAgent::SilentAgent()
{
    // The socket is never read, so requests queue up and callers time out; if binding fails, the
    // socket is -1 and the port stays 0.
    FSocket = BoundUdpSocket(FPort);
}

SilentAgent::~SilentAgent()
{
    if (FSocket >= 0)
        close(FSocket);
}

namespace switchmib {

const QString kIf = QStringLiteral("1.3.6.1.2.1.2.2.1");
const QString kPortIf = QStringLiteral("1.3.6.1.2.1.17.1.4.1.2");
const QString kFdb = QStringLiteral("1.3.6.1.2.1.17.4.3.1.2");

QString Interface(int index, const QString &descr, const QString &speed, int oper, int lastChangeTicks,
                  int inOctets)
{
    // QString::arg fills the lowest placeholder left: kIf takes %1 and index takes %2, descr and
    // speed take %3 and %4, then the index again as two hex digits takes %5, so index 10 ends that
    // octet value in 0a; oper, ticks and octets fill %6 to %8.
    return QStringLiteral("%1.1.%2 integer %2\n%1.2.%2 string %3\n%1.3.%2 integer 6\n%1.5.%2 gauge %4\n"
                          "%1.6.%2 octet 00 1A 2B 3C 4D %5\n%1.8.%2 integer %6\n%1.9.%2 timeticks %7\n"
                          "%1.10.%2 counter %8\n")
        .arg(kIf).arg(index).arg(descr, speed)
        .arg(index, 2, 16, QLatin1Char('0'))
        .arg(oper).arg(lastChangeTicks).arg(inOctets);
}

QString Bridge(int port, int ifIndex)
{
    return QStringLiteral("%1.%2 integer %3\n").arg(kPortIf).arg(port).arg(ifIndex);
}

QString Seen(const QString &macTail, int port)
{
    // The two-string arg puts the table prefix and the dotted tail into %1 and %2, and the port
    // fills %3.
    return QStringLiteral("%1.%2 integer %3\n").arg(kFdb, macTail).arg(port);
}

QString SwitchObjects()
{
    QString mib = QStringLiteral(
        "1.3.6.1.2.1.1.1.0 string Test switch\n"
        "1.3.6.1.2.1.1.3.0 timeticks 9006100\n"
        "1.3.6.1.2.1.1.6.0 string Server room\n"
        "1.3.6.1.2.1.2.1.0 integer 3\n"
        "1.3.6.1.2.1.25.1.2.0 octet 07 EA 0C 10 14 0F 23 00 2B 03 00\n"
        "1.3.6.1.4.1.2021.100.4.0 string Dec 16 2026\n");
    mib += Interface(1, QStringLiteral("port1"), QStringLiteral("100000000"), 1, 360000, 1536);
    // 4294967295 is the largest 32-bit value, a saturated speed; the extra row added below gives
    // this uplink the ifHighSpeed the header describes, while fibre stays saturated without one.
    mib += Interface(2, QStringLiteral("uplink"), QStringLiteral("4294967295"), 1, 8640000, 1024);
    mib += Interface(10, QStringLiteral("fibre"), QStringLiteral("4294967295"), 2, 0, 0);
    mib += QStringLiteral("1.3.6.1.2.1.31.1.1.1.15.2 gauge 10000\n");
    // Bridge port 4 maps to interface 99, which has no interface row; the entry seen on port 4
    // relies on that.
    mib += Bridge(1, 1) + Bridge(2, 2) + Bridge(3, 10) + Bridge(4, 99);
    mib += Seen(QStringLiteral("0.17.34.51.68.85"), 1);
    mib += Seen(QStringLiteral("0.17.34.51.68.86"), 2) + Seen(QStringLiteral("0.17.34.51.68.87"), 2) +
           Seen(QStringLiteral("0.17.34.51.68.88"), 2);
    mib += Seen(QStringLiteral("0.17.34.51.68.89"), 4);        // bridge port without interface row
    mib += Seen(QStringLiteral("0.17.34.51.68.300"), 3);       // not an octet
    mib += Seen(QStringLiteral("0.17.34.51.68.90.1"), 3);      // seven numbers
    mib += Seen(QStringLiteral("0.17.34.51.69.1"), 3);
    // Makes the entry added just before answer with itself, so a walk of the table circles there.
    mib += QStringLiteral("loop %1.0.17.34.51.69.1 %1.0.17.34.51.69.1\n").arg(kFdb);
    mib += Seen(QStringLiteral("0.17.34.51.69.2"), 3);         // never reached: the walk went in a circle
    return mib;
}

} // namespace switchmib

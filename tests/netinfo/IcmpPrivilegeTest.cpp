#include "platform/IcmpPinger.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Returns the trimmed value after the given key in /proc/<pid>/status, or an empty array when the
// file cannot be read or has no such line.
QByteArray StatusLine(qint64 pid, const char *name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qstrlen(name)).trimmed();
    return {};
}

// korvanectl opens its ICMP sockets before Qt starts and then holds no capability,
// yet still pings.
TEST(IcmpPrivileges, PingsWithoutAnyCapabilityWhileRunning)
{
    if (!IcmpPinger().IsOpen())
        GTEST_SKIP() << IcmpPinger().ErrorString().toStdString();
    QProcess monitor;
    monitor.start(QStringLiteral(KORVANECTL_PATH),
                  {QStringLiteral("monitor"), QStringLiteral("--no-resolve"), QStringLiteral("--no-info"),
                   QStringLiteral("--seconds"), QStringLiteral("4"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(monitor.waitForStarted(5000));
    QByteArray out;
    // Reads until "online" appears or 8 s pass with no new output.
    while (!out.contains("online") && monitor.waitForReadyRead(8000))
        out += monitor.readAllStandardOutput();
    // Read while the monitor still runs, because after it exits there is no /proc entry.
    const QByteArray effective = StatusLine(monitor.processId(), "CapEff:");
    const QByteArray permitted = StatusLine(monitor.processId(), "CapPrm:");
    monitor.waitForFinished(10000);
    EXPECT_TRUE(out.contains("online")) << out.toStdString() << monitor.readAllStandardError().toStdString();
    // An all-zero mask means the process holds no capability.
    EXPECT_EQ(effective, QByteArray("0000000000000000"));
    EXPECT_EQ(permitted, QByteArray("0000000000000000"));
}

} // namespace

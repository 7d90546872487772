/*
 * Tests the address scanner: its unsigned range arithmetic and host-name check as plain functions,
 * a scan inside a test network namespace with a few live addresses, cancellation mid-scan, and the
 * command-line scan with its JSON output and range errors. The namespace tests are skipped when
 * ICMP sockets or the namespace are unavailable.
 */
#include "TestNetns.h"

#include "ProgramRun.h"
#include "netinfo/TScanProber.h"
#include "platform/IcmpPinger.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

quint32 Number(const QString &dotted)
{
    const QStringList p = dotted.split(QLatin1Char('.'));
    return p[0].toUInt() << 24 | p[1].toUInt() << 16 | p[2].toUInt() << 8 | p[3].toUInt();
}

TEST(ScanProber, RangesAreUnsigned)
{
    EXPECT_EQ(TScanProber::Count(Number("127.255.255.254"), Number("128.0.0.1")), 4u);
    EXPECT_EQ(TScanProber::Count(Number("192.168.1.10"), Number("192.168.1.1")), 0u);
    // The whole space minus one address is 2^32 - 1, which only fits in the 64-bit result.
    EXPECT_EQ(TScanProber::Count(0, 0xFFFFFFFEu), 0xFFFFFFFFull);
    EXPECT_EQ(TScanProber::Dotted(Number("200.1.2.3")), QStringLiteral("200.1.2.3"));
    quint32 parsed = 0;
    ASSERT_TRUE(TScanProber::ParseAddress(QStringLiteral("127.1.2.3"), parsed));
    EXPECT_EQ(parsed, Number("127.1.2.3"));
    EXPECT_FALSE(TScanProber::ParseAddress(QStringLiteral("255.255.255.255"), parsed));
}

TEST(ScanProber, PtrNamesMustBeHostNames)
{
    const struct { const char *name; bool ok; } cases[] = {
        {"pc1.test.lan", true}, {"pc1.test.lan.", true}, {"a", true}, {"_ldap.x", true},
        {"bad name.lan", false}, {"x;rm -rf", false}, {"-lead.lan", false}, {"a..b", false},
        {"", false}, {"ünicode.lan", false}, {"line\nbreak", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TScanProber::IsHostName(QString::fromUtf8(c.name)), c.ok) << c.name;
    // A 64-character label is over the 63-character limit that DNS sets for one label.
    EXPECT_FALSE(TScanProber::IsHostName(QString(64, QLatin1Char('a')) + QStringLiteral(".lan")));
}

class ScanInNamespace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!IcmpPinger().IsOpen())
            GTEST_SKIP() << IcmpPinger().ErrorString().toStdString();
        ns = std::make_unique<testsupport::TestNetns>();
        if (!ns->Ok())
            GTEST_SKIP() << ns->Reason().toStdString();
        // Two extra peer addresses, so the scan must find addresses beyond the namespace's own
        // two.
        for (const char *last : {".7", ".20"})
            ASSERT_TRUE(ns->AddPeerAddress(ns->Prefix() + QLatin1String(last)));
    }
    std::set<QString> Live() const
    {
        return {ns->LocalIp(), ns->PeerIp(), ns->Prefix() + ".7", ns->Prefix() + ".20"};
    }
    std::unique_ptr<testsupport::TestNetns> ns;
};

TEST_F(ScanInNamespace, FindsExactlyTheLiveAddresses)
{
    TScanProber::Options options;
    options.First = Number(ns->Prefix() + ".1");
    options.Last = Number(ns->Prefix() + ".40");
    options.TimeoutMs = 600;
    options.Names = false;
    // A window of 8 is smaller than the 40 addresses from .1 to .40, yet the whole range must
    // still be covered.
    options.Window = 8; // a small window still covers the range
    std::set<QString> found;
    std::set<quint32> reported;
    std::atomic<bool> cancel{false};
    QString error;
    ASSERT_TRUE(TScanProber().Run(
        options,
        [&](const TScanResult &r) {
            // Each address must be reported exactly once, whether it answered or not; a second
            // report for the same address fails here.
            EXPECT_TRUE(reported.insert(r.Address).second) << r.IP.toStdString();
            if (!r.fail)
                found.insert(r.IP);
        },
        cancel, error))
        << error.toStdString();
    EXPECT_EQ(found, Live());
    EXPECT_EQ(reported.size(), 40u);
}

TEST_F(ScanInNamespace, CancelStopsAtOnce)
{
    TScanProber::Options options;
    options.First = Number(ns->Prefix() + ".1");
    options.Last = Number(ns->Prefix() + ".254");
    // 254 addresses with a 5 s timeout: without the cancel, the silent ones would keep the run
    // going for seconds.
    options.TimeoutMs = 5000;
    options.Names = false;
    std::atomic<bool> cancel{false};
    int reported = 0;
    QString error;
    QElapsedTimer clock;
    clock.start();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    // Run still returns true when it is cancelled.
    EXPECT_TRUE(TScanProber().Run(options, [&](const TScanResult &) { ++reported; }, cancel, error));
    stopper.join();
    // Well under the 5 s timeout, so probes still waiting are dropped on cancel instead of running
    // out.
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_GE(reported, 4);   // the live ones answered before the cancel
    EXPECT_LT(reported, 254); // the silent ones were still waiting
}

TEST_F(ScanInNamespace, CommandLinePrintsTheAnsweringAddresses)
{
    const testsupport::TProgramRun run = testsupport::RunProgram(
        QStringLiteral(KORVANECTL_PATH), {QStringLiteral("scan"), ns->Prefix() + ".1", ns->Prefix() + ".30",
                                          QStringLiteral("--timeout"), QStringLiteral("500"), QStringLiteral("--json")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    std::set<QString> found;
    // Takes the addresses from the "alive" array of the JSON printed on standard output.
    for (const QJsonValue &v : QJsonDocument::fromJson(run.out).object().value(QStringLiteral("alive")).toArray())
        found.insert(v.toObject().value(QStringLiteral("address")).toString());
    EXPECT_EQ(found, Live());
}

TEST(ScanCommandLine, BadRangesGetAClearMessage)
{
    const struct { QStringList args; const char *message; } cases[] = {
        {{"scan", "127.0.0.9", "127.0.0.1"}, "comes before"},
        {{"scan", "127.0.0.1", "127.1.0.1"}, "--yes"},
        {{"scan", "127.0.0.1", "255.255.255.255"}, "dotted IPv4"},
        {{"scan", "127.0.0.1"}, "first and the last"},
        {{"scan", "127.0.0.1", "127.0.0.2", "--timeout", "0"}, "--timeout"},
    };
    for (const auto &c : cases) {
        const testsupport::TProgramRun run = testsupport::RunProgram(QStringLiteral(KORVANECTL_PATH), c.args);
        EXPECT_EQ(run.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

} // namespace

#include "platform/DirectoryLocator.h"
#include "platform/DnsClient.h"
#include "platform/SystemResolver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

using platform::DnsAnswer;

// A dnsmasq of our own on 127.0.0.1 and a free port, answering only from its
// command line: no upstream servers, no hosts file.
class DnsmasqServer
{
public:
    DnsmasqServer()
    {
        // Searches only these three folders, not PATH.
        const QString binary = QStandardPaths::findExecutable(QStringLiteral("dnsmasq"), {"/usr/sbin", "/sbin", "/usr/bin"});
        if (binary.isEmpty()) {
            FReason = QStringLiteral("dnsmasq is not installed (package dnsmasq-base)");
            return;
        }
        // Binding to port 0 lets the system pick a free port; the socket is closed so dnsmasq can
        // bind that same port.
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        FPort = probe.localPort();
        probe.close();
        // dnsmasq's error output goes to the test's own stderr.
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // --local=/test.lan/ keeps names under test.lan from being sent anywhere; two ptr-records
        // for one address and two srv-hosts with priorities 10 and 0 feed the sorting and
        // preference checks.
        FProcess.start(binary, {"--keep-in-foreground", "--no-resolv", "--no-hosts", "--conf-file=/dev/null",
                                "--pid-file=", QStringLiteral("--port=%1").arg(FPort),
                                "--listen-address=127.0.0.1", "--bind-interfaces", "--local=/test.lan/",
                                "--address=/pc1.test.lan/10.1.2.3",
                                "--address=/multi.test.lan/10.1.2.9", "--address=/multi.test.lan/10.1.2.7",
                                "--host-record=v6only.test.lan,::1", "--txt-record=txtonly.test.lan,hello",
                                "--ptr-record=3.2.1.10.in-addr.arpa,pc1.test.lan",
                                "--ptr-record=5.2.1.10.in-addr.arpa,zeta.test.lan",
                                "--ptr-record=5.2.1.10.in-addr.arpa,alpha.test.lan",
                                "--srv-host=_ldap._tcp.test.lan,dc1.test.lan,3890,10,5",
                                "--srv-host=_ldap._tcp.test.lan,dc0.test.lan,3891,0,5"});
        if (!FProcess.waitForStarted(5000)) {
            FReason = QStringLiteral("dnsmasq did not start");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        // Polls with 300 ms queries every 50 ms for up to 5 s, because the process is running
        // before it listens.
        while (clock.elapsed() < 5000) {
            if (platform::DnsQuery(Server(), QStringLiteral("pc1.test.lan"), false, 300).status ==
                DnsAnswer::Status::Records)
                return;
            QThread::msleep(50);
        }
        FReason = QStringLiteral("dnsmasq does not answer");
    }
    ~DnsmasqServer()
    {
        FProcess.terminate();
        FProcess.waitForFinished(3000);
    }
    bool Ok() const { return FReason.isEmpty(); }
    QString Reason() const { return FReason; }
    QString Server() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }

private:
    QProcess FProcess;
    quint16 FPort = 0;
    QString FReason;
};

class DnsClientTest : public ::testing::Test
{
protected:
    // One server for the whole suite; a failed start is kept as a reason, not an error, so SetUp
    // can skip each test.
    static void SetUpTestSuite() { server = new DnsmasqServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!server->Ok())
            GTEST_SKIP() << server->Reason().toStdString();
    }
    static DnsmasqServer *server;
};
DnsmasqServer *DnsClientTest::server = nullptr;

TEST_F(DnsClientTest, AnswersAddressAndPointerQuestions)
{
    struct Case
    {
        const char *name;
        // When true, name is an IPv4 address and the answer fills names instead of addresses.
        bool reverse;
        QStringList names;
        QStringList addresses;
    };
    const Case cases[] = {
        {"pc1.test.lan", false, {}, {"10.1.2.3"}},
        {"multi.test.lan", false, {}, {"10.1.2.7", "10.1.2.9"}}, // sorted
        {"10.1.2.3", true, {"pc1.test.lan"}, {}},
        {"10.1.2.5", true, {"alpha.test.lan", "zeta.test.lan"}, {}},
    };
    for (const Case &c : cases) {
        const DnsAnswer answer = platform::DnsQuery(server->Server(), QString::fromLatin1(c.name), c.reverse, 5000);
        EXPECT_EQ(int(answer.status), int(DnsAnswer::Status::Records)) << c.name << answer.error.toStdString();
        EXPECT_EQ(answer.names, c.names) << c.name;
        EXPECT_EQ(answer.addresses, c.addresses) << c.name;
    }
}

TEST_F(DnsClientTest, TellsUnknownNamesFromNamesWithoutRecords)
{
    const DnsAnswer unknown = platform::DnsQuery(server->Server(), QStringLiteral("nobody.test.lan"), false, 5000);
    EXPECT_EQ(int(unknown.status), int(DnsAnswer::Status::NoRecords));
    EXPECT_FALSE(unknown.hasDomainName);

    const DnsAnswer v6only = platform::DnsQuery(server->Server(), QStringLiteral("v6only.test.lan"), false, 5000);
    // The name exists with only an IPv6 record, so an address query finds nothing yet
    // hasDomainName is true, unlike nobody.test.lan.
    EXPECT_EQ(int(v6only.status), int(DnsAnswer::Status::NoRecords));
    EXPECT_TRUE(v6only.hasDomainName);
}

// The directory server of a domain comes from its SRV records, the preferred one
// (lowest priority value) first; a domain without one names no server.
TEST_F(DnsClientTest, DirectoryServerFromServiceRecords)
{
    QString error;
    // dc0 has priority 0 against dc1's 10, so it wins and its port 3891 goes into the URI.
    EXPECT_EQ(platform::LocateDirectory(server->Server(), QStringLiteral("test.lan"), 5000, error),
              QStringLiteral("ldap://dc0.test.lan:3891"));
    EXPECT_TRUE(platform::LocateDirectory(server->Server(), QStringLiteral("nosrv.test.lan"), 5000, error).isEmpty());
    // Failure gives an empty URI with the reason in error.
    EXPECT_FALSE(error.isEmpty());
    // A domain that is no host name is never asked about.
    error.clear();
    EXPECT_TRUE(platform::LocateDirectory(server->Server(), QStringLiteral("a b.lan"), 5000, error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(DnsClient, ServerThatNeverAnswersEndsInTime)
{
    // A socket that takes questions and never replies: the resolver that hangs.
    QUdpSocket silent;
    // Bound but never read, so queries sit unanswered.
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 0));
    QElapsedTimer clock;
    clock.start();
    const DnsAnswer answer = platform::DnsQuery(QStringLiteral("127.0.0.1:%1").arg(silent.localPort()),
                                                QStringLiteral("pc1.test.lan"), false, 700);
    EXPECT_EQ(int(answer.status), int(DnsAnswer::Status::Error));
    // The 700 ms limit must hold well inside 3 s.
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(DnsClient, BadServerTextOrQuestionIsAnError)
{
    // Server text that does not parse, a reverse question that is not an address, and an empty
    // server text each give Error.
    EXPECT_EQ(int(platform::DnsQuery(QStringLiteral("not a server"), QStringLiteral("a.test.lan"), false, 200).status),
              int(DnsAnswer::Status::Error));
    EXPECT_EQ(int(platform::DnsQuery(QStringLiteral("127.0.0.1:9"), QStringLiteral("not-an-ip"), true, 200).status),
              int(DnsAnswer::Status::Error));
    EXPECT_EQ(int(platform::DnsQuery(QString(), QStringLiteral("a.test.lan"), false, 200).status),
              int(DnsAnswer::Status::Error));
}

TEST(DnsClient, ReverseNames)
{
    // The four octets in reverse order under in-addr.arpa; fewer than four octets give empty.
    EXPECT_EQ(platform::ReverseName(QStringLiteral("10.1.2.3")), QStringLiteral("3.2.1.10.in-addr.arpa"));
    EXPECT_TRUE(platform::ReverseName(QStringLiteral("10.1.2")).isEmpty());
}

// Only names the hosts file answers: the system lookup must not reach the
// machine's name servers from a test.
TEST(ResolverSystemLookup, LocalhostFromTheHostsFile)
{
    const platform::SystemLookupResult forward = platform::SystemLookup(QStringLiteral("localhost"), false);
    ASSERT_EQ(int(forward.status), int(platform::SystemLookupResult::Status::Found));
    EXPECT_EQ(forward.ip, QStringLiteral("127.0.0.1"));
    const platform::SystemLookupResult reverse = platform::SystemLookup(QStringLiteral("127.0.0.1"), true);
    ASSERT_EQ(int(reverse.status), int(platform::SystemLookupResult::Status::Found));
    EXPECT_FALSE(reverse.name.isEmpty());
}

} // namespace

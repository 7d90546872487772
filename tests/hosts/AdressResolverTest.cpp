/*
 * Checks name resolution with every network call scripted. A Script holds the canned DNS answer
 * and system lookup result, counts the calls, and records the server and direction asked. It then
 * builds a resolver whose callbacks read these values. The cases show when the resolver answers
 * from DNS, when it falls back to the system lookup, and how results land in the resolve record.
 */
#include "hosts/HostJobRecords.h"
#include "hosts/TAdressResolver.h"

#include <gtest/gtest.h>

namespace {

using platform::DnsAnswer;
using platform::SystemLookupResult;

// Every network call is scripted: no question leaves the test.
struct Script
{
    DnsAnswer dns;
    SystemLookupResult system;
    QString firstServer;
    int dnsCalls = 0;
    int systemCalls = 0;
    QString askedServer;
    bool askedReverse = false;

    // The callbacks capture this Script by pointer, so the Script must outlive the returned
    // resolver; each test uses the resolver at once.
    TAdressResolver Resolver()
    {
        TAdressResolver::Config config;
        config.Query = [this](const QString &server, const QString &, bool reverse, int timeoutMs) {
            ++dnsCalls;
            askedServer = server;
            askedReverse = reverse;
            // Every DNS query must use a five-second timeout.
            EXPECT_EQ(timeoutMs, 5000);
            return dns;
        };
        config.SystemLookup = [this](const QString &, bool) {
            ++systemCalls;
            return system;
        };
        // The server the resolver treats as the system's own, used when the record names none.
        config.FirstDnsServer = [this] { return firstServer; };
        return TAdressResolver(config);
    }
};

DnsAnswer Records(QStringList names, QStringList addresses)
{
    DnsAnswer a;
    a.status = DnsAnswer::Status::Records;
    a.hasDomainName = true;
    a.names = names;
    a.addresses = addresses;
    return a;
}

DnsAnswer NoRecords(bool hasDomainName)
{
    DnsAnswer a;
    a.status = DnsAnswer::Status::NoRecords;
    a.hasDomainName = hasDomainName;
    return a;
}

SystemLookupResult System(SystemLookupResult::Status status, const char *name = "", const char *ip = "")
{
    SystemLookupResult r;
    r.status = status;
    r.name = QString::fromLatin1(name);
    r.ip = QString::fromLatin1(ip);
    return r;
}

TEST(AdressResolver, DnsRecords)
{
    Script s;
    s.firstServer = QStringLiteral("127.0.0.1:53");
    s.dns = Records({"a.lan", "b.lan"}, {});
    TAdressResolvData data;
    // A numeric address leads to a reverse query, and the names found are joined with CRLF.
    data.Adress = QStringLiteral("10.0.0.1");
    ASSERT_TRUE(s.Resolver().Resolve(data));
    EXPECT_TRUE(s.askedReverse);
    EXPECT_EQ(data.DNServer, QStringLiteral("127.0.0.1:53")) << "the system's server is stored";
    EXPECT_EQ(data.Hostname, QStringLiteral("a.lan\r\nb.lan"));
    EXPECT_EQ(data.IP, QStringLiteral("10.0.0.1")) << "a numeric address is its own IP";
    EXPECT_TRUE(data.HasDNSRecord);

    Script named;
    named.dns = Records({}, {"10.0.0.2", "10.0.0.3"});
    TAdressResolvData byName;
    byName.Adress = QStringLiteral("pc2");
    // A server already in the record is asked instead of the system's. A name leads to a forward
    // query, whose addresses fill IP.
    byName.DNServer = QStringLiteral("127.0.0.9");
    ASSERT_TRUE(named.Resolver().Resolve(byName));
    EXPECT_FALSE(named.askedReverse);
    EXPECT_EQ(named.askedServer, QStringLiteral("127.0.0.9"));
    EXPECT_EQ(byName.IP, QStringLiteral("10.0.0.2\r\n10.0.0.3"));
    EXPECT_EQ(byName.Hostname, QStringLiteral("pc2"));
}

TEST(AdressResolver, FallbackToTheSystemLookup)
{
    struct Case
    {
        const char *what;
        QString firstServer;
        DnsAnswer dns;
        bool hadDnsRecord;
        SystemLookupResult system;
        bool ok;
        int systemCalls;
        const char *hostname;
        const char *ip;
        bool hasDnsRecord;
    };
    const SystemLookupResult found = System(SystemLookupResult::Status::Found, "PC7.Corp.Local", "10.0.0.7");
    const SystemLookupResult notFound = System(SystemLookupResult::Status::NotFound);
    const SystemLookupResult error = System(SystemLookupResult::Status::Error);
    // A default-built answer, which these cases treat as a failed query.
    DnsAnswer failed;
    const QString server = QStringLiteral("127.0.0.1:53");
    // The rows show the rules. The system lookup runs when there is no server or DNS failed, but
    // only if the host was not in DNS before. An answer with no records and no domain name forces
    // the lookup even for a host that was in DNS. A found name is stored in lower case.
    const Case cases[] = {
        {"no DNS server at all", QString(), failed, false, found, true, 1, "pc7.corp.local", "10.0.0.7", false},
        {"no server, host was in DNS: not forced", QString(), failed, true, found, false, 0, "", "", true},
        {"DNS error, host was in DNS", server, failed, true, found, false, 0, "", "", true},
        {"DNS error, host never in DNS", server, failed, false, found, true, 1, "pc7.corp.local", "10.0.0.7", false},
        {"NXDOMAIN forces the lookup", server, NoRecords(false), true, found, true, 1, "pc7.corp.local", "10.0.0.7", true},
        {"no records of the type, was in DNS", server, NoRecords(true), true, found, false, 0, "", "", true},
        {"system: unknown numeric address", server, NoRecords(false), true, notFound, true, 1, "10.0.0.7", "10.0.0.7", false},
        {"system error is a failure", server, NoRecords(false), false, error, false, 1, "", "", false},
    };
    for (const Case &c : cases) {
        Script s;
        s.firstServer = c.firstServer;
        s.dns = c.dns;
        s.system = c.system;
        TAdressResolvData data;
        data.Adress = QStringLiteral("10.0.0.7");
        data.HasDNSRecord = c.hadDnsRecord;
        EXPECT_EQ(s.Resolver().Resolve(data), c.ok) << c.what;
        EXPECT_EQ(s.systemCalls, c.systemCalls) << c.what;
        EXPECT_EQ(data.Hostname.toStdString(), c.hostname) << c.what;
        EXPECT_EQ(data.IP.toStdString(), c.ip) << c.what;
        // A not-found system answer also clears HasDNSRecord, while a found one leaves it as it
        // was.
        EXPECT_EQ(data.HasDNSRecord, c.hasDnsRecord) << c.what;
    }

    // An unknown name is a result without data (the host keeps no IP).
    Script s;
    // The address here is a name, not a number. A not-found lookup therefore leaves both fields
    // empty and still counts as success, unlike the numeric row above, which puts the address into
    // both.
    s.dns = NoRecords(false);
    s.firstServer = server;
    s.system = notFound;
    TAdressResolvData name;
    name.Adress = QStringLiteral("ghost");
    EXPECT_TRUE(s.Resolver().Resolve(name));
    EXPECT_TRUE(name.IP.isEmpty());
    EXPECT_TRUE(name.Hostname.isEmpty());
}

} // namespace

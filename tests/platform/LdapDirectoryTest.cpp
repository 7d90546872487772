/*
 * Checks the directory helpers and the LDAP client: building a search base from a DNS domain,
 * escaping and parsing distinguished-name values, deciding which URIs may carry a clear-text
 * password, and searches against a slapd server shared by the suite. The fixture starts that
 * server once with 1203 generated users plus one user holding an oversized value, and every search
 * reads the same two attributes through Query. Search takes the query, a callback handed each
 * entry by rvalue, and a stop check; the tests pass an empty stop check except where cancelling is
 * tested.
 */
#include "SlapdTest.h"
#include "platform/DistinguishedName.h"
#include "platform/LdapDirectory.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using platform::DirectoryOutcome;
using testsupport::SlapdServer;
using Status = DirectoryOutcome::Status;

TEST(DirectoryNames, SearchBaseFromTheDomain)
{
    // Valid domains become one upper-cased DC component per label with a trailing dot dropped; an
    // empty domain, or any label that is empty or not a host-name label, makes the whole result
    // empty.
    const std::pair<const char *, const char *> cases[] = {
        {"corp.local", "DC=CORP,DC=LOCAL"},
        {"Sub-1.Corp.Local.", "DC=SUB-1,DC=CORP,DC=LOCAL"},
        {"", ""},
        {"corp..local", ""},           // empty label
        {"corp,DC=evil.local", ""},    // a comma would add a component
        {"under_score.local", ""},     // not a host-name label
        {"a b.local", ""},
    };
    for (const auto &[domain, base] : cases)
        EXPECT_EQ(platform::DirectoryBaseFromDomain(QString::fromUtf8(domain)).toStdString(), base) << domain;
}

TEST(DirectoryNames, EscapesAndReadsBackComponents)
{
    // Comma, plus, equals and semicolon are escaped anywhere, a space only at either end and a
    // number sign only at the start, so the '#' after the escaped leading space stays bare.
    EXPECT_EQ(platform::EscapeDnValue(QStringLiteral("Sales, North")), QStringLiteral("Sales\\, North"));
    EXPECT_EQ(platform::EscapeDnValue(QStringLiteral(" #a+b=c; ")), QStringLiteral("\\ #a\\+b\\=c\\;\\ "));
    EXPECT_EQ(platform::EscapeDnValue(QStringLiteral("#x")), QStringLiteral("\\#x"));

    struct Case
    {
        const char *dn;
        const char *type;
        const char *value;
    };
    // FirstDnValue matches the attribute type in any case and returns the decoded value of the
    // first matching component, or empty when none matches.
    const Case cases[] = {
        {"CN=Sales\\, North,OU=Groups,DC=CORP", "CN", "Sales, North"},
        {"cn=Staff,ou=Groups,dc=corp", "CN", "Staff"},
        {"CN=Ivan,OU=Kyiv\\2C HQ,OU=Staff,DC=CORP", "OU", "Kyiv, HQ"},   // hex escape
        {"CN=\\D0\\98\\D0\\B2,DC=X", "CN", "Ив"},                       // UTF-8 in hex pairs
        {"CN=Team 🚀\\, Ops,DC=X", "CN", "Team 🚀, Ops"},                // beyond the 16-bit range
        {"CN=Marilou\\=OU,DC=CORP", "OU", ""},                            // "OU=" inside a value is no component
        {"CN=a\\\\,OU=b", "OU", "b"},                                     // escaped backslash before a comma
        {"DC=CORP,DC=TEST", "OU", ""},
        {"", "CN", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::FirstDnValue(QString::fromUtf8(c.dn), QString::fromLatin1(c.type)).toStdString(), c.value)
            << c.dn;
}

TEST(DirectoryLogin, PasswordsTravelInTheClearOnlyToLoopback)
{
    // Only the ldap scheme with a literal loopback address counts, any 127.x.y.z or ::1, with or
    // without a port; host names, even ones starting with localhost, and ldaps to other hosts do
    // not.
    const std::pair<const char *, bool> cases[] = {
        {"ldap://127.0.0.1:389", true},  {"ldap://127.5.0.1", true},        {"ldap://[::1]:389", true},
        {"ldap://10.0.0.1:389", false},  {"ldap://dc1.corp.local", false},  {"ldap://localhost.evil.org", false},
        {"ldaps://10.0.0.1", false},     {"not a uri", false},
    };
    for (const auto &[uri, loopback] : cases)
        EXPECT_EQ(platform::LdapDirectory::IsLoopbackUri(QString::fromLatin1(uri)), loopback) << uri;
}

QString ManyUsers(int count)
{
    QString ldif;
    for (int i = 0; i < count; ++i)
        ldif += SlapdServer::User(QStringLiteral("user%1").arg(i, 5, 10, QLatin1Char('0')),
                                  QStringLiteral("userPrincipalName: user%1@corp.test").arg(i));
    return ldif;
}

class LdapDirectoryTest : public testsupport::SlapdTest
{
protected:
    static constexpr int kUsers = 1203; // more than one page of 1000

    static void SetUpTestSuite()
    {
        // One user with a value far beyond the cap on one value.
        const QString big = SlapdServer::User(QStringLiteral("big"), QStringLiteral("userPrincipalName: big@corp.test\n"
                                                                                   "description: %1\n"
                                                                                   "description: small")
                                                                         .arg(QString(20000, QLatin1Char('x'))));
        StartServer(ManyUsers(kUsers) + big);
    }
    static void TearDownTestSuite() { StopServer(); }

    static platform::DirectoryLogin Admin(const QByteArray &password = SlapdServer::kAdminPassword)
    {
        return AdminLogin(password);
    }
    static platform::DirectoryQuery Query()
    {
        platform::DirectoryQuery query;
        query.base = SlapdServer::kSuffix;
        // Entries report values in this order, so entry.values[0] is userPrincipalName and
        // entry.values[1] is description.
        query.attributes = {QStringLiteral("userPrincipalName"), QStringLiteral("description")};
        query.timeLimitMs = 30000;
        return query;
    }
};

TEST_F(LdapDirectoryTest, PagedSearchReadsEveryUserOnce)
{
    platform::LdapDirectory directory(Admin());
    QSet<QByteArray> names;
    std::vector<QByteArray> bigDescription;
    const DirectoryOutcome outcome = directory.Search(
        Query(),
        [&](platform::DirectoryEntry &&entry) {
            // An ASSERT inside the callback only leaves the callback; the search goes on with the
            // next entry.
            ASSERT_EQ(entry.values.size(), 2u);
            ASSERT_EQ(entry.values[0].size(), 1u);
            names.insert(entry.values[0].front());
            if (entry.values[0].front() == "big@corp.test")
                bigDescription = entry.values[1];
        },
        {});
    EXPECT_EQ(int(outcome.status), int(Status::Done)) << outcome.error.toStdString();
    EXPECT_EQ(outcome.entries, kUsers + 1);
    // The set holds each principal name once, so a size of 1204 proves no entry came twice across
    // the page break at 1000.
    EXPECT_EQ(names.size(), kUsers + 1);
    // The oversized value is left out, the small one kept.
    EXPECT_EQ(bigDescription, std::vector<QByteArray>{"small"});
}

TEST_F(LdapDirectoryTest, ClientLimitEndsTheSearch)
{
    platform::LdapDirectory directory(Admin());
    platform::DirectoryQuery query = Query();
    // The limit sits 100 entries into the second page, so the search must stop mid-page after
    // exactly 1100 callbacks.
    query.maxEntries = 1100;
    int seen = 0;
    const DirectoryOutcome outcome = directory.Search(query, [&](platform::DirectoryEntry &&) { ++seen; }, {});
    EXPECT_EQ(int(outcome.status), int(Status::LimitReached));
    EXPECT_EQ(seen, 1100);
}

TEST_F(LdapDirectoryTest, RefusedLoginsAndAbsentServers)
{
    struct Case
    {
        const char *what;
        platform::DirectoryLogin login;
        Status status;
    };
    platform::DirectoryLogin anonymous = Admin();
    anonymous.bindDn.clear();
    anonymous.password.clear();
    platform::DirectoryLogin down = Admin();
    down.uri = QStringLiteral("ldap://127.0.0.1:%1").arg(SlapdServer::FreePort());
    platform::DirectoryLogin otherScheme = Admin();
    // The live server's own port under another scheme still counts as unreachable.
    otherScheme.uri = QStringLiteral("http://127.0.0.1:%1").arg(server->Port());
    const Case cases[] = {
        {"wrong password", Admin("wrong"), Status::BindRefused},
        {"no credentials: never anonymous", anonymous, Status::BindRefused},
        {"nobody listens", down, Status::Unreachable},
        {"not ldap", otherScheme, Status::Unreachable},
    };
    for (const Case &c : cases) {
        platform::LdapDirectory directory(c.login);
        int seen = 0;
        const DirectoryOutcome outcome = directory.Search(Query(), [&](platform::DirectoryEntry &&) { ++seen; }, {});
        EXPECT_EQ(int(outcome.status), int(c.status)) << c.what << ": " << outcome.error.toStdString();
        // Every refusal must carry an explanation and deliver no entries.
        EXPECT_FALSE(outcome.error.isEmpty()) << c.what;
        EXPECT_EQ(seen, 0) << c.what;
    }
}

// A server that stops answering in the middle of a search: the search ends at its
// time limit, or at once when the caller asks it to stop.
TEST_F(LdapDirectoryTest, StalledServerEndsTheSearch)
{
    for (const bool cancel : {false, true}) {
        platform::LdapDirectory directory(Admin());
        platform::DirectoryQuery query = Query();
        // With cancel the 60 s limit is far beyond the 5 s bound checked below, so only the stop
        // check can end the search; without it the 2.5 s limit must end it, well inside 10 s.
        query.timeLimitMs = cancel ? 60000 : 2500;
        std::atomic<bool> stop{false};
        std::atomic<int> seen{0};
        QElapsedTimer clock;
        clock.start();
        std::thread canceller;
        const DirectoryOutcome outcome = directory.Search(
            query,
            [&](platform::DirectoryEntry &&) {
                // fetch_add returns the previous count, so the server is paused while the eleventh
                // entry is handled.
                if (seen.fetch_add(1) == 10) {
                    server->Pause();
                    if (cancel)
                        canceller = std::thread([&] {
                            QThread::msleep(300);
                            stop = true;
                        });
                }
            },
            [&] { return stop.load(); });
        // Joined before the thread object leaves scope, since destroying a joinable std::thread
        // terminates the program; the thread also refers to stop by reference.
        if (canceller.joinable())
            canceller.join();
        // Resumed in both rounds so the next round and later tests find a working server.
        server->Resume();
        EXPECT_EQ(int(outcome.status), int(cancel ? Status::Cancelled : Status::Failed)) << outcome.error.toStdString();
        // Fewer than all 1204 entries shows the search ended early.
        EXPECT_LT(seen.load(), kUsers + 1);
        EXPECT_LT(clock.elapsed(), cancel ? 5000 : 10000);
    }
}

} // namespace

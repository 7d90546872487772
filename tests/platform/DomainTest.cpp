/*
 * Checks that resolv.conf text is parsed into nameservers, domain and search list, and how the
 * machine's DNS domain is chosen from such a file.
 */
#include "platform/DnsDomain.h"
#include "platform/ResolvConf.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DomainResolvConf, ParsesServersDomainAndSearch)
{
    // Covers comment lines, trailing "#" remarks, tab separators, an options line and a bare
    // "nameserver" line, which are all skipped.
    const ResolvConf conf = ResolvConf::Parse(QStringLiteral(
        "# comment\nnameserver 127.0.0.53\n  nameserver\t127.0.0.54 # second\n"
        "search a.lan b.lan\noptions ndots:2\nnameserver\ndomain corp.local\n"));
    EXPECT_EQ(conf.Nameservers(), QStringList({"127.0.0.53", "127.0.0.54"}));
    EXPECT_EQ(conf.FirstNameserver(), QStringLiteral("127.0.0.53"));
    EXPECT_EQ(conf.Domain(), QStringLiteral("corp.local"));
    EXPECT_EQ(conf.Search(), QStringList({"a.lan", "b.lan"}));
    // A missing file gives an empty configuration, not an error.
    EXPECT_TRUE(ResolvConf::Read(QStringLiteral("/nonexistent/resolv.conf")).Nameservers().isEmpty());
}

TEST(DomainMachine, DomainLineThenSearchLine)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *text;
        const char *domain;
    };
    // A domain line wins even when the search line comes first, and its trailing dot is dropped;
    // with no domain line, the first search entry is used.
    const Case cases[] = {
        {"search x.lan y.lan\ndomain corp.local.\n", "corp.local"},
        {"nameserver 127.0.0.1\nsearch x.lan y.lan\n", "x.lan"},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("resolv.conf"));
        QFile file(path);
        // Truncate keeps the previous case's text from remaining in the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        EXPECT_EQ(platform::MachineDnsDomain(path).toStdString(), c.domain);
    }
}

} // namespace

/*
 * Runs the switch collector against a local test agent loaded with a canned MIB and checks the
 * system lines, interface rows, forwarding-table MACs and the port scheme built from them, once
 * for v1 and once for v2c. RunQuery chains session open, ReadSystem and ReadTables; it stops at
 * the first step that fails and keeps that step's error text. Other tests cover a tree that ends
 * right after the forwarding table, an agent with no bridge tables, a silent agent's timeouts and
 * refused addresses. The command-line program is also run: its JSON is compared with snmpwalk
 * output, and its exit codes and one-line error messages are checked. Tests that need the agent
 * are skipped when it cannot start.
 */
#include "SnmpAgent.h"

#include "ProgramRun.h"
#include "core/TValueList.h"
#include "netinfo/SnmpSession.h"
#include "netinfo/SwitchCaptions.h"
#include "netinfo/TSwithDeviceInfo.h"
#include "netinfo/TSwithInfoCollector.h"
#include "netinfo/TSwithScheme.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace switchcaption;
using namespace switchmib;

// Result of one query: the collected device data, whether every step succeeded, and the first
// error message.
struct Query
{
    TSwithDeviceInfo info;
    bool ok = false;
    QString error;
};

std::unique_ptr<Query> RunQuery(const QString &address, SnmpSettings settings = {})
{
    auto q = std::make_unique<Query>();
    SnmpSession session;
    // Each step runs only if the ones before it succeeded, because && short-circuits; error keeps
    // the first failure's message.
    q->ok = session.Open(address, settings, q->error);
    // The comma is the decimal separator for sizes, which is why cells below read "1,5 кб".
    TSwithInfoCollector collector(session, QLatin1Char(','));
    q->ok = q->ok && collector.ReadSystem(q->info, q->error) && collector.ReadTables(q->info, q->error);
    return q;
}

QString Cell(const TSwithDeviceInfo &info, const QString &index, const QString &caption)
{
    // A missing row gives "<no row>", so the comparison fails visibly instead of matching an empty
    // cell.
    const TValueList *row = info.Row(index);
    return row ? row->Items(caption) : QStringLiteral("<no row>");
}

TEST(SwitchQuery, ReadsSystemInterfacesAndPorts)
{
    SnmpAgent agent(SwitchObjects());
    if (!agent.Ok())
        GTEST_SKIP() << agent.Reason().toStdString();
    // Both protocol versions must produce identical results from the same MIB.
    for (const SnmpSettings::Version version : {SnmpSettings::Version::V1, SnmpSettings::Version::V2c}) {
        SnmpSettings settings;
        settings.version = version;
        const auto q = RunQuery(agent.Address(), settings);
        ASSERT_TRUE(q->ok) << q->error.toStdString();
        const TSwithDeviceInfo &info = q->info;
        EXPECT_EQ(info.SystemLines,
                  QStringList({QStringLiteral("Операционная система: Test switch"),
                               QStringLiteral("Uptime: 1 дней, 1:1:01"), QStringLiteral("Размещение: Server room"),
                               QStringLiteral("Время устройства: 16.12.2026 20:15:35 UTC+3:00"),
                               QStringLiteral("Число сетевых интерфейсов: 3"),
                               QStringLiteral("Дата и время устройства: Dec 16 2026")}));
        // Rows are keyed by index text, so "10" sorts between "1" and "2".
        ASSERT_EQ(info.Rows().size(), 3u);
        EXPECT_EQ(info.Rows().begin()->first, QStringLiteral("1"));
        EXPECT_EQ(std::next(info.Rows().begin())->first, QStringLiteral("10")); // text order

        // A null caption means the column's caption comes from IfColumn(column); otherwise the
        // caption text is used as given.
        const struct { const char *index; int column; const char *caption; const char *text; } cells[] = {
            {"1", kDescr, nullptr, "port1"},
            {"1", kType, nullptr, "Ethernet"},
            {"1", kSpeed, nullptr, "100Мб/с"},
            {"2", kSpeed, nullptr, "10000Мб/с"},   // ifHighSpeed
            {"10", kSpeed, nullptr, "4294Мб/с"},   // saturated, no ifHighSpeed
            {"1", kPhysAddress, nullptr, "00:1A:2B:3C:4D:01"},
            {"1", kOperStatus, nullptr, "Up"},
            {"10", kOperStatus, nullptr, "Down"},
            {"1", kLastChange, nullptr, "1:0:00"},
            {"2", kLastChange, nullptr, "1 дней, 0:00"},
            {"1", kInOctets, nullptr, "1,5 кб"},
            {"2", kInOctets, nullptr, "1024 б"},
            {"1", 0, "Порт", "1"},
            {"10", 0, "Порт", "3"},
            {"1", 0, "MAC подключенного клиента", "00:11:22:33:44:55"},
            {"2", 0, "MAC подключенного клиента", "00:11:22:33:44:56, 00:11:22:33:44:57, 00:11:22:33:44:58"},
            {"10", 0, "MAC подключенного клиента", "00:11:22:33:45:01"},
        };
        for (const auto &c : cells) {
            const QString caption = c.caption ? QString::fromUtf8(c.caption) : IfColumn(c.column);
            EXPECT_EQ(Cell(info, QString::fromLatin1(c.index), caption), QString::fromUtf8(c.text))
                << c.index << " " << caption.toStdString();
        }
        EXPECT_EQ(info.ifHash().Items(QStringLiteral("4")), QStringLiteral("99"));

        // One scheme row per port. The third port has three clients, so each MAC goes to its own
        // child row and the parent's MAC cell stays empty.
        const std::vector<TSwithSchemeRow> scheme = TSwithScheme::Build(info, {});
        ASSERT_EQ(scheme.size(), 3u);
        EXPECT_TRUE(scheme[0].Children.empty());
        EXPECT_EQ(scheme[0].Values->Items(kClientMac), QStringLiteral("00:11:22:33:44:55"));
        EXPECT_EQ(scheme[1].Values->Items(kPort), QStringLiteral("3"));
        ASSERT_EQ(scheme[2].Children.size(), 3u);
        EXPECT_EQ(scheme[2].Values->Items(kClientMac), QString());
        EXPECT_EQ(scheme[2].Children[2].Values->Items(kClientMac), QStringLiteral("00:11:22:33:44:58"));
    }
}

TEST(SwitchQuery, EndOfTheAgentsTreeKeepsTheRows)
{
    // Nothing follows the forwarding table: a v1 agent answers noSuchName there.
    const QString mib = Interface(1, QStringLiteral("port1"), QStringLiteral("0"), 1, 0, 0) + Bridge(1, 1) +
                        Seen(QStringLiteral("0.17.34.51.68.85"), 1);
    SnmpAgent agent(mib);
    if (!agent.Ok())
        GTEST_SKIP() << agent.Reason().toStdString();
    const auto q = RunQuery(agent.Address());
    ASSERT_TRUE(q->ok) << q->error.toStdString();
    // The MIB holds no system group, yet ok stays true: the noSuchName at the end of the tree ends
    // the walk and is not treated as a failure.
    EXPECT_TRUE(q->info.SystemLines.isEmpty());
    EXPECT_EQ(Cell(q->info, QStringLiteral("1"), kClientMac), QStringLiteral("00:11:22:33:44:55"));
    EXPECT_EQ(Cell(q->info, QStringLiteral("1"), IfColumn(kSpeed)), QString()); // a speed of 0 shows nothing
}

TEST(SwitchQuery, NoBridgeTablesGiveAnEmptyScheme)
{
    // A system description plus one interface and no bridge objects.
    SnmpAgent agent(QStringLiteral("1.3.6.1.2.1.1.1.0 string Router\n") +
                    Interface(1, QStringLiteral("eth0"), QStringLiteral("1000000000"), 1, 0, 0));
    if (!agent.Ok())
        GTEST_SKIP() << agent.Reason().toStdString();
    const auto q = RunQuery(agent.Address());
    ASSERT_TRUE(q->ok) << q->error.toStdString();
    // The interface row is still read even though no forwarding data exists.
    EXPECT_EQ(q->info.Rows().size(), 1u);
    EXPECT_TRUE(TSwithScheme::Build(q->info, {}).empty());
}

TEST(SwitchQuery, SilentAgentTimesOutOnEveryRequest)
{
    SilentAgent silent;
    SnmpSettings settings;
    // Each request waits 150 ms, so the expected total is predictable.
    settings.timeoutMs = 150;
    QElapsedTimer clock;
    clock.start();
    const auto q = RunQuery(silent.Address(), settings);
    // Unanswered requests leave empty data but do not make the query fail.
    EXPECT_TRUE(q->ok) << q->error.toStdString();
    EXPECT_TRUE(q->info.SystemLines.isEmpty());
    EXPECT_TRUE(q->info.Rows().empty());
    // Eleven system objects and the first step of each of the three walks, no retries.
    EXPECT_GE(clock.elapsed(), 14 * 150);
    EXPECT_LT(clock.elapsed(), 14 * 150 + 3000);
}

TEST(SwitchQuery, AddressesThatAreNotHostsAreRefused)
{
    // Cases: transport prefixes other than a plain host, port 0, a port above 65535, an empty
    // string, and text with a space. Each must be refused with a non-empty error.
    for (const char *address : {"tcp:127.0.0.1", "unix:/tmp/x", "127.0.0.1:0", "127.0.0.1:70000", "", "a b"}) {
        SnmpSession session;
        QString error;
        EXPECT_FALSE(session.Open(QString::fromLatin1(address), {}, error)) << address;
        EXPECT_FALSE(error.isEmpty());
    }
}

// korvanectl prints what the walks found; snmpwalk on the same agent sees the same
// interfaces and forwarding entries up to the entry that repeats itself.
TEST(SwitchQuery, CommandLineMatchesSnmpwalk)
{
    SnmpAgent agent(SwitchObjects());
    if (!agent.Ok())
        GTEST_SKIP() << agent.Reason().toStdString();
    // Runs the program with "snmp" and the agent address; its standard output is parsed as a JSON
    // object.
    const testsupport::TProgramRun run =
        testsupport::RunProgram(QStringLiteral(KORVANECTL_PATH), {QStringLiteral("snmp"), agent.Address()});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    const testsupport::TProgramRun walk = testsupport::RunProgram(
        QStringLiteral("snmpwalk"), {QStringLiteral("-v1"), QStringLiteral("-c"), QStringLiteral("public"),
                                     QStringLiteral("-On"), QStringLiteral("-Oq"), agent.Address(), kFdb});
    // Skips when snmpwalk cannot be started (code -1) or fails without printing anything.
    if (walk.code == -1 || (walk.out.isEmpty() && walk.code != 0))
        GTEST_SKIP() << "snmpwalk cannot run here";
    // The repeating entry makes snmpwalk report "OID not increasing" on stderr.
    EXPECT_TRUE(walk.err.contains("OID not increasing"));
    // snmpwalk prints the repeated entry a second time before it stops.
    std::set<QByteArray> walkedOids;
    // Only lines under the forwarding table's port column are kept, and each OID counts once,
    // since with -Oq each line is "OID value".
    for (const QByteArray &line : walk.out.split('\n'))
        if (line.startsWith(".1.3.6.1.2.1.17.4.3.1.2."))
            walkedOids.insert(line.left(line.indexOf(' ')));
    const int walked = int(walkedOids.size());
    // Constants that count forwarding entries snmpwalk lists but that the program shows no MAC
    // for, as named, so the totals must balance.
    int macs = 0, malformed = 2, unknownPort = 1;
    for (const QJsonValue &row : json.value(QStringLiteral("interfaces")).toArray()) {
        const QString text = row.toObject().value(QStringLiteral("values")).toObject().value(kClientMac).toString();
        // A cell with several MACs is comma-joined: "a, b, c" has two commas and three MACs.
        macs += text.isEmpty() ? 0 : int(text.count(QLatin1Char(',')) + 1);
    }
    EXPECT_EQ(macs + malformed + unknownPort, walked);

    const testsupport::TProgramRun ifWalk = testsupport::RunProgram(
        QStringLiteral("snmpwalk"), {QStringLiteral("-v1"), QStringLiteral("-c"), QStringLiteral("public"),
                                     QStringLiteral("-On"), QStringLiteral("-Oq"), agent.Address(), kIf + ".2"});
    QStringList descr;
    for (const QByteArray &line : ifWalk.out.split('\n'))
        if (!line.isEmpty())
            descr << QString::fromUtf8(line.mid(line.indexOf(' ') + 1)).remove(QLatin1Char('"'));
    QStringList ours;
    for (const QJsonValue &row : json.value(QStringLiteral("interfaces")).toArray())
        ours << row.toObject().value(QStringLiteral("values")).toObject().value(IfColumn(kDescr)).toString();
    // Both lists are sorted so only their contents are compared, not the order.
    std::sort(descr.begin(), descr.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, descr);

    const QJsonArray ports = json.value(QStringLiteral("ports")).toArray();
    // The JSON ports mirror the scheme: three ports, and the third one has three children.
    ASSERT_EQ(ports.size(), 3);
    EXPECT_EQ(ports.at(2).toObject().value(QStringLiteral("children")).toArray().size(), 3);
    EXPECT_EQ(json.value(QStringLiteral("bridgePorts")).toObject().value(QStringLiteral("3")).toString(),
              QStringLiteral("10"));
    // Six system lines, the same count that SystemLines gives.
    EXPECT_EQ(json.value(QStringLiteral("system")).toArray().size(), 6);
}

TEST(SwitchQuery, CommandLineErrors)
{
    SilentAgent silent;
    // Exit code 2 is for bad arguments (no address, unsupported version); 1 is for a refused
    // address or a device that does not answer.
    const struct { QStringList args; int code; const char *message; } cases[] = {
        {{QStringLiteral("snmp")}, 2, "no device address"},
        {{QStringLiteral("snmp"), QStringLiteral("127.0.0.1"), QStringLiteral("--version"), QStringLiteral("3")}, 2,
         "--version"},
        {{QStringLiteral("snmp"), QStringLiteral("tcp:127.0.0.1")}, 1, "tcp:127.0.0.1"},
        {{QStringLiteral("snmp"), silent.Address(), QStringLiteral("--timeout"), QStringLiteral("50")}, 1,
         "did not answer"},
    };
    for (const auto &c : cases) {
        const testsupport::TProgramRun run = testsupport::RunProgram(QStringLiteral(KORVANECTL_PATH), c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // Each failure writes exactly one line to stderr.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

} // namespace

/*
 * Parses the arguments into Options, then runs TScanProber over the inclusive address range and
 * keeps only the results whose fail flag is clear. A range whose address count is above
 * kConfirmAbove is refused unless --yes is given. The kept results are sorted by Address before
 * printing. Output is either one tab-separated line per address (dotted IP, name or "-", round
 * trip in milliseconds) or a single JSON object that also gives the range and its size.
 */
#include "CliSupport.h"
#include "CliVerb.h"

#include "netinfo/TScanProber.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <vector>

// korvanectl scan: the scanner's probe over a range, one line per answering address.
namespace {

// A range is refused without --yes only when its count is strictly greater than this, so a count
// of exactly 65536 passes.
constexpr quint64 kConfirmAbove = 65536;

struct Options
{
    quint32 from = 0;
    quint32 to = 0;
    int timeoutMs = 5000;
    bool names = false;
    bool json = false;
    bool confirmed = false;
    QString dns;
    QString error;
};

Options Parse(const QStringList &args)
{
    Options o;
    QStringList addresses;
    // Parsing stops at the first error, so arguments after a bad one are never looked at.
    for (int i = 0; i < args.size() && o.error.isEmpty(); ++i) {
        const QString &a = args.at(i);
        // A trailing --timeout or --dns with no value fails the i + 1 test, falls through to the
        // "--" branch and is reported as an unknown option.
        if (a == QLatin1String("--timeout") && i + 1 < args.size()) {
            bool ok = false;
            o.timeoutMs = args.at(++i).toInt(&ok);
            if (!ok || o.timeoutMs < 1 || o.timeoutMs > 600000)
                o.error = QStringLiteral("--timeout takes milliseconds (1..600000)");
        } else if (a == QLatin1String("--names")) {
            o.names = true;
        } else if (a == QLatin1String("--dns") && i + 1 < args.size()) {
            o.dns = args.at(++i);
        } else if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--yes")) {
            o.confirmed = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            o.error = QStringLiteral("unknown option %1").arg(a);
        } else {
            addresses << a;
        }
    }
    if (!o.error.isEmpty())
        return o;
    // The checks run in order, so Count is only reached once both addresses parsed and to is not
    // below from. Equal addresses are accepted and give a one-address range.
    if (addresses.size() != 2)
        o.error = QStringLiteral("give the first and the last address of the range");
    else if (!TScanProber::ParseAddress(addresses[0], o.from) || !TScanProber::ParseAddress(addresses[1], o.to))
        o.error = QStringLiteral("the range needs two dotted IPv4 addresses");
    else if (o.to < o.from)
        o.error = QStringLiteral("the last address %1 comes before the first %2").arg(addresses[1], addresses[0]);
    else if (TScanProber::Count(o.from, o.to) > kConfirmAbove && !o.confirmed)
        o.error = QStringLiteral("the range holds %1 addresses, more than %2; add --yes to scan it all")
                      .arg(TScanProber::Count(o.from, o.to))
                      .arg(kConfirmAbove);
    return o;
}

int RunScan(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const Options o = Parse(args);
    if (!o.error.isEmpty()) {
        cli::Complain(err, QStringLiteral("scan"), o.error);
        return cli::kExitUsage;
    }
    TScanProber::Options probe;
    probe.First = o.from;
    probe.Last = o.to;
    probe.TimeoutMs = o.timeoutMs;
    probe.Names = o.names;
    if (!o.dns.isEmpty()) {
        const QString server = o.dns;
        // The lambda holds its own copy of the server text, so it does not refer back to o.
        probe.Resolver.FirstDnsServer = [server] { return server; };
    }
    std::vector<TScanResult> alive;
    // Nothing here ever sets this flag, so the probe covers the whole range.
    std::atomic<bool> cancel{false};
    QString error;
    const bool ok = TScanProber().Run(
        probe,
        [&](const TScanResult &r) {
            if (!r.fail)
                alive.push_back(r);
        },
        cancel, error);
    if (!ok) {
        cli::Complain(err, QStringLiteral("scan"), error);
        return cli::kExitFailed;
    }
    // Sorting makes the output order independent of the order in which Run reports the results.
    std::sort(alive.begin(), alive.end(), [](const TScanResult &a, const TScanResult &b) { return a.Address < b.Address; });
    if (!o.json) {
        for (const TScanResult &r : alive)
            out << r.IP << '\t' << (r.DNS.isEmpty() ? QStringLiteral("-") : r.DNS) << '\t' << r.RttMs << "ms\n";
        return 0;
    }
    QJsonArray rows;
    for (const TScanResult &r : alive)
        rows.append(QJsonObject{{QStringLiteral("address"), r.IP},
                                {QStringLiteral("name"), r.DNS},
                                {QStringLiteral("rttMs"), qint64(r.RttMs)}});
    // "count" is the size of the whole range, not the number of addresses that answered.
    return cli::PrintJson(out, QJsonObject{{QStringLiteral("from"), TScanProber::Dotted(o.from)},
                                           {QStringLiteral("to"), TScanProber::Dotted(o.to)},
                                           {QStringLiteral("count"), qint64(TScanProber::Count(o.from, o.to))},
                                           {QStringLiteral("alive"), rows}});
}

const cli::Registrar registrar(cli::Verb{
    QStringLiteral("scan"),
    QStringLiteral("scan FROM TO [--timeout MS] [--names [--dns SERVER[:PORT]]] [--json] [--yes] "
                   "- find the addresses of a range that answer an ICMP echo"),
    &RunScan});

} // namespace

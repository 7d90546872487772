/*
 * Parses a device address and SNMP settings, opens an SnmpSession, and has TSwithInfoCollector
 * fill a TSwithDeviceInfo, reading the system data first and the tables only if that succeeds. The
 * result is printed as one JSON object: the system lines, each interface row under its index, the
 * ifHash values as bridge ports, and the port scheme from TSwithScheme with child rows nested
 * under their port. A device that yields neither system lines nor rows is treated as a failure.
 */
#include "CliSupport.h"
#include "CliVerb.h"

#include "core/TValueList.h"
#include "netinfo/SnmpSession.h"
#include "netinfo/TSwithDeviceInfo.h"
#include "netinfo/TSwithInfoCollector.h"
#include "netinfo/TSwithScheme.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTextStream>

// korvanectl snmp: what the switch view shows of a device, as JSON.
namespace {

struct Options
{
    QString address;
    SnmpSettings settings;
    QString error;
};

// Moves i onto the value when there is one. A missing value gives 0 and false. The bounds are
// inclusive: with 0..10, "10" is accepted and "11" is refused.
bool TakeInt(const QStringList &args, int &i, int low, int high, int &value)
{
    bool ok = false;
    value = i + 1 < args.size() ? args.at(++i).toInt(&ok) : 0;
    return ok && value >= low && value <= high;
}

Options Parse(const QStringList &args)
{
    Options o;
    for (int i = 0; i < args.size() && o.error.isEmpty(); ++i) {
        const QString &a = args.at(i);
        // A trailing --community or --version with no value falls through to the "--" branch and
        // is reported as an unexpected argument.
        if (a == QLatin1String("--community") && i + 1 < args.size()) {
            o.settings.community = args.at(++i);
        } else if (a == QLatin1String("--version") && i + 1 < args.size()) {
            const QString v = args.at(++i);
            if (v == QLatin1String("1"))
                o.settings.version = SnmpSettings::Version::V1;
            else if (v == QLatin1String("2c"))
                o.settings.version = SnmpSettings::Version::V2c;
            else
                o.error = QStringLiteral("--version takes 1 or 2c");
        } else if (a == QLatin1String("--timeout")) {
            if (!TakeInt(args, i, 1, 600000, o.settings.timeoutMs))
                o.error = QStringLiteral("--timeout takes milliseconds (1..600000)");
        } else if (a == QLatin1String("--retries")) {
            if (!TakeInt(args, i, 0, 10, o.settings.retries))
                o.error = QStringLiteral("--retries takes 0..10");
        } else if (a.startsWith(QLatin1String("--")) || !o.address.isEmpty()) {
            o.error = QStringLiteral("unexpected argument %1").arg(a);
        } else {
            o.address = a;
        }
    }
    // A missing address is reported only when no earlier error was recorded, so that error is not
    // overwritten.
    if (o.address.isEmpty() && o.error.isEmpty())
        o.error = QStringLiteral("no device address given");
    return o;
}

QJsonObject ValuesJson(const TValueList &values)
{
    QJsonObject json;
    // QJsonObject::insert replaces an existing key, so when a name repeats, its last value is the
    // one kept.
    for (int i = 0; i < values.Count(); ++i)
        json.insert(values.Names(i), values.Values(i));
    return json;
}

QJsonObject SchemeValuesJson(const TValueList &values)
{
    QJsonObject json;
    // Only scheme columns that have a key and a non-empty value are written, each under its
    // caption.
    for (const auto &[caption, key] : TSwithScheme::Columns()) {
        const QString value = key.isEmpty() ? QString() : values.Items(key);
        if (!value.isEmpty())
            json.insert(caption, value);
    }
    return json;
}

QJsonObject DeviceJson(const TSwithDeviceInfo &info)
{
    QJsonArray interfaces;
    for (const auto &[index, row] : info.Rows())
        interfaces.append(QJsonObject{{QStringLiteral("index"), index}, {QStringLiteral("values"), ValuesJson(*row)}});
    QJsonArray ports;
    for (const TSwithSchemeRow &port : TSwithScheme::Build(info, {})) {
        QJsonObject entry{{QStringLiteral("values"), SchemeValuesJson(*port.Values)}};
        QJsonArray children;
        for (const TSwithSchemeRow &child : port.Children)
            children.append(QJsonObject{{QStringLiteral("values"), SchemeValuesJson(*child.Values)}});
        // The "children" array is added only for ports that have child rows.
        if (!children.isEmpty())
            entry.insert(QStringLiteral("children"), children);
        ports.append(entry);
    }
    return QJsonObject{{QStringLiteral("system"), QJsonArray::fromStringList(info.SystemLines)},
                       {QStringLiteral("interfaces"), interfaces},
                       {QStringLiteral("bridgePorts"), ValuesJson(info.ifHash())},
                       {QStringLiteral("ports"), ports}};
}

int RunSnmp(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const Options options = Parse(args);
    if (!options.error.isEmpty()) {
        cli::Complain(err, QStringLiteral("snmp"), options.error);
        return cli::kExitUsage;
    }
    SnmpSession session;
    QString error;
    if (!session.Open(options.address, options.settings, error)) {
        cli::Complain(err, options.address, error);
        return cli::kExitFailed;
    }
    TSwithDeviceInfo info;
    // The collector is given the first character of the current locale's decimal point.
    TSwithInfoCollector collector(session, QLocale().decimalPoint().at(0));
    // The || stops at the first failure, so ReadTables runs only after ReadSystem succeeded, and
    // error holds the first failure's reason.
    if (!collector.ReadSystem(info, error) || !collector.ReadTables(info, error)) {
        cli::Complain(err, options.address, error);
        return cli::kExitFailed;
    }
    if (info.SystemLines.isEmpty() && info.Rows().empty()) {
        cli::Complain(err, options.address, QStringLiteral("the device did not answer"));
        return cli::kExitFailed;
    }
    return cli::PrintJson(out, DeviceJson(info));
}

const cli::Registrar registrar(cli::Verb{
    QStringLiteral("snmp"),
    QStringLiteral("snmp HOST[:PORT] [--community C] [--version 1|2c] [--timeout MS] [--retries N] "
                   "- a switch's system data, interfaces and ports as JSON"),
    &RunSnmp});

} // namespace

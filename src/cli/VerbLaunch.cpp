/*
 * Implements the launch verb. It loads a command-list file and picks command INDEX, counted from
 * 0. It builds a host link for --host, with --set values overriding the resolved IP and host name.
 * A launch planner, configured from the settings, turns the command into a plan using a lookup for
 * $(key) words. The plan is printed as JSON and, unless --dry-run is given, started, with its
 * process id added to the output.
 */
#include "CliSupport.h"
#include "CliVerb.h"
#include "KcmdFile.h"

#include "commands/TLaunchPlanner.h"
#include "core/TSConf.h"
#include "core/TValueList.h"
#include "hosts/HostJobRecords.h"
#include "hosts/THostContainerList.h"
#include "hosts/THostObject.h"
#include "hosts/THostObjectLink.h"
#include "platform/UserEnumerator.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

// korvanectl launch: a command of a command-list file run against a host record, as a
// click on a bound icon would run it; --dry-run shows what would start.
namespace {

struct Options
{
    QString file;
    // Stays -1 unless exactly two positional arguments are given.
    int index = -1;
    QString host;
    QList<QPair<QString, QString>> values;
    bool dryRun = false;
    QString error;
};

Options Parse(const QStringList &args)
{
    Options o;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--host") && i + 1 < args.size()) {
            o.host = args.at(++i);
        } else if (a == QLatin1String("--set") && i + 1 < args.size()) {
            const QString pair = args.at(++i);
            const qsizetype eq = pair.indexOf(u'=');
            // An equals sign at position 0 (empty key) or no equals sign at all is rejected. "a="
            // is accepted with an empty value.
            if (eq <= 0)
                o.error = QStringLiteral("--set wants KEY=VALUE, not %1").arg(pair);
            else
                o.values.append({pair.left(eq), pair.mid(eq + 1)});
        } else if (a == QLatin1String("--dry-run")) {
            o.dryRun = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            // Each option error replaces any earlier one, so only the last is reported.
            o.error = QStringLiteral("unknown option %1").arg(a);
        } else {
            positional << a;
        }
    }
    bool ok = false;
    if (positional.size() == 2)
        o.index = positional[1].toInt(&ok);
    // ok becomes true only when there are exactly two positionals and INDEX parses, so any other
    // count yields "wants FILE.kcmd INDEX".
    if (o.error.isEmpty() && (!ok || o.index < 0))
        o.error = QStringLiteral("wants FILE.kcmd INDEX");
    else if (o.error.isEmpty() && o.host.isEmpty())
        o.error = QStringLiteral("no --host given");
    if (!positional.isEmpty())
        o.file = positional[0];
    return o;
}

QJsonObject Describe(const CommandLauncher::Plan &plan)
{
    QJsonObject o;
    o.insert(QStringLiteral("way"), TLaunchPlanner::WayName(plan.way));
    o.insert(QStringLiteral("program"), plan.program);
    o.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(plan.arguments));
    if (plan.way == CommandLauncher::Way::Terminal) {
        o.insert(QStringLiteral("script"), plan.script);
        o.insert(QStringLiteral("parameters"), QJsonArray::fromStringList(plan.parameters));
    }
    return o;
}

int RunLaunch(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const Options o = Parse(args);
    if (!o.error.isEmpty()) {
        cli::Complain(err, QStringLiteral("launch"), o.error);
        return cli::kExitUsage;
    }
    TExecList list;
    if (!cli::LoadCommandList(o.file, list, err))
        return cli::kExitFailed;
    // The upper bound is checked only after loading. For example, INDEX 3 fails on a list of 3
    // commands.
    if (o.index >= list.Count())
        return cli::Complain(err, o.file, QStringLiteral("no command %1: the list holds %2").arg(o.index).arg(list.Count())),
               cli::kExitFailed;

    // Called before any link is created; its result is not used.
    THostContainerList::Instance();
    THostObjectLink link;
    link.SetAdress(o.host);
    // The values a node's record would hold; IP and Host as name resolution sets them.
    TAdressResolvData resolved{o.host, link.IP(), link.HostHame(), false, QString()};
    for (const auto &[key, value] : o.values) {
        if (key.compare(QLatin1String("IP"), Qt::CaseInsensitive) == 0)
            resolved.IP = value;
        else if (key.compare(QLatin1String("Host"), Qt::CaseInsensitive) == 0)
            resolved.Hostname = value;
    }
    link.Host()->UpdateResolvDataFrom(resolved);
    TValueList given;
    for (const auto &[key, value] : o.values)
        given.SetItems(key, value);
    // IP, Host and Adress always come from the link, so --set affects them only through the
    // resolved data above. Any other key given with --set wins over the link's $(key) expansion.
    const CommandWords::TLookup lookup = [&](const QString &key) {
        const bool special = key.compare(QLatin1String("IP"), Qt::CaseInsensitive) == 0 ||
                             key.compare(QLatin1String("Host"), Qt::CaseInsensitive) == 0 ||
                             key.compare(QLatin1String("Adress"), Qt::CaseInsensitive) == 0;
        if (!special && given.IndexOfName(key) >= 0)
            return given.Items(key);
        return link.Format(QStringLiteral("$(") + key + u')');
    };

    TSConf &conf = TSConf::Instance();
    const TLaunchPlanner planner(TWinEquivalents::FromSettings(conf),
                                 UserEnumerator::SplitCommand(conf.GetValue(QStringLiteral("TerminalCommand"), QString())));
    // The command is taken by the index checked above.
    const TLaunchPlanner::Result planned = planner.Plan(*list.Items(o.index), lookup);
    if (!planned.ok)
        return cli::Complain(err, o.file, planned.error), cli::kExitFailed;
    QJsonObject root = Describe(planned.plan);
    if (!o.dryRun) {
        QString error;
        const qint64 pid = CommandLauncher::Start(planned.plan, &error);
        // Only pid 0 together with an error message counts as a failure. Otherwise the pid, even
        // 0, is added to the output.
        if (pid == 0 && !error.isEmpty())
            return cli::Complain(err, o.file, error), cli::kExitFailed;
        root.insert(QStringLiteral("pid"), pid);
    }
    return cli::PrintJson(out, root);
}

const cli::Registrar registrar(cli::Verb{
    QStringLiteral("launch"),
    QStringLiteral("launch FILE.kcmd INDEX --host ADDRESS [--set KEY=VALUE]... [--dry-run] "
                   "- run command INDEX (from 0) against a host, or show what would start"),
    &RunLaunch});

} // namespace

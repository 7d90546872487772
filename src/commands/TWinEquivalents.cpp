/*
 * Maps a Windows-style command to this system's equivalent at launch. Map finds the first row
 * whose name equals the program's Windows name and peels off the leading @ directives. It then
 * expands the template against the arguments, recording in origins where each output word came
 * from, and takes the first word as the program. The result applies only when it runs the same
 * words or when the original command looks Windows-made; otherwise the command comes back
 * unchanged with found false.
 */
#include "commands/TWinEquivalents.h"

#include "commands/CommandWords.h"
#include "core/TSConf.h"
#include "platform/CommandLauncher.h"

#include <QRegularExpression>

const QString TWinEquivalents::kSetting = QStringLiteral("WinCommandEquivalents");

namespace {

QString SmbAddress(const QString &Unc)
{
    if (!Unc.startsWith(QStringLiteral("\\\\")))
        return Unc;
    QString path = Unc.mid(2);
    path.replace(u'\\', u'/');
    return QStringLiteral("smb://") + path + (path.contains(u'/') ? QString() : QStringLiteral("/"));
}

bool IsNumber(const QString &Word)
{
    bool ok = false;
    Word.toLongLong(&ok);
    return ok;
}

// "/v:host", "/t", "/?": never a path of this system.
bool IsSlashSwitch(const QString &Word)
{
    // Matches "/t", "/?" and "/v:host", but not "/usr" (no colon) or "/v:a/b" (a slash after the
    // colon).
    static const QRegularExpression form(QStringLiteral("^/([A-Za-z?]{1,2}|[A-Za-z]+:[^/]*)$"));
    return form.match(Word).hasMatch();
}

int HostArgument(const QStringList &Arguments)
{
    // Scans from the end: for "-n", "3", "host" it returns 2; with no such word it returns -1,
    // which the template's repeat ignores.
    for (qsizetype i = Arguments.size() - 1; i >= 0; --i)
        if (!Arguments[i].startsWith(u'-') && !Arguments[i].startsWith(u'/'))
            return int(i);
    return -1;
}

} // namespace

QList<QPair<QString, QString>> TWinEquivalents::Defaults()
{
    return {
        {QStringLiteral("mstsc"), QStringLiteral("xfreerdp %*")},
        {QStringLiteral("explorer"), QStringLiteral("xdg-open %u")},
        {QStringLiteral("iexplore"), QStringLiteral("xdg-open %1")},
        {QStringLiteral("ping"), QStringLiteral("@terminal @windows=-t ping %h")},
        {QStringLiteral("tracert"), QStringLiteral("@terminal traceroute %h")},
        {QStringLiteral("pathping"), QStringLiteral("@terminal mtr %h")},
        {QStringLiteral("putty"), QStringLiteral("@terminal ssh %h")},
        {QStringLiteral("telnet"), QStringLiteral("@terminal telnet %*")},
        {QStringLiteral("nslookup"), QStringLiteral("@terminal nslookup %*")},
    };
}

TWinEquivalents::TWinEquivalents()
    : FRows(Defaults()), FInstalled([](const QString &program) { return !CommandLauncher::FindProgram(program).isEmpty(); })
{
}

TWinEquivalents TWinEquivalents::FromSettings(TSConf &Settings)
{
    TWinEquivalents table;
    // When the setting exists but has no usable line, the table ends up with no rows and nothing
    // is mapped.
    if (Settings.IndexOfName(kSetting) < 0)
        return table;
    QList<QPair<QString, QString>> rows;
    for (const QString &line : Settings.GetValue(kSetting, QString()).split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        // Lines without "=", or starting with it, are skipped; the template may itself contain
        // "=".
        if (eq > 0)
            rows.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    table.SetRows(rows);
    return table;
}

QString TWinEquivalents::WindowsName(const QString &Program)
{
    // Example: "C:\Tools\PING.EXE" gives "ping".
    QString name = Program.section(u'\\', -1).section(u'/', -1).toLower();
    if (name.endsWith(QStringLiteral(".exe")) || name.endsWith(QStringLiteral(".com")))
        name.chop(4);
    return name;
}

bool TWinEquivalents::IsWindowsCommand(const QString &Program, const QStringList &Arguments,
                                       const QStringList &Switches) const
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const QString lower = Program.toLower();
    if (Program.contains(u'\\') || drive.match(Program).hasMatch() || lower.endsWith(QStringLiteral(".exe")) ||
        lower.endsWith(QStringLiteral(".com")))
        return true;
    // A program this system cannot find, such as "mstsc", is taken as a Windows one.
    if (FInstalled && !FInstalled(Program))
        return true;
    for (qsizetype i = 0; i < Arguments.size(); ++i) {
        const QString &a = Arguments[i];
        if (a.startsWith(QStringLiteral("\\\\")) || IsSlashSwitch(a))
            return true;
        // For "ping -t host" the row's "-t" counts as Windows; for "ping -t 64 host" the number
        // after it makes it this system's own.
        if (Switches.contains(a, Qt::CaseInsensitive) && !(i + 1 < Arguments.size() && IsNumber(Arguments[i + 1])))
            return true;
    }
    return false;
}

TWinEquivalents::Mapped TWinEquivalents::Map(const QString &Program, const QStringList &Arguments) const
{
    Mapped mapped;
    mapped.program = Program;
    mapped.arguments = Arguments;
    for (int i = 0; i < Arguments.size(); ++i)
        mapped.origins << i;
    // A Unix path names this system's own program.
    if (Program.startsWith(u'/'))
        return mapped;
    const QString name = WindowsName(Program);
    // Only the first row with a matching name is tried; a later row of the same name is never
    // reached.
    for (const auto &row : FRows) {
        if (row.first.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QStringList words = CommandWords::Split(row.second);
        bool terminal = false;
        QStringList switches;
        // Directives count only at the template's start; an unrecognised @ word is dropped.
        while (!words.isEmpty() && words.first().startsWith(u'@')) {
            const QString directive = words.takeFirst();
            if (directive == QStringLiteral("@terminal"))
                terminal = true;
            else if (directive.startsWith(QStringLiteral("@windows=")))
                switches = directive.mid(9).split(u',', Qt::SkipEmptyParts);
        }
        // A template of directives alone maps nothing.
        if (words.isEmpty())
            return mapped;
        QStringList out;
        QList<int> origins;
        // An index outside the arguments adds nothing, so "%3" with two arguments is skipped.
        auto repeat = [&](int index) {
            if (index < 0 || index >= Arguments.size())
                return;
            out << Arguments[index];
            origins << index;
        };
        for (const QString &w : words) {
            if (w == QStringLiteral("%*")) {
                for (int i = 0; i < Arguments.size(); ++i)
                    repeat(i);
            } else if (w == QStringLiteral("%h")) {
                repeat(HostArgument(Arguments));
            } else if (w == QStringLiteral("%u")) {
                if (!Arguments.isEmpty()) {
                    out << SmbAddress(Arguments.first());
                    origins << kDerived;
                }
            } else if (w.size() == 2 && w[0] == u'%' && w[1] >= u'1' && w[1] <= u'9') {
                repeat(w[1].digitValue() - 1);
            } else {
                out << w;
                origins << kLiteral;
            }
        }
        const QString program = out.takeFirst();
        // The program word's origin is dropped, so origins lines up with the arguments.
        origins.removeFirst();
        // A command of this system's own keeps its words; the row may still give it
        // its terminal when it would run exactly those words.
        const bool sameWords = WindowsName(program) == name && out == Arguments;
        if (!sameWords && !IsWindowsCommand(Program, Arguments, switches))
            return mapped;
        mapped.found = true;
        mapped.terminal = terminal;
        mapped.program = program;
        mapped.arguments = out;
        mapped.origins = origins;
        return mapped;
    }
    return mapped;
}

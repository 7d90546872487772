/*
 * Starts user commands without waiting for them, in one of three ways chosen by Plan::way. A
 * document or address goes through xdg-open, or through the desktop service when xdg-open is
 * missing; a program is started directly; a terminal emulator is started with an argument list
 * built by TerminalArguments. TerminalArguments puts together ShellArguments and WithPause, so the
 * script runs under /bin/sh -c with the user's values as "$1"… and then waits for a key. Every
 * start goes through Detached, which gives the child a null standard input.
 */
#include "platform/CommandLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString kShell = QStringLiteral("/bin/sh");

// The console's "pause": one key, without echo, then the window may close.
const char kPause[] = "\nprintf '\\n%s' 'Для продолжения нажмите любую клавишу . . .'\n"
                      "stty -icanon -echo 2>/dev/null; dd bs=1 count=1 >/dev/null 2>&1; stty sane 2>/dev/null\n";

qint64 Detached(const QString &Program, const QStringList &Arguments, QString *Error)
{
    qint64 pid = 0;
    QProcess process;
    process.setProgram(Program);
    process.setArguments(Arguments);
    // The child reads from the null device, so it never waits on standard input the launcher
    // cannot supply.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached(&pid)) {
        // Error is filled only on failure and only when the caller passed one; 0 then marks the
        // failure.
        if (Error)
            *Error = process.errorString();
        return 0;
    }
    return pid;
}

} // namespace

QStringList CommandLauncher::DefaultTerminal()
{
    // Looks for x-terminal-emulator on PATH; xterm is returned without any check that it exists.
    if (!QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator")).isEmpty())
        return {QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")};
    return {QStringLiteral("xterm"), QStringLiteral("-e")};
}

QString CommandLauncher::WithPause(const QString &Script) { return Script + QString::fromUtf8(kPause); }

QStringList CommandLauncher::ShellArguments(const QString &Script, const QStringList &Parameters)
{
    // "sh" is $0; the values follow as $1, $2, …
    return QStringList{QStringLiteral("-c"), Script, QStringLiteral("sh")} + Parameters;
}

QStringList CommandLauncher::TerminalArguments(const QStringList &Terminal, const QString &Script,
                                               const QStringList &Parameters)
{
    // The first word is dropped because it is the program itself (Plan::program). For example,
    // {"xterm","-e"} with the script S and the value "host" gives
    // {"-e","/bin/sh","-c",S+pause,"sh","host"}.
    return Terminal.mid(1) + QStringList{kShell} + ShellArguments(WithPause(Script), Parameters);
}

QString CommandLauncher::FindProgram(const QString &Program)
{
    if (Program.isEmpty())
        return QString();
    // A name containing '/' is taken as a path, relative to the current directory when it is not
    // absolute, and is not searched on PATH.
    if (Program.contains(u'/')) {
        const QFileInfo info(Program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(Program);
}

qint64 CommandLauncher::Start(const Plan &APlan, QString *Error)
{
    switch (APlan.way) {
    case Way::Open:
        if (!FindProgram(QStringLiteral("xdg-open")).isEmpty())
            return Detached(QStringLiteral("xdg-open"), {APlan.program}, Error);
        // Without xdg-open the desktop is asked directly; it gives no process id.
        QDesktopServices::openUrl(QUrl::fromUserInput(APlan.program, QString(), QUrl::AssumeLocalFile));
        // openUrl's result is not checked, so 0 here leaves Error untouched even when the desktop
        // opened the item. AssumeLocalFile turns a bare path into a file URL.
        return 0;
    case Way::Process:
    case Way::Terminal:
        // Both ways start the same way, because the Plan already holds the full argument list,
        // built by TerminalArguments for a terminal.
        return Detached(APlan.program, APlan.arguments, Error);
    }
    // Reached only for a value outside the three enumerators.
    return 0;
}

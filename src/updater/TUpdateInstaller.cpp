/*
 * Builds the installer command from the settings and starts a shell whose standard streams all
 * point at the null device. The shell waits for this program's process to end and then runs that
 * command on the package. The pid, the command and the package path reach the script only as
 * positional arguments.
 */
#include "updater/TUpdateInstaller.h"

#include "core/TSConf.h"

#include <QProcess>

namespace {
// Waits for the program to end, then runs "$@" (installer, its arguments, package).
const char kWaitScript[] = "pid=$1; shift; while kill -0 \"$pid\" 2>/dev/null; do sleep 1; done; exec \"$@\"";
} // namespace

QStringList TUpdateInstaller::InstallerCommand()
{
    // The setting is split like a shell command line; a blank setting falls back to xdg-open.
    QStringList command = QProcess::splitCommand(TSConf::Instance().GetValue(QStringLiteral("UpdateInstaller"), "xdg-open"));
    if (command.isEmpty())
        command << QStringLiteral("xdg-open");
    return command;
}

QProcess *TUpdateInstaller::HandOverAfterExit(const QString &Package, qint64 WaitPid, QObject *Owner)
{
    auto *helper = new QProcess(Owner);
    helper->setProgram(QStringLiteral("/bin/sh"));
    // With pid 4242 and command xdg-open, sh runs the script with $0 "korvane-update", $1 4242,
    // then xdg-open and the package; after shift, "$@" is the installer command plus the package.
    helper->setArguments(QStringList{QStringLiteral("-c"), QString::fromLatin1(kWaitScript),
                                     QStringLiteral("korvane-update"), QString::number(WaitPid)}
                         << InstallerCommand() << Package);
    // Nothing ties the helper to this program's pipes: it outlives the program.
    helper->setStandardInputFile(QProcess::nullDevice());
    helper->setStandardOutputFile(QProcess::nullDevice());
    helper->setStandardErrorFile(QProcess::nullDevice());
    helper->start();
    // A helper that does not start within 5 s is scheduled for deletion and reported as null.
    if (!helper->waitForStarted(5000)) {
        helper->deleteLater();
        return nullptr;
    }
    return helper;
}

#pragma once
#include <QString>
#include <QStringList>

class QObject;
class QProcess;

// Hands a verified package to the system's package installer once this program has
// ended. The program itself never installs and never asks for elevated rights: the
// installer (setting "UpdateInstaller", by default "xdg-open", which hands a .deb to
// the desktop's software installer) does that its own way.
class TUpdateInstaller
{
public:
    // The installer's program and fixed arguments; the package is appended as one more.
    static QStringList InstallerCommand();
    // Starts a small waiting process, a child of Owner: it polls until process WaitPid
    // has ended, then runs the installer on Package. The package path and the pid reach
    // it as arguments, never as script text. Null when it could not be started.
    static QProcess *HandOverAfterExit(const QString &Package, qint64 WaitPid, QObject *Owner);
};

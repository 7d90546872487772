/*
 * Starts a private dbus-daemon in a temporary folder, reads the address it prints on its first
 * output line, and stops it in the destructor. Any failure leaves the address empty, which makes
 * Ok false, and records the reason. The receiver records the summary and body of each
 * notification.
 */
#include "DBusSession.h"


TDBusSession::TDBusSession()
{
    if (!FDir.isValid()) {
        FReason = QStringLiteral("no temporary folder");
        return;
    }
    // The desktop's own session configuration, listening in our folder only.
    FDaemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                   QStringLiteral("--address=unix:dir=") + FDir.path()});
    if (!FDaemon.waitForStarted(5000)) {
        FReason = QStringLiteral("dbus-daemon does not start: ") + FDaemon.errorString();
        return;
    }
    // The loop waits until a whole line has arrived, or until 5 s pass with no new data.
    while (!FDaemon.canReadLine() && FDaemon.waitForReadyRead(5000)) {
    }
    FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
    // The daemon's stderr is added to the reason, to explain why no address came.
    if (FAddress.isEmpty())
        FReason = QStringLiteral("dbus-daemon gave no address: ") + QString::fromUtf8(FDaemon.readAllStandardError());
}

TDBusSession::~TDBusSession()
{
    if (FDaemon.state() != QProcess::NotRunning) {
        FDaemon.terminate();
        // If terminate is not honoured within 3 s, the daemon is killed.
        if (!FDaemon.waitForFinished(3000))
            FDaemon.kill();
        FDaemon.waitForFinished(1000);
    }
}

uint TNotificationReceiver::Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                                   const QStringList &, const QVariantMap &, int)
{
    Received.append({summary, body});
    // The returned ids run 1, 2, … in the order the notifications arrive.
    return uint(Received.size());
}

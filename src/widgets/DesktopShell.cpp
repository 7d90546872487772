/*
 * Reveals a file in the desktop's file manager. With D-Bus built in and a session bus connected,
 * it asks the FileManager1 service's ShowItems to select the file; otherwise it opens the
 * containing folder through QDesktopServices. The D-Bus request is asynchronous, so true only
 * means a request was made, and a D-Bus error arriving later falls back to opening the folder.
 */
#include "DesktopShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#ifdef KORVANE_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace {

void OpenFolder(const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }

} // namespace

bool ShowFileInExplorer(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        return false;
    const QString path = info.absoluteFilePath();
    const QString folder = info.absolutePath();
#ifdef KORVANE_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // ShowItems takes a list of file URIs and a startup id, sent empty here.
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        // Asked without waiting: a desktop without the service answers with an error,
        // and then the folder is opened instead.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
        // The lambda captures the folder by value because it runs after this function has
        // returned, and the watcher deletes itself once answered. The call times out after 5000
        // ms, and a timeout also arrives as an error, opening the folder.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher *w) {
            if (w->isError())
                OpenFolder(folder);
            w->deleteLater();
        });
        return true;
    }
#endif
    OpenFolder(folder);
    return true;
}

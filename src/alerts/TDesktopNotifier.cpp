/*
 * Sends one desktop notification per call as a D-Bus method call without waiting for the reply. It
 * returns false when the bus is not connected or the message cannot be sent.
 */
#include "alerts/TDesktopNotifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

TDesktopNotifier::TDesktopNotifier(const QDBusConnection &Bus) : FBus(Bus)
{
}

bool TDesktopNotifier::Notify(const QString &Title, const QString &Body)
{
    if (!FBus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The arguments follow the Notify order: 0 asks for a new notification rather than a
    // replacement, the empty list and map mean no actions or hints, and -1 leaves the timeout to
    // the server.
    call << QStringLiteral("Korvane") << uint(0) << QStringLiteral("network-wired") << Title
         << Body.toHtmlEscaped() << QStringList() << QVariantMap() << int(-1);
    return FBus.send(call);
}

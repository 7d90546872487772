#pragma once
#include "alerts/TNotificationSink.h"

#include <QDBusConnection>

// Desktop notifications through the freedesktop notification service on the session
// bus (org.freedesktop.Notifications), sent without waiting for the answer so a slow
// service never stalls the window. Node names come from the network: the body is
// always escaped, as services that read markup would otherwise take it as markup.
class TDesktopNotifier : public TNotificationSink
{
public:
    explicit TDesktopNotifier(const QDBusConnection &Bus = QDBusConnection::sessionBus());
    bool Notify(const QString &Title, const QString &Body) override;

private:
    QDBusConnection FBus;
};

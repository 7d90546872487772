#pragma once
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QVector>

// A private D-Bus session bus started by the test (dbus-daemon with a config of its
// own, listening in a temporary folder) and stopped with it.
class TDBusSession
{
public:
    TDBusSession();
    ~TDBusSession();
    bool Ok() const { return !FAddress.isEmpty(); }
    QString Reason() const { return FReason; }
    QString Address() const { return FAddress; }

private:
    QTemporaryDir FDir;
    QProcess FDaemon;
    QString FAddress;
    QString FReason;
};

// Stands in for the desktop's notification service on that bus and keeps what it
// was asked to show.
class TNotificationReceiver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QVector<QPair<QString, QString>> Received; // summary, body

public slots:
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout);
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

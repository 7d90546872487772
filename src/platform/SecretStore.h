#pragma once
#include <QByteArray>
#include <QString>

// Passwords the user asked the program to remember, kept in the desktop's secret
// store (Secret Service). Never in the settings, a log or a command line. Without a
// session bus (a console, a test) nothing is remembered and nothing waits.
namespace platform::SecretStore {

QByteArray DirectoryPassword(const QString &uri, const QString &bindDn);
bool StoreDirectoryPassword(const QString &uri, const QString &bindDn, const QByteArray &password, QString &error);
// The inventory server's password of a login at a server's base address.
QByteArray ServerPassword(const QString &server, const QString &login);
bool StoreServerPassword(const QString &server, const QString &login, const QByteArray &password, QString &error);

} // namespace platform::SecretStore

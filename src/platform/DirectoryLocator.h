#pragma once
#include <QString>

// Where the directory of a DNS domain runs: the SRV record _ldap._tcp.DOMAIN asked
// of the given DNS server, as an ldap:// address. Empty with the error when there is
// none or the record names something that is not a host name.
namespace platform {

QString LocateDirectory(const QString &dnsServer, const QString &domain, int timeoutMs, QString &error);

} // namespace platform

/*
 * Finds the directory server of a DNS domain by asking the given DNS server for the domain's
 * _ldap._tcp SRV records. It takes the first record whose target is a plain host name with a port.
 * DnsServiceQuery has already sorted the records by priority and weight, so that record is the
 * preferred one.
 */
#include "DirectoryLocator.h"

#include "DistinguishedName.h"
#include "DnsClient.h"

namespace platform {

QString LocateDirectory(const QString &dnsServer, const QString &domain, int timeoutMs, QString &error)
{
    // The domain must be made of valid labels before it is put into the question name.
    if (DirectoryBaseFromDomain(domain).isEmpty()) {
        error = QStringLiteral("no DNS domain to look the directory up in");
        return {};
    }
    const DnsServiceAnswer answer = DnsServiceQuery(dnsServer, QStringLiteral("_ldap._tcp.") + domain, timeoutMs);
    if (!answer.ok) {
        error = answer.error;
        return {};
    }
    for (const DnsService &service : answer.services) {
        QString target = service.target;
        if (target.endsWith(QLatin1Char('.')))
            target.chop(1);
        // The name goes into an address; only a plain host name may.
        if (DirectoryBaseFromDomain(target).isEmpty() || service.port <= 0)
            continue;
        return QStringLiteral("ldap://%1:%2").arg(target.toLower()).arg(service.port);
    }
    // Reached both when the answer has no records and when none of its targets passed the checks.
    error = QStringLiteral("no directory server is named for %1").arg(domain);
    return {};
}

} // namespace platform

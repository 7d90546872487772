#pragma once
#include <QString>
#include <QStringList>

// One DNS question (A for a name, PTR for a dotted address) to a chosen server and
// port, with a time limit: the stand-in for the resolver component the original
// used. Safe to call from any thread; each call uses its own c-ares channel.
namespace platform {

struct DnsAnswer
{
    enum class Status {
        Records,   // the answer holds records of the type asked
        NoRecords, // the server answered without such records
        Error      // no usable answer: time-out, refused, bad server text
    };
    Status status = Status::Error;
    // With NoRecords: false when the server says the name does not exist at all
    // (NXDOMAIN), true when the name exists without records of that type.
    bool hasDomainName = false;
    QStringList names;     // PTR targets, sorted, without duplicates
    QStringList addresses; // A addresses in dotted form, sorted, without duplicates
    QString error;
};

// server is a dotted IPv4 (or bracketed IPv6) address, optionally followed by
// ":port"; port 53 otherwise.
DnsAnswer DnsQuery(const QString &server, const QString &name, bool reverse, int timeoutMs);

// "10.1.2.3" → "3.2.1.10.in-addr.arpa"; empty for text that is not a dotted address.
QString ReverseName(const QString &dottedIp);

// One SRV record of a service: where it runs.
struct DnsService
{
    int priority = 0;
    int weight = 0;
    int port = 0;
    QString target;
};

struct DnsServiceAnswer
{
    bool ok = false;                // the server answered (perhaps without records)
    QList<DnsService> services;     // by priority, then the heavier first
    QString error;
};

// The SRV records of a name ("_ldap._tcp.corp.local") from the given server.
DnsServiceAnswer DnsServiceQuery(const QString &server, const QString &name, int timeoutMs);

} // namespace platform


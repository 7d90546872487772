#pragma once
#include <QString>

// The system's own name lookup (getaddrinfo / getnameinfo: hosts file, then the
// configured resolvers), IPv4 only. Blocking; call it from a worker thread.
namespace platform {

struct SystemLookupResult
{
    enum class Status {
        Found,
        NotFound, // the system says the name or address is unknown
        Error     // any other failure (server failure, temporary error)
    };
    Status status = Status::Error;
    QString name; // the official (canonical) name
    QString ip;   // the first address of the answer, dotted
};

SystemLookupResult SystemLookup(const QString &address, bool numeric);

} // namespace platform

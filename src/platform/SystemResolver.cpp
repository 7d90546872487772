/*
 * Answers a name or address query with the C library resolver and reduces the outcome to Found,
 * NotFound or Error. SystemLookup sends a numeric query to Reverse (getnameinfo on an IPv4
 * address) and any other to Forward (getaddrinfo restricted to IPv4). Both fill name and ip only
 * when the lookup succeeds.
 */
#include "SystemResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace platform {

namespace {

SystemLookupResult::Status StatusOf(int error)
{
    switch (error) {
    case 0:
        return SystemLookupResult::Status::Found;
    // EAI_NODATA and EAI_ADDRFAMILY are not defined on every system, hence the guards; codes such
    // as EAI_AGAIN or EAI_FAIL fall to Error.
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
        return SystemLookupResult::Status::NotFound;
    default:
        return SystemLookupResult::Status::Error;
    }
}

SystemLookupResult Reverse(const QString &address)
{
    SystemLookupResult result;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // Text that is not a dotted IPv4 address is treated as unknown without asking the resolver.
    if (inet_pton(AF_INET, address.toLatin1().constData(), &sa.sin_addr) != 1) {
        result.status = SystemLookupResult::Status::NotFound;
        return result;
    }
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address without a name fail instead of coming back as its own dotted
    // text.
    const int error = getnameinfo(reinterpret_cast<sockaddr *>(&sa), sizeof sa, host, sizeof host,
                                  nullptr, 0, NI_NAMEREQD);
    result.status = StatusOf(error);
    if (error == 0) {
        result.name = QString::fromUtf8(host);
        result.ip = address;
    }
    return result;
}

SystemLookupResult Forward(const QString &name)
{
    SystemLookupResult result;
    addrinfo hints{};
    // SOCK_STREAM keeps each address to one entry instead of one per socket type; AI_CANONNAME
    // asks for the canonical name in the first entry.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo *list = nullptr;
    const int error = getaddrinfo(name.toUtf8().constData(), nullptr, &hints, &list);
    result.status = StatusOf(error);
    if (error == 0 && list) {
        // Only the first entry is used; without a canonical name the queried name is reported.
        result.name = QString::fromUtf8(list->ai_canonname ? list->ai_canonname : name.toUtf8().constData());
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(list->ai_addr)->sin_addr, text, sizeof text);
        result.ip = QString::fromLatin1(text);
    }
    if (list)
        freeaddrinfo(list);
    return result;
}

} // namespace

SystemLookupResult SystemLookup(const QString &address, bool numeric)
{
    // An empty query is NotFound without a lookup.
    if (address.isEmpty()) {
        SystemLookupResult result;
        result.status = SystemLookupResult::Status::NotFound;
        return result;
    }
    return numeric ? Reverse(address) : Forward(address);
}

} // namespace platform

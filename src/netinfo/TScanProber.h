#pragma once
#include "hosts/TAdressResolver.h"

#include <QString>

#include <atomic>
#include <functional>

// What the scan learnt of one address.
struct TScanResult
{
    quint32 Address = 0; // host order
    QString IP;
    QString DNS;         // checked host name, or empty
    bool fail = true;    // no echo reply from the address itself
    quint32 RttMs = 0;
};

// Probes a range of addresses: up to Window echo requests in flight on one ICMP
// socket, each waiting TimeoutMs; names are looked up alongside through the ping
// engine's resolver. Results are reported on the calling thread as each address
// is done, in no particular order.
class TScanProber
{
public:
    struct Options
    {
        quint32 First = 0; // host order, inclusive
        quint32 Last = 0;
        int TimeoutMs = 5000;
        int Window = 250;
        bool Names = true;
        TAdressResolver::Config Resolver;
        int ResolveThreads = 16;
    };

    // First..Last is empty when Last < First.
    static quint64 Count(quint32 First, quint32 Last) { return Last < First ? 0 : quint64(Last) - First + 1; }
    // A PTR name fit to show and bind: labels of letters, digits, '-' and '_'.
    static bool IsHostName(const QString &name);
    static QString Dotted(quint32 address);
    // Dotted text to a host-order number; false for text that is not an address or
    // for 255.255.255.255.
    static bool ParseAddress(const QString &text, quint32 &address);

    // False with the reason when no ICMP socket is open. Stops early once `cancel`
    // is set; what was reported stays reported.
    bool Run(const Options &options, const std::function<void(const TScanResult &)> &report,
             const std::atomic<bool> &cancel, QString &error);
};

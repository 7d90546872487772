#pragma once
#include "platform/DnsClient.h"
#include "platform/SystemResolver.h"

#include <QString>

#include <functional>

struct TAdressResolvData;

// Turns a job's address into names and addresses: a DNS question to the job's
// server (or the system's first name server) with a 5000 ms limit, falling back to
// the system lookup. The network calls are replaceable so tests can keep every
// question on their own server.
class TAdressResolver
{
public:
    struct Config
    {
        std::function<platform::DnsAnswer(const QString &server, const QString &name, bool reverse, int timeoutMs)>
            Query;
        std::function<platform::SystemLookupResult(const QString &address, bool numeric)> SystemLookup;
        // The system's first DNS server; empty when none is configured.
        std::function<QString()> FirstDnsServer;
    };

    static constexpr int kDnsTimeoutMs = 5000;

    // The platform's own facilities.
    static Config SystemConfig();

    explicit TAdressResolver(Config config = {});

    // Fills IP, Hostname, HasDNSRecord (and DNServer when it was empty) of the
    // record. True for a result, false for a failure.
    bool Resolve(TAdressResolvData &Data) const;

private:
    bool SystemLookup(TAdressResolvData &Data, bool numeric, bool forced) const;

    Config FConfig;
};

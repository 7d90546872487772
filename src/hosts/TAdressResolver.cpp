/*
 * Resolves a job's address by asking a DNS server first and falling back to the system lookup,
 * filling the record's hostname, IP and DNS flag. Resolve picks the server, either the record's
 * own or the configured first name server, and maps each answer status to a direct fill or to
 * SystemLookup. SystemLookup decides whether data that DNS gave earlier is kept. Every network
 * call goes through the Config functions, which the constructor completes.
 */
#include "TAdressResolver.h"

#include "HostAddress.h"
#include "HostJobRecords.h"
#include "platform/ResolvConf.h"

TAdressResolver::Config TAdressResolver::SystemConfig()
{
    Config config;
    config.Query = &platform::DnsQuery;
    config.SystemLookup = &platform::SystemLookup;
    config.FirstDnsServer = [] { return ResolvConf::Read().FirstNameserver(); };
    return config;
}

TAdressResolver::TAdressResolver(Config config) : FConfig(std::move(config))
{
    // Only members the caller left empty are taken from the platform, so a test may replace just
    // one call.
    const Config system = SystemConfig();
    if (!FConfig.Query)
        FConfig.Query = system.Query;
    if (!FConfig.SystemLookup)
        FConfig.SystemLookup = system.SystemLookup;
    if (!FConfig.FirstDnsServer)
        FConfig.FirstDnsServer = system.FirstDnsServer;
}

bool TAdressResolver::Resolve(TAdressResolvData &Data) const
{
    // An IPv4 address is looked up in reverse; the same flag is passed as the query's reverse
    // argument.
    const bool numeric = hostaddress::IsNodeIp4(Data.Adress);
    // The server found is written back into the record, so the next resolve of this record reuses
    // it.
    if (Data.DNServer.isEmpty())
        Data.DNServer = FConfig.FirstDnsServer();
    if (Data.DNServer.isEmpty())
        return SystemLookup(Data, numeric, false);

    const platform::DnsAnswer answer = FConfig.Query(Data.DNServer, Data.Adress.trimmed(), numeric, kDnsTimeoutMs);
    switch (answer.status) {
    case platform::DnsAnswer::Status::Records:
        Data.Hostname = answer.names.join(QLatin1String("\r\n"));
        Data.IP = answer.addresses.join(QLatin1String("\r\n"));
        // An empty side is taken from the address itself. A forward query for "srv1" that returns
        // only addresses still gets "srv1" as its hostname.
        if (!numeric && Data.Hostname.isEmpty())
            Data.Hostname = Data.Adress;
        if (numeric && Data.IP.isEmpty())
            Data.IP = Data.Adress;
        Data.HasDNSRecord = true;
        return true;
    case platform::DnsAnswer::Status::NoRecords:
        // The fallback is forced, and may overwrite earlier DNS data, exactly when the answer
        // carries no domain name.
        return SystemLookup(Data, numeric, !answer.hasDomainName);
    case platform::DnsAnswer::Status::Error:
        break;
    }
    return SystemLookup(Data, numeric, false);
}

bool TAdressResolver::SystemLookup(TAdressResolvData &Data, bool numeric, bool forced) const
{
    // A host DNS knew before keeps its data when DNS has nothing to say now.
    if (!forced && Data.HasDNSRecord)
        return false;
    const platform::SystemLookupResult found = FConfig.SystemLookup(Data.Adress.trimmed(), numeric);
    switch (found.status) {
    case platform::SystemLookupResult::Status::Found:
        Data.Hostname = found.name.toLower();
        Data.IP = found.ip;
        return true;
    case platform::SystemLookupResult::Status::NotFound:
        // A numeric address that is not found stands as both IP and name, and its DNS flag is
        // cleared. A name that is not found leaves the record as it was but still counts as a
        // result.
        if (numeric) {
            Data.IP = Data.Adress;
            Data.Hostname = Data.Adress;
            Data.HasDNSRecord = false;
        }
        return true;
    case platform::SystemLookupResult::Status::Error:
        break;
    }
    return false;
}

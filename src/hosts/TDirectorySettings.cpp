#include "TDirectorySettings.h"

#include "TDirectoryUserTable.h"
#include "core/TSConf.h"
#include "platform/DirectoryLocator.h"
#include "platform/DistinguishedName.h"
#include "platform/KerberosTicket.h"
#include "platform/DnsDomain.h"
#include "platform/LdapDirectory.h"
#include "platform/ResolvConf.h"
#include "platform/SecretStore.h"

namespace {
constexpr int kLocateTimeoutMs = 5000;
}

TDirectorySettings TDirectorySettings::Read(TSConf &Settings)
{
    TDirectorySettings s;
    s.Uri = Settings.GetValue(QStringLiteral("DirectoryURI"), QString()).trimmed();
    s.Base = Settings.GetValue(QStringLiteral("DirectoryBase"), QString()).trimmed();
    s.BindDn = Settings.GetValue(QStringLiteral("DirectoryBindDN"), QString()).trimmed();
    s.CaFile = Settings.GetValue(QStringLiteral("DirectoryCACert"), QString()).trimmed();
    s.Domain = platform::MachineDnsDomain();
    s.DnsServer = ResolvConf::Read().FirstNameserver();
    if (s.Base.isEmpty())
        s.Base = platform::DirectoryBaseFromDomain(s.Domain);
    return s;
}

TADInfoThread::TSource TDirectorySettings::MakeSource() const
{
    TADInfoThread::TSource source;
    if (Base.isEmpty())
        return source;
    // Without a bind DN or a Kerberos ticket there is no way to sign in (anonymous binds
    // are not used), so the server is not even looked up in DNS.
    if (BindDn.isEmpty() && !platform::HasKerberosTicket())
        return source;
    platform::DirectoryLogin login;
    login.uri = Uri;
    if (login.uri.isEmpty()) {
        QString error;
        login.uri = platform::LocateDirectory(DnsServer, Domain, kLocateTimeoutMs, error);
        if (login.uri.isEmpty())
            return source;
    }
    login.bindDn = BindDn;
    login.caFile = CaFile;
    if (!BindDn.isEmpty())
        login.password = platform::SecretStore::DirectoryPassword(login.uri, BindDn);
    source.Directory = std::make_unique<platform::LdapDirectory>(login);
    source.Base = Base;
    return source;
}

TADInfoThread *StartDirectoryThread(TSConf &Settings)
{
    static TDirectoryUserTable table;
    THostDirectorySource::SetCurrent(&table);
    const TDirectorySettings settings = TDirectorySettings::Read(Settings);
    return TADInfoThread::Start(table, [settings] { return settings.MakeSource(); });
}

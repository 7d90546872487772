/*
 * Reads the directory settings once and then, on each pass, builds a login and an LDAP source from
 * them. MakeSource relies on MakeLogin, which combines the typed credentials, a DNS lookup of the
 * server and the secret store. StartDirectoryThread ties a static user table, the thread and the
 * credential handler together. An empty source, given when there is no base, no login or no server
 * found, leaves the pass nothing to search.
 */
#include "TDirectorySettings.h"

#include "TDirectoryCredentials.h"
#include "TDirectoryUserTable.h"
#include "core/TSConf.h"
#include "platform/DirectoryLocator.h"
#include "platform/DistinguishedName.h"
#include "platform/KerberosTicket.h"
#include "platform/DnsDomain.h"
#include "platform/LdapDirectory.h"
#include "platform/ResolvConf.h"
#include "platform/SecretStore.h"

#include <QPointer>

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
    // When the settings give no base, it is built from the machine's DNS domain.
    if (s.Base.isEmpty())
        s.Base = platform::DirectoryBaseFromDomain(s.Domain);
    return s;
}

std::optional<platform::DirectoryLogin> TDirectorySettings::MakeLogin() const
{
    // Without a bind DN or a Kerberos ticket there is no way to sign in (anonymous binds
    // are not used), so the server is not even looked up in DNS.
    const TDirectoryCredentials::TLogin typed = TDirectoryCredentials::Held();
    // A bind DN typed this run takes precedence over the configured one.
    const QString bindDn = typed.BindDn.isEmpty() ? BindDn : typed.BindDn;
    if (bindDn.isEmpty() && !platform::HasKerberosTicket())
        return std::nullopt;
    platform::DirectoryLogin login;
    login.uri = Uri;
    if (login.uri.isEmpty()) {
        QString error;
        // The error text is not used. Only an empty result matters, and it means no login.
        login.uri = platform::LocateDirectory(DnsServer, Domain, kLocateTimeoutMs, error);
        if (login.uri.isEmpty())
            return std::nullopt;
    }
    login.bindDn = bindDn;
    login.caFile = CaFile;
    // The typed password goes only with the typed DN. Otherwise the secret store is asked under
    // SecretUri.
    if (!typed.Password.isEmpty() && typed.BindDn == bindDn)
        login.password = typed.Password;
    else if (!bindDn.isEmpty())
        login.password = platform::SecretStore::DirectoryPassword(SecretUri(), bindDn);
    // An entry made by hand (secret-tool) may name the server found in DNS.
    if (login.password.isEmpty() && !bindDn.isEmpty() && SecretUri() != login.uri)
        login.password = platform::SecretStore::DirectoryPassword(login.uri, bindDn);
    return login;
}

TADInfoThread::TSource TDirectorySettings::MakeSource() const
{
    TADInfoThread::TSource source;
    // Without a base the source stays empty, so the pass has nothing to search.
    if (Base.isEmpty())
        return source;
    std::optional<platform::DirectoryLogin> login = MakeLogin();
    if (!login)
        return source;
    source.Directory = std::make_unique<platform::LdapDirectory>(std::move(*login));
    source.Base = Base;
    return source;
}

QString TDirectorySettings::SecretUri() const
{
    // For the domain "corp.example" with no URI set, the key is "dns-srv:_ldap._tcp.corp.example".
    return Uri.isEmpty() ? QStringLiteral("dns-srv:_ldap._tcp.") + Domain : Uri;
}

TADInfoThread *StartDirectoryThread(TSConf &Settings)
{
    // The table is static, so it outlives the thread as Start requires.
    static TDirectoryUserTable table;
    THostDirectorySource::SetCurrent(&table);
    const TDirectorySettings settings = TDirectorySettings::Read(Settings);
    // The lambda holds its own copy of the settings. The QPointer turns null once the thread has
    // freed itself.
    QPointer<TADInfoThread> thread = TADInfoThread::Start(table, [settings] { return settings.MakeSource(); });
    // A password typed in the window is tried at once, not after the long wait.
    TDirectoryCredentials::SetOnHeld([thread] {
        // After the thread has ended, typed credentials no longer wake anything.
        if (thread)
            thread->RunSoon();
    });
    return thread;
}

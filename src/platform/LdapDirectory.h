#pragma once
#include "Directory.h"

// The directory over LDAP (libldap). Authentication is never anonymous: SASL GSSAPI
// when the user holds a Kerberos ticket, else a simple bind with a DN and password,
// sent only over ldaps:// or StartTLS with the server's certificate checked (plain
// only to a loopback address). The search is paged (RFC 2696).
namespace platform {

struct DirectoryLogin
{
    QString uri;         // ldap://host[:port] or ldaps://host[:port]
    QString bindDn;      // empty: Kerberos only
    QByteArray password; // held for the run only; wiped when the login goes
    bool useKerberos = true; // try GSSAPI first when a ticket exists
    QString caFile;      // extra CA certificates for the server's chain; empty: the system's

    DirectoryLogin() = default;
    DirectoryLogin(const DirectoryLogin &) = default;
    DirectoryLogin &operator=(const DirectoryLogin &) = default;
    ~DirectoryLogin();
};

class LdapDirectory : public Directory
{
public:
    explicit LdapDirectory(DirectoryLogin login);
    DirectoryOutcome Search(const DirectoryQuery &query, const EntrySink &onEntry,
                            const CancelCheck &cancelled) override;

    // True for a URI whose host is a loopback address literal (or a local socket),
    // where a password may travel without TLS.
    static bool IsLoopbackUri(const QString &uri);

private:
    DirectoryLogin FLogin;
};

} // namespace platform

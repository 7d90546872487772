#pragma once
#include "LdapDirectory.h"

#include <memory>

// Writes attribute values of directory objects over LDAP. Unlike the reader it never
// sends anything in the clear, not even to a loopback address: the connection is
// ldaps:// or upgraded by StartTLS with the server's certificate checked before the
// bind, and the bind is a real one (Kerberos or a DN with its password). Blocking;
// call it from a worker thread.
namespace platform {

class LdapConnection;

class LdapDirectoryWriter
{
public:
    // Each call to Replace must end within this long.
    static constexpr int kWriteTimeLimitMs = 30000;

    explicit LdapDirectoryWriter(DirectoryLogin login, int timeLimitMs = kWriteTimeLimitMs);
    ~LdapDirectoryWriter();
    LdapDirectoryWriter(const LdapDirectoryWriter &) = delete;
    LdapDirectoryWriter &operator=(const LdapDirectoryWriter &) = delete;

    // Connects and signs in; Status::Done when writes may follow. Cancelled is
    // polled while waiting and must outlive the writer.
    DirectoryOutcome Open(const Directory::CancelCheck &cancelled);
    bool IsOpen() const;

    // Replaces every value of the attribute of the object dn by values (none: the
    // attribute is removed). The values go to the server as they are, as values
    // only. Empty on success, else why the server or the check refused it.
    QString Replace(const QString &dn, const QString &attribute, const QStringList &values);

    // An attribute description without options: a letter, then letters, digits and "-".
    static bool IsAttributeName(const QString &name);
    // A distinguished name the LDAP string form accepts (RFC 4514), not empty.
    static bool IsDistinguishedName(const QString &dn);

private:
    DirectoryLogin FLogin;
    int FTimeLimitMs;
    std::unique_ptr<LdapConnection> FConnection;
};

} // namespace platform

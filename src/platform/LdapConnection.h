#pragma once
#include "LdapDirectory.h"

#include <QDeadlineTimer>

#include <ldap.h>

#include <memory>

// One signed-in connection to an LDAP server, shared by the directory's reader and
// its writer. Only the platform layer includes this header (it carries libldap's).
namespace platform {

struct LdapFree
{
    void operator()(LDAP *ld) const { ldap_unbind_ext_s(ld, nullptr, nullptr); }
    void operator()(LDAPMessage *m) const { ldap_msgfree(m); }
    void operator()(LDAPControl *c) const { ldap_control_free(c); }
    void operator()(LDAPURLDesc *u) const { ldap_free_urldesc(u); }
};
using LdapPtr = std::unique_ptr<LDAP, LdapFree>;
using LdapMessagePtr = std::unique_ptr<LDAPMessage, LdapFree>;
using LdapControlPtr = std::unique_ptr<LDAPControl, LdapFree>;
using LdapUrlPtr = std::unique_ptr<LDAPURLDesc, LdapFree>;

class LdapConnection
{
public:
    using Status = DirectoryOutcome::Status;

    enum class Transport {
        PlainToLoopback, // a password may travel without TLS to a loopback address
        EncryptedOnly    // ldaps:// or StartTLS whatever the address, before any bind
    };

    LdapConnection(const DirectoryLogin &login, const Directory::CancelCheck &cancelled, int timeLimitMs);

    // Connects and signs in (never anonymously); Status::Done when signed in.
    DirectoryOutcome Connect(Transport transport);
    LDAP *Handle() const { return FLd.get(); }

    // The deadline of what follows (each write gets one of its own).
    void SetTimeLimit(int ms) { FDeadline.setRemainingTime(ms); }
    qint64 RemainingMs() const { return FDeadline.remainingTime(); }
    // The next message of msgid; null with status and error set when none came in time
    // or the caller cancelled.
    LdapMessagePtr Next(int msgid, Status &status, QString &error) const;

    static DirectoryOutcome Fail(Status status, const QString &error);
    static QString Error(int rc);
    static bool IsUnreachable(int rc);

private:
    DirectoryOutcome Open();
    DirectoryOutcome StartTls();
    DirectoryOutcome Bind(Transport transport);
    DirectoryOutcome SimpleBind();

    const DirectoryLogin &FLogin;
    const Directory::CancelCheck &FCancelled;
    QDeadlineTimer FDeadline;
    LdapPtr FLd;
    bool FTls = false;
};

} // namespace platform

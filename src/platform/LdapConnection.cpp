/*
 * Opens and signs in one LDAP connection under a single deadline that the caller can also cancel.
 * Connect runs Open, which parses the address, creates the handle and sets protocol, time-out and
 * TLS options. It then runs Bind, which secures the channel where needed and tries Kerberos before
 * a simple bind with a DN and password. Next is where replies are awaited: it polls in short
 * slices so that cancellation and the deadline are checked between them. The search session uses
 * it for every asynchronous reply.
 */
#include "LdapConnection.h"

#include "KerberosTicket.h"

#include <sasl/sasl.h>

#include <cstring>

namespace platform {

namespace {

// How long one wait for a message may block before the cancel check runs again.
constexpr int kPollMs = 200;

// The GSSAPI mechanism asks for nothing a user types; every prompt takes its default.
int SaslDefaults(LDAP *, unsigned, void *, void *in)
{
    // The prompt array ends with SASL_CB_LIST_END. A prompt without a default gets an empty answer
    // rather than null.
    for (auto *prompt = static_cast<sasl_interact_t *>(in); prompt->id != SASL_CB_LIST_END; ++prompt) {
        const char *value = prompt->defresult ? prompt->defresult : "";
        prompt->result = value;
        prompt->len = unsigned(std::strlen(value));
    }
    return LDAP_SUCCESS;
}

} // namespace

LdapConnection::LdapConnection(const DirectoryLogin &login, const Directory::CancelCheck &cancelled, int timeLimitMs)
    : FLogin(login), FCancelled(cancelled), FDeadline(timeLimitMs)
{
}

DirectoryOutcome LdapConnection::Fail(Status status, const QString &error)
{
    DirectoryOutcome outcome;
    outcome.status = status;
    outcome.error = error;
    return outcome;
}

QString LdapConnection::Error(int rc) { return QString::fromUtf8(ldap_err2string(rc)); }

bool LdapConnection::IsUnreachable(int rc)
{
    return rc == LDAP_SERVER_DOWN || rc == LDAP_CONNECT_ERROR || rc == LDAP_TIMEOUT;
}

DirectoryOutcome LdapConnection::Connect(Transport transport)
{
    DirectoryOutcome outcome = Open();
    if (outcome.status != Status::Done)
        return outcome;
    return Bind(transport);
}

LdapMessagePtr LdapConnection::Next(int msgid, Status &status, QString &error) const
{
    for (;;) {
        if (FCancelled && FCancelled()) {
            status = Status::Cancelled;
            error = QStringLiteral("cancelled");
            return nullptr;
        }
        if (FDeadline.hasExpired()) {
            status = Status::Failed;
            error = QStringLiteral("the directory did not answer in time");
            return nullptr;
        }
        // Each wait lasts at most 200 ms, or what is left of the deadline. Example: 750 ms left
        // gives tv {0, 200000}; 150 ms left gives {0, 150000}.
        const qint64 left = qMin<qint64>(FDeadline.remainingTime(), kPollMs);
        timeval tv{long(left / 1000), long((left % 1000) * 1000)};
        LDAPMessage *raw = nullptr;
        const int rc = ldap_result(FLd.get(), msgid, LDAP_MSG_ONE, &tv, &raw);
        // rc 0 means nothing came within this slice, so the loop checks cancellation and the
        // deadline again.
        if (rc > 0)
            return LdapMessagePtr(raw);
        if (raw)
            ldap_msgfree(raw);
        if (rc < 0) {
            int code = LDAP_OTHER;
            // A failed ldap_result carries no code itself; the handle's last result code is read,
            // with LDAP_OTHER if that read fails.
            ldap_get_option(FLd.get(), LDAP_OPT_RESULT_CODE, &code);
            status = IsUnreachable(code) ? Status::Unreachable : Status::Failed;
            error = Error(code);
            return nullptr;
        }
    }
}

DirectoryOutcome LdapConnection::Open()
{
    LDAPURLDesc *raw = nullptr;
    if (ldap_url_parse(FLogin.uri.toUtf8().constData(), &raw) != LDAP_URL_SUCCESS)
        return Fail(Status::Unreachable, QStringLiteral("not a directory address: %1").arg(FLogin.uri));
    const LdapUrlPtr url(raw);
    const QByteArray scheme = QByteArray(url->lud_scheme).toLower();
    if (scheme != "ldap" && scheme != "ldaps")
        return Fail(Status::Unreachable, QStringLiteral("not an ldap:// or ldaps:// address: %1").arg(FLogin.uri));
    FTls = scheme == "ldaps";
    LDAP *ld = nullptr;
    const int rc = ldap_initialize(&ld, FLogin.uri.toUtf8().constData());
    if (rc != LDAP_SUCCESS || !ld)
        return Fail(Status::Unreachable, Error(rc));
    FLd.reset(ld);
    const int version = LDAP_VERSION3;
    ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    // Referrals are off, so the library never follows the server to another host with these
    // credentials.
    ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    // Both the connect limit and the per-operation limit are capped at 10 s. Example: 25 s left
    // gives 10 s; 3.5 s left gives {3, 500000}.
    const qint64 connectMs = qMin<qint64>(FDeadline.remainingTime(), 10000);
    timeval connectLimit{long(connectMs / 1000), long((connectMs % 1000) * 1000)};
    ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &connectLimit);
    ldap_set_option(ld, LDAP_OPT_TIMEOUT, &connectLimit);
    const int demand = LDAP_OPT_X_TLS_DEMAND;
    // A server certificate that fails verification ends the TLS handshake instead of being
    // accepted.
    ldap_set_option(ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
    if (!FLogin.caFile.isEmpty())
        ldap_set_option(ld, LDAP_OPT_X_TLS_CACERTFILE, FLogin.caFile.toLocal8Bit().constData());
    const int newContext = 0;
    // Builds this handle's TLS context from the options set above; it has to come after them, or
    // they would not apply to this handle.
    ldap_set_option(ld, LDAP_OPT_X_TLS_NEWCTX, &newContext);
    return {Status::Done, {}, 0};
}

DirectoryOutcome LdapConnection::StartTls()
{
    if (FTls)
        return {Status::Done, {}, 0};
    const int rc = ldap_start_tls_s(FLd.get(), nullptr, nullptr);
    // A StartTLS failure ends the bind, so no credentials follow on a plain channel.
    if (rc != LDAP_SUCCESS)
        return Fail(IsUnreachable(rc) ? Status::Unreachable : Status::BindRefused,
                    QStringLiteral("StartTLS failed (%1); the password is not sent in the clear").arg(Error(rc)));
    FTls = true;
    return {Status::Done, {}, 0};
}

DirectoryOutcome LdapConnection::Bind(Transport transport)
{
    // EncryptedOnly secures the channel before the Kerberos attempt as well, not just before a
    // password.
    if (transport == Transport::EncryptedOnly) {
        const DirectoryOutcome tls = StartTls();
        if (tls.status != Status::Done)
            return tls;
    }
    QString kerberosError;
    // Kerberos is tried only with a ticket cache present. A refused GSSAPI bind falls through to
    // the simple bind, keeping its error as a prefix for the message.
    if (FLogin.useKerberos && HasKerberosTicket()) {
        const int rc = ldap_sasl_interactive_bind_s(FLd.get(), nullptr, "GSSAPI", nullptr, nullptr, LDAP_SASL_QUIET,
                                                    &SaslDefaults, nullptr);
        if (rc == LDAP_SUCCESS)
            return {Status::Done, {}, 0};
        if (IsUnreachable(rc))
            return Fail(Status::Unreachable, Error(rc));
        kerberosError = QStringLiteral("Kerberos bind failed: %1; ").arg(Error(rc));
    }
    // Credentials are checked before any StartTLS, so a login with nothing to send fails without
    // touching TLS.
    if (FLogin.bindDn.isEmpty() || FLogin.password.isEmpty())
        return Fail(Status::BindRefused, kerberosError + QStringLiteral("no Kerberos ticket and no bind DN with a "
                                                                        "password (anonymous binds are not used)"));
    // Under PlainToLoopback, a password goes in the clear only to ldapi or a loopback IP literal;
    // every other address gets StartTLS first.
    if (!LdapDirectory::IsLoopbackUri(FLogin.uri)) {
        const DirectoryOutcome tls = StartTls();
        if (tls.status != Status::Done)
            return tls;
    }
    return SimpleBind();
}

DirectoryOutcome LdapConnection::SimpleBind()
{
    berval credentials{ber_len_t(FLogin.password.size()), const_cast<char *>(FLogin.password.constData())};
    int msgid = 0;
    // The bind is sent asynchronously so that its reply waits in Next, where cancellation and the
    // deadline apply.
    int rc = ldap_sasl_bind(FLd.get(), FLogin.bindDn.toUtf8().constData(), LDAP_SASL_SIMPLE, &credentials, nullptr,
                            nullptr, &msgid);
    if (rc != LDAP_SUCCESS)
        return Fail(IsUnreachable(rc) ? Status::Unreachable : Status::BindRefused, Error(rc));
    Status status = Status::Done;
    QString error;
    const LdapMessagePtr reply = Next(msgid, status, error);
    if (!reply)
        return Fail(status == Status::Failed ? Status::Unreachable : status, error);
    int code = LDAP_OTHER;
    rc = ldap_parse_result(FLd.get(), reply.get(), &code, nullptr, nullptr, nullptr, nullptr, 0);
    // When the reply cannot be parsed, the parse error itself becomes the result code.
    if (rc != LDAP_SUCCESS)
        code = rc;
    if (code != LDAP_SUCCESS)
        return Fail(IsUnreachable(code) ? Status::Unreachable : Status::BindRefused,
                    QStringLiteral("bind as %1 refused: %2").arg(FLogin.bindDn, Error(code)));
    return {Status::Done, {}, 0};
}

} // namespace platform

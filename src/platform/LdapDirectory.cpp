#include "LdapDirectory.h"

#include "KerberosTicket.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>

#include <ldap.h>
#include <sasl/sasl.h>

#include <cstring>
#include <memory>

namespace platform {

DirectoryLogin::~DirectoryLogin()
{
    if (!password.isEmpty() && !password.isDetached())
        return; // another copy still holds the bytes; the last one wipes them
    if (!password.isEmpty())
        explicit_bzero(password.data(), size_t(password.size()));
}

namespace {

// How long one wait for a message may block before the cancel check runs again.
constexpr int kPollMs = 200;

using Status = DirectoryOutcome::Status;

struct LdapFree
{
    void operator()(LDAP *ld) const { ldap_unbind_ext_s(ld, nullptr, nullptr); }
    void operator()(LDAPMessage *m) const { ldap_msgfree(m); }
    void operator()(LDAPControl *c) const { ldap_control_free(c); }
    void operator()(LDAPURLDesc *u) const { ldap_free_urldesc(u); }
};
using LdapPtr = std::unique_ptr<LDAP, LdapFree>;
using MessagePtr = std::unique_ptr<LDAPMessage, LdapFree>;
using ControlPtr = std::unique_ptr<LDAPControl, LdapFree>;
using UrlPtr = std::unique_ptr<LDAPURLDesc, LdapFree>;

DirectoryOutcome Fail(Status status, const QString &error)
{
    DirectoryOutcome outcome;
    outcome.status = status;
    outcome.error = error;
    return outcome;
}

QString LdapError(int rc) { return QString::fromUtf8(ldap_err2string(rc)); }

bool IsUnreachable(int rc) { return rc == LDAP_SERVER_DOWN || rc == LDAP_CONNECT_ERROR || rc == LDAP_TIMEOUT; }

// The GSSAPI mechanism asks for nothing a user types; every prompt takes its default.
int SaslDefaults(LDAP *, unsigned, void *, void *in)
{
    for (auto *prompt = static_cast<sasl_interact_t *>(in); prompt->id != SASL_CB_LIST_END; ++prompt) {
        const char *value = prompt->defresult ? prompt->defresult : "";
        prompt->result = value;
        prompt->len = unsigned(std::strlen(value));
    }
    return LDAP_SUCCESS;
}

struct Waiter
{
    LDAP *ld;
    const QDeadlineTimer &deadline;
    const Directory::CancelCheck &cancelled;

    // The next message of msgid; null with status set when none came.
    MessagePtr Next(int msgid, Status &status, QString &error) const
    {
        for (;;) {
            if (cancelled && cancelled()) {
                status = Status::Cancelled;
                error = QStringLiteral("cancelled");
                return nullptr;
            }
            if (deadline.hasExpired()) {
                status = Status::Failed;
                error = QStringLiteral("the directory did not answer in time");
                return nullptr;
            }
            const qint64 left = qMin<qint64>(deadline.remainingTime(), kPollMs);
            timeval tv{long(left / 1000), long((left % 1000) * 1000)};
            LDAPMessage *raw = nullptr;
            const int rc = ldap_result(ld, msgid, LDAP_MSG_ONE, &tv, &raw);
            if (rc > 0)
                return MessagePtr(raw);
            if (raw)
                ldap_msgfree(raw);
            if (rc < 0) {
                int code = LDAP_OTHER;
                ldap_get_option(ld, LDAP_OPT_RESULT_CODE, &code);
                status = IsUnreachable(code) ? Status::Unreachable : Status::Failed;
                error = LdapError(code);
                return nullptr;
            }
        }
    }
};

class Session
{
public:
    Session(const DirectoryLogin &login, const DirectoryQuery &query, const Directory::CancelCheck &cancelled)
        : FLogin(login), FQuery(query), FCancelled(cancelled), FDeadline(query.timeLimitMs)
    {
    }

    DirectoryOutcome Run(const Directory::EntrySink &onEntry)
    {
        DirectoryOutcome outcome = Open();
        if (outcome.status != Status::Done)
            return outcome;
        outcome = Bind();
        if (outcome.status != Status::Done)
            return outcome;
        return Search(onEntry);
    }

private:
    DirectoryOutcome Open()
    {
        LDAPURLDesc *raw = nullptr;
        if (ldap_url_parse(FLogin.uri.toUtf8().constData(), &raw) != LDAP_URL_SUCCESS)
            return Fail(Status::Unreachable, QStringLiteral("not a directory address: %1").arg(FLogin.uri));
        const UrlPtr url(raw);
        const QByteArray scheme = QByteArray(url->lud_scheme).toLower();
        if (scheme != "ldap" && scheme != "ldaps")
            return Fail(Status::Unreachable, QStringLiteral("not an ldap:// or ldaps:// address: %1").arg(FLogin.uri));
        FTls = scheme == "ldaps";
        LDAP *ld = nullptr;
        const int rc = ldap_initialize(&ld, FLogin.uri.toUtf8().constData());
        if (rc != LDAP_SUCCESS || !ld)
            return Fail(Status::Unreachable, LdapError(rc));
        FLd.reset(ld);
        const int version = LDAP_VERSION3;
        ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
        ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
        const qint64 connectMs = qMin<qint64>(FDeadline.remainingTime(), 10000);
        timeval connectLimit{long(connectMs / 1000), long((connectMs % 1000) * 1000)};
        ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &connectLimit);
        ldap_set_option(ld, LDAP_OPT_TIMEOUT, &connectLimit);
        const int demand = LDAP_OPT_X_TLS_DEMAND;
        ldap_set_option(ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
        if (!FLogin.caFile.isEmpty())
            ldap_set_option(ld, LDAP_OPT_X_TLS_CACERTFILE, FLogin.caFile.toLocal8Bit().constData());
        const int newContext = 0;
        ldap_set_option(ld, LDAP_OPT_X_TLS_NEWCTX, &newContext);
        return {Status::Done, {}, 0};
    }

    DirectoryOutcome Bind()
    {
        QString kerberosError;
        if (FLogin.useKerberos && HasKerberosTicket()) {
            const int rc = ldap_sasl_interactive_bind_s(FLd.get(), nullptr, "GSSAPI", nullptr, nullptr,
                                                        LDAP_SASL_QUIET, &SaslDefaults, nullptr);
            if (rc == LDAP_SUCCESS)
                return {Status::Done, {}, 0};
            if (IsUnreachable(rc))
                return Fail(Status::Unreachable, LdapError(rc));
            kerberosError = QStringLiteral("Kerberos bind failed: %1; ").arg(LdapError(rc));
        }
        if (FLogin.bindDn.isEmpty() || FLogin.password.isEmpty())
            return Fail(Status::BindRefused,
                        kerberosError + QStringLiteral("no Kerberos ticket and no bind DN with a password "
                                                       "(anonymous binds are not used)"));
        if (!FTls && !LdapDirectory::IsLoopbackUri(FLogin.uri)) {
            const int rc = ldap_start_tls_s(FLd.get(), nullptr, nullptr);
            if (rc != LDAP_SUCCESS)
                return Fail(IsUnreachable(rc) ? Status::Unreachable : Status::BindRefused,
                            QStringLiteral("StartTLS failed (%1); the password is not sent in the clear")
                                .arg(LdapError(rc)));
        }
        return SimpleBind();
    }

    DirectoryOutcome SimpleBind()
    {
        berval credentials{ber_len_t(FLogin.password.size()), const_cast<char *>(FLogin.password.constData())};
        int msgid = 0;
        int rc = ldap_sasl_bind(FLd.get(), FLogin.bindDn.toUtf8().constData(), LDAP_SASL_SIMPLE, &credentials,
                                nullptr, nullptr, &msgid);
        if (rc != LDAP_SUCCESS)
            return Fail(IsUnreachable(rc) ? Status::Unreachable : Status::BindRefused, LdapError(rc));
        Status status = Status::Done;
        QString error;
        const MessagePtr reply = Waiter{FLd.get(), FDeadline, FCancelled}.Next(msgid, status, error);
        if (!reply)
            return Fail(status == Status::Failed ? Status::Unreachable : status, error);
        int code = LDAP_OTHER;
        rc = ldap_parse_result(FLd.get(), reply.get(), &code, nullptr, nullptr, nullptr, nullptr, 0);
        if (rc != LDAP_SUCCESS)
            code = rc;
        if (code != LDAP_SUCCESS)
            return Fail(IsUnreachable(code) ? Status::Unreachable : Status::BindRefused,
                        QStringLiteral("bind as %1 refused: %2").arg(FLogin.bindDn, LdapError(code)));
        return {Status::Done, {}, 0};
    }

    DirectoryOutcome Search(const Directory::EntrySink &onEntry)
    {
        BuildAttributeIndex();
        DirectoryOutcome outcome{Status::Done, {}, 0};
        berval *cookie = nullptr;
        for (;;) {
            const bool more = SearchPage(onEntry, cookie, outcome);
            if (!more || outcome.status != Status::Done)
                break;
        }
        ber_bvfree(cookie);
        return outcome;
    }

    // One page; true when the server offers another one.
    bool SearchPage(const Directory::EntrySink &onEntry, berval *&cookie, DirectoryOutcome &outcome)
    {
        LDAP *ld = FLd.get();
        LDAPControl *rawPage = nullptr;
        int rc = ldap_create_page_control(ld, ber_int_t(FQuery.pageSize), cookie, 0, &rawPage);
        if (rc != LDAP_SUCCESS) {
            outcome = Fail(Status::Failed, LdapError(rc));
            return false;
        }
        const ControlPtr page(rawPage);
        LDAPControl *controls[] = {page.get(), nullptr};
        const qint64 leftMs = FDeadline.remainingTime();
        timeval serverLimit{long(qMax<qint64>(leftMs / 1000, 1)), 0};
        int msgid = 0;
        rc = ldap_search_ext(ld, FQuery.base.toUtf8().constData(), LDAP_SCOPE_SUBTREE,
                             FQuery.filter.toUtf8().constData(), FAttributes.data(), 0, controls, nullptr,
                             &serverLimit, LDAP_NO_LIMIT, &msgid);
        if (rc != LDAP_SUCCESS) {
            outcome = Fail(IsUnreachable(rc) ? Status::Unreachable : Status::Failed, LdapError(rc));
            return false;
        }
        const Waiter waiter{ld, FDeadline, FCancelled};
        for (;;) {
            Status status = Status::Done;
            QString error;
            MessagePtr message = waiter.Next(msgid, status, error);
            if (!message) {
                ldap_abandon_ext(ld, msgid, nullptr, nullptr);
                outcome.status = status;
                outcome.error = error;
                return false;
            }
            const int type = ldap_msgtype(message.get());
            if (type == LDAP_RES_SEARCH_ENTRY) {
                if (outcome.entries >= FQuery.maxEntries) {
                    ldap_abandon_ext(ld, msgid, nullptr, nullptr);
                    outcome.status = Status::LimitReached;
                    return false;
                }
                DirectoryEntry entry;
                if (ReadEntry(message.get(), entry)) {
                    ++outcome.entries;
                    onEntry(std::move(entry));
                }
            } else if (type == LDAP_RES_SEARCH_RESULT) {
                return EndOfPage(message.get(), cookie, outcome);
            }
            // Continuation references point at other servers; the search stays on this one.
        }
    }

    bool EndOfPage(LDAPMessage *result, berval *&cookie, DirectoryOutcome &outcome)
    {
        int code = LDAP_OTHER;
        LDAPControl **controls = nullptr;
        int rc = ldap_parse_result(FLd.get(), result, &code, nullptr, nullptr, nullptr, &controls, 0);
        if (rc != LDAP_SUCCESS || (code != LDAP_SUCCESS && code != LDAP_SIZELIMIT_EXCEEDED)) {
            ldap_controls_free(controls);
            outcome.status = Status::Failed;
            outcome.error = LdapError(rc != LDAP_SUCCESS ? rc : code);
            return false;
        }
        ber_bvfree(cookie);
        cookie = nullptr;
        bool more = false;
        if (LDAPControl *page = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, controls, nullptr)) {
            ber_int_t estimate = 0;
            berval next{0, nullptr};
            if (ldap_parse_pageresponse_control(FLd.get(), page, &estimate, &next) == LDAP_SUCCESS) {
                if (next.bv_len > 0) {
                    cookie = ber_bvdup(&next);
                    more = true;
                }
                ber_memfree(next.bv_val);
            }
        }
        ldap_controls_free(controls);
        if (code == LDAP_SIZELIMIT_EXCEEDED)
            outcome.status = Status::LimitReached;
        return more;
    }

    bool ReadEntry(LDAPMessage *message, DirectoryEntry &entry)
    {
        BerElement *ber = nullptr;
        berval dn{0, nullptr};
        if (ldap_get_dn_ber(FLd.get(), message, &ber, &dn) != LDAP_SUCCESS)
            return false;
        entry.values.resize(size_t(FQuery.attributes.size()));
        berval name{0, nullptr};
        berval *values = nullptr;
        while (ldap_get_attribute_ber(FLd.get(), message, ber, &name, &values) == LDAP_SUCCESS && name.bv_val) {
            const int index = AttributeIndex(name);
            if (index >= 0 && values)
                Keep(values, entry.values[size_t(index)]);
            ber_memfree(values);
            values = nullptr;
        }
        ber_free(ber, 0);
        return true;
    }

    void Keep(const berval *values, std::vector<QByteArray> &into) const
    {
        for (const berval *v = values; v->bv_val; ++v) {
            if (into.size() >= size_t(FQuery.maxValuesPerAttribute))
                break;
            if (v->bv_len > ber_len_t(FQuery.maxValueBytes))
                continue;
            into.emplace_back(v->bv_val, qsizetype(v->bv_len));
        }
    }

    // Attribute names come back in the server's spelling, perhaps with options
    // ("memberOf;range=0-1499"); they are matched without regard to case.
    int AttributeIndex(const berval &name) const
    {
        QByteArray key(name.bv_val, qsizetype(name.bv_len));
        const qsizetype semicolon = key.indexOf(';');
        if (semicolon >= 0)
            key.truncate(semicolon);
        return FIndex.value(key.toLower(), -1);
    }

    void BuildAttributeIndex()
    {
        FNames.clear();
        for (int i = 0; i < FQuery.attributes.size(); ++i) {
            FNames.push_back(FQuery.attributes.at(i).toUtf8());
            FIndex.insert(FNames.back().toLower(), i);
        }
        FAttributes.clear();
        for (QByteArray &n : FNames)
            FAttributes.push_back(n.data());
        FAttributes.push_back(nullptr);
    }

    const DirectoryLogin &FLogin;
    const DirectoryQuery &FQuery;
    const Directory::CancelCheck &FCancelled;
    QDeadlineTimer FDeadline;
    LdapPtr FLd;
    bool FTls = false;
    std::vector<QByteArray> FNames;
    std::vector<char *> FAttributes;
    QHash<QByteArray, int> FIndex;
};

} // namespace

LdapDirectory::LdapDirectory(DirectoryLogin login) : FLogin(std::move(login)) {}

DirectoryOutcome LdapDirectory::Search(const DirectoryQuery &query, const EntrySink &onEntry,
                                       const CancelCheck &cancelled)
{
    Session session(FLogin, query, cancelled);
    return session.Run(onEntry);
}

bool LdapDirectory::IsLoopbackUri(const QString &uri)
{
    LDAPURLDesc *raw = nullptr;
    if (ldap_url_parse(uri.toUtf8().constData(), &raw) != LDAP_URL_SUCCESS)
        return false;
    const UrlPtr url(raw);
    if (QByteArray(url->lud_scheme).toLower() == "ldapi")
        return true;
    const QHostAddress address(QString::fromUtf8(url->lud_host ? url->lud_host : ""));
    return !address.isNull() && address.isLoopback();
}

} // namespace platform

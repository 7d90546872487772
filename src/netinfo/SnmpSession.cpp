/*
 * Wraps one blocking SNMP session from the C library for one agent. InitLibrary configures the
 * process-wide library before any session is built. Open validates the address, fills a session
 * structure from SnmpSettings and opens it, keeping only the opaque handle. Get and GetNext both
 * go through Request, which sends a single variable and folds every library and agent outcome into
 * one Reply status.
 */
#include "SnmpSession.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QRegularExpression>

#include <mutex>

namespace {

// The library reads no configuration, MIB or state files of the machine: the view
// speaks numeric OIDs only, and nothing of a session is kept on disk.
void InitLibrary(bool withV3)
{
    // The base set-up runs once per process, and std::call_once makes that hold even when several
    // worker threads open sessions at once.
    static std::once_flag base;
    std::call_once(base, [] {
        snmp_disable_log();
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_NO_TOKEN_WARNINGS, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_LOAD_HOST_FILES, 1);
    });
    if (withV3) {
        // The user-based security model needs the library's full start.
        static std::once_flag full;
        // The full start runs only when the first v3 session is opened; v1 and v2c sessions never
        // trigger it.
        std::call_once(full, [] {
            netsnmp_set_mib_directory("/nonexistent");
            init_snmp("korvane");
        });
    }
}

QString SessionError(void *handle)
{
    int liberr = 0, syserr = 0;
    char *text = nullptr;
    // The library allocates the message text, so it is freed here after it is copied. When no text
    // comes back, a generic message is used.
    snmp_sess_error(handle, &liberr, &syserr, &text);
    const QString message = text ? QString::fromLocal8Bit(text) : QStringLiteral("SNMP error");
    free(text);
    return message;
}

} // namespace

SnmpSession::SnmpSession() = default;

SnmpSession::~SnmpSession()
{
    // A session whose Open failed or was never called has no handle, so nothing is closed.
    if (FHandle)
        snmp_sess_close(FHandle);
}

bool SnmpSession::SplitAddress(const QString &address, QString &host, quint16 &port)
{
    // The host must start with a letter or digit and may continue with up to 252 letters, digits,
    // dots or hyphens. An optional port of one to five digits may follow. "udp:x", bracketed IPv6
    // literals and any other ":" form fail the match.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9.-]{0,252}))(?::(\\d{1,5}))?$"));
    const QRegularExpressionMatch m = form.match(address.trimmed());
    if (!m.hasMatch())
        return false;
    host = m.captured(1);
    port = SnmpSettings::kDefaultPort;
    if (m.hasCaptured(3)) {
        const uint p = m.captured(3).toUInt();
        if (p == 0 || p > 65535)
            return false;
        port = quint16(p);
    }
    return true;
}

bool SnmpSession::Open(const QString &address, const SnmpSettings &settings, QString &error)
{
    QString host;
    quint16 port = 0;
    if (!SplitAddress(address, host, port)) {
        error = QStringLiteral("Неверный адрес устройства: %1").arg(address.left(100));
        return false;
    }
    const bool v3 = settings.version == SnmpSettings::Version::V3;
    InitLibrary(v3);
    netsnmp_session session;
    snmp_sess_init(&session);
    // The transport is always UDP, because the checked host and port are put into a fixed "udp:"
    // form.
    const QByteArray peer = QStringLiteral("udp:%1:%2").arg(host).arg(port).toLatin1();
    // These byte arrays own the buffers that the session fields below point into, so they stay
    // alive until snmp_sess_open has run.
    const QByteArray community = settings.community.toUtf8();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray authPass = settings.authPassphrase.toUtf8();
    const QByteArray privPass = settings.privPassphrase.toUtf8();
    session.peername = const_cast<char *>(peer.constData());
    // The library counts the time-out in microseconds. A configured 5000 ms becomes 5000000, and
    // zero or a negative value is raised to 1 ms.
    session.timeout = long(qMax(1, settings.timeoutMs)) * 1000;
    session.retries = qMax(0, settings.retries);
    if (!v3) {
        // Any non-v3 version other than V2c is sent as v1.
        session.version = settings.version == SnmpSettings::Version::V2c ? SNMP_VERSION_2c : SNMP_VERSION_1;
        session.community = reinterpret_cast<u_char *>(const_cast<char *>(community.constData()));
        session.community_len = size_t(community.size());
    } else {
        session.version = SNMP_VERSION_3;
        session.securityName = const_cast<char *>(user.constData());
        session.securityNameLen = size_t(user.size());
        // v3 always uses authPriv. The hash is SHA-1 unless MD5 is chosen, and the cipher is AES
        // unless DES is chosen.
        session.securityLevel = SNMP_SEC_LEVEL_AUTHPRIV;
        const bool md5 = settings.authProtocol == SnmpSettings::AuthProtocol::MD5;
        session.securityAuthProto = const_cast<oid *>(md5 ? usmHMACMD5AuthProtocol : usmHMACSHA1AuthProtocol);
        session.securityAuthProtoLen = md5 ? USM_AUTH_PROTO_MD5_LEN : USM_AUTH_PROTO_SHA_LEN;
        session.securityAuthKeyLen = USM_AUTH_KU_LEN;
        const bool des = settings.privProtocol == SnmpSettings::PrivProtocol::DES;
        session.securityPrivProto = const_cast<oid *>(des ? usmDESPrivProtocol : usmAESPrivProtocol);
        session.securityPrivProtoLen = des ? USM_PRIV_PROTO_DES_LEN : USM_PRIV_PROTO_AES_LEN;
        session.securityPrivKeyLen = USM_PRIV_KU_LEN;
        // The lengths are counted in UTF-8 bytes, so a pass phrase of fewer than eight characters
        // can still pass when it holds multi-byte characters.
        if (authPass.size() < 8 || privPass.size() < 8) {
            error = QStringLiteral("Пароли SNMPv3 должны быть не короче 8 символов");
            return false;
        }
        // Both localized keys are derived with the authentication protocol's hash; the privacy key
        // uses it too.
        if (generate_Ku(session.securityAuthProto, u_int(session.securityAuthProtoLen),
                        reinterpret_cast<const u_char *>(authPass.constData()), size_t(authPass.size()),
                        session.securityAuthKey, &session.securityAuthKeyLen) != SNMPERR_SUCCESS ||
            generate_Ku(session.securityAuthProto, u_int(session.securityAuthProtoLen),
                        reinterpret_cast<const u_char *>(privPass.constData()), size_t(privPass.size()),
                        session.securityPrivKey, &session.securityPrivKeyLen) != SNMPERR_SUCCESS) {
            error = QStringLiteral("Не удалось подготовить ключи SNMPv3");
            return false;
        }
    }
    FHandle = snmp_sess_open(&session);
    // The keys derived from the pass phrases do not outlive the session set-up copy.
    memset(session.securityAuthKey, 0, sizeof session.securityAuthKey);
    memset(session.securityPrivKey, 0, sizeof session.securityPrivKey);
    if (!FHandle) {
        int liberr = 0, syserr = 0;
        char *text = nullptr;
        // On failure there is no handle yet, so the error is read from the session structure
        // rather than through SessionError.
        snmp_error(&session, &liberr, &syserr, &text);
        error = text ? QString::fromLocal8Bit(text) : QStringLiteral("Не удалось открыть сеанс SNMP");
        free(text);
        return false;
    }
    return true;
}

SnmpSession::Reply SnmpSession::Get(const SnmpOid &oid)
{
    return Request(SNMP_MSG_GET, oid);
}

SnmpSession::Reply SnmpSession::GetNext(const SnmpOid &oid)
{
    return Request(SNMP_MSG_GETNEXT, oid);
}

SnmpSession::Reply SnmpSession::Request(int command, const SnmpOid &requested)
{
    Reply reply;
    // An unopened session, an empty identifier, or one longer than the library can encode is
    // answered locally, and nothing is sent.
    if (!FHandle || requested.empty() || requested.size() > MAX_OID_LEN) {
        reply.status = Reply::Status::Error;
        reply.error = QStringLiteral("Сеанс SNMP не открыт");
        return reply;
    }
    netsnmp_pdu *pdu = snmp_pdu_create(command);
    // The library's oid element type may differ from quint32, so the components are copied into a
    // vector of that type.
    std::vector<oid> name(requested.begin(), requested.end());
    snmp_add_null_var(pdu, name.data(), name.size());
    netsnmp_pdu *response = nullptr;
    // Only the first variable of the response is read; each request carries exactly one.
    const int status = snmp_sess_synch_response(FHandle, pdu, &response);
    if (status == STAT_TIMEOUT) {
        reply.status = Reply::Status::NoReply;
    } else if (status != STAT_SUCCESS || !response) {
        reply.status = Reply::Status::Error;
        reply.error = SessionError(FHandle);
    } else if (response->errstat == SNMP_ERR_NOSUCHNAME) {
        reply.status = Reply::Status::NoSuchName;
    } else if (response->errstat != SNMP_ERR_NOERROR) {
        reply.status = Reply::Status::Error;
        reply.error = QString::fromLocal8Bit(snmp_errstring(int(response->errstat)));
    } else if (!response->variables) {
        reply.status = Reply::Status::Error;
        reply.error = QStringLiteral("Пустой ответ устройства");
    } else {
        const netsnmp_variable_list *v = response->variables;
        if (v->type == SNMP_NOSUCHOBJECT || v->type == SNMP_NOSUCHINSTANCE || v->type == SNMP_ENDOFMIBVIEW) {
            reply.status = Reply::Status::NoSuchName;
        } else {
            reply.status = Reply::Status::Value;
            // For GETNEXT, this identifier is the next one in the agent's order, and the caller
            // continues its walk from it.
            reply.oid.assign(v->name, v->name + v->name_length);
            reply.value = SnmpValue::FromVariable(v);
        }
    }
    // The response is freed on every path once the reply holds copies of its values.
    if (response)
        snmp_free_pdu(response);
    return reply;
}

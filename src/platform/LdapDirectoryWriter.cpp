/*
 * Writes attributes of directory objects over a connection that Open makes. Open builds an
 * LdapConnection that allows only an encrypted transport, and keeps it only when sign-in succeeds.
 * Replace checks the attribute name and DN locally and sends one modify holding every new value as
 * raw bytes. It then waits for the reply within the time limit and turns the result code and the
 * server's diagnostic into a message.
 */
#include "LdapDirectoryWriter.h"

#include "LdapConnection.h"

#include <vector>

namespace platform {

namespace {

constexpr int kMaxAttributeName = 256;
constexpr int kMaxDn = 4096;

} // namespace

LdapDirectoryWriter::LdapDirectoryWriter(DirectoryLogin login, int timeLimitMs)
    : FLogin(std::move(login)), FTimeLimitMs(timeLimitMs)
{
}

LdapDirectoryWriter::~LdapDirectoryWriter() = default;

DirectoryOutcome LdapDirectoryWriter::Open(const Directory::CancelCheck &cancelled)
{
    // Each call replaces any earlier connection. A failed attempt leaves none, so IsOpen reports
    // false and Replace refuses to write.
    FConnection = std::make_unique<LdapConnection>(FLogin, cancelled, FTimeLimitMs);
    DirectoryOutcome outcome = FConnection->Connect(LdapConnection::Transport::EncryptedOnly);
    if (outcome.status != DirectoryOutcome::Status::Done)
        FConnection.reset();
    return outcome;
}

bool LdapDirectoryWriter::IsOpen() const { return FConnection != nullptr; }

bool LdapDirectoryWriter::IsAttributeName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxAttributeName)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        const bool digit = c >= u'0' && c <= u'9';
        // The first character must be a letter; later ones may also be digits or hyphens. For
        // example cn and given-name pass, while 2cn and cn;lang fail.
        if (!(letter || (i > 0 && (digit || c == u'-'))))
            return false;
    }
    return true;
}

bool LdapDirectoryWriter::IsDistinguishedName(const QString &dn)
{
    if (dn.trimmed().isEmpty() || dn.size() > kMaxDn)
        return false;
    const QByteArray text = dn.toUtf8();
    LDAPDN parsed = nullptr;
    const int rc = ldap_str2dn(text.constData(), &parsed, LDAP_DN_FORMAT_LDAPV3);
    ldap_dnfree(parsed);
    // A NUL inside the text would cut the C string the parser saw, so such a DN is refused even
    // when its parsed prefix is valid.
    return rc == LDAP_SUCCESS && text.indexOf('\0') < 0;
}

QString LdapDirectoryWriter::Replace(const QString &dn, const QString &attribute, const QStringList &values)
{
    if (!FConnection)
        return QStringLiteral("not connected to the directory");
    if (!IsAttributeName(attribute))
        return QStringLiteral("not an attribute name: %1").arg(attribute);
    if (!IsDistinguishedName(dn))
        return QStringLiteral("not a distinguished name: %1").arg(dn);
    QByteArray name = attribute.toLatin1();
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(values.size()));
    for (const QString &value : values)
        bytes.push_back(value.toUtf8());
    // vals is sized once and never grows, so the addresses stored in pointers stay valid. Each
    // berval points into bytes, and both live until the function returns, past the modify call.
    std::vector<berval> vals(bytes.size());
    std::vector<berval *> pointers;
    for (size_t i = 0; i < bytes.size(); ++i) {
        vals[i] = berval{ber_len_t(bytes[i].size()), bytes[i].data()};
        pointers.push_back(&vals[i]);
    }
    pointers.push_back(nullptr);
    LDAPMod mod{};
    mod.mod_op = LDAP_MOD_REPLACE | LDAP_MOD_BVALUES;
    mod.mod_type = name.data();
    mod.mod_bvalues = pointers.data();
    LDAPMod *mods[] = {&mod, nullptr};

    FConnection->SetTimeLimit(FTimeLimitMs);
    int msgid = 0;
    int rc = ldap_modify_ext(FConnection->Handle(), dn.toUtf8().constData(), mods, nullptr, nullptr, &msgid);
    if (rc != LDAP_SUCCESS)
        return LdapConnection::Error(rc);
    LdapConnection::Status status = LdapConnection::Status::Done;
    QString error;
    const LdapMessagePtr reply = FConnection->Next(msgid, status, error);
    if (!reply) {
        // With no reply, the outstanding request is abandoned by its id before the error is
        // returned.
        ldap_abandon_ext(FConnection->Handle(), msgid, nullptr, nullptr);
        return error;
    }
    int code = LDAP_OTHER;
    char *diagnostic = nullptr;
    rc = ldap_parse_result(FConnection->Handle(), reply.get(), &code, nullptr, &diagnostic, nullptr, nullptr, 0);
    // The server's diagnostic is capped at 300 characters and added to the message only when it is
    // non-empty.
    const QString detail = diagnostic && *diagnostic ? QString::fromUtf8(diagnostic).left(300) : QString();
    ldap_memfree(diagnostic);
    if (rc != LDAP_SUCCESS)
        return LdapConnection::Error(rc);
    if (code != LDAP_SUCCESS)
        return detail.isEmpty() ? LdapConnection::Error(code)
                                : QStringLiteral("%1 (%2)").arg(LdapConnection::Error(code), detail);
    return {};
}

} // namespace platform

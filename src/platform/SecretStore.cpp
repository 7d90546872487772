/*
 * Remembers and looks up passwords in the Secret Service through libsecret's synchronous password
 * calls. Each of the two kinds is a schema with two string attributes, built once in a
 * function-local static. The public functions pick the kind and pass their two keys as the
 * attribute values. Lookup and Store both refuse to run without a session bus address in the
 * environment, returning an empty password or false with a message.
 */
#include "SecretStore.h"

// glib names a struct member "signals", which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

#include <cstring>

namespace platform::SecretStore {

namespace {

// One kind of remembered password, found by two attributes.
struct TKind
{
    // libsecret is handed a pointer to this schema; the statics in Directory and Server keep it
    // alive for the program's life.
    SecretSchema schema;
    // Attribute names passed again in each call; they must match the schema's attributes.
    const char *first;
    const char *second;
};

TKind MakeKind(const char *name, const char *first, const char *second)
{
    // The attribute list ends with a null entry; the remaining schema fields are left zero.
    return TKind{{name,
                  SECRET_SCHEMA_DONT_MATCH_NAME, // so an entry made with secret-tool is found too
                  {{first, SECRET_SCHEMA_ATTRIBUTE_STRING}, {second, SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
                  0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                 first, second};
}

const TKind &Directory()
{
    static const TKind kind = MakeKind("org.halvo.korvane.Directory", "uri", "binddn");
    return kind;
}

const TKind &Server()
{
    static const TKind kind = MakeKind("org.halvo.korvane.NodeLedger", "server", "login");
    return kind;
}

// libsecret would otherwise try to start a bus of its own.
bool HasSessionBus() { return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"); }

QByteArray Lookup(const TKind &kind, const QString &first, const QString &second)
{
    if (!HasSessionBus())
        return {};
    GError *error = nullptr;
    // The attributes go as name/value pairs ending with nullptr; the UTF-8 temporaries live until
    // the end of the full expression, so their pointers stay valid for the whole call.
    gchar *secret = secret_password_lookup_sync(&kind.schema, nullptr, &error, kind.first, first.toUtf8().constData(),
                                                kind.second, second.toUtf8().constData(), nullptr);
    // The error is freed and dropped: a failed lookup returns an empty password just like a
    // missing entry.
    if (error)
        g_error_free(error);
    if (!secret)
        return {};
    // The password is copied into the QByteArray before libsecret's buffer is freed.
    QByteArray password(secret);
    secret_password_free(secret); // wipes its copy
    return password;
}

bool Store(const TKind &kind, const QString &label, const QString &first, const QString &second,
           const QByteArray &password, QString &error)
{
    if (!HasSessionBus()) {
        error = QStringLiteral("no desktop session: the secret store cannot be reached");
        return false;
    }
    GError *gerror = nullptr;
    // The item goes into the default collection, with the label as its visible name and the same
    // two attributes Lookup searches by.
    const gboolean ok = secret_password_store_sync(&kind.schema, SECRET_COLLECTION_DEFAULT, label.toUtf8().constData(),
                                                   password.constData(), nullptr, &gerror, kind.first,
                                                   first.toUtf8().constData(), kind.second,
                                                   second.toUtf8().constData(), nullptr);
    // error is written only when libsecret reports one; the return value alone tells whether the
    // store succeeded.
    if (gerror) {
        error = QString::fromUtf8(gerror->message);
        g_error_free(gerror);
    }
    return ok;
}

} // namespace

QByteArray DirectoryPassword(const QString &uri, const QString &bindDn)
{
    return Lookup(Directory(), uri, bindDn);
}

bool StoreDirectoryPassword(const QString &uri, const QString &bindDn, const QByteArray &password, QString &error)
{
    // Keyed by address and bind DN; the label names only the bind DN.
    return Store(Directory(), QStringLiteral("Korvane directory password for %1").arg(bindDn), uri, bindDn, password,
                 error);
}

QByteArray ServerPassword(const QString &server, const QString &login)
{
    return Lookup(Server(), server, login);
}

bool StoreServerPassword(const QString &server, const QString &login, const QByteArray &password, QString &error)
{
    return Store(Server(), QStringLiteral("Korvane NodeLedger password for %1 at %2").arg(login, server), server,
                 login, password, error);
}

} // namespace platform::SecretStore

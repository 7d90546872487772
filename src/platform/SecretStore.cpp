#include "SecretStore.h"

// glib names a struct member "signals", which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

#include <cstring>

namespace platform::SecretStore {

namespace {

const SecretSchema *DirectorySchema()
{
    static const SecretSchema schema = {
        "org.halvo.korvane.Directory",
        SECRET_SCHEMA_DONT_MATCH_NAME, // so an entry made with secret-tool is found too
        {{"uri", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"binddn", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// libsecret would otherwise try to start a bus of its own.
bool HasSessionBus() { return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"); }

} // namespace

QByteArray DirectoryPassword(const QString &uri, const QString &bindDn)
{
    if (!HasSessionBus())
        return {};
    GError *error = nullptr;
    gchar *secret = secret_password_lookup_sync(DirectorySchema(), nullptr, &error, "uri", uri.toUtf8().constData(),
                                                "binddn", bindDn.toUtf8().constData(), nullptr);
    if (error)
        g_error_free(error);
    if (!secret)
        return {};
    QByteArray password(secret);
    secret_password_free(secret); // wipes its copy
    return password;
}

bool StoreDirectoryPassword(const QString &uri, const QString &bindDn, const QByteArray &password, QString &error)
{
    if (!HasSessionBus()) {
        error = QStringLiteral("no desktop session: the secret store cannot be reached");
        return false;
    }
    GError *gerror = nullptr;
    const QByteArray label = QStringLiteral("Korvane directory password for %1").arg(bindDn).toUtf8();
    const gboolean ok = secret_password_store_sync(DirectorySchema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                   password.constData(), nullptr, &gerror, "uri",
                                                   uri.toUtf8().constData(), "binddn", bindDn.toUtf8().constData(),
                                                   nullptr);
    if (gerror) {
        error = QString::fromUtf8(gerror->message);
        g_error_free(gerror);
    }
    return ok;
}

} // namespace platform::SecretStore

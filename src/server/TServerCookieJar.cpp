/*
 * Keeps only cookies for the configured server's host. A reply from another host is refused whole,
 * and a cookie naming another domain is dropped. Kept cookies are stored host-only with "/" as
 * their default path, and Value and Put read and write through the server's base URL.
 */
#include "server/TServerCookieJar.h"

#include <QNetworkCookie>

TServerCookieJar::TServerCookieJar(const QUrl &Server, QObject *Parent)
    : QNetworkCookieJar(Parent), FServer(Server)
{
}

bool TServerCookieJar::OwnHost(const QString &Host) const
{
    // A leading dot, as in ".example.org", is removed so a domain attribute matches the bare host;
    // case is ignored.
    QString host = Host;
    if (host.startsWith(QLatin1Char('.')))
        host.remove(0, 1);
    return host.compare(FServer.host(), Qt::CaseInsensitive) == 0;
}

bool TServerCookieJar::setCookiesFromUrl(const QList<QNetworkCookie> &Cookies, const QUrl &Url)
{
    if (!OwnHost(Url.host()))
        return false;
    QList<QNetworkCookie> kept;
    for (QNetworkCookie cookie : Cookies) {
        // A cookie with no domain belongs to the reply host, which was already checked above.
        if (!cookie.domain().isEmpty() && !OwnHost(cookie.domain()))
            continue;
        // Host-only: the cookie goes back to this host and none below it.
        cookie.setDomain(QString());
        if (cookie.path().isEmpty())
            cookie.setPath(QStringLiteral("/"));
        kept << cookie;
    }
    // When nothing survives the filter, false comes back without calling the base class.
    return !kept.isEmpty() && QNetworkCookieJar::setCookiesFromUrl(kept, Url);
}

QString TServerCookieJar::Value(const QString &Name) const
{
    const QByteArray name = Name.toUtf8();
    for (const QNetworkCookie &cookie : cookiesForUrl(FServer))
        if (cookie.name() == name)
            return QString::fromUtf8(cookie.value());
    return QString();
}

void TServerCookieJar::Put(const QString &Name, const QString &Value)
{
    QNetworkCookie cookie(Name.toUtf8(), Value.toUtf8());
    cookie.setPath(QStringLiteral("/"));
    // Calls the base class directly, so the host filter is skipped and the cookie is stored for
    // FServer.
    QNetworkCookieJar::setCookiesFromUrl({cookie}, FServer);
}

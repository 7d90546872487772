/*
 * Completes typed server addresses, builds action addresses from them, and sorts them by how a
 * login may travel.
 */
#include "server/ServerAddress.h"

#include <QHostAddress>
#include <QUrl>

namespace ServerAddress {

QString Normalize(const QString &Typed)
{
    QString text = Typed.trimmed();
    if (text.isEmpty())
        return text;
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    if (!text.endsWith(QLatin1Char('/')))
        text.append(QLatin1Char('/'));
    return text;
}

QString ActionUrl(const QString &Base, const QString &Action)
{
    return Base + QLatin1String("korvanetools.php?action=") + Action;
}

TTransport Transport(const QString &Base)
{
    // Parsing is strict: an address QUrl will not take, or one with no host, is unusable.
    const QUrl url(Base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return ttUnusable;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return ttSecure;
    if (scheme != QLatin1String("http"))
        return ttUnusable;
    // Only a literal loopback address counts: a name is never looked up to decide.
    const QHostAddress host(url.host());
    if ((!host.isNull() && host.isLoopback()) || url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return ttLoopback;
    return ttPlainRemote;
}

QString Host(const QString &Base)
{
    return QUrl(Base).host();
}

} // namespace ServerAddress

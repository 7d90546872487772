/*
 * Resolves the update server's base address from the environment variable first, then the setting.
 * The built-in default replaces any result that is not an http or https address with a host.
 * Configured asks only whether one of the two sources names such an address; the default never
 * counts.
 */
#include "updater/UpdateServer.h"

#include "core/TSConf.h"

#include <QUrl>

QString UpdateServer::BaseAddress()
{
    QString base = qEnvironmentVariable("KORVANE_UPDATE_SERVER");
    if (base.isEmpty())
        base = TSConf::Instance().GetValue(QStringLiteral("UpdateServerURL"), DefaultAddress());
    base = base.trimmed();
    if (!IsWebAddress(base))
        base = DefaultAddress();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

bool UpdateServer::Configured()
{
    if (IsWebAddress(qEnvironmentVariable("KORVANE_UPDATE_SERVER")))
        return true;
    return IsWebAddress(TSConf::Instance().GetValue(QStringLiteral("UpdateServerURL"), QString()));
}

bool UpdateServer::IsWebAddress(const QString &Address)
{
    // StrictMode makes a malformed address invalid instead of having it repaired.
    const QUrl url(Address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

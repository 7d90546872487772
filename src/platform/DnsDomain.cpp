/*
 * Finds the machine's DNS domain from the parsed resolv.conf and falls back to the host's own
 * name; the `domain` entry wins over the first `search` entry, and either one loses its trailing
 * root dots.
 */
#include "DnsDomain.h"

#include "ResolvConf.h"

#include <unistd.h>

namespace platform {

namespace {

QString DomainOfHostName()
{
    char name[256] = {};
    // Passing one byte less than the buffer keeps the zeroed last byte, so the name stays
    // terminated even when it is truncated.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    const QString host = QString::fromLocal8Bit(name);
    const int dot = host.indexOf(QLatin1Char('.'));
    // "pc1.corp.local" gives "corp.local"; a name without a dot gives an empty domain.
    return dot < 0 ? QString() : host.mid(dot + 1);
}

QString StripRootDot(QString domain)
{
    while (domain.endsWith(QLatin1Char('.')))
        domain.chop(1);
    return domain;
}

} // namespace

QString MachineDnsDomain(const QString &resolvConf)
{
    const ResolvConf conf = ResolvConf::Read(resolvConf);
    if (!conf.Domain().isEmpty())
        return StripRootDot(conf.Domain());
    if (!conf.Search().isEmpty())
        return StripRootDot(conf.Search().first());
    return DomainOfHostName();
}

} // namespace platform

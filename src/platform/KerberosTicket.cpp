#include "KerberosTicket.h"

#include <QFileInfo>
#include <QString>

#include <unistd.h>

namespace platform {

bool HasKerberosTicket()
{
    const QString name = qEnvironmentVariable("KRB5CCNAME");
    if (name.isEmpty())
        return QFileInfo(QStringLiteral("/tmp/krb5cc_%1").arg(getuid())).size() > 0;
    if (name.startsWith(QLatin1String("FILE:")))
        return QFileInfo(name.mid(5)).size() > 0;
    if (name.startsWith(QLatin1Char('/')))
        return QFileInfo(name).size() > 0;
    return true; // KEYRING:, KCM:, DIR:, MEMORY: cannot be looked at cheaply
}

} // namespace platform

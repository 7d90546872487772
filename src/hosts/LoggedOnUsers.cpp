/*
 * Sets a host's logged-on-user properties from a name list, or marks the earlier ones stale.
 */
#include "LoggedOnUsers.h"

#include "THostDirectorySource.h"
#include "core/TValueList.h"

namespace LoggedOnUsers {

void Fill(const QStringList &Names, TValueList &Properties)
{
    const THostDirectorySource *directory = THostDirectorySource::Current();
    QString first;
    for (const QString &name : Names) {
        // The first name that the current directory knows and that does not end in "$" wins; with
        // no directory, no first user is chosen.
        if (first.isEmpty() && directory && directory->HasUser(name) && !name.endsWith(QLatin1Char('$')))
            first = name;
    }
    Properties.SetItems(QStringLiteral("adUsers"), Names.join(QLatin1String(", ")));
    if (!first.isEmpty())
        Properties.SetItems(QStringLiteral("adFirstUser"), first);
    // The count covers every name, computer accounts included.
    Properties.SetItems(QStringLiteral("adUsersCount"), QString::number(Names.size()));
    Properties.SetItems(QStringLiteral("adUsersStale"), QStringLiteral("0"));
}

void MarkStale(TValueList &Properties) { Properties.SetItems(QStringLiteral("adUsersStale"), QStringLiteral("1")); }

} // namespace LoggedOnUsers

/*
 * Builds the program-wide template key table once. Fixed host keys with their descriptions come
 * first, then one "ad_" key for each directory attribute in the order DirectoryAttributes gives.
 * It also checks names proposed as inventory keys.
 */
#include "HostKeyTable.h"

#include "DirectoryAttributes.h"
#include "core/TValueList.h"

#include <QRegularExpression>

namespace {

void Fill(TValueList &table)
{
    static const char *const hostKeys[][2] = {
        {"TimeOut", "(ping) Время прохождения пакета"},
        {"PacketSent", "(net) Пакетов отправленио"},
        {"PacketRecv", "(net) Пакетов принято"},
        {"BadPacketPt", "(net) Процент потеренных пакетов"},
        {"adUsers", "(net) Залогиневшиеся пользователи"},
        {"adFirstUser", "(net) Первый из залогиневшихся пользователей"},
        {"adUsersCount", "(net) Количество залогинившихся пользователей"},
        {"HostName", "(net) Имя узла"},
        {"IP", "(net) IP адрес узла"},
        {"Adress", "(net) Адрес узла"},
        {"Host", "(net) DNS/Netbios имя узла"},
    };
    for (const auto &entry : hostKeys)
        table.Add(QString::fromUtf8(entry[0]), QString::fromUtf8(entry[1]));
    for (const TDirectoryAttribute &attribute : DirectoryAttributes()) {
        // The one attribute without a description of its own shows its name.
        const QString description =
            attribute.Description == QLatin1String("(AD) ") ? attribute.Name : attribute.Description;
        // A directory key is "ad_" plus the attribute name, described as "AD - " plus its
        // description.
        table.Add(QStringLiteral("ad_") + attribute.Name, QStringLiteral("AD - ") + description);
    }
}

} // namespace

TValueList &HostKeyTable()
{
    // Created on the first call and never destroyed, so the returned reference stays valid until
    // the program ends.
    static TValueList *table = [] {
        auto *t = new TValueList;
        Fill(*t);
        return t;
    }();
    return *table;
}

bool IsInventoryFieldName(const QString &Name)
{
    // Anchored at both ends, so the whole name must match.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_]{1,128}$"));
    return form.match(Name).hasMatch();
}

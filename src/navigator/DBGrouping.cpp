#include "navigator/DBGrouping.h"

#include "hosts/THostDirectorySource.h"
#include "navigator/TDBRecordCache.h"

#include <QRegularExpression>
#include <QSet>

namespace DBGrouping {

QString EmptyCaption() { return QStringLiteral("\"НЕ ЗАПОЛНЕНО\""); }

QMap<QString, QStringList> Group(const TDBRecordCache &Cache, const QStringList &Names, const QString &Field)
{
    QMap<QString, QStringList> groups;
    const int field = Cache.FieldIndex(Field);
    for (const QString &name : Names) {
        const TDBRecord *record = Cache.Find(name);
        if (!record)
            continue;
        const QString value = field < 0 ? QString() : Cache.CellText(*record, field);
        if (value.isEmpty()) {
            groups[QString()] << record->Name;
            continue;
        }
        if (!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'))) {
            groups[value] << record->Name;
            continue;
        }
        QSet<QString> joined;
        for (const QString &line : value.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
            if (!joined.contains(line)) {
                joined.insert(line);
                groups[line] << record->Name;
            }
    }
    return groups;
}

QStringList Find(const TDBRecordCache &Cache, const QString &Text)
{
    const QString text = Text.toUpper();
    QSet<QString> logins;
    if (const THostDirectorySource *directory = THostDirectorySource::Current())
        directory->ForEachUser([&](const QString &Login, const QStringList &Values) {
            for (const QString &value : Values)
                if (value.toUpper().contains(text)) {
                    logins.insert(Login.toUpper());
                    return;
                }
        });
    QStringList found;
    for (const TDBRecord *record : Cache.All()) {
        bool match = logins.contains(record->Value(Cache.UserLoginField()).toUpper());
        for (int i = 0; !match && i < record->Values.size(); ++i)
            match = record->Values.at(i).contains(Text, Qt::CaseInsensitive) ||
                    record->Values.at(i).toUpper().contains(text);
        if (match)
            found << record->Name;
    }
    found.sort();
    return found;
}

} // namespace DBGrouping

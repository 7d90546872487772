/*
 * Converts the grid's column set text to TDBColumn values and back. Parse is lenient: it skips
 * empty entries and blank field names, and keeps the width 170 when a width is missing, not a
 * number, or outside 1..10000. Text always writes an explicit width. For example, "cOtd,plCab:90"
 * parses to cOtd/170 and plCab/90, which Text writes back as "cOtd:170,plCab:90".
 */
#include "navigator/TDBColumnSet.h"

#include <QStringList>

namespace DBColumnSet {

QString DefaultText()
{
    return QStringLiteral("plCompany:170,cOtd:170,ad_givenName:170,cTelephoneLocal:170,cTelephone:170,"
                          "cTelephoneCell:170,cEmail:170,plAdress:170,plCab:170");
}

QList<TDBColumn> Parse(const QString &Text)
{
    QList<TDBColumn> columns;
    for (const QString &entry : Text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        TDBColumn column;
        column.Field = (colon < 0 ? entry : entry.left(colon)).trimmed();
        if (colon >= 0) {
            bool ok = false;
            const int width = entry.mid(colon + 1).trimmed().toInt(&ok);
            // A width such as "0", "-5", "abc" or "20000" is ignored, and the column keeps its
            // default of 170.
            if (ok && width > 0 && width <= 10000)
                column.Width = width;
        }
        if (!column.Field.isEmpty())
            columns << column;
    }
    return columns;
}

QString Text(const QList<TDBColumn> &Columns)
{
    QStringList entries;
    for (const TDBColumn &column : Columns)
        entries << column.Field + QLatin1Char(':') + QString::number(column.Width);
    return entries.join(QLatin1Char(','));
}

} // namespace DBColumnSet

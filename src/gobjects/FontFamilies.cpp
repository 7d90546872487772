/*
 * Turns a face name from a map into a family to draw with, and lists the installed scalable
 * families. Both read the font database once per process and keep the result in function statics,
 * so fonts installed after the first call are not seen.
 */
#include "gobjects/FontFamilies.h"

#include <QFontDatabase>

QString ResolveFaceName(const QString &faceName)
{
    // A face that is really installed wins over its twin.
    static const QStringList installed = QFontDatabase::families();
    // The installed check ignores case, and a face that matches keeps the spelling it was asked
    // with.
    if (installed.contains(faceName, Qt::CaseInsensitive))
        return faceName;
    static const struct
    {
        const char *face;
        const char *twin;
    } twins[] = {
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Verdana", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
    };
    // A face with no twin in the table, or an installed one, is returned unchanged.
    for (const auto &t : twins) {
        if (faceName.compare(QLatin1String(t.face), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t.twin);
    }
    return faceName;
}

const QStringList &FontFamilies()
{
    static const QStringList families = [] {
        QStringList list;
        for (const QString &family : QFontDatabase::families()) {
            if (QFontDatabase::isSmoothlyScalable(family))
                list.append(family);
        }
        list.sort(Qt::CaseInsensitive);
        // Sorting first keeps the list in case-insensitive order; removing duplicates is exact, so
        // two names that differ only by case both stay.
        list.removeDuplicates();
        return list;
    }();
    return families;
}

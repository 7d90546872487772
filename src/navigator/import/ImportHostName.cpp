/*
 * Accepts a name only if its total length, each dot-separated label's length and first character,
 * and every character (ASCII letter, digit, hyphen or underscore) pass.
 */
#include "ImportHostName.h"

#include <QStringList>

bool IsImportableHostName(const QString &Name)
{
    if (Name.isEmpty() || Name.size() > 253)
        return false;
    // Empty parts are kept, so "a..b" or a trailing dot yields an empty label and fails.
    const QStringList labels = Name.split(QLatin1Char('.'));
    for (const QString &label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')))
            return false;
        for (QChar c : label)
            if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))))
                return false;
    }
    return true;
}

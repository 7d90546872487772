/*
 * Formats a byte count in the largest binary unit it strictly exceeds, with one truncated decimal.
 */
#include "updater/SizeText.h"

QString SizeText(qint64 Bytes)
{
    struct TUnit
    {
        qint64 Size;
        const char16_t *Name;
    };
    // A count is shown in the largest unit it exceeds.
    static const TUnit units[] = {{1LL << 30, u"Гб"}, {1LL << 20, u"Мб"}, {1LL << 10, u"кб"}};
    for (const TUnit &unit : units) {
        // Strictly greater: exactly 1024 stays "1024 б".
        if (Bytes <= unit.Size)
            continue;
        QString text = QString::number(Bytes / unit.Size);
        const qint64 rest = Bytes % unit.Size;
        if (rest != 0)
            text += QLatin1Char(',') + QString::number(rest * 10 / unit.Size);
        return text + QLatin1Char(' ') + QString::fromUtf16(unit.Name);
    }
    return QString::number(Bytes) + QStringLiteral(" б");
}

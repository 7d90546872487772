/*
 * Turns raw directory attribute values into display text by syntax. Text takes an attribute's
 * whole value list and calls ValueText for each value, which picks a parser by syntax. Generalized
 * times and file times both end in DateTimeText, which formats them with the caller's locale.
 * Values that do not parse give an empty text, except an unreadable file time, which shows as
 * 1601-01-01.
 */
#include "DirectoryValueText.h"

#include "platform/DistinguishedName.h"

#include <QDateTime>
#include <QRegularExpression>

#include <limits>

namespace DirectoryValueText {

namespace {

// 100 ns units between 1601-01-01 and 1970-01-01.
constexpr qint64 kFileTimeEpochShift = 116444736000000000LL;

QString DateTimeText(const QDateTime &When, const TTimeFormat &Format)
{
    // The time uses the locale's long format with its zone field removed; trimming then drops the
    // blank the removal leaves.
    QString timeFormat = Format.Locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t')); // the zone name is not part of the user's time
    return Format.Locale.toString(When.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           Format.Locale.toString(When.time(), timeFormat.trimmed());
}

// "20240305102030.0Z", "20240305102030Z", "202403051020Z" or with "+0300": the UTC
// time it names.
QDateTime GeneralizedTime(const QByteArray &Value)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})?(\d{2})?(?:[.,]\d+)?(Z|[+-]\d{2}(?:\d{2})?)$)"));
    // Fractional seconds are matched and ignored; absent minutes or seconds come back as empty
    // captures, which convert to 0.
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(Value));
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    QDateTime utc(date, time, Qt::UTC);
    const QString zone = m.captured(7);
    // An offset gives local time ahead of UTC, so it is subtracted: 10:20:30 with +0300 gives sign
    // 1 and 180 minutes, so 07:20:30 UTC. With an hours-only offset such as -05, the empty minutes
    // read as 0.
    if (zone != QLatin1String("Z")) {
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        const int minutes = zone.mid(1, 2).toInt() * 60 + zone.mid(3, 2).toInt();
        utc = utc.addSecs(-sign * minutes * 60);
    }
    return utc;
}

QString IntegerText(const QByteArray &Value)
{
    bool ok = false;
    // Blanks around the number are ignored; anything that is not a whole number gives an empty
    // text.
    const qint64 n = Value.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : QString();
}

QString BooleanText(const QByteArray &Value)
{
    if (Value == "TRUE")
        return QStringLiteral("1");
    if (Value == "FALSE")
        return QStringLiteral("0");
    return {};
}

QString FileTimeValueText(const QByteArray &Value, const TTimeFormat &Format)
{
    bool ok = false;
    const qint64 n = Value.trimmed().toLongLong(&ok);
    // An unreadable value goes on as -1, so it shows as 1601-01-01 rather than as empty.
    if (!ok)
        return FileTimeText(-1, Format);
    return FileTimeText(n, Format);
}

} // namespace

QString FileTimeText(qint64 Value, const TTimeFormat &Format)
{
    if (Value == 0 || Value == std::numeric_limits<qint64>::max())
        return {};
    if (Value < 0)
        return DateTimeText(QDateTime(QDate(1601, 1, 1), QTime(0, 0)), Format);
    // Each term is divided by 10000 to get milliseconds before subtracting; a value equal to
    // kFileTimeEpochShift gives 0 ms, the Unix epoch, shown in Format.Zone.
    const qint64 ms = Value / 10000 - kFileTimeEpochShift / 10000;
    return DateTimeText(QDateTime::fromMSecsSinceEpoch(ms, Format.Zone), Format);
}

QString ValueText(TDirectorySyntax Syntax, const QByteArray &Value, const TTimeFormat &Format)
{
    switch (Syntax) {
    case tdsInteger:
        return IntegerText(Value);
    case tdsBoolean:
        return BooleanText(Value);
    case tdsTime: {
        const QDateTime when = GeneralizedTime(Value);
        return when.isValid() ? DateTimeText(when, Format) : QString();
    }
    case tdsOctets:
        // Each byte becomes two upper-case hexadecimal digits: bytes 0x0A 0xFF give "0A-FF".
        return QString::fromLatin1(Value.toHex('-').toUpper());
    case tdsFileTime:
        return FileTimeValueText(Value, Format);
    case tdsText:
        break;
    }
    return QString::fromUtf8(Value);
}

QString Text(const TDirectoryAttribute &Attribute, const std::vector<QByteArray> &Values, const TTimeFormat &Format)
{
    if (Values.empty())
        return {};
    if (!Attribute.MultiValued)
        return ValueText(Attribute.Syntax, Values.front(), Format);
    // Each memberOf value is a group's distinguished name; its line keeps only the CN value, or
    // the whole name when it has none.
    const bool groups = Attribute.Name == QLatin1String("memberOf");
    QStringList lines;
    lines.reserve(qsizetype(Values.size()));
    for (const QByteArray &value : Values) {
        QString line = ValueText(Attribute.Syntax, value, Format);
        if (groups) {
            const QString name = platform::FirstDnValue(line, QStringLiteral("CN"));
            if (!name.isEmpty())
                line = name;
        }
        lines << line;
    }
    return lines.join(QLatin1String("\r\n"));
}

QString NameAbbreviation(const QString &GivenName)
{
    QString initials;
    for (const QString &part : GivenName.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        initials += part.at(0);
        initials += QLatin1Char('.');
    }
    return initials;
}

} // namespace DirectoryValueText

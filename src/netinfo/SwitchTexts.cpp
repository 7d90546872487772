/*
 * Formats values from an agent for display: byte counts, uptimes, speeds, enumerated interface
 * states, MAC addresses and DateAndTime octets. Each function is independent and returns an empty
 * string when its input is not of the expected form. MacKey normalizes a typed or received MAC to
 * a 12-digit key for comparison.
 */
#include "SwitchTexts.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <cctype>

namespace switchtext {

QString SizeText(quint64 bytes, QChar decimalSeparator)
{
    // Up to and including 1024, bytes are shown as they are. Above that, the largest unit not
    // exceeding the value is used: kilobytes up to 1048576, megabytes up to 1073741824, then
    // gigabytes.
    if (bytes <= 1024)
        return QString::number(bytes) + QStringLiteral(" б");
    quint64 unit = 1073741824;
    QString name = QStringLiteral("Гб");
    if (bytes <= 1048576) {
        unit = 1024;
        name = QStringLiteral("кб");
    } else if (bytes <= 1073741824) {
        unit = 1048576;
        name = QStringLiteral("Мб");
    }
    QString text = QString::number(bytes / unit);
    const quint64 rest = bytes % unit;
    // One decimal digit, truncated and not rounded. Example: 1536 bytes is 1 kB with remainder
    // 512, 512*10/1024 = 5, giving "1,5 кб". An exact 2097152 gives "2 Мб" without a fraction.
    if (rest != 0)
        text += decimalSeparator + QString::number(rest * 10 / unit);
    return text + QLatin1Char(' ') + name;
}

QString DurationText(quint64 seconds)
{
    QString text;
    if (seconds >= 86400) {
        // Example: 90061 seconds is 1 day with 3661 left, then 1 hour with 61 left, then 1:01,
        // giving "1 дней, 1:1:01". Hours are not zero-padded; seconds are.
        text += QString::number(seconds / 86400) + QStringLiteral(" дней, ");
        seconds %= 86400;
    }
    if (seconds >= 3600) {
        text += QString::number(seconds / 3600) + QLatin1Char(':');
        seconds %= 3600;
    }
    return text + QString::number(seconds / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString SpeedText(quint64 bitsPerSecond)
{
    if (bitsPerSecond < 1)
        return QString();
    // Whole megabits, truncated, so a speed under one million bits shows as "0Мб/с".
    return QString::number(bitsPerSecond / 1000000) + QStringLiteral("Мб/с");
}

QString IfTypeText(qint64 type)
{
    switch (type) {
    case 6:
        return QStringLiteral("Ethernet");
    case 9:
        return QStringLiteral("802.5 маркерное кольцо");
    case 23:
        return QStringLiteral("PPP");
    case 28:
        return QStringLiteral("SLIP");
    default:
        return QStringLiteral("n/a");
    }
}

QString StatusText(qint64 status)
{
    switch (status) {
    case 1:
        return QStringLiteral("Up");
    case 2:
        return QStringLiteral("Down");
    case 3:
        return QStringLiteral("тестируется");
    default:
        return QStringLiteral("n/a");
    }
}

QString HexOctets(const QByteArray &octets)
{
    QString text;
    for (int i = 0; i < octets.size(); ++i) {
        if (i)
            text += QLatin1Char(':');
        // Each octet becomes two upper-case hex digits, so the output length is 3*n-1 for n
        // octets.
        text += QStringLiteral("%1").arg(quint8(octets[i]), 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

QString MacFromOidTail(const SnmpOid &tail)
{
    if (tail.size() != 6)
        return QString();
    QByteArray octets;
    for (quint32 part : tail) {
        // A component above 255 cannot be one MAC octet, so the whole tail is refused.
        if (part > 255)
            return QString();
        octets.append(char(part));
    }
    return HexOctets(octets);
}

QString DateAndTimeText(const QByteArray &octets)
{
    if (octets.size() != 8 && octets.size() != 11)
        return QString();
    const auto u = [&](int i) { return int(quint8(octets[i])); };
    // The year is the first two octets, big-endian. Months, days, hours and minutes that QDate or
    // QTime rejects empty the result.
    const QDate date(u(0) << 8 | u(1), u(2), u(3));
    // A seconds value of 60 is clamped to 59 so that it still forms a valid time. The deci-seconds
    // octet 7 is not shown.
    const QTime time(u(4), u(5), qMin(u(6), 59));
    if (!date.isValid() || !time.isValid())
        return QString();
    QString text = date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
                   time.toString(QStringLiteral("hh:mm:ss"));
    if (octets.size() == 11) {
        const char sign = octets[8];
        // The zone needs a '+' or '-' sign, at most 14 hours and at most 59 minutes. Otherwise the
        // whole text is refused, not only the zone.
        if ((sign != '+' && sign != '-') || u(9) > 14 || u(10) > 59)
            return QString();
        text += QStringLiteral(" UTC%1%2:%3").arg(QLatin1Char(sign)).arg(u(9)).arg(u(10), 2, 10, QLatin1Char('0'));
    }
    return text;
}

QString MacKey(const QString &text)
{
    static const QRegularExpression groups(QStringLiteral("^([0-9A-Fa-f]{1,2})([:-])([0-9A-Fa-f]{1,2})\\2([0-9A-Fa-f]{1,2})"
                                                          "\\2([0-9A-Fa-f]{1,2})\\2([0-9A-Fa-f]{1,2})\\2([0-9A-Fa-f]{1,2})$"));
    const QString trimmed = text.trimmed();
    // Six groups may drop their leading zeros ("0:1a:2b:3c:4d:5e").
    const QRegularExpressionMatch m = groups.match(trimmed);
    // The backreference makes all five separators the same character. Each group is padded to two
    // digits, so "0:1a:2b:3c:4d:5e" gives "001A2B3C4D5E".
    if (m.hasMatch()) {
        QString hex;
        for (int i : {1, 3, 4, 5, 6, 7})
            hex += m.captured(i).rightJustified(2, QLatin1Char('0'));
        return hex.toUpper();
    }
    // The fallback drops every ':', '-' and '.' wherever it stands and keeps only ASCII hex
    // digits. It stops as soon as a thirteenth digit appears.
    QString hex;
    for (const QChar c : trimmed) {
        if (c == QLatin1Char(':') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            continue;
        if (c.unicode() > 0x7F || !isxdigit(c.toLatin1()))
            return QString();
        hex += c.toUpper();
        if (hex.size() > 12)
            return QString();
    }
    // Eleven or fewer digits, as in an unpadded group without a matching separator form, give an
    // empty key.
    return hex.size() == 12 ? hex : QString();
}

} // namespace switchtext

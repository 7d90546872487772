/*
 * Parses and prints dotted IPv4 text and checks host names against a regular expression.
 */
#include "HostAddress.h"

#include <QRegularExpression>
#include <QStringList>

namespace hostaddress {

bool TryStrToIP4(const QString &text, quint32 &address)
{
    static const QRegularExpression separators(QStringLiteral("[. ]"));
    // Doubled separators leave an empty part, which fails the check below.
    const QStringList parts = text.trimmed().split(separators);
    if (parts.size() != 4)
        return false;
    quint32 result = 0;
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty() || part.size() > 3)
            return false;
        // At most three digits and no signs, so toUInt cannot overflow before the 255 check.
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        const uint value = part.toUInt();
        if (value > 255)
            return false;
        result |= value << (8 * i); // memory order: the first part in the lowest byte
    }
    address = result;
    return true;
}

bool IsNodeIp4(const QString &text)
{
    quint32 address = 0;
    return TryStrToIP4(text, address) && address != 0xFFFFFFFFu;
}

QString Ip4ToStr(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg(address >> 24);
}

bool IsHostName(const QString &name)
{
    // The lookahead limits the whole name to 253 characters plus an optional final dot.
    static const QRegularExpression form(QStringLiteral(
        "^(?=.{1,253}\\.?$)[A-Za-z0-9_]([A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?(\\.[A-Za-z0-9_]([A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?)*\\.?$"));
    return form.match(name).hasMatch();
}

} // namespace hostaddress

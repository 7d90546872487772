/*
 * Provides small text helpers: IPv4 parsing into a 32-bit value, GUID text, %NAME% environment
 * expansion and trailing-slash paths. The parsers report failure by returning false or throwing
 * EKorvaneError.
 */
#include "TextUtils.h"

#include "EKorvaneError.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QUuid>

namespace {

bool ParseOctet(const QString &part, quint32 &octet)
{
    // Three digits at most keeps the value below 1000, so the range check after the loop cannot
    // overflow. Leading zeros are accepted, so "010" is 10.
    if (part.isEmpty() || part.size() > 3)
        return false;
    octet = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            return false;
        octet = octet * 10 + quint32(c.unicode() - u'0');
    }
    return octet <= 255;
}

// Windows names its variables without regard to case, and commands written for it
// say %username% as readily as %USERNAME%.
bool LookUpVariable(const QString &name, QString &value)
{
    if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
        value = qEnvironmentVariable(name.toLocal8Bit().constData());
        return true;
    }
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An exact name is tried first. Otherwise, the first key in the environment's order that
    // matches without regard to case is used.
    for (const QString &key : env.keys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            value = env.value(key);
            return true;
        }
    }
    return false;
}

} // namespace

bool TryStrToIP4(const QString &text, quint32 &address)
{
    static const QRegularExpression separators(QStringLiteral("[. ]"));
    // Empty parts are kept by split, so "1..2.3" has an empty part and fails.
    const QStringList parts = text.trimmed().split(separators);
    if (parts.size() != 4)
        return false;
    quint32 result = 0;
    for (int i = 0; i < 4; ++i) {
        quint32 octet = 0;
        if (!ParseOctet(parts[i], octet))
            return false;
        result |= octet << (8 * i);
    }
    address = result;
    return true;
}

quint32 StrToIP4(const QString &text)
{
    quint32 address = 0;
    if (!TryStrToIP4(text, address))
        throw EKorvaneError(QStringLiteral("Invalid IP4 Address string"));
    return address;
}

QString CreateGUIDString(bool Compact)
{
    const QUuid id = QUuid::createUuid();
    // A null id means no GUID could be made, and the result is empty.
    if (id.isNull())
        return QString();
    // Qt writes the digits in lower case, so they are upper-cased.
    return id.toString(Compact ? QUuid::Id128 : QUuid::WithBraces).toUpper();
}

QString ExpandEnvStr(const QString &text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'%', i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'%', open + 1);
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        const QString name = text.mid(open + 1, close - open - 1);
        QString value;
        if (!name.isEmpty() && LookUpVariable(name, value)) {
            out += value;
            i = close + 1;
        } else {
            // Left as written; the closing "%" may open the next reference.
            out += u'%' + name;
            // For example, with X unknown, "50%%X%" gives "50%", then "%X", then the final "%", so
            // the text comes back as written.
            i = close;
        }
    }
    return out.trimmed();
}

QString IncludeTrailingBackslash(const QString &path)
{
    // Qt's own paths, such as QDir::tempPath(), use '/' as the separator.
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString IncludeTrailingSlash(const QString &url)
{
    if (url.isEmpty() || url.endsWith(u'/'))
        return url;
    return url + u'/';
}

bool StartsWithExact(const QString &prefix, const QString &text)
{
    return text.startsWith(prefix, Qt::CaseSensitive);
}

QString TempFolder() { return IncludeTrailingBackslash(QDir::tempPath()); }

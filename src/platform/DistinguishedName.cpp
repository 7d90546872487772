/*
 * Handles the text forms of directory names. EscapeDnValue and DirectoryBaseFromDomain produce DN
 * text, and FirstDnValue reads one component back and unescapes it. Domain labels are checked
 * against ASCII letters, digits and '-', and each is at most 63 characters long.
 */
#include "DistinguishedName.h"

#include <QStringList>

namespace platform {

namespace {

bool IsLabelChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
}

bool ValidLabel(const QString &label)
{
    // An empty label, as in "a..b", is rejected, and so is one longer than 63 characters.
    if (label.isEmpty() || label.size() > 63)
        return false;
    for (const QChar c : label)
        if (!IsLabelChar(c))
            return false;
    return true;
}

int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Undoes "\," and "\2C" escapes; the hex form may spell a UTF-8 sequence over
// several pairs, so bytes are gathered before decoding.
QString Unescape(const QString &text)
{
    QByteArray bytes;
    qsizetype plainFrom = 0; // start of the run of text not yet taken over
    const auto takePlain = [&](qsizetype upTo) { bytes += text.mid(plainFrom, upTo - plainFrom).toUtf8(); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\\') || i + 1 >= text.size())
            continue;
        takePlain(i);
        const int hi = HexDigit(text.at(i + 1));
        // A pair of hex digits becomes one raw byte; anything else after the backslash is kept as
        // a literal character.
        const int lo = i + 2 < text.size() ? HexDigit(text.at(i + 2)) : -1;
        if (hi >= 0 && lo >= 0) {
            bytes += char(hi * 16 + lo);
            i += 2;
            plainFrom = i + 1;
        } else {
            plainFrom = i + 1; // the escaped character itself is plain text
            ++i;
        }
    }
    takePlain(text.size());
    return QString::fromUtf8(bytes);
}

} // namespace

QString EscapeDnValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const bool special = QStringLiteral(",+\"\\<>;=").contains(c);
        const bool edge = (i == 0 && (c == QLatin1Char(' ') || c == QLatin1Char('#'))) ||
                          (i == value.size() - 1 && c == QLatin1Char(' '));
        // NUL is written as the hex escape "\00" and never as a raw character.
        if (c.unicode() == 0) {
            out += QLatin1String("\\00");
            continue;
        }
        if (special || edge)
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString DirectoryBaseFromDomain(const QString &domain)
{
    // Surrounding blanks and one trailing dot are dropped, so "corp.local." gives the same base as
    // "corp.local".
    QString name = domain.trimmed();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty())
        return {};
    QStringList components;
    for (const QString &label : name.split(QLatin1Char('.'))) {
        if (!ValidLabel(label))
            return {};
        // Valid labels hold no DN specials, so escaping leaves them unchanged here.
        components << QStringLiteral("DC=") + EscapeDnValue(label.toUpper());
    }
    return components.join(QLatin1Char(','));
}

QString FirstDnValue(const QString &dn, const QString &type)
{
    qsizetype start = 0;
    while (start < dn.size()) {
        // One component runs to the next unescaped ',' or '+'.
        qsizetype end = start;
        while (end < dn.size() && dn.at(end) != QLatin1Char(',') && dn.at(end) != QLatin1Char('+')) {
            // Skips the character after a backslash, so an escaped ',' or '+' does not end the
            // component. A trailing backslash can push end one past the text, which is why end is
            // clamped to the text size below.
            if (dn.at(end) == QLatin1Char('\\'))
                ++end;
            ++end;
        }
        end = qMin(end, dn.size());
        const QString component = dn.mid(start, end - start);
        const qsizetype eq = component.indexOf(QLatin1Char('='));
        // The type is compared after trimming and without regard to case; the value is not
        // trimmed. '+' also splits multi-valued components, so each one is tested on its own.
        if (eq > 0 && component.left(eq).trimmed().compare(type, Qt::CaseInsensitive) == 0)
            return Unescape(component.mid(eq + 1));
        start = end + 1;
    }
    return {};
}

} // namespace platform

/*
 * Parses line-based description text into sections kept in file order, each with ordered key/value
 * entries, bare lines and its header line number. Read decodes a file as UTF-8 and hands it to
 * Parse, and Parse runs each value through Unescape. Value and Values then answer lookups by key
 * on a parsed section.
 */
#include "DescriptionFile.h"

#include <QFile>

#include <stdexcept>

// The first entry with the key wins; a repeated key is only seen in full through Values.
QString TDescriptionSection::Value(const QString &Key, const QString &Default) const
{
    for (const auto &entry : Entries)
        if (entry.first == Key)
            return entry.second;
    return Default;
}

QStringList TDescriptionSection::Values(const QString &Key) const
{
    QStringList values;
    for (const auto &entry : Entries)
        if (entry.first == Key)
            values << entry.second;
    return values;
}

// Walks left to right. A backslash before r, n, t or another backslash becomes that character and
// both are consumed, so two backslashes then n give a backslash and a plain n. Any other
// backslash, including a trailing one, is kept and the next character is read normally.
QString DescriptionFile::Unescape(const QString &Value)
{
    QString out;
    for (int i = 0; i < Value.size(); ++i) {
        if (Value[i] != QLatin1Char('\\') || i + 1 >= Value.size()) {
            out += Value[i];
            continue;
        }
        const QChar next = Value[i + 1];
        if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else {
            out += Value[i];
            continue;
        }
        ++i;
    }
    return out;
}

QList<TDescriptionSection> DescriptionFile::Parse(const QString &Text, const QString &Origin)
{
    QList<TDescriptionSection> sections;
    // Splitting on LF alone is enough because trimmed() drops a CR left at each line end.
    const QStringList lines = Text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // The header's first word is the kind and the rest the argument: "[map Main net]"
            // gives kind "map" and argument "Main net".
            const QString head = line.mid(1, line.size() - 2).trimmed();
            const int blank = int(head.indexOf(QLatin1Char(' ')));
            TDescriptionSection section;
            section.Kind = blank < 0 ? head : head.left(blank);
            section.Argument = blank < 0 ? QString() : head.mid(blank + 1).trimmed();
            // Stored 1-based for error messages.
            section.LineNumber = n + 1;
            sections << section;
            continue;
        }
        if (sections.isEmpty())
            throw std::runtime_error(QStringLiteral("%1:%2: text before the first section").arg(Origin).arg(n + 1).toStdString());
        // The key is everything before the first "=". "caption = Router" is an entry, while "ping
        // 1 = 2" has a space in its key and a line starting with "=" has no key, so both stay bare
        // lines.
        const int eq = int(line.indexOf(QLatin1Char('=')));
        const int blank = int(line.indexOf(QLatin1Char(' ')));
        // "key = value" when the key is one word; anything else is a bare line.
        if (eq > 0 && (blank < 0 || blank >= eq - 1) && !line.left(eq).trimmed().contains(QLatin1Char(' ')))
            sections.last().Entries.append({line.left(eq).trimmed(), Unescape(line.mid(eq + 1).trimmed())});
        else
            sections.last().Lines << line;
    }
    return sections;
}

QList<TDescriptionSection> DescriptionFile::Read(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: cannot read").arg(FileName).toStdString());
    return Parse(QString::fromUtf8(file.readAll()), FileName);
}

/*
 * Converts between a table of strings and tab-separated clipboard text, quoting the cells that
 * hold control characters or double quotes. Parse reverses Text, reading a cell as quoted only
 * when its first character is a quote.
 */
#include "navigator/DBCellBlock.h"

namespace DBCellBlock {

namespace {

QString Cell(const QString &Value)
{
    // Tab, CR and LF are all below 0x20, so a cell holding a separator is always quoted.
    bool quote = false;
    for (QChar c : Value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('"'))
            quote = true;
    if (!quote)
        return Value;
    QString inner = Value;
    // Only CR LF pairs shrink to LF; a lone CR stays. For example, a"b becomes "a""b".
    inner.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

QString Text(const QList<QStringList> &Rows)
{
    QStringList lines;
    for (const QStringList &row : Rows) {
        QStringList cells;
        for (const QString &value : row)
            cells << Cell(value);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1String("\r\n"));
}

QList<QStringList> Parse(const QString &Text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    qsizetype i = 0;
    const qsizetype n = Text.size();
    auto endRow = [&] {
        row << cell;
        rows << row;
        row.clear();
        cell.clear();
    };
    while (i < n) {
        // A quote is special only at a cell's start; inside an unquoted cell it is kept as text.
        if (cell.isEmpty() && Text.at(i) == QLatin1Char('"')) {
            // A quoted cell runs to the quote that is not doubled.
            ++i;
            while (i < n) {
                if (Text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && Text.at(i + 1) == QLatin1Char('"')) {
                        cell += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += Text.at(i++);
            }
            continue;
        }
        const QChar c = Text.at(i++);
        if (c == QLatin1Char('\t')) {
            row << cell;
            cell.clear();
        } else if (c == QLatin1Char('\r') && i < n && Text.at(i) == QLatin1Char('\n')) {
            ++i;
            endRow();
        } else if (c == QLatin1Char('\n')) {
            endRow();
        } else {
            cell += c;
        }
    }
    // Closes the last row, which has no line break after it. Text ending in CR LF gives no extra
    // row. The text "" (two quote characters) still yields one row with one empty cell.
    if (!cell.isEmpty() || !row.isEmpty() || (n > 0 && rows.isEmpty()))
        endRow();
    return rows;
}

} // namespace DBCellBlock

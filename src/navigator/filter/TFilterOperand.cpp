/*
 * Checks an operand the user typed and turns it into filter text. Refusal looks only at line
 * breaks and the balance of parentheses, and it ignores quotes. FilterText scans the way the
 * server does, tracking quotes too, to decide whether to pass the text through as typed or to wrap
 * it as a quoted value.
 */
#include "TFilterOperand.h"

namespace FilterOperand {

namespace {

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Reads the text the way the server's reader does: strings open at any quote and
// end at the same quote (a doubled quote and a backslash escape stay inside).
bool SelfContained(const QString &Text)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (IsLineBreak(c))
            return false;
        if (!quote.isNull()) {
            // A backslash skips the next character, so an escaped quote does not close the string.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote && i + 1 < Text.size() && Text.at(i + 1) == quote)
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && --depth < 0) {
            return false;
        }
    }
    return depth == 0 && quote.isNull();
}

} // namespace

QString Refusal(const QString &Text)
{
    int depth = 0;
    for (QChar c : Text) {
        if (IsLineBreak(c))
            return QStringLiteral("Значение не может содержать перевод строки");
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            break;
    }
    if (depth != 0)
        return QStringLiteral("В значении не хватает открывающей или закрывающей скобки");
    return {};
}

QString FilterText(const QString &Text)
{
    if (SelfContained(Text))
        return Text;
    QString quoted = Text;
    // Backslashes are doubled before quotes are doubled. For example, it's becomes 'it''s', and
    // a\b becomes 'a\\b'.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace FilterOperand

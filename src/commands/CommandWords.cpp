/*
 * Splits a command template into words, honouring double quotes, and expands $(key) placeholders
 * inside a word. Scan is the shared walker: Expand substitutes each placeholder's Lookup value
 * directly, HasPlaceholder only detects one, and ShellWord wraps literal text in single quotes and
 * turns each placeholder into a numbered positional-parameter reference whose value is appended to
 * Parameters. The remaining functions classify shell operator and redirection words, and
 * ShellOperator maps "&" to ";".
 */
#include "commands/CommandWords.h"

namespace CommandWords {

namespace {

// Calls Literal for plain text and Key for each placeholder, in order.
void Scan(const QString &Word, const std::function<void(const QString &)> &Literal,
          const std::function<void(const QString &)> &Key)
{
    QString text;
    qsizetype i = 0;
    while (i < Word.size()) {
        // A '$' not followed by '(', including a '$' at the end of the word, stays literal text.
        if (Word[i] != u'$' || i + 1 >= Word.size() || Word[i + 1] != u'(') {
            text += Word[i++];
            continue;
        }
        // A placeholder with no closing ')' runs to the end of the word: "a$(b" gives the literal
        // "a" and the key "b".
        qsizetype close = Word.indexOf(u')', i + 2);
        if (close < 0)
            close = Word.size();
        const QString key = Word.mid(i + 2, close - i - 2);
        i = close + 1;
        // An empty "$()" is dropped, and the text on either side joins into one literal: "a$()b"
        // gives Literal("ab").
        if (key.isEmpty())
            continue;
        if (!text.isEmpty())
            Literal(text);
        text.clear();
        Key(key);
    }
    if (!text.isEmpty())
        Literal(text);
}

} // namespace

QStringList Split(const QString &Template)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : Template) {
        // Quote marks toggle quoting and are not kept. They still mark a word, so `a "" b` splits
        // into "a", "" and "b".
        if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QString Expand(const QString &Word, const TLookup &Lookup)
{
    QString out;
    Scan(
        Word, [&](const QString &text) { out += text; }, [&](const QString &key) { out += Lookup(key); });
    return out;
}

bool HasPlaceholder(const QString &Word)
{
    bool found = false;
    Scan(
        Word, [](const QString &) {}, [&](const QString &) { found = true; });
    return found;
}

QString ShellQuote(const QString &Text)
{
    QString quoted = Text;
    // Each single quote becomes '\'' (close, escaped quote, reopen): it's turns into 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString ShellWord(const QString &Word, const TLookup &Lookup, QStringList &Parameters)
{
    QString out;
    Scan(
        Word, [&](const QString &text) { out += ShellQuote(text); },
        [&](const QString &key) {
            Parameters << Lookup(key);
            // The reference number is the size of Parameters after the append, so numbering
            // continues from entries already in it; into an empty list, the first placeholder
            // becomes "${1}".
            out += QStringLiteral("\"${%1}\"").arg(Parameters.size());
        });
    // A word that expands to nothing still yields an argument, the empty quoted string ''.
    return out.isEmpty() ? QStringLiteral("''") : out;
}

bool IsShellOperator(const QString &Word)
{
    static const QStringList operators = {QStringLiteral("|"), QStringLiteral("||"), QStringLiteral("&&"),
                                          QStringLiteral("&"), QStringLiteral(";")};
    return operators.contains(Word);
}

bool IsRedirection(const QString &Word)
{
    // "2>&1" counts as a redirection but takes no file after it.
    return RedirectionTakesFile(Word) || Word == QStringLiteral("2>&1");
}

bool RedirectionTakesFile(const QString &Word)
{
    static const QStringList redirections = {QStringLiteral(">"), QStringLiteral(">>"), QStringLiteral("<"),
                                             QStringLiteral("2>")};
    return redirections.contains(Word);
}

QString ShellOperator(const QString &Word) { return Word == QStringLiteral("&") ? QStringLiteral(";") : Word; }

} // namespace CommandWords

#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// Command and parameter templates as words. A template is split into words first
// (blanks separate, "…" keeps blanks and loses its quotes, as the Windows command
// line does), and only then is $(key) replaced inside each word, so a value can never
// add a word, an option or shell syntax of its own.
namespace CommandWords {

// Gives the value of one $(key).
using TLookup = std::function<QString(const QString &Key)>;

QStringList Split(const QString &Template);
// The word with every $(key) replaced, by the same rules as host text templates: a "$"
// not followed by "(" stays, a key runs to ")" or to the end, an empty key is dropped.
QString Expand(const QString &Word, const TLookup &Lookup);
// Whether the word holds a placeholder at all.
bool HasPlaceholder(const QString &Word);
// The word as /bin/sh text that stands for exactly one word: the literal parts
// single-quoted, each placeholder as "$N" with its value appended to Parameters.
QString ShellWord(const QString &Word, const TLookup &Lookup, QStringList &Parameters);
// Plain text as one single-quoted shell word.
QString ShellQuote(const QString &Text);
// Words that keep their meaning for the shell between commands ("|", "&&", ";", …);
// a lone "&" (the Windows "then") becomes ";".
bool IsShellOperator(const QString &Word);
QString ShellOperator(const QString &Word);
// Redirections (">", ">>", "<", "2>" take the next word as a file; "2>&1" stands alone).
bool IsRedirection(const QString &Word);
bool RedirectionTakesFile(const QString &Word);

} // namespace CommandWords

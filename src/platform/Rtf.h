#pragma once
#include <QByteArray>

class QString;
class QTextDocument;

// Rich-edit RTF stand-in: reads the RTF that rich-edit controls write into a
// QTextDocument and writes a QTextDocument back as RTF.
namespace Rtf {

// Replaces the document's content. Unknown destinations are skipped; damaged input
// yields what could be read, never an error. Bytes that are no RTF at all load as
// plain windows-1251 text, as a rich-edit box loads them.
void ReadInto(const QByteArray &rtf, QTextDocument &document);
// \ansi\ansicpg1251 with \uN escapes for characters beyond the code page; the result
// is 7-bit, so it survives a trip through any string type.
QByteArray Write(const QTextDocument &document);
// Whether the bytes begin as an RTF document ("{\rtf").
bool LooksLikeRtf(const QByteArray &bytes);

// A text that is either RTF or plain (a hint, an RTF frame's stream string): RTF is
// read as such, anything else becomes the document's plain text.
void LoadText(const QString &text, QTextDocument &document);

} // namespace Rtf

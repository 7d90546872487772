#pragma once
#include <QByteArray>

class QTextDocument;

// Rich-edit RTF stand-in: reads the RTF that rich-edit controls write into a
// QTextDocument and writes a QTextDocument back as RTF.
namespace Rtf {

// Replaces the document's content. Unknown destinations are skipped; damaged input
// yields what could be read, never an error.
void ReadInto(const QByteArray &rtf, QTextDocument &document);
// \ansi\ansicpg1251 with \uN escapes for characters beyond the code page.
QByteArray Write(const QTextDocument &document);
// Whether the bytes begin as an RTF document ("{\rtf").
bool LooksLikeRtf(const QByteArray &bytes);

} // namespace Rtf

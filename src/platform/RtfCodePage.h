#pragma once
#include <QByteArrayView>
#include <QString>

// The 8-bit code pages an RTF document names (\ansicpgN, \cpgN, \fcharsetN) and the
// conversion of its bytes to text.
namespace RtfCodePage {

// The code page that text in a font of the given \fcharset uses; ANSI and default
// charsets (and unknown ones) fall back to the document's code page, as rich-edit does.
int FromCharset(int charset, int documentCodePage);
// The \fcharset that names a code page (204 for 1251), 0 when there is none.
int ToCharset(int codePage);
// Bytes to text; bytes the code page does not define become U+FFFD. Unknown code pages
// read as windows-1252.
QString Decode(int codePage, QByteArrayView bytes);
// The windows-1251 byte of a character, or 0 when the code page has no such character
// (ASCII characters map to themselves).
unsigned char AnsiByte(QChar c);

} // namespace RtfCodePage

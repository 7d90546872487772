#pragma once
#include <QtGlobal>

class QIODevice;
class TStreamReader;
class TStreamWriter;
class TFont;

// The stream form of a font: a 32-bit length L, then the colour and the L-byte
// logical-font record. Written with the 92-byte wide record; read with the wide
// record (L = 92) or the older 60-byte 8-bit one (L = 60); any other L is skipped
// and leaves the font as it was. Both return the bytes processed.
namespace FontRecord {

constexpr qint32 WideSize = 92;
constexpr qint32 AnsiSize = 60;

qint64 WriteFontRecord(QIODevice &stream, const TFont &font);
qint64 WriteFontRecord(TStreamWriter &out, const TFont &font);
// Throws EKorvaneError when the stream ends inside the record or L is negative.
qint64 ReadFontRecord(QIODevice &stream, TFont &font);
qint64 ReadFontRecord(TStreamReader &in, TFont &font);

} // namespace FontRecord

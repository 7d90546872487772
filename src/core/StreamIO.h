#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class QBuffer;
class QIODevice;

// Binary primitives shared by every stream format of the program. Integers are
// little-endian; Booleans are one byte, 0 or 1. Each writer returns the bytes it
// wrote; each reader returns the bytes it consumed, which is fewer than asked when
// the stream ends early (the value is then left zero / empty).
// A plain in-memory QBuffer is read and written in place, without a virtual call per
// field; such writes do not emit the buffer's bytesWritten / readyRead signals.
namespace StreamIO {

// Text as a 32-bit byte length followed by FF FE and UTF-16LE code units.
qint64 WriteStreamString(QIODevice &stream, const QString &text);
// The older form: a 32-bit byte length followed by windows-1251 bytes, no mark.
qint64 WriteStreamAnsiString(QIODevice &stream, const QString &text);
// Reads either form. A declared length beyond what the stream holds reads what is
// there (nothing is reserved beyond it); a negative length reads as empty.
qint64 ReadStreamString(QIODevice &stream, QString &text);

qint64 WriteInt32(QIODevice &stream, qint32 value);
qint64 WriteUInt32(QIODevice &stream, quint32 value);
qint64 WriteInt64(QIODevice &stream, qint64 value);
qint64 WriteInt16(QIODevice &stream, qint16 value);
qint64 WriteByte(QIODevice &stream, quint8 value);
qint64 WriteBool(QIODevice &stream, bool value);
qint64 WriteDouble(QIODevice &stream, double value);
qint64 WriteBytes(QIODevice &stream, const QByteArray &bytes);
qint64 WriteBytes(QIODevice &stream, const char *bytes, qint64 count);

qint64 ReadInt32(QIODevice &stream, qint32 &value);
qint64 ReadUInt32(QIODevice &stream, quint32 &value);
qint64 ReadInt64(QIODevice &stream, qint64 &value);
qint64 ReadInt16(QIODevice &stream, qint16 &value);
qint64 ReadByte(QIODevice &stream, quint8 &value);
qint64 ReadBool(QIODevice &stream, bool &value);
qint64 ReadDouble(QIODevice &stream, double &value);
// Reads up to count bytes; never reserves more than the stream has left.
qint64 ReadBytes(QIODevice &stream, qint64 count, QByteArray &bytes);
// Reads up to count bytes into `bytes`, which has room for them.
qint64 ReadBytes(QIODevice &stream, char *bytes, qint64 count);

// Reads mark.size() bytes (fewer at the end) and tells whether they are the mark.
qint64 ReadMark(QIODevice &stream, const QByteArray &mark, bool &matched);
// Up to maxCount bytes at the position, which is left unchanged: a view into the
// device's own memory when it is an in-memory buffer, else into `copy`.
QByteArrayView Peek(QIODevice &stream, qint64 maxCount, QByteArray &copy);

// The device as a plain QBuffer whose bytes may be reached directly (no text
// translation, no transaction), else null.
QBuffer *DirectBuffer(QIODevice &stream);
// The text of a stream string from its `size` bytes after the length.
void DecodeStreamString(const char *bytes, qint64 size, QString &text);

// Bytes left between the current position and the end (0 for sequential devices
// that report nothing available).
qint64 BytesLeft(const QIODevice &stream);

} // namespace StreamIO

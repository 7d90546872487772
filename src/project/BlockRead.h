#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

// Strict readers for the project file's own blocks: a value the bytes do not hold is
// damage, reported with the reading class's name, never a zero read on.
namespace BlockRead {

// "Неверные данные, либо позиция в потоке.\r\n<Owner>.ReadFromStream"
[[noreturn]] void Fail(const QString &Owner);

qint32 Int32(QIODevice &Stream, const QString &Owner);
quint32 UInt32(QIODevice &Stream, const QString &Owner);
quint8 Byte(QIODevice &Stream, const QString &Owner);
// A stream string in either form; a length beyond the bytes left is damage.
QString String(QIODevice &Stream, const QString &Owner);
// Skips a stream string the same way, without decoding it.
void SkipString(QIODevice &Stream, const QString &Owner);
QByteArray Bytes(QIODevice &Stream, qint64 Count, const QString &Owner);
// A count of records of at least MinRecordBytes each: more than the bytes left can
// hold is damage; a negative count is no records.
qint32 Count(QIODevice &Stream, qint64 MinRecordBytes, const QString &Owner);

} // namespace BlockRead

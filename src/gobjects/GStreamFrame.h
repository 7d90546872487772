#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "core/TStreamReader.h"

class QIODevice;
class TStreamReader;
class TStreamWriter;

// The head every object, data object and list record starts with: a fixed ASCII mark
// (no length, no terminator) and, for objects and data objects, the class name as a
// 32-bit length and that many ANSI bytes.
namespace GStreamFrame {

// The marks as literals, for the readers and writers that take a mark of a size known
// when compiling (see TStreamReader::Mark).
inline constexpr char ObjectMarkText[] = "GObject stream frame:";
inline constexpr char ListMarkText[] = "GOListFrameStr stream frame:";

inline const QByteArray &ObjectMark()
{
    static const QByteArray mark(ObjectMarkText);
    return mark;
}
inline const QByteArray &DataMark()
{
    static const QByteArray mark("GODataFrameStr stream frame:");
    return mark;
}
inline const QByteArray &ListMark()
{
    static const QByteArray mark(ListMarkText);
    return mark;
}

// Class names are at most 255 bytes; a larger length in a record reads as 255.
constexpr qint32 MaxClassNameLength = 255;

// Class names to and from the ANSI code page.
QByteArray ClassNameToAnsi(const QString &className);
QString ClassNameFromAnsi(const QByteArray &bytes);

// Writes the mark, the name length and the name; returns the bytes written.
qint64 WriteHead(QIODevice &stream, const QByteArray &mark, const QString &className);
qint64 WriteHead(TStreamWriter &out, const QByteArray &mark, const QString &className);
// The name length and the name alone.
qint64 WriteClassName(TStreamWriter &out, const QString &className);

// Reads what WriteHead wrote. `markOk` tells whether the mark matched; the class name
// is read in either case (the caller decides when to complain).
qint64 ReadMark(QIODevice &stream, const QByteArray &mark, bool &markOk);
qint64 ReadClassName(QIODevice &stream, QByteArray &className);
// The same as a view (see TStreamReader::View).
QByteArrayView ReadClassName(TStreamReader &in, QByteArray &copy);

// The class name of the record at the stream position, or the bytes in place of the
// mark when there is no record there; the position is left unchanged. Throws
// EKorvaneError with StreamErrorMessage(ownerClass) when the stream cannot be read.
QByteArray PeekClassName(QIODevice &stream, const QByteArray &mark, const QString &ownerClass);
// The same as a view into the device's memory or into `copy` (no copy of its own).
QByteArrayView PeekClassName(QIODevice &stream, const QByteArray &mark, const QString &ownerClass,
                             QByteArray &copy);
// The same through a reader, which is left where it was.
QByteArrayView PeekClassName(TStreamReader &in, const QByteArray &mark, const QString &ownerClass,
                             QByteArray &copy);
// The class name in a head that starts with a mark of markSize bytes.
QByteArrayView ClassNameAfterMark(QByteArrayView head, qsizetype markSize);
// The same for a literal mark: a list peeks at every record, and a mark of a known
// size is compared in place.
template <qsizetype N>
QByteArrayView PeekClassName(TStreamReader &in, const char (&mark)[N], const QString &ownerClass, QByteArray &copy)
{
    if (in.StartsWith(mark))
        return ClassNameAfterMark(in.Peek(N - 1 + 4 + MaxClassNameLength, copy), N - 1);
    return PeekClassName(in, QByteArray::fromRawData(mark, N - 1), ownerClass, copy);
}
// "Ошибка при работе с потоком\r\n<Class>.ClassNameOfStream"
QString StreamErrorMessage(const QString &ownerClass);
// Whether the ANSI bytes of a class name read from a record name this class (exactly).
bool SameClassName(QByteArrayView bytes, const QString &className);

// "Неверные данные, либо позиция в потоке.\r\n<Class>.ReadFromStream"
QString BadMarkMessage(const QString &className);
// "Несоответсвее класса в потоке <read> исходному классу <own>.ReadFromStream"
QString ClassMismatchMessage(const QString &nameRead, const QString &ownName);

} // namespace GStreamFrame

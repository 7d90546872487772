#include "gobjects/GStreamFrame.h"

#include "core/AnsiCodec.h"
#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "core/TStreamReader.h"
#include "core/TStreamWriter.h"

#include <QIODevice>
#include <QtEndian>

namespace {

// Class names are plain ASCII in practice; the code page converter is only needed
// for anything else.
bool IsAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

} // namespace

namespace GStreamFrame {

namespace {

// The class name in the first bytes of a record (see PeekClassName).
QByteArrayView ClassNameInHead(QByteArrayView start, const QByteArray &mark)
{
    if (!start.startsWith(mark))
        return start.first(qMin<qsizetype>(mark.size(), start.size()));
    return ClassNameAfterMark(start, mark.size());
}

} // namespace

QByteArrayView ClassNameAfterMark(QByteArrayView head, qsizetype markSize)
{
    const qsizetype nameAt = markSize + 4;
    if (head.size() < nameAt)
        return QByteArrayView();
    qint32 len = qFromLittleEndian<qint32>(head.data() + markSize);
    if (len > MaxClassNameLength - 1)
        len = MaxClassNameLength;
    if (len <= 0)
        return QByteArrayView();
    return head.sliced(nameAt, qMin<qsizetype>(len, head.size() - nameAt));
}

QByteArray ClassNameToAnsi(const QString &className)
{
    for (QChar c : className)
        if (c.unicode() >= 0x80)
            return AnsiCodec::ToAnsi(className);
    return className.toLatin1();
}

QString ClassNameFromAnsi(const QByteArray &bytes)
{
    return IsAscii(bytes) ? QString::fromLatin1(bytes) : AnsiCodec::FromAnsi(bytes);
}

qint64 WriteHead(QIODevice &stream, const QByteArray &mark, const QString &className)
{
    TStreamWriter out(stream);
    return WriteHead(out, mark, className);
}

qint64 WriteHead(TStreamWriter &out, const QByteArray &mark, const QString &className)
{
    return out.Bytes(mark) + WriteClassName(out, className);
}

qint64 WriteClassName(TStreamWriter &out, const QString &className)
{
    // Class names are ASCII in practice: written from the stack, without a converted
    // copy and without a branch per character.
    const qsizetype size = className.size();
    if (size <= MaxClassNameLength) {
        char ascii[MaxClassNameLength];
        const QChar *units = className.constData();
        char16_t high = 0;
        for (qsizetype i = 0; i < size; ++i) {
            ascii[i] = char(units[i].unicode());
            high |= units[i].unicode();
        }
        if (high < 0x80)
            return out.Int32(qint32(size)) + out.Bytes(ascii, size);
    }
    const QByteArray name = ClassNameToAnsi(className);
    return out.Int32(qint32(name.size())) + out.Bytes(name);
}

qint64 ReadMark(QIODevice &stream, const QByteArray &mark, bool &markOk)
{
    return StreamIO::ReadMark(stream, mark, markOk);
}

qint64 ReadClassName(QIODevice &stream, QByteArray &className)
{
    TStreamReader in(stream);
    QByteArray copy;
    className = ReadClassName(in, copy).toByteArray();
    return in.Consumed();
}

QByteArrayView ReadClassName(TStreamReader &in, QByteArray &copy)
{
    qint32 len = 0;
    in.Int32(len);
    if (len > MaxClassNameLength - 1)
        len = MaxClassNameLength;
    return in.View(len, copy);
}

QByteArrayView PeekClassName(QIODevice &stream, const QByteArray &mark, const QString &ownerClass,
                             QByteArray &copy)
{
    if (!stream.isReadable())
        throw EKorvaneError(StreamErrorMessage(ownerClass));
    // The position is left alone on every device, sequential ones included; one look
    // covers the longest head there can be.
    return ClassNameInHead(StreamIO::Peek(stream, mark.size() + 4 + MaxClassNameLength, copy), mark);
}

QByteArrayView PeekClassName(TStreamReader &in, const QByteArray &mark, const QString &ownerClass,
                             QByteArray &copy)
{
    if (!in.Readable())
        throw EKorvaneError(StreamErrorMessage(ownerClass));
    return ClassNameInHead(in.Peek(mark.size() + 4 + MaxClassNameLength, copy), mark);
}

QByteArray PeekClassName(QIODevice &stream, const QByteArray &mark, const QString &ownerClass)
{
    QByteArray copy;
    return PeekClassName(stream, mark, ownerClass, copy).toByteArray();
}

QString StreamErrorMessage(const QString &ownerClass)
{
    return QStringLiteral("Ошибка при работе с потоком\r\n") + ownerClass + QStringLiteral(".ClassNameOfStream");
}

bool SameClassName(QByteArrayView bytes, const QString &className)
{
    // Every record of a list is compared twice: ASCII names unit by unit, in place,
    // without a branch per unit. ASCII bytes are the same characters in every ANSI
    // code page, so only names with other bytes need the converter.
    if (bytes.size() == className.size()) {
        const QChar *units = className.constData();
        char16_t diff = 0;
        uchar high = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            diff |= char16_t(units[i].unicode() ^ uchar(bytes[i]));
            high |= uchar(bytes[i]);
        }
        if (high < 0x80)
            return diff == 0;
    } else if (IsAscii(bytes)) {
        return false;
    }
    return ClassNameFromAnsi(bytes.toByteArray()) == className;
}

QString BadMarkMessage(const QString &className)
{
    return QStringLiteral("Неверные данные, либо позиция в потоке.\r\n") + className +
           QStringLiteral(".ReadFromStream");
}

QString ClassMismatchMessage(const QString &nameRead, const QString &ownName)
{
    return QStringLiteral("Несоответсвее класса в потоке ") + nameRead + QStringLiteral(" исходному классу ") +
           ownName + QStringLiteral(".ReadFromStream");
}

} // namespace GStreamFrame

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
    const qint64 head = mark.size() + 4;
    if (!start.startsWith(mark))
        return start.first(qMin<qsizetype>(mark.size(), start.size()));
    if (start.size() < head)
        return QByteArrayView();
    qint32 len = qFromLittleEndian<qint32>(start.data() + mark.size());
    if (len > MaxClassNameLength - 1)
        len = MaxClassNameLength;
    if (len <= 0)
        return QByteArrayView();
    return start.sliced(head, qMin<qsizetype>(len, start.size() - head));
}

} // namespace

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
    qint64 n = out.Bytes(mark);
    // Class names are ASCII in practice: written from the stack, without a converted copy.
    char ascii[MaxClassNameLength];
    const qsizetype size = className.size();
    bool plain = size <= MaxClassNameLength;
    for (qsizetype i = 0; plain && i < size; ++i) {
        const char16_t c = className[i].unicode();
        plain = c < 0x80;
        ascii[i] = char(c);
    }
    if (plain) {
        n += out.Int32(qint32(size));
        return n + out.Bytes(ascii, size);
    }
    const QByteArray name = ClassNameToAnsi(className);
    n += out.Int32(qint32(name.size()));
    n += out.Bytes(name);
    return n;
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
    // Every record of a list is compared: ASCII names unit by unit, in place.
    if (bytes.size() == className.size()) {
        const QChar *units = className.constData();
        qsizetype i = 0;
        while (i < bytes.size() && uchar(bytes[i]) < 0x80 && units[i].unicode() == char16_t(uchar(bytes[i])))
            ++i;
        if (i == bytes.size())
            return true;
        if (uchar(bytes[i]) < 0x80)
            return false;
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

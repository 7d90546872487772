#include "gobjects/GStreamFrame.h"

#include "core/AnsiCodec.h"
#include "core/EKorvaneError.h"
#include "core/StreamIO.h"

#include <QIODevice>
#include <QtEndian>

namespace {

// Class names are plain ASCII in practice; the code page converter is only needed
// for anything else.
bool IsAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

} // namespace

namespace GStreamFrame {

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
    const QByteArray name = ClassNameToAnsi(className);
    qint64 n = StreamIO::WriteBytes(stream, mark);
    n += StreamIO::WriteInt32(stream, qint32(name.size()));
    n += StreamIO::WriteBytes(stream, name);
    return n;
}

qint64 ReadMark(QIODevice &stream, const QByteArray &mark, bool &markOk)
{
    QByteArray bytes;
    const qint64 n = StreamIO::ReadBytes(stream, mark.size(), bytes);
    markOk = bytes == mark;
    return n;
}

qint64 ReadClassName(QIODevice &stream, QByteArray &className)
{
    qint32 len = 0;
    qint64 n = StreamIO::ReadInt32(stream, len);
    if (len > MaxClassNameLength - 1)
        len = MaxClassNameLength;
    className.clear();
    if (len > 0)
        n += StreamIO::ReadBytes(stream, len, className);
    return n;
}

QByteArray PeekClassName(QIODevice &stream, const QByteArray &mark, const QString &failMessage)
{
    if (!stream.isReadable())
        throw EKorvaneError(failMessage);
    // peek() leaves the position alone on every device, sequential ones included;
    // one look covers the longest head there can be.
    const qint64 head = mark.size() + 4;
    const QByteArray start = stream.peek(head + MaxClassNameLength);
    if (!start.startsWith(mark))
        return start.left(mark.size());
    if (start.size() < head)
        return QByteArray();
    qint32 len = qFromLittleEndian<qint32>(start.constData() + mark.size());
    if (len > MaxClassNameLength - 1)
        len = MaxClassNameLength;
    if (len <= 0)
        return QByteArray();
    return start.mid(head, len);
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

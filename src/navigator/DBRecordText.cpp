#include "navigator/DBRecordText.h"

#include <QByteArray>

namespace DBRecordText {

namespace {

int Hex(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

bool DecodeValue(QStringView Raw, QString &Value)
{
    // Every character becomes at most three bytes. The buffer is kept between calls:
    // a full inventory decodes hundreds of thousands of values in a row.
    thread_local QByteArray bytes;
    if (bytes.size() < Raw.size() * 3)
        bytes.resize(Raw.size() * 3);
    char *out = bytes.data();
    const qsizetype n = Raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const ushort c = Raw[i].unicode();
        if (c == '+') {
            *out++ = ' ';
        } else if (c == '%') {
            if (i + 2 >= n)
                break;
            const int hi = Hex(Raw[i + 1]), lo = Hex(Raw[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            *out++ = char(hi << 4 | lo);
            i += 2;
        } else if (c < 0x80) {
            *out++ = char(c);
        } else {
            const QByteArray utf8 = QString(Raw[i]).toUtf8();
            for (char b : utf8)
                *out++ = b;
        }
    }
    Value = QString::fromUtf8(bytes.constData(), out - bytes.constData());
    return true;
}

bool Parse(const QString &Text, const TFieldVisitor &Field)
{
    qsizetype start = 0;
    const qsizetype n = Text.size();
    QString value;
    while (start < n) {
        qsizetype end = start;
        while (end < n && Text[end] != QLatin1Char('\r') && Text[end] != QLatin1Char('\n'))
            ++end;
        const QStringView line = QStringView(Text).mid(start, end - start);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0) {
            if (!DecodeValue(line.mid(eq + 1), value))
                return false;
            Field(line.left(eq), value);
        }
        start = end + 1;
    }
    return true;
}

} // namespace DBRecordText

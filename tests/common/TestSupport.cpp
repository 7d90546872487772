#include "TestSupport.h"

#include <ostream>

namespace testsupport {

QString FixturePath(const QString &name)
{
    return QStringLiteral(KORVANE_FIXTURES "/") + name;
}

QByteArray Hex(const char *spaced)
{
    QByteArray digits(spaced);
    digits.replace(' ', "").replace(',', "").replace('\n', "");
    return QByteArray::fromHex(digits);
}

QString ToHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

} // namespace testsupport

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toUtf8().toStdString() << '"';
}

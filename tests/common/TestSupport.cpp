#include "TestSupport.h"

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

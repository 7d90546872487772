/*
 * Converts object identifiers between dotted text and number vectors, and tests or extends
 * subtrees. These are the steps a GETNEXT walk needs: start from a base, follow each reply's
 * identifier, and stop once a reply leaves the base.
 */
#include "SnmpOid.h"

#include <QStringList>

namespace snmpoid {

SnmpOid Parse(const QString &text)
{
    QString body = text.trimmed();
    if (body.startsWith(QLatin1Char('.')))
        body.remove(0, 1);
    SnmpOid oid;
    const QStringList parts = body.split(QLatin1Char('.'));
    // An OID has at most 128 components.
    if (body.isEmpty() || parts.size() > 128)
        return {};
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        // toUInt accepts a leading plus sign, so it is refused here. An empty part, as in "1..3"
        // or "1.3.", fails the conversion and empties the whole result.
        if (!ok || part.startsWith(QLatin1Char('+')))
            return {};
        oid.push_back(value);
    }
    return oid;
}

QString Text(const SnmpOid &oid)
{
    QString text;
    for (size_t i = 0; i < oid.size(); ++i) {
        if (i)
            text += QLatin1Char('.');
        text += QString::number(oid[i]);
    }
    return text;
}

bool IsUnder(const SnmpOid &oid, const SnmpOid &base)
{
    // Example: with base 1.3, the identifier 1.3.6 is under it, but 1.3 itself and 1.4.1 are not.
    return oid.size() > base.size() && std::equal(base.begin(), base.end(), oid.begin());
}

SnmpOid Child(const SnmpOid &base, std::initializer_list<quint32> tail)
{
    SnmpOid oid = base;
    oid.insert(oid.end(), tail);
    return oid;
}

} // namespace snmpoid

#pragma once
#include <QString>

#include <vector>

// An object identifier as numbers; std::vector's ordering is the agent's
// lexicographic order, which GETNEXT must follow.
using SnmpOid = std::vector<quint32>;

namespace snmpoid {

// "1.3.6.1" or ".1.3.6.1"; empty for text that is not an OID.
SnmpOid Parse(const QString &text);
QString Text(const SnmpOid &oid);
// oid lies strictly below base (base itself is not below it).
bool IsUnder(const SnmpOid &oid, const SnmpOid &base);
// base followed by more components.
SnmpOid Child(const SnmpOid &base, std::initializer_list<quint32> tail);

} // namespace snmpoid

/*
 * Turns one decoded library variable into a small tagged value that columns can read as a number
 * or text. FromVariable chooses the type and fills exactly one of integer, number or octets. Text
 * and ToUnsigned then read that field according to the type.
 */
#include "SnmpValue.h"

#include "SnmpOid.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QString>

QString SnmpValue::Text() const
{
    switch (type) {
    case Type::Integer:
        return QString::number(integer);
    case Type::Unsigned:
    case Type::TimeTicks:
    case Type::Counter64:
        return QString::number(number);
    case Type::OctetString:
    case Type::ObjectId:
    case Type::IpAddress:
        // Octets that are not valid UTF-8 come out with replacement characters. ObjectId and
        // IpAddress are already stored as ASCII dotted text.
        return QString::fromUtf8(octets);
    case Type::Null:
    case Type::Other:
        break;
    }
    return QString();
}

bool SnmpValue::ToUnsigned(quint64 &value) const
{
    // A negative Integer has no unsigned reading and returns false without touching value. Null,
    // octet and Other types also return false.
    if (type == Type::Integer) {
        if (integer < 0)
            return false;
        value = quint64(integer);
        return true;
    }
    if (type == Type::Unsigned || type == Type::TimeTicks || type == Type::Counter64) {
        value = number;
        return true;
    }
    return false;
}

SnmpValue SnmpValue::FromVariable(const variable_list *v)
{
    SnmpValue value;
    switch (v->type) {
    case ASN_INTEGER:
        value.type = SnmpValue::Type::Integer;
        value.integer = *v->val.integer;
        break;
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_UINTEGER:
        value.type = SnmpValue::Type::Unsigned;
        // Counter32, Gauge32 and Unsigned32 are cut to their low 32 bits, as are TimeTicks below.
        value.number = quint32(*v->val.integer);
        break;
    case ASN_TIMETICKS:
        value.type = SnmpValue::Type::TimeTicks;
        value.number = quint32(*v->val.integer);
        break;
    case ASN_COUNTER64:
        value.type = SnmpValue::Type::Counter64;
        // Example: high 1 and low 5 give 4294967301.
        value.number = (quint64(v->val.counter64->high) << 32) | quint32(v->val.counter64->low);
        break;
    case ASN_OCTET_STR:
    case ASN_OPAQUE:
        value.type = SnmpValue::Type::OctetString;
        // Octet strings and opaque values are cut to kMaxOctets bytes, so a 2000-byte reply keeps
        // its first 1024.
        value.octets = QByteArray(reinterpret_cast<const char *>(v->val.string),
                                  int(qMin<size_t>(v->val_len, SnmpValue::kMaxOctets)));
        break;
    case ASN_OBJECT_ID: {
        value.type = SnmpValue::Type::ObjectId;
        // val_len counts bytes of the library's oid type, not components.
        const size_t components = qMin<size_t>(v->val_len / sizeof(::oid), kMaxOidComponents);
        const SnmpOid objid(v->val.objid, v->val.objid + components);
        value.octets = snmpoid::Text(objid).toLatin1();
        break;
    }
    case ASN_IPADDRESS:
        value.type = SnmpValue::Type::IpAddress;
        // A shorter address keeps the IpAddress type with empty octets, which makes Text return an
        // empty string.
        if (v->val_len >= 4)
            value.octets = QStringLiteral("%1.%2.%3.%4")
                               .arg(v->val.string[0]).arg(v->val.string[1]).arg(v->val.string[2]).arg(v->val.string[3])
                               .toLatin1();
        break;
    case ASN_NULL:
        break;
    default:
        value.type = SnmpValue::Type::Other;
        break;
    }
    return value;
}

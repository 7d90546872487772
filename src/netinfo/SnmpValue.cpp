#include "SnmpValue.h"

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
        return QString::fromUtf8(octets);
    case Type::Null:
    case Type::Other:
        break;
    }
    return QString();
}

bool SnmpValue::ToUnsigned(quint64 &value) const
{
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

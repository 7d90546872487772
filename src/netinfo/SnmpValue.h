#pragma once
#include <QByteArray>
#include <QString>

struct variable_list;

// One value from an agent, kept in its own type so each column can read it as it
// needs (octets of a MAC, an unsigned gauge, a text).
struct SnmpValue
{
    enum class Type { Null, Integer, Unsigned, TimeTicks, Counter64, OctetString, ObjectId, IpAddress, Other };

    // Octet strings and texts longer than this are cut: a reply is outside input.
    static constexpr int kMaxOctets = 1024;
    // Identifiers in a value are cut after this many components.
    static constexpr int kMaxOidComponents = 128;

    Type type = Type::Null;
    qint64 integer = 0;  // Integer
    quint64 number = 0;  // Unsigned (Counter32, Gauge32), TimeTicks, Counter64
    QByteArray octets;   // OctetString; ObjectId and IpAddress as their dotted text

    // The value of one variable of a reply, as the SNMP library decoded it.
    static SnmpValue FromVariable(const variable_list *variable);

    // The value as an SNMP tool prints it plainly: numbers in decimal, strings as
    // text, identifiers and addresses dotted.
    QString Text() const;
    // True for any whole-number type that is not negative.
    bool ToUnsigned(quint64 &value) const;
    bool IsNumber() const { return type == Type::Integer || type == Type::Unsigned || type == Type::TimeTicks || type == Type::Counter64; }
};

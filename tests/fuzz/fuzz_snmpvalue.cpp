// Values of an agent's reply over arbitrary bytes: the first byte picks the type, the
// rest is the value as the SNMP library keeps it. The value is decoded as a reply's
// would be and shown the ways the switch view shows agent data (numbers, sizes,
// durations, MACs from octets, texts and identifier tails, dates). Besides not
// crashing, a MAC is always six octets' worth and an identifier reads back as itself.
#include "netinfo/SnmpOid.h"
#include "netinfo/SnmpValue.h"
#include "netinfo/SwitchTexts.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

const u_char kTypes[] = {ASN_INTEGER,   ASN_COUNTER,   ASN_GAUGE,     ASN_TIMETICKS, ASN_COUNTER64, ASN_OCTET_STR,
                         ASN_OPAQUE,    ASN_OBJECT_ID, ASN_IPADDRESS, ASN_NULL,      ASN_UINTEGER,  ASN_BIT_STR};

void ShowNumbers(const SnmpValue &value)
{
    quint64 number = 0;
    if (!value.ToUnsigned(number))
        return;
    switchtext::SizeText(number, QLatin1Char(','));
    switchtext::DurationText(number / 100);
    switchtext::SpeedText(number);
    switchtext::IfTypeText(value.integer);
    switchtext::StatusText(value.integer);
}

void ShowOctets(const SnmpValue &value)
{
    // An identifier is kept as its dotted text: at most ten digits and a dot a component.
    const qsizetype cap = value.type == SnmpValue::Type::ObjectId ? SnmpValue::kMaxOidComponents * 11
                                                                   : SnmpValue::kMaxOctets;
    if (value.octets.size() > cap)
        std::abort();
    switchtext::HexOctets(value.octets);
    switchtext::DateAndTimeText(value.octets);
    const QString key = switchtext::MacKey(value.Text());
    if (!key.isEmpty() && key.size() != 12)
        std::abort();
}

void ShowIdentifier(const SnmpValue &value)
{
    const SnmpOid oid = snmpoid::Parse(value.Text());
    if (!oid.empty() && snmpoid::Parse(snmpoid::Text(oid)) != oid)
        std::abort();
    const SnmpOid tail(oid.size() > 6 ? oid.end() - 6 : oid.begin(), oid.end());
    const QString mac = switchtext::MacFromOidTail(tail);
    if (!mac.isEmpty() && mac.size() != 17)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Reads no configuration or MIB files of the machine, and says nothing of the
    // lengths it refuses.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    snmp_disable_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    netsnmp_variable_list variable{};
    // The library refuses lengths that its type cannot hold.
    if (snmp_set_var_typed_value(&variable, kTypes[data[0] % std::size(kTypes)], data + 1, size - 1) != 0) {
        snmp_free_var_internals(&variable);
        return 0;
    }
    const SnmpValue value = SnmpValue::FromVariable(&variable);
    snmp_free_var_internals(&variable);
    value.Text();
    ShowNumbers(value);
    ShowOctets(value);
    ShowIdentifier(value);
    return 0;
}

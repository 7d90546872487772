/*
 * Checks that SnmpValue::FromVariable turns a net-snmp variable of each ASN type into the expected
 * type tag and display text, and that long strings and deep OIDs are cut at the class's caps.
 * Decoded builds each variable with the library's own setter, the way a reply decode fills it,
 * converts it, and frees the library's buffers before returning the converted value.
 */
#include "netinfo/SnmpValue.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A variable as the library decodes it from a reply.
SnmpValue Decoded(u_char type, const void *value, size_t length)
{
    // Zero-initialised, so the setter sees null pointers and no earlier buffer in the variable.
    netsnmp_variable_list variable{};
    // A nonzero result means the library refused the value; the type code is printed to show which
    // case failed.
    EXPECT_EQ(snmp_set_var_typed_value(&variable, type, value, length), 0) << int(type);
    const SnmpValue decoded = SnmpValue::FromVariable(&variable);
    // The conversion must not keep pointers into the variable, because its buffers are released
    // here before the value is returned.
    snmp_free_var_internals(&variable);
    return decoded;
}

} // namespace

TEST(SnmpValueDecoding, EachTypeReadsAsAToolPrintsIt)
{
    const long negative = -5;
    // 0xFFFFFFFF is the largest 32-bit unsigned value; gauge and timeticks both show it as the
    // plain number 4294967295.
    const long gauge = 0xFFFFFFFFL;
    // counter64 is {high, low}, so the value is 1 * 2^32 + 2 = 4294967298.
    const counter64 big{0x1, 0x2};
    const u_char address[] = {127, 0, 0, 1};
    const oid objectId[] = {1, 3, 6, 1, 4, 1, 8072, 3, 2, 10};
    // Non-ASCII UTF-8 text; its length below is sizeof - 1, so the terminating null byte is not
    // decoded.
    const char text[] = "сервер";
    const struct
    {
        u_char type;
        const void *value;
        size_t length;
        SnmpValue::Type decoded;
        const char *shown;
    } cases[] = {
        {ASN_INTEGER, &negative, sizeof negative, SnmpValue::Type::Integer, "-5"},
        {ASN_GAUGE, &gauge, sizeof gauge, SnmpValue::Type::Unsigned, "4294967295"},
        {ASN_TIMETICKS, &gauge, sizeof gauge, SnmpValue::Type::TimeTicks, "4294967295"},
        {ASN_COUNTER64, &big, sizeof big, SnmpValue::Type::Counter64, "4294967298"},
        {ASN_IPADDRESS, address, sizeof address, SnmpValue::Type::IpAddress, "127.0.0.1"},
        // Every component, not a third of them: the length counts bytes of oid.
        {ASN_OBJECT_ID, objectId, sizeof objectId, SnmpValue::Type::ObjectId, "1.3.6.1.4.1.8072.3.2.10"},
        {ASN_OCTET_STR, text, sizeof text - 1, SnmpValue::Type::OctetString, "сервер"},
        {ASN_NULL, nullptr, 0, SnmpValue::Type::Null, ""},
    };
    for (const auto &c : cases) {
        const SnmpValue v = Decoded(c.type, c.value, c.length);
        EXPECT_EQ(v.type, c.decoded) << c.shown;
        EXPECT_EQ(v.Text(), QString::fromUtf8(c.shown));
    }
}

TEST(SnmpValueDecoding, LongValuesAreCutAtTheirCaps)
{
    const std::vector<char> octets(5000, 'x');
    EXPECT_EQ(Decoded(ASN_OCTET_STR, octets.data(), octets.size()).octets.size(), SnmpValue::kMaxOctets);
    const std::vector<oid> deep(SnmpValue::kMaxOidComponents + 10, 7);
    // The length is in bytes, so the component count is multiplied by sizeof(oid).
    const QString shown = Decoded(ASN_OBJECT_ID, deep.data(), deep.size() * sizeof(oid)).Text();
    // Components are one more than the dots: "1.3.6" has two dots and three components.
    EXPECT_EQ(shown.count(QLatin1Char('.')) + 1, SnmpValue::kMaxOidComponents);
}

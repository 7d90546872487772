/*
 * Checks the text helpers that format switch data: sizes with a given decimal separator,
 * durations, speeds, interface type and status codes, MACs taken from forwarding-table OID tails,
 * normalised MAC keys, and device dates.
 */
#include "netinfo/SwitchTexts.h"

#include <gtest/gtest.h>

using namespace switchtext;

TEST(SwitchTexts, SizesWithTheLocaleSeparator)
{
    // Sizes up to 1024 stay in bytes; the exact boundary 1048576 is still "1024 кб". The fraction
    // is truncated to one digit: 1100/1024 = 1.07 gives "1,0", and 4294967295/2^30 = 3.99 gives
    // "3,9". Whole values such as 3221225472 = 3 * 2^30 have no fraction.
    const struct { quint64 bytes; const char *text; } cases[] = {
        {0, "0 б"}, {1024, "1024 б"}, {1100, "1,0 кб"}, {1536, "1,5 кб"}, {1048576, "1024 кб"},
        {1048577, "1,0 Мб"}, {1073741824, "1024 Мб"}, {3221225472ull, "3 Гб"}, {4294967295ull, "3,9 Гб"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SizeText(c.bytes, QLatin1Char(',')), QString::fromUtf8(c.text)) << c.bytes;
    EXPECT_EQ(SizeText(1536, QLatin1Char('.')), QStringLiteral("1.5 кб"));
}

TEST(SwitchTexts, DurationsCountWholeHoursAndDays)
{
    // Under an hour the text is m:ss. From one hour it is h:m:ss with unpadded minutes (3600 gives
    // "1:0:00"). From one day a day count comes first and the rest restarts at m:ss (86400 gives
    // "1 дней, 0:00").
    const struct { quint64 seconds; const char *text; } cases[] = {
        {0, "0:00"}, {59, "0:59"}, {61, "1:01"}, {3599, "59:59"}, {3600, "1:0:00"}, {3661, "1:1:01"},
        {86399, "23:59:59"}, {86400, "1 дней, 0:00"}, {90061, "1 дней, 1:1:01"}, {172800 + 7200, "2 дней, 2:0:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DurationText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(SwitchTexts, SpeedsAndCodes)
{
    // Bits per second are divided by 10^6 and truncated: 4294967295 gives 4294. A speed of 0 gives
    // empty text.
    EXPECT_EQ(SpeedText(100000000), QStringLiteral("100Мб/с"));
    EXPECT_EQ(SpeedText(4294967295u), QStringLiteral("4294Мб/с"));
    EXPECT_EQ(SpeedText(0), QString());
    EXPECT_EQ(IfTypeText(6), QStringLiteral("Ethernet"));
    // Codes with no known name give "n/a".
    EXPECT_EQ(IfTypeText(117), QStringLiteral("n/a"));
    EXPECT_EQ(StatusText(3), QStringLiteral("тестируется"));
    EXPECT_EQ(StatusText(7), QStringLiteral("n/a"));
}

TEST(SwitchTexts, MacsFromForwardingOids)
{
    // A valid tail has exactly six numbers, each from 0 to 255, printed as two uppercase hex
    // digits: 26 becomes 1A and 255 becomes FF.
    const struct { SnmpOid tail; const char *mac; } cases[] = {
        {{0, 26, 43, 60, 77, 255}, "00:1A:2B:3C:4D:FF"},
        {{0, 26, 43, 60, 77}, ""},          // five numbers
        {{0, 26, 43, 60, 77, 95, 1}, ""},   // seven
        {{0, 26, 43, 60, 77, 256}, ""},     // not an octet
    };
    for (const auto &c : cases)
        EXPECT_EQ(MacFromOidTail(c.tail), QString::fromUtf8(c.mac)) << snmpoid::Text(c.tail).toStdString();
}

TEST(SwitchTexts, MacKeysIgnoreCaseAndSeparators)
{
    // Keys drop colons, dashes, dots and surrounding spaces, uppercase the digits, and pad
    // one-digit groups ("0" becomes "00"). Anything that is not six octets of hex gives an empty
    // key.
    const struct { const char *text; const char *key; } cases[] = {
        {"00:1A:2B:3C:4D:5E", "001A2B3C4D5E"}, {"00-1a-2b-3c-4d-5e", "001A2B3C4D5E"},
        {"001a.2b3c.4d5e", "001A2B3C4D5E"},    {" 001A2B3C4D5E ", "001A2B3C4D5E"},
        {"0:1a:2b:3c:4d:5e", "001A2B3C4D5E"},  {"00:1A:2B:3C:4D", ""},
        {"00:1A:2B:3C:4D:5E:6F", ""},          {"00:1A:2B:3C:4D:5G", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MacKey(QString::fromUtf8(c.text)), QString::fromUtf8(c.key)) << c.text;
}

TEST(SwitchTexts, DeviceDatesDecoded)
{
    // Eight octets give date and time, and eleven octets add the zone offset. Rejected input gives
    // an empty string, not partial text.
    const struct { QByteArray octets; const char *text; } cases[] = {
        {QByteArray::fromHex("07EA0C10140F2300"), "16.12.2026 20:15:35"},
        {QByteArray::fromHex("07EA0C10140F23002B0300"), "16.12.2026 20:15:35 UTC+3:00"},
        {QByteArray::fromHex("07EA0D10140F2300"), ""},   // month 13
        {QByteArray::fromHex("07EA0C10"), ""},           // too short
        {QByteArray::fromHex("07EA0C10140F23003F0300"), ""}, // no sign
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateAndTimeText(c.octets), QString::fromUtf8(c.text)) << c.octets.toHex().toStdString();
}

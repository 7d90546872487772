/*
 * Checks the text helpers: dotted IPv4 parsing into a 32-bit value, GUID strings, expansion of
 * %NAME% environment references, trailing separators on paths and URLs, a case-sensitive prefix
 * test and the temporary folder.
 */
#include "core/EKorvaneError.h"
#include "core/TextUtils.h"
#include "TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

TEST(TextUtils, IP4Text)
{
    struct Case
    {
        const char *text;
        bool ok;
        quint32 address;
    } cases[] = {
        {" 10.0.0.1 ", true, 0x0100000Au},
        {"255.255.255.255", true, 0xFFFFFFFFu},
        {"0.0.0.0", true, 0},
        {"192.168.001.010", true, 0x0A01A8C0u},
        {"10 0 0 1", true, 0x0100000Au},
        {"10.0.0", false, 0},
        {"10.0.0.256", false, 0},
        {"10.0.0.-1", false, 0},
        {"10..0.1", false, 0},
        {"10.0.0.1.5", false, 0},
        {"", false, 0},
        {"a.b.c.d", false, 0},
        {"10.0.0.1x", false, 0},
        {"+1.0.0.1", false, 0},
        {"4294967297.0.0.1", false, 0},
        {"10. 0.0.1", false, 0},
    };
    for (const Case &c : cases) {
        quint32 address = 0xDEADBEEF;
        EXPECT_EQ(TryStrToIP4(QString::fromLatin1(c.text), address), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address, c.address) << c.text;
            EXPECT_EQ(StrToIP4(QString::fromLatin1(c.text)), c.address) << c.text;
        } else {
            // A failed parse leaves the output variable as it was, and StrToIP4 raises with a
            // fixed message.
            EXPECT_EQ(address, 0xDEADBEEFu) << c.text << ": untouched on failure";
            try {
                StrToIP4(QString::fromLatin1(c.text));
                ADD_FAILURE() << c.text << ": no error raised";
            } catch (const EKorvaneError &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Invalid IP4 Address string"));
            }
        }
    }
    // Memory order: the first part is the first byte.
    quint32 address = 0;
    ASSERT_TRUE(TryStrToIP4(QStringLiteral("10.0.0.1"), address));
    const auto *bytes = reinterpret_cast<const uchar *>(&address);
    // The first dotted part lands at the lowest address of the stored value.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(bytes), 4), testsupport::Hex("0A 00 00 01"));
}

TEST(TextUtils, GuidText)
{
    static const QRegularExpression full(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    static const QRegularExpression compact(QStringLiteral("^[0-9A-F]{32}$"));
    QSet<QString> seen;
    // Each call must give an upper-case GUID, braced and hyphenated by default and 32 bare hex
    // digits when compact; the set proves that the 50 full forms all differ.
    for (int i = 0; i < 50; ++i) {
        const QString guid = CreateGUIDString(false);
        EXPECT_TRUE(full.match(guid).hasMatch()) << guid.toStdString();
        seen.insert(guid);
        EXPECT_TRUE(compact.match(CreateGUIDString(true)).hasMatch());
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST(TextUtils, EnvironmentExpansion)
{
    qputenv("KORVANE_TEST_VAR", "value");
    qunsetenv("KORVANE_TEST_UNSET");
    struct Case
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"  %KORVANE_TEST_VAR%\\bin  ", "value\\bin"},
        {"%korvane_test_var%", "value"},
        {"%KORVANE_TEST_UNSET%", "%KORVANE_TEST_UNSET%"},
        {"%KORVANE_TEST_UNSET%KORVANE_TEST_VAR%", "%KORVANE_TEST_UNSETvalue"},
        {"100% sure", "100% sure"},
        {"%%", "%%"},
        {"a%KORVANE_TEST_VAR%b%KORVANE_TEST_VAR%c", "avaluebvaluec"},
    };
    // Surrounding spaces are trimmed and names match without case; unknown references and lone or
    // doubled '%' stay as written. In the fourth case the unset name keeps its opening '%', and
    // its closing '%' starts the next reference, giving "%KORVANE_TEST_UNSETvalue".
    for (const Case &c : cases)
        EXPECT_EQ(ExpandEnvStr(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(TextUtils, PathsAndPrefixes)
{
    // An empty path stays empty instead of becoming a lone separator, for both the path and the
    // URL form.
    EXPECT_EQ(IncludeTrailingBackslash(QString()), QString());
    EXPECT_EQ(IncludeTrailingBackslash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    EXPECT_EQ(IncludeTrailingBackslash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));
    EXPECT_EQ(IncludeTrailingSlash(QString()), QString());
    EXPECT_EQ(IncludeTrailingSlash(QStringLiteral("http://h/a")), QStringLiteral("http://h/a/"));
    EXPECT_EQ(IncludeTrailingSlash(QStringLiteral("http://h/")), QStringLiteral("http://h/"));
    // The prefix comes first and must match case exactly; an empty prefix matches.
    EXPECT_TRUE(StartsWithExact(QStringLiteral("ab"), QStringLiteral("abc")));
    EXPECT_TRUE(StartsWithExact(QString(), QStringLiteral("abc")));
    EXPECT_FALSE(StartsWithExact(QStringLiteral("AB"), QStringLiteral("abc")));
    EXPECT_FALSE(StartsWithExact(QStringLiteral("abcd"), QStringLiteral("abc")));
    EXPECT_TRUE(TempFolder().endsWith(u'/'));
    EXPECT_TRUE(QDir(TempFolder()).exists());
}

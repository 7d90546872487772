/*
 * Tests template expansion on hosts and links. Each "$(key)" placeholder is replaced by a built-in
 * host field, a property list value, a callback answer, or a value from the inventory and
 * directory sources. The HostLinkLookup fixture installs fake sources through the static
 * SetCurrent hooks for one test and removes them afterwards. RTF escaping and the table of known
 * keys with their descriptions are checked too.
 */
#include "HostTestSupport.h"
#include "core/TValueList.h"
#include "hosts/HostKeyTable.h"
#include "hosts/THostDirectorySource.h"
#include "hosts/THostInventorySource.h"
#include "hosts/THostObject.h"
#include "hosts/THostObjectLink.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

TEST(HostTemplate, ExpansionRules)
{
    // A bare host with an address and one property; no link or registry entry is involved.
    THostObject host;
    host.SetAdress(QStringLiteral("10.0.0.5"));
    host.PropertyList().SetItems(QStringLiteral("HostName"), QStringLiteral("pc5"));
    struct Case
    {
        const char *templ, *expected;
    };
    const Case cases[] = {
        {"$(ip) $(IP) $(Ip)", "10.0.0.5 10.0.0.5 10.0.0.5"},
        {"$(hostname)", "pc5"},             // the property list ignores case too
        {"$(Host)", "10.0.0.5"},            // the full name field
        {"cost $5 and $", "cost $5 and $"}, // "$" without "(" is text
        {"[$()]", "[]"},                    // an empty key adds nothing
        {"at $(Adress", "at 10.0.0.5"},     // unterminated at the end
        {"$(Missing)!", "!"},               // absent keys give empty text
        {"$$(IP)", "$10.0.0.5"},
    };
    // The template goes into the failure message so that a broken case is named.
    for (const Case &c : cases)
        EXPECT_EQ(host.Format(QString::fromUtf8(c.templ)).toStdString(), c.expected) << c.templ;

    // With a callback the callback answers every key but the three built-in ones.
    EXPECT_EQ(host.Format(QStringLiteral("$(IP)/$(HostName)"), [](const QString &k) { return k + QLatin1Char('?'); }),
              QStringLiteral("10.0.0.5/HostName?"));
}

class FakeInventory : public THostInventorySource
{
public:
    // Looks up by exact host name. A known host with a missing field still returns true with empty
    // text, since QHash::value gives a default-constructed string.
    bool FindValue(const QString &HostName, const QString &Field, QString &Value) const override
    {
        auto it = Records.constFind(HostName);
        if (it == Records.constEnd())
            return false;
        Value = it->value(Field);
        return true;
    }
    // Maps host name to field to value.
    QHash<QString, QHash<QString, QString>> Records;
};

class FakeDirectory : public THostDirectorySource
{
public:
    // Logins are matched lower-cased, so the keys in Users must be stored in lower case.
    bool HasUser(const QString &Login) const override { return Users.contains(Login.toLower()); }
    bool FindValue(const QString &Login, const QString &Key, QString &Value) const override
    {
        auto it = Users.constFind(Login.toLower());
        if (it == Users.constEnd())
            return false;
        Value = it->value(Key);
        return true;
    }
    // Maps lower-case login to key to value.
    QHash<QString, QHash<QString, QString>> Users;
};

class HostLinkLookup : public ::testing::Test
{
protected:
    // SetCurrent is static, so the fakes serve every lookup until TearDown.
    void SetUp() override
    {
        THostInventorySource::SetCurrent(&inventory);
        THostDirectorySource::SetCurrent(&directory);
    }
    void TearDown() override
    {
        // Cleared before the fixture's fakes are destroyed, so no later test reaches them.
        THostInventorySource::SetCurrent(nullptr);
        THostDirectorySource::SetCurrent(nullptr);
    }
    FakeInventory inventory;
    FakeDirectory directory;
};

TEST_F(HostLinkLookup, InventoryAndDirectoryKeys)
{
    const QString name = UniqueName("pc");
    const QString other = UniqueName("pc");
    const QString stranger = UniqueName("pc");
    // Each link's host name is its unresolved address, so these keys match the inventory lookup.
    inventory.Records[name] = {{"nMAC", "00-11-22-33-44-55"}, {"nUserLogin", "ivanov"}};
    inventory.Records[other] = {{"nUserLogin", "nobody"}};
    directory.Users[QStringLiteral("ivanov")] = {{"ad_mail", "ivanov@corp.local"}};
    THostObjectLink link, otherLink, strangerLink;
    link.SetAdress(name);
    otherLink.SetAdress(other);
    strangerLink.SetAdress(stranger);

    EXPECT_EQ(link.Format(QStringLiteral("$(inv_nMAC)")), QStringLiteral("00-11-22-33-44-55"));
    EXPECT_EQ(strangerLink.Format(QStringLiteral("[$(inv_nMAC)]")), QStringLiteral("[]")) << "not in the inventory";
    // The host is known but the field is not, which gives empty text rather than a failure.
    EXPECT_EQ(link.Format(QStringLiteral("$(inv_nothing)")), QString());
    EXPECT_EQ(link.Format(QStringLiteral("$(INV_nMAC)")), QString()) << "the prefix is case-sensitive";

    // The first user comes from the inventory when no probe found one, and is kept.
    EXPECT_EQ(link.Format(QStringLiteral("$(ad_mail)")), QStringLiteral("ivanov@corp.local"));
    // The login used for the directory lookup is stored as adFirstUser in the link's property
    // list.
    EXPECT_EQ(link.BasePropertyList().Items(QStringLiteral("adFirstUser")), QStringLiteral("ivanov"));
    // The inventory login for other is absent from the directory.
    EXPECT_EQ(otherLink.Format(QStringLiteral("[$(ad_mail)]")), QStringLiteral("[]")) << "user not in the directory";
    // stranger has no inventory record, so there is no login to look up.
    EXPECT_EQ(strangerLink.Format(QStringLiteral("[$(ad_mail)]")), QStringLiteral("[]"));

    // A probe's first user wins over the inventory.
    otherLink.BasePropertyList().SetItems(QStringLiteral("adFirstUser"), QStringLiteral("IVANOV"));
    // The upper-case probe value still matches, because the fake directory lower-cases logins.
    EXPECT_EQ(otherLink.Format(QStringLiteral("$(ad_mail)")), QStringLiteral("ivanov@corp.local"));
}

TEST_F(HostLinkLookup, NoDataSourcesGiveEmptyText)
{
    // The fixture installed fakes in SetUp, and clearing them here tests the path with no sources.
    THostInventorySource::SetCurrent(nullptr);
    THostDirectorySource::SetCurrent(nullptr);
    THostObjectLink link;
    link.SetAdress(UniqueName("bare"));
    // adUsers is empty too, since no probe has set it on this link.
    EXPECT_EQ(link.Format(QStringLiteral("[$(inv_nMAC)$(ad_mail)$(adUsers)]")), QStringLiteral("[]"));
}

TEST(HostTemplate, RtfExpansionEscapesValues)
{
    THostObjectLink link;
    link.SetAdress(UniqueName("rtf"));
    link.BasePropertyList().SetItems(QStringLiteral("adUsers"), QStringLiteral("{a}\\b ж"));
    EXPECT_EQ(link.FormatRTF(QStringLiteral("\\b $(adUsers)")), QStringLiteral("\\b \\{a\\}\\\\b \\u1078?"));
}

TEST(HostTemplate, KeyTable)
{
    const TValueList &table = HostKeyTable();
    // At least 11 built-in host keys, followed by at least 61 directory keys.
    ASSERT_GE(table.Count(), 11 + 61);
    EXPECT_EQ(table.Names(0), QStringLiteral("TimeOut"));
    EXPECT_EQ(table.Values(0), QStringLiteral("(ping) Время прохождения пакета"));
    EXPECT_EQ(table.Names(10), QStringLiteral("Host"));
    // Directory keys start right after "Host" at index 10.
    EXPECT_EQ(table.Names(11), QStringLiteral("ad_accountExpires"));
    EXPECT_EQ(table.Values(11), QStringLiteral("AD - Срок действия учетной записи"));
    EXPECT_EQ(table.Items(QStringLiteral("ad_pager")), QStringLiteral("AD - Пейджер "));
    EXPECT_EQ(table.Items(QStringLiteral("ad_userAccountControl")), QStringLiteral("AD - userAccountControl"));
    // ad_url closes the table.
    EXPECT_EQ(table.Names(table.Count() - 1), QStringLiteral("ad_url"));
}

} // namespace

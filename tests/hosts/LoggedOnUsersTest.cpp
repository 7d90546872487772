/*
 * Tests how LoggedOnUsers turns a list of logins into host properties: the joined list, its count,
 * a first user known to the directory that is not a computer account, and a staleness mark. A fake
 * directory installed through the static SetCurrent hook decides which logins are known. A failed
 * enumeration is modelled by merging only the output of MarkStale into earlier values.
 */
#include "core/TValueList.h"
#include "hosts/LoggedOnUsers.h"
#include "hosts/THostDirectorySource.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

class Directory : public THostDirectorySource
{
public:
    // Lower-cases before lookup, so "PC01$" matches the stored "pc01$".
    bool HasUser(const QString &Login) const override { return Users.contains(Login.toLower()); }
    // Only membership matters in these tests.
    bool FindValue(const QString &, const QString &, QString &) const override { return false; }
    QSet<QString> Users;
};

TEST(LoggedOnUsers, FirstKnownUserThatIsNoComputerAccount)
{
    Directory directory;
    directory.Users = {"pc01$", "ivanov", "petrov"};
    THostDirectorySource::SetCurrent(&directory);
    TValueList props;
    // "PC01$" is known to the directory yet is skipped, so the first user is the next known login.
    LoggedOnUsers::Fill({"PC01$", "ivanov", "petrov"}, props);
    // Logins keep their case and are joined with ", " in input order.
    EXPECT_EQ(props.Items(QStringLiteral("adUsers")), QStringLiteral("PC01$, ivanov, petrov"));
    EXPECT_EQ(props.Items(QStringLiteral("adFirstUser")), QStringLiteral("ivanov"));
    EXPECT_EQ(props.Items(QStringLiteral("adUsersCount")), QStringLiteral("3"));

    TValueList unknown;
    LoggedOnUsers::Fill({"guest"}, unknown);
    EXPECT_EQ(unknown.Items(QStringLiteral("adUsers")), QStringLiteral("guest"));
    // When no login is known, there is no adFirstUser entry at all, not even an empty one.
    EXPECT_EQ(unknown.IndexOfName(QStringLiteral("adFirstUser")), -1);
    EXPECT_EQ(unknown.Items(QStringLiteral("adUsersCount")), QStringLiteral("1"));
    // Cleared here, so the next calls run with no directory.
    THostDirectorySource::SetCurrent(nullptr);

    // No directory (no domain configured): never a first user.
    TValueList none;
    LoggedOnUsers::Fill({"ivanov"}, none);
    EXPECT_EQ(none.IndexOfName(QStringLiteral("adFirstUser")), -1);
    TValueList empty;
    LoggedOnUsers::Fill({}, empty);
    // Empty input still records a count of "0".
    EXPECT_EQ(empty.Items(QStringLiteral("adUsersCount")), QStringLiteral("0"));
}

} // namespace

namespace {

// A failed enumeration keeps the host's earlier list but marks it out of date; the
// next successful one clears the mark.
TEST(LoggedOnUsers, FailedEnumerationMarksTheOldListStale)
{
    TValueList host;
    TValueList result;
    LoggedOnUsers::Fill({"ivanov"}, result);
    host.AddValuesFrom(result);
    // A successful Fill also writes adUsersStale as "0".
    EXPECT_EQ(host.Items(QStringLiteral("adUsersStale")), QStringLiteral("0"));

    TValueList failed;
    LoggedOnUsers::MarkStale(failed);
    // Merging the output of MarkStale changes only the staleness mark, and the earlier user list
    // stays.
    host.AddValuesFrom(failed);
    EXPECT_EQ(host.Items(QStringLiteral("adUsers")), QStringLiteral("ivanov"));
    EXPECT_EQ(host.Items(QStringLiteral("adUsersStale")), QStringLiteral("1"));
}

} // namespace

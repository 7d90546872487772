/*
 * Runs real /bin/sh commands through UserEnumerator. Enumerate gets a host address, runs the
 * configured command with it, and returns ok, the names read one per line, and an error text.
 * Tests cover where the address goes, cleaning of output lines, failures to configure, start or
 * finish, the time limit, and caps on names and their length. They also check that anything but a
 * plain dotted IPv4 address is refused, and that SplitCommand splits by shell quoting rules
 * without a shell.
 */
#include "platform/UserEnumerator.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

TEST(UserEnumerator, ReadsNamesOneALineWithTheAddressAsArgument)
{
    struct Case
    {
        const char *command;
        QStringList names;
    };
    // In the first command the appended address arrives as "$1"; in the second, the word "%IP%" is
    // replaced and arrives as "$0". A line is dropped only if nothing is left after trimming and
    // removing control bytes and invalid UTF-8.
    const Case cases[] = {
        // The address is appended when no argument names it.
        {"/bin/sh -c 'echo PC01$; echo ivanov; echo \"$1\"' sh", {"PC01$", "ivanov", "10.0.0.7"}},
        // "%IP%" places it; blank lines and surrounding blanks go.
        {"/bin/sh -c 'printf \"  petrov \\n\\n%s\\n\" \"$0\"' %IP%", {"petrov", "10.0.0.7"}},
        // Garbage: control characters and invalid UTF-8 are taken out; a line left empty goes.
        {"/bin/sh -c 'printf \"a\\001b\\033\\n\\377\\376\\nsidorov\\n\"'", {"ab", "sidorov"}},
        // A command printing nothing enumerates no users successfully.
        {"/bin/true", {}},
    };
    for (const Case &c : cases) {
        const UserEnumerator::Result result = UserEnumerator(QString::fromUtf8(c.command)).Enumerate(QStringLiteral("10.0.0.7"));
        EXPECT_TRUE(result.ok) << c.command << ": " << result.error.toStdString();
        EXPECT_EQ(result.names, c.names) << c.command;
    }
}

TEST(UserEnumerator, FailuresAreFailedEnumerations)
{
    // All three fail with an error and no names, even the last one, whose single printed line is
    // thrown away because of the exit status.
    const char *const commands[] = {
        "",                                 // not configured
        "/nonexistent/enumerate-users",     // cannot start
        "/bin/sh -c 'echo ivanov; exit 3'", // failed
    };
    for (const char *command : commands) {
        const UserEnumerator::Result result = UserEnumerator(QString::fromUtf8(command)).Enumerate(QStringLiteral("10.0.0.7"));
        EXPECT_FALSE(result.ok) << command;
        EXPECT_TRUE(result.names.isEmpty()) << command;
        EXPECT_FALSE(result.error.isEmpty()) << command;
    }
}

TEST(UserEnumerator, CommandThatNeverEndsIsStoppedAtTheLimit)
{
    QElapsedTimer clock;
    clock.start();
    // The second constructor argument is the limit. sleep 30 outlasts it, so the command is
    // stopped and the run fails despite its one line of output. The 5000 ms bound shows it did not
    // wait for the sleep.
    const UserEnumerator::Result result =
        UserEnumerator(QStringLiteral("/bin/sh -c 'echo ivanov; exec sleep 30'"), 400).Enumerate(QStringLiteral("10.0.0.7"));
    EXPECT_FALSE(result.ok);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(UserEnumerator, EndlessOutputIsCapped)
{
    // About 5 MB of identical lines still end in success, keeping exactly kMaxNames names.
    const UserEnumerator::Result result =
        UserEnumerator(QStringLiteral("/bin/sh -c 'yes user | head -c 5000000'"), 10000).Enumerate(QStringLiteral("10.0.0.7"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.names.size(), UserEnumerator::kMaxNames);

    // 1000 'x' bytes made by tr from NUL bytes form a single line, which comes back as one name
    // cut to kMaxNameLength characters.
    const UserEnumerator::Result longName =
        UserEnumerator(QStringLiteral("/bin/sh -c 'head -c 1000 /dev/zero | tr \"\\\\000\" x; echo'"))
            .Enumerate(QStringLiteral("10.0.0.7"));
    ASSERT_TRUE(longName.ok) << longName.error.toStdString();
    EXPECT_EQ(longName.names, QStringList{QString(UserEnumerator::kMaxNameLength, QLatin1Char('x'))});
}

TEST(UserEnumerator, OnlyAnAddressReachesTheCommand)
{
    // Whatever lands in a host's IP field never becomes an option or a second word.
    for (const char *ip : {"-rf", "10.0.0.1 --all", "host.example", "", "::1", "010.0.0.1", "10.0.0.256", "10.0.0",
                           "1.2.3.4.5", "10.0.0.+1", "0x0a.0.0.1"}) {
        // Each value shows one refused form: a leading dash or an inner blank, a host name, an
        // empty string, IPv6, a leading zero, a part above 255, three or five parts, a sign, or
        // hex.
        const UserEnumerator::Result result = UserEnumerator(QStringLiteral("/bin/echo")).Enumerate(QString::fromLatin1(ip));
        EXPECT_FALSE(result.ok) << ip;
    }
}

} // namespace

namespace {

TEST(UserEnumerator, SplitsTheCommandLikeAShellWithoutRunningOne)
{
    struct Case
    {
        const char *command;
        QStringList words;
    };
    const Case cases[] = {
        {"  who-is-on   --host %IP% ", {"who-is-on", "--host", "%IP%"}},
        {"sh -c 'echo $HOME; ls' x", {"sh", "-c", "echo $HOME; ls", "x"}},
        {"a \"b c\\\" d\" e\\ f ''", {"a", "b c\" d", "e f", ""}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UserEnumerator::SplitCommand(QString::fromUtf8(c.command)), c.words) << c.command;
}

} // namespace

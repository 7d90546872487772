/*
 * Checks how directory users become a lookup table. It covers value conversion per attribute
 * syntax, multi-value joining and initials, and full passes against a test LDAP server holding a
 * few shaped users and many fillers. It also covers the background thread that repeats passes and
 * host templates that read a bound user's attributes. One server serves the whole suite. Passes
 * write into a TDirectoryUserTable, which readers query by login and key while a pass may be
 * running.
 */
#include "HostTestSupport.h"
#include "SlapdTest.h"
#include "core/TValueList.h"
#include "hosts/DirectoryValueText.h"
#include "hosts/TADInfoThread.h"
#include "hosts/TDirectoryCredentials.h"
#include "hosts/TDirectorySettings.h"
#include "hosts/TDirectoryUserTable.h"
#include "hosts/THostObject.h"
#include "hosts/THostObjectLink.h"
#include "platform/LdapDirectory.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using testsupport::SlapdServer;
namespace text = DirectoryValueText;

// Dates as a Russian desktop shows them; file times in a zone three hours east of UTC.
text::TTimeFormat RussianFormat()
{
    // A fixed offset of three hours rather than a named zone, so results do not depend on daylight
    // saving.
    return {QLocale(QLocale::Russian, QLocale::Russia), QTimeZone(3 * 3600)};
}

TEST(DirectoryValueText, EachSyntaxReadsAsText)
{
    struct Case
    {
        TDirectorySyntax syntax;
        QByteArray value;
        const char *text;
    };
    // Integers and booleans must match exactly or give empty text. A time with an offset is
    // converted to UTC, so 10:20:30+0300 reads 07:20:30. A month of 13 gives empty text, and
    // octets become dash-separated upper-case hex.
    const Case cases[] = {
        {tdsInteger, "512", "512"},
        {tdsInteger, "-7", "-7"},
        {tdsInteger, "12abc", ""},
        {tdsBoolean, "TRUE", "1"},
        {tdsBoolean, "FALSE", "0"},
        {tdsBoolean, "yes", ""},
        {tdsTime, "20240305102030.0Z", "05.03.2024 10:20:30"}, // shown in UTC, as stored
        {tdsTime, "20240305102030+0300", "05.03.2024 07:20:30"},
        {tdsTime, "20241305102030Z", ""},
        {tdsOctets, QByteArray("\x00\x01\xAB\xff", 4), "00-01-AB-FF"},
        {tdsOctets, "", ""},
        {tdsFileTime, "0", ""},                                      // never set
        {tdsFileTime, "9223372036854775807", ""},                    // never expires
        {tdsFileTime, "133540968300000000", "05.03.2024 10:20:30"},  // 07:20:30 UTC in local time
        {tdsFileTime, "116444736000000000", "01.01.1970 03:00:00"},
        {tdsFileTime, "-5", "01.01.1601 00:00:00"},                  // cannot be converted
        {tdsFileTime, "soon", "01.01.1601 00:00:00"},
        {tdsText, "Отдел продаж", "Отдел продаж"},
    };
    // File times are shown in the zone three hours east: the value whose text is 01.01.1970
    // 03:00:00 is midnight UTC. Unparsable or negative values give the 1601 date unshifted, and 0
    // and the largest 64-bit value give empty text.
    for (const Case &c : cases)
        EXPECT_EQ(text::ValueText(c.syntax, c.value, RussianFormat()).toStdString(), c.text)
            << int(c.syntax) << " " << c.value.toStdString();
}

TEST(DirectoryValueText, MultiValuedAttributesAndInitials)
{
    const TDirectoryAttribute memberOf{QStringLiteral("memberOf"), {}, tdsText, true};
    const TDirectoryAttribute phones{QStringLiteral("otherTelephone"), {}, tdsText, true};
    const TDirectoryAttribute single{QStringLiteral("mail"), {}, tdsText, false};
    // For memberOf, only the value of each name's first part is kept, with the escaped comma
    // restored; a lower-case "cn=" is accepted too.
    EXPECT_EQ(text::Text(memberOf, {"CN=Sales\\, North,OU=Groups,DC=X", "cn=Staff,OU=Groups,DC=X"}, RussianFormat()),
              QStringLiteral("Sales, North\r\nStaff"));
    EXPECT_EQ(text::Text(phones, {"101"}, RussianFormat()), QStringLiteral("101"));
    EXPECT_EQ(text::Text(phones, {"101", "102", "103"}, RussianFormat()), QStringLiteral("101\r\n102\r\n103"));
    // A single-valued attribute shows only its first value, and with no values the text is a null
    // string.
    EXPECT_EQ(text::Text(single, {"a@x", "b@x"}, RussianFormat()), QStringLiteral("a@x"));
    EXPECT_EQ(text::Text(single, {}, RussianFormat()), QString());

    // Initials take the first letter of each word plus a dot. Runs of spaces and leading or
    // trailing spaces add nothing, and an empty name gives empty initials.
    const std::pair<const char *, const char *> names[] = {
        {"Ivan", "I."}, {"Анна  Мария", "А.М."}, {" Jean Luc ", "J.L."}, {"", ""}};
    for (const auto &[given, initials] : names)
        EXPECT_EQ(text::NameAbbreviation(QString::fromUtf8(given)).toStdString(), initials) << given;
}

// Builds the LDIF for the test server. Ivanov carries every kind of attribute the table reads, and
// Petrov has an accountExpires of 0. Three accounts must be left out: one with no logon name, one
// whose logon name starts with "@", and a computer. Each filler adds one plain user.
QString DirectoryUsers(int fillers)
{
    QString ldif;
    ldif += SlapdServer::User(
        QStringLiteral("Ivan Ivanov"),
        QStringLiteral("userPrincipalName: ivanov@corp.test\n"
                       "givenName: Иван Петрович\n"
                       "sn: Иванов\n"
                       "name: Ivan Ivanov\n"
                       "mail: ivanov@corp.test\n"
                       "department: Sales\n"
                       "ou: Bureau\n"
                       "telephoneNumber: +7 495 000-00-01\n"
                       "otherTelephone: 101\n"
                       "otherMobile: +7 900 000-00-01\n"
                       "otherMobile: +7 900 000-00-02\n"
                       "memberOf: CN=Sales\\, North,OU=Groups,DC=CORP,DC=TEST\n"
                       "memberOf: CN=Staff,OU=Groups,DC=CORP,DC=TEST\n"
                       "accountExpires: 9223372036854775807\n"
                       "pwdLastSet: 133540968300000000\n"
                       "userAccountControl: 512\n"
                       "objectGUID:: AAECAwQFBgcICQoLDA0ODw==\n"
                       "objectSid:: AQUAAAAAAAUVAAAA\n"
                       "createTimestamp: 20240305102030Z"));
    ldif += SlapdServer::User(QStringLiteral("Petr Petrov"), QStringLiteral("userPrincipalName: petrov@corp.test\n"
                                                                           "sn: Petrov\n"
                                                                           "accountExpires: 0"));
    ldif += SlapdServer::User(QStringLiteral("No Upn"), QStringLiteral("sn: Nobody"));
    ldif += SlapdServer::User(QStringLiteral("At First"), QStringLiteral("userPrincipalName: @corp.test"));
    ldif += SlapdServer::User(QStringLiteral("PC01"), QStringLiteral("description: a computer"),
                              QStringLiteral("computer"));
    for (int i = 0; i < fillers; ++i)
        ldif += SlapdServer::User(QStringLiteral("filler%1").arg(i), QStringLiteral("userPrincipalName: filler%1@corp.test\n"
                                                                                   "sn: Filler")
                                                                         .arg(i));
    return ldif;
}

class DirectoryPassTest : public testsupport::SlapdTest
{
protected:
    static constexpr int kFillers = 1050; // with the others, more than one page

    // The server and its data are built once for the whole suite, not once per test.
    static void SetUpTestSuite() { StartServer(DirectoryUsers(kFillers)); }
    static void TearDownTestSuite() { StopServer(); }

    // Each call binds a new directory connection; a wrong password lets tests provoke a refused
    // bind.
    static std::unique_ptr<platform::Directory> Directory(const QByteArray &password = SlapdServer::kAdminPassword)
    {
        return std::make_unique<platform::LdapDirectory>(AdminLogin(password));
    }
    static TADInfoThread::TSourceFactory Sources()
    {
        // The thread calls the factory for each pass, so every pass gets its own connection.
        return [] { return TADInfoThread::TSource{Directory(), SlapdServer::kSuffix}; };
    }
};

TEST_F(DirectoryPassTest, TableHoldsEveryUserKeyByKey)
{
    TDirectoryUserTable table;
    const auto directory = Directory();
    const platform::DirectoryOutcome outcome = TADInfoThread::Pass(
        *directory, TADInfoThread::Query(SlapdServer::kSuffix), table, {}, RussianFormat());
    ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
    // Accounts without a logon name (no UPN, nothing before the "@", the computer) are left out.
    EXPECT_EQ(table.Users()->size(), size_t(kFillers + 2));
    EXPECT_FALSE(table.HasUser(QStringLiteral("")));
    // The login lookup ignores case.
    EXPECT_TRUE(table.HasUser(QStringLiteral("IVANOV")));

    struct Case
    {
        const char *key;
        const char *value;
    };
    // Each key is asked for with the lowercase login. Every attribute has an ad_-prefixed key, and
    // only multi-valued attributes also answer under their bare name.
    const Case ivanov[] = {
        {"ad_CN", "Ivan Ivanov"},
        {"ad_cn", "Ivan Ivanov"},
        {"ad_sn", "Иванов"},
        {"ad_givenName", "Иван Петрович"},
        {"ad_nameabr", "И.П."},
        {"ad_ou", "Staff"},            // the unit of the user's own name...
        {"ou", "Bureau"},              // ...while the attribute keeps its bare name
        {"ad_distinguishedName", "CN=Ivan Ivanov,OU=Staff,DC=CORP,DC=TEST"},
        {"ad_department", "Sales"},
        {"ad_memberOf", "Sales, North\r\nStaff"},
        {"memberOf", "Sales, North\r\nStaff"},
        {"ad_otherTelephone", "101"},  // multi-valued with one value
        {"otherTelephone", "101"},
        {"ad_otherMobile", "+7 900 000-00-01\r\n+7 900 000-00-02"},
        {"otherMobile", "+7 900 000-00-01\r\n+7 900 000-00-02"},
        {"ad_accountExpires", ""},     // never expires
        {"ad_pwdLastSet", "05.03.2024 10:20:30"},
        {"ad_userAccountControl", "512"},
        {"ad_objectGUID", "00-01-02-03-04-05-06-07-08-09-0A-0B-0C-0D-0E-0F"},
        {"ad_objectSid", "01-05-00-00-00-00-00-05-15-00-00-00"},
        {"ad_createTimeStamp", "05.03.2024 10:20:30"},
        {"ad_userPrincipalName", "ivanov@corp.test"},
        {"ad_mobile", ""},             // absent
        {"otherPager", ""},            // multi-valued, absent
        {"mail", ""},                  // single-valued: no bare name
    };
    for (const Case &c : ivanov) {
        // The placeholder shows that FindValue overwrites the value even when the attribute is
        // absent and the text is empty.
        QString value = QStringLiteral("?");
        EXPECT_TRUE(table.FindValue(QStringLiteral("ivanov"), QString::fromLatin1(c.key), value));
        EXPECT_EQ(value.toStdString(), c.value) << c.key;
    }
    QString value;
    ASSERT_TRUE(table.FindValue(QStringLiteral("petrov"), QStringLiteral("ad_accountExpires"), value));
    EXPECT_EQ(value, QString()) << "0 is no date";
    // An unknown login is the only case here in which FindValue returns false.
    EXPECT_FALSE(table.FindValue(QStringLiteral("nobody"), QStringLiteral("ad_sn"), value));
}

// A later pass overwrites what it reads and keeps users it no longer finds; a failed
// one changes nothing.
TEST_F(DirectoryPassTest, PassesKeepUsersAndFailuresChangeNothing)
{
    TDirectoryUserTable table;
    // A table installed by hand: "retired" is absent from the server and "petrov" is present, both
    // with every key set to "old".
    auto stale = std::make_shared<TDirectoryUserTable::TUsers>();
    auto gone = std::make_shared<TDirectoryUser>();
    gone->Login = QStringLiteral("retired");
    gone->Values.assign(size_t(TDirectoryUser::Keys().size()), QStringLiteral("old"));
    (*stale)[gone->Login] = gone;
    auto old = std::make_shared<TDirectoryUser>(*gone);
    old->Login = QStringLiteral("petrov");
    (*stale)[old->Login] = old;
    table.Install(stale);

    const platform::DirectoryOutcome refused =
        TADInfoThread::Pass(*Directory("wrong"), TADInfoThread::Query(SlapdServer::kSuffix), table, {});
    EXPECT_EQ(int(refused.status), int(platform::DirectoryOutcome::Status::BindRefused));
    // A refused bind leaves the installed users in place.
    EXPECT_EQ(table.Users()->size(), 2u);

    ASSERT_TRUE(TADInfoThread::Pass(*Directory(), TADInfoThread::Query(SlapdServer::kSuffix), table, {}).ok());
    // The successful pass keeps retired's old values and replaces petrov's with the server's.
    QString value;
    EXPECT_TRUE(table.FindValue(QStringLiteral("retired"), QStringLiteral("ad_sn"), value));
    EXPECT_EQ(value, QStringLiteral("old"));
    EXPECT_TRUE(table.FindValue(QStringLiteral("petrov"), QStringLiteral("ad_sn"), value));
    EXPECT_EQ(value, QStringLiteral("Petrov"));
}

// The thread fills the table, and the table empties when the thread ends; while a
// pass hangs on a server that stopped answering, readers never wait, and the thread
// still ends at once when told to.
TEST_F(DirectoryPassTest, ThreadPassesReadersNeverWait)
{
    TDirectoryUserTable table;
    {
        // The last argument is the wait between passes; it is longer than this test runs, so only
        // one pass happens.
        TADInfoThread thread(table, Sources(), 60000);
        thread.start();
        const QDeadlineTimer deadline(60000);
        // Polls for up to 60 seconds for the first pass, since that pass reads over a thousand
        // users.
        while (thread.Passes() < 1 && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_EQ(thread.Passes(), 1) << thread.LastOutcome().error.toStdString();
        EXPECT_TRUE(table.HasUser(QStringLiteral("ivanov")));

        // With the server paused, the next pass would hang. Terminate must end the thread without
        // starting a new pass, within five seconds.
        server->Pause();
        thread.Terminate(); // ends the wait; no second pass
        ASSERT_TRUE(thread.wait(5000));
        server->Resume();
    }
    // Leaving the block destroyed the thread, which emptied the table.
    EXPECT_FALSE(table.HasUser(QStringLiteral("ivanov"))) << "the ended thread frees its table";

    // The server is paused before start, so this thread's first pass blocks for the whole check.
    server->Pause();
    TADInfoThread stalled(table, Sources(), 60000);
    stalled.start();
    QElapsedTimer clock;
    clock.start();
    qint64 longest = 0;
    // For 1.5 s, reads are timed every 10 ms. Each read must finish within 100 ms even though a
    // pass is stuck.
    while (clock.elapsed() < 1500) {
        QElapsedTimer call;
        call.start();
        table.HasUser(QStringLiteral("ivanov"));
        QString value;
        table.FindValue(QStringLiteral("ivanov"), QStringLiteral("ad_sn"), value);
        longest = qMax(longest, call.elapsed());
        QThread::msleep(10);
    }
    EXPECT_LT(longest, 100);
    EXPECT_EQ(stalled.Passes(), 0);
    clock.restart();
    // Terminate must free the stalled thread well within three seconds. The server resumes
    // afterwards so that later tests can bind.
    stalled.Terminate();
    EXPECT_TRUE(stalled.wait(5000));
    EXPECT_LT(clock.elapsed(), 3000);
    server->Resume();
}

// A bound host whose first logged-on user is a directory user shows that user's
// attributes through its templates.
TEST_F(DirectoryPassTest, TemplatesOfABoundHostReadTheUser)
{
    TDirectoryUserTable table;
    ASSERT_TRUE(TADInfoThread::Pass(*Directory(), TADInfoThread::Query(SlapdServer::kSuffix), table, {}).ok());
    // Host links read users from this process-wide table; it is reset to null before the table
    // goes out of scope.
    THostDirectorySource::SetCurrent(&table);
    THostObjectLink link;
    link.SetAdress(UniqueName("pc"));
    // adFirstUser names the login whose attributes the templates use.
    link.BasePropertyList().SetItems(QStringLiteral("adFirstUser"), QStringLiteral("ivanov"));
    EXPECT_EQ(link.Format(QStringLiteral("$(ad_sn) $(ad_nameabr), $(ad_department) [$(ad_ou)]")),
              QStringLiteral("Иванов И.П., Sales [Staff]"));
    // A key the table does not know expands to empty text.
    EXPECT_EQ(link.Format(QStringLiteral("$(ad_telephoneNumber)|$(ad_nothing)")), QStringLiteral("+7 495 000-00-01|"));
    THostDirectorySource::SetCurrent(nullptr);
}

} // namespace

// The account typed in the window serves the next pass, and a new one is tried at
// once rather than after the long wait between passes.
TEST_F(DirectoryPassTest, TypedCredentialsAreTriedAtOnce)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", ""); // no real password store is asked
    TDirectorySettings settings;
    settings.Uri = server->Uri();
    settings.Base = SlapdServer::kSuffix;
    TDirectoryUserTable table;
    // Credentials are held process-wide. The first pass binds with the wrong password and must be
    // refused.
    TDirectoryCredentials::Hold(SlapdServer::kAdminDn, "wrong password");
    // The factory builds each pass's source from the settings and whatever credentials are held at
    // that moment.
    TADInfoThread thread(table, [settings] { return settings.MakeSource(); }, 600000);
    thread.start();
    const auto waitPasses = [&](int passes) {
        const QDeadlineTimer deadline(30000);
        while (thread.Passes() < passes && !deadline.hasExpired())
            QThread::msleep(20);
        return thread.Passes() >= passes;
    };
    ASSERT_TRUE(waitPasses(1));
    EXPECT_EQ(thread.LastOutcome().status, platform::DirectoryOutcome::Status::BindRefused);
    EXPECT_FALSE(table.HasUser(QStringLiteral("ivanov")));

    TDirectoryCredentials::Hold(SlapdServer::kAdminDn, SlapdServer::kAdminPassword);
    // RunSoon ends the wait between passes early, so the second pass comes long before the 600000
    // ms interval.
    thread.RunSoon();
    ASSERT_TRUE(waitPasses(2)) << "the ten-minute wait was cut short";
    EXPECT_TRUE(thread.LastOutcome().ok()) << thread.LastOutcome().error.toStdString();
    EXPECT_TRUE(table.HasUser(QStringLiteral("ivanov")));
    thread.Terminate();
    EXPECT_TRUE(thread.wait(5000));
    // Clears the held credentials so that later tests do not bind with them.
    TDirectoryCredentials::Hold(QString(), QByteArray());
}

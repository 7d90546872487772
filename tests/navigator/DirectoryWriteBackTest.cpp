// "Сохранить изменения а AD": pending "ad_" edits grouped by the directory object of
// each record's user, confirmed, and written into a real slapd over TLS only.
#include "SlapdTest.h"
#include "TestSupport.h"

#include "hosts/TADInfoThread.h"
#include "hosts/TDirectoryUserTable.h"
#include "navigator/TDBNavigatorFrame.h"
#include "navigator/TDBRecordCache.h"
#include "navigator/TDBRecordModel.h"
#include "navigator/TDirectoryWriteBack.h"
#include "navigator/TDirectoryWriteDialog.h"
#include "navigator/TDirectoryWritePlan.h"
#include "navigator/TDirectoryWriteReport.h"
#include "platform/LdapDirectory.h"
#include "platform/LdapDirectoryWriter.h"
#include "project/TProject.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>

#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using testsupport::SlapdServer;

// Builds a distinguished name under OU=Staff of the test suffix. It is used both for users
// installed by hand and for the names expected back from plans and reports.
QString Dn(const QString &Cn) { return QStringLiteral("CN=%1,OU=Staff,%2").arg(Cn, SlapdServer::kSuffix); }

// Makes the directory source answer for the test and puts the earlier one back.
class TCurrentDirectory
{
public:
    // Saves the source that is current at construction and installs the given one. The destructor
    // puts the saved source back, even when an assertion ends the test early.
    explicit TCurrentDirectory(const THostDirectorySource *Source) : FPrevious(THostDirectorySource::Current())
    {
        THostDirectorySource::SetCurrent(Source);
    }
    ~TCurrentDirectory() { THostDirectorySource::SetCurrent(FPrevious); }

private:
    const THostDirectorySource *FPrevious;
};

// Users by logon name, each with only its distinguished name.
void InstallUsers(TDirectoryUserTable &Table, const std::map<QString, QString> &DnByLogin)
{
    // Values is sized to the full key list so that every key index is in range. Only
    // ad_distinguishedName is filled, and an empty DN yields a user that no write can be aimed at,
    // as the nodn login shows.
    auto users = std::make_shared<TDirectoryUserTable::TUsers>();
    for (const auto &[login, dn] : DnByLogin) {
        auto user = std::make_shared<TDirectoryUser>();
        user->Login = login;
        user->Values.resize(size_t(TDirectoryUser::Keys().size()));
        user->Values[size_t(TDirectoryUser::KeyIndex(QStringLiteral("ad_distinguishedName")))] = dn;
        users->emplace(login, user);
    }
    Table.Install(users);
}

// An inventory with records (name → user) and edits made in the grid.
struct TInventory
{
    TDBRecordCache Cache;

    // Merges a record whose text holds only the host name and the user's logon name. The plan
    // finds the directory object through that logon name.
    void Record(const QString &Name, const QString &User)
    {
        Cache.MergeText(Name, QStringLiteral("nHost=%1\nnUserLogin=%2").arg(Name, User));
    }
    void Edit(const QString &Name, const QString &Field, const QString &Value)
    {
        TDBRecord *record = Cache.Find(Name);
        // ASSERT_NE returns only from Edit, so a missing record is reported while the test goes
        // on.
        ASSERT_NE(record, nullptr) << Name.toStdString();
        // Edited fields are not in the merged text, so their column index comes from EnsureField.
        // MarkChanged then records the edit as pending, which is what the plan collects.
        const int field = Cache.EnsureField(Field);
        Cache.SetValue(*record, field, Value);
        Cache.MarkChanged(Name, field);
    }
};

// Flattens an object into name=value|value pairs joined by spaces, so one string comparison checks
// both order and values. An attribute to be cleared shows as a name followed by an equals sign and
// nothing else.
QString Attributes(const TDirectoryWritePlan::TObject &Object)
{
    QStringList parts;
    for (const auto &attribute : Object.Attributes)
        parts << attribute.Name + QLatin1Char('=') + attribute.Values.join(QLatin1Char('|'));
    return parts.join(QLatin1Char(' '));
}

} // namespace

// ---------------------------------------------------------------------------------
// The plan: what would be written where, and what is left out

TEST(DirectoryWritePlanTest, GroupsByTheUsersObjectAndLeavesOutWhatCannotBeWritten)
{
    TDirectoryUserTable table;
    InstallUsers(table, {{"ivanov", Dn("Ivanov")}, {"petrov", Dn("Petrov")}, {"nodn", QString()}});
    TInventory inv;
    inv.Record("pc1", "ivanov");
    inv.Record("pc2", "IVANOV"); // logon names are compared without regard to case
    inv.Record("pc3", "petrov");
    inv.Record("pc4", "stranger");
    inv.Record("pc5", "");
    inv.Record("pc6", "nodn");
    inv.Record("pc7", "*)(cn=*"); // a filter-like login is a name looked up, never a filter
    inv.Edit("pc1", "ad_telephoneNumber", "100");
    inv.Edit("pc1", "plCompany", "Acme"); // not a directory field: not the directory's business
    inv.Edit("pc2", "ad_otherTelephone", "201\r\n202\n\n203");
    inv.Edit("pc2", "ad_telephoneNumber", "100"); // the same value twice is written once
    inv.Edit("pc3", "ad_description", "");        // an emptied cell clears the attribute
    inv.Edit("pc3", "ad_department", "a");
    inv.Edit("pc4", "ad_mail", "x@y");
    inv.Edit("pc5", "ad_mail", "x@y");
    inv.Edit("pc6", "ad_mail", "x@y");
    inv.Edit("pc7", "ad_mail", "x@y");

    const TCurrentDirectory current(&table);
    const TDirectoryWritePlan plan = TDirectoryWritePlan::Collect(inv.Cache, &table);
    // Only two users can be written to, and their 2 + 2 attributes make the AttributeCount of 4.
    ASSERT_EQ(plan.Objects.size(), 2u);
    EXPECT_EQ(plan.Objects[0].Dn, Dn("Ivanov"));
    EXPECT_EQ(Attributes(plan.Objects[0]), QStringLiteral("telephoneNumber=100 otherTelephone=201|202|203"));
    EXPECT_EQ(plan.Objects[0].Attributes[0].Records, QStringList({"pc1", "pc2"}));
    EXPECT_EQ(plan.Objects[1].Dn, Dn("Petrov"));
    EXPECT_EQ(Attributes(plan.Objects[1]), QStringLiteral("description= department=a"));
    // An emptied cell gives an attribute with no values, which clears it in the directory.
    EXPECT_TRUE(plan.Objects[1].Attributes[0].Values.isEmpty());
    EXPECT_EQ(plan.AttributeCount(), 4);

    QStringList skipped;
    for (const auto &s : plan.Skipped)
        skipped << s.Record + QLatin1Char(' ') + s.Field;
    // Four edits are skipped, each reported by record and field in record order: the unknown user,
    // the empty login, the user without a DN and the filter-like login. plCompany appears in
    // neither list.
    EXPECT_EQ(skipped, QStringList({"pc4 ad_mail", "pc5 ad_mail", "pc6 ad_mail", "pc7 ad_mail"}));
}

// Each case runs on a fresh inventory with a single edit. A writable field gives one planned
// attribute and no skip. Every refused ad_ field gives no attribute and exactly one skipped entry,
// so it is reported, not silently dropped.
TEST(DirectoryWritePlanTest, RefusesFieldsThatAreNoWritableAttributeAndValuesBeyondTheCaps)
{
    TDirectoryUserTable table;
    InstallUsers(table, {{"ivanov", Dn("Ivanov")}});
    struct Case
    {
        const char *field;
        QString value;
        bool written;
    };
    // Both caps are checked on each side. kMaxValueBytes bytes are taken and one byte more is
    // refused. U+0416 takes two bytes in UTF-8, so kMaxValueBytes / 2 + 1 such letters go over the
    // cap: 51 letters are 102 bytes against a cap of 100. kMaxValues lines pass, and one line more
    // is refused.
    const Case cases[] = {
        {"ad_telephoneNumber", "1", true},
        {"ad_TELEPHONENUMBER", "1", true},                    // the field's case does not matter
        {"ad_userAccountControl", "512", true},                // integers read back as typed
        {"ad_nameabr", "I.", false},                          // made by the program, no attribute
        {"ad_ou", "Staff", false},                            // the first OU of the name
        {"ad_distinguishedName", "CN=x", false},              // what the writes are aimed by
        {"ad_objectGUID", "00-11", false},                    // bytes shown as hexadecimal
        {"ad_lastLogon", "01.01.2024 10:00:00", false},       // a time shown converted
        {"ad_createTimeStamp", "01.01.2024 10:00:00", false},
        {"ad_info", "x", false},                              // not in the attribute table
        {"ad_description", QString(TDirectoryWritePlan::kMaxValueBytes, QLatin1Char('x')), true},
        {"ad_description", QString(TDirectoryWritePlan::kMaxValueBytes + 1, QLatin1Char('x')), false},
        {"ad_description", QString(TDirectoryWritePlan::kMaxValueBytes / 2 + 1, QChar(0x0416)), false}, // bytes, not characters
        {"ad_otherTelephone", QStringList(TDirectoryWritePlan::kMaxValues, "1").join('\n'), true},
        {"ad_otherTelephone", QStringList(TDirectoryWritePlan::kMaxValues + 1, "1").join('\n'), false},
    };
    for (const Case &c : cases) {
        TInventory inv;
        inv.Record("pc1", "ivanov");
        inv.Edit("pc1", QString::fromLatin1(c.field), c.value);
        const TDirectoryWritePlan plan = TDirectoryWritePlan::Collect(inv.Cache, &table);
        EXPECT_EQ(plan.AttributeCount(), c.written ? 1 : 0) << c.field << " " << c.value.size();
        EXPECT_EQ(plan.Skipped.size(), c.written ? 0u : 1u) << c.field;
    }
}

// Two records of one user ask for different telephone numbers. That attribute is dropped and both
// records' edits are skipped, while the department edit on the same object is still planned.
TEST(DirectoryWritePlanTest, TwoRecordsOfOneUserAskingForDifferentValuesWriteNeither)
{
    TDirectoryUserTable table;
    InstallUsers(table, {{"ivanov", Dn("Ivanov")}});
    TInventory inv;
    inv.Record("pc1", "ivanov");
    inv.Record("pc2", "ivanov");
    inv.Edit("pc1", "ad_telephoneNumber", "100");
    inv.Edit("pc2", "ad_telephoneNumber", "200");
    inv.Edit("pc2", "ad_department", "IT");
    const TDirectoryWritePlan plan = TDirectoryWritePlan::Collect(inv.Cache, &table);
    ASSERT_EQ(plan.Objects.size(), 1u);
    EXPECT_EQ(Attributes(plan.Objects[0]), QStringLiteral("department=IT"));
    ASSERT_EQ(plan.Skipped.size(), 2u);
    // The skips come in record order, pc1 before pc2.
    EXPECT_EQ(plan.Skipped[0].Record + plan.Skipped[1].Record, QStringLiteral("pc1pc2"));
}

TEST(DirectoryWritePlanTest, ListingShowsEveryValueOnALineOfItsOwnThatNoValueCanForge)
{
    TDirectoryUserTable table;
    InstallUsers(table, {{"ivanov", Dn("Ivanov")}});
    TInventory inv;
    inv.Record("pc1", "ivanov");
    const QString forged = QStringLiteral("1\u2028CN=Admin,DC=CORP,DC=TEST\t\"x\"\\\u202Eevil");
    inv.Edit("pc1", "ad_description", forged + QStringLiteral("\nsecond"));
    inv.Edit("pc1", "ad_mail", QStringLiteral("<b>bold</b>"));
    const TDirectoryWritePlan plan = TDirectoryWritePlan::Collect(inv.Cache, &table);
    const QStringList lines = plan.Text().split(QLatin1Char('\n'));
    const QStringList expected = {
        "\"" + Dn("Ivanov") + "\"",
        "    description = \"1\\u2028CN=Admin,DC=CORP,DC=TEST\\u0009\\\"x\\\"\\\\\\u202eevil\"",
        "                  \"second\"",
        "    (записи: pc1)",
        "    mail = \"<b>bold</b>\"",
        "    (записи: pc1)",
    };
    EXPECT_EQ(lines, expected);
    // The value itself goes to the directory untouched.
    EXPECT_EQ(plan.Objects[0].Attributes[0].Values.first(), forged);
}

// The writer's own checks. The accepted names start with a letter and hold only letters, digits
// and hyphens. A leading digit or hyphen, an option after a semicolon, a space, an equals sign,
// non-ASCII letters or parentheses are refused. A DN needs attribute=value parts with no empty
// part, and an escaped comma inside a value is allowed.
TEST(DirectoryWritePlanTest, AttributeNamesAndDistinguishedNamesAreChecked)
{
    const std::pair<const char *, bool> names[] = {
        {"telephoneNumber", true}, {"x-Attr-1", true}, {"", false},         {"1abc", false},
        {"-abc", false},           {"tel;binary", false}, {"a b", false},   {"a=b", false},
        {"имя", false},            {"a)(b", false},
    };
    for (const auto &[name, ok] : names)
        EXPECT_EQ(platform::LdapDirectoryWriter::IsAttributeName(QString::fromUtf8(name)), ok) << name;
    const std::pair<const char *, bool> dns[] = {
        {"CN=Ivanov,OU=Staff,DC=CORP,DC=TEST", true}, {"CN=Sales\\, North,DC=X", true}, {"", false},
        {"   ", false}, {"not a dn", false}, {"CN=a,,DC=b", false},
    };
    for (const auto &[dn, ok] : dns)
        EXPECT_EQ(platform::LdapDirectoryWriter::IsDistinguishedName(QString::fromUtf8(dn)), ok) << dn;
}

// ---------------------------------------------------------------------------------
// Writing into slapd

namespace {

// One slapd serves the whole suite, seeded once with eleven users. Each has a principal name,
// telephoneNumber 1 and department Old. No test reads an attribute that another test writes, so
// the order of the tests does not matter.
class DirectoryWriteTest : public testsupport::SlapdTest
{
protected:
    static void SetUpTestSuite()
    {
        QString ldif;
        for (const char *cn : {"Ivanov", "Petrov", "Sidorov", "Kozlov", "Orlov", "Volkov", "Zaitsev", "Popov", "Lebedev", "Morozov",
                               "Sokolov"})
            ldif += SlapdServer::User(QString::fromLatin1(cn),
                                      QStringLiteral("userPrincipalName: %1@corp.test\ntelephoneNumber: 1\n"
                                                     "department: Old")
                                          .arg(QString::fromLatin1(cn).toLower()));
        StartServer(ldif, true);
    }
    static void TearDownTestSuite() { StopServer(); }

    // The table is filled by the same directory pass the program runs and is then made current for
    // the test. A skipped test returns before any of this.
    void SetUp() override
    {
        SlapdTest::SetUp();
        if (IsSkipped())
            return;
        // The objects are found as the program finds them: by a pass of the directory thread.
        platform::LdapDirectory directory(Login());
        const platform::DirectoryOutcome outcome =
            TADInfoThread::Pass(directory, TADInfoThread::Query(SlapdServer::kSuffix), FTable, {});
        ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
        FCurrent = std::make_unique<TCurrentDirectory>(&FTable);
    }
    // Dropping FCurrent restores the source that was current before SetUp.
    void TearDown() override { FCurrent.reset(); }

    // Gives the administrator login, aimed at the ldaps URI unless another URI is passed. It
    // carries the test CA file so the server certificate can be verified.
    static platform::DirectoryLogin Login(const QString &Uri = {})
    {
        platform::DirectoryLogin login = AdminLogin();
        login.uri = Uri.isEmpty() ? server->LdapsUri() : Uri;
        login.caFile = server->CaFile();
        return login;
    }
    static TDirectoryWriteReport::TLoginSource Source(const platform::DirectoryLogin &Login)
    {
        // The login is captured by copy, and each call of the source returns it unchanged.
        return [Login] { return std::optional<platform::DirectoryLogin>(Login); };
    }

    // The values of the attribute at the user's object, read back over ldaps.
    static QStringList Read(const QString &Cn, const QString &Attribute)
    {
        // Searches the suffix for the given cn and asks for the one attribute only, so
        // entry.values.at(0) holds its values. The raised maxValueBytes lets a value at full cap
        // length read back whole. A missing attribute reads back as an empty list, which later
        // checks rely on.
        platform::DirectoryQuery query;
        query.base = SlapdServer::kSuffix;
        query.filter = QStringLiteral("(cn=%1)").arg(Cn);
        query.attributes = {Attribute};
        query.maxValueBytes = 100000;
        QStringList values;
        platform::LdapDirectory directory(Login());
        const platform::DirectoryOutcome outcome = directory.Search(
            query,
            [&](platform::DirectoryEntry &&entry) {
                for (const QByteArray &value : entry.values.at(0))
                    values << QString::fromUtf8(value);
            },
            {});
        EXPECT_TRUE(outcome.ok()) << outcome.error.toStdString();
        return values;
    }

    TDirectoryWriteReport Write(TInventory &Inv, const platform::DirectoryLogin &Login, TDirectoryWritePlan *Plan = nullptr)
    {
        // Collects a fresh plan from the pending edits and writes it with no progress or cancel
        // callbacks. The plan is handed back only when asked for, for use with report.Text.
        TDirectoryWritePlan plan = TDirectoryWritePlan::Collect(Inv.Cache, &FTable);
        TDirectoryWriteReport report = TDirectoryWriteReport::Write(plan, Source(Login), {}, {});
        if (Plan)
            *Plan = plan;
        return report;
    }

    TDirectoryUserTable FTable;
    std::unique_ptr<TCurrentDirectory> FCurrent;
};

} // namespace

// Each case writes four attributes: the telephone, the two otherTelephone lines as one attribute,
// the department, and the clearing of description, which the user lacks. plCompany is not a
// directory field.
TEST_F(DirectoryWriteTest, WritesSingleAndMultiValuedAttributesByObjectOverEitherTls)
{
    // ldaps:// and StartTLS on ldap:// both carry the writes; each writes other users.
    const struct
    {
        QString uri;
        const char *first;
        const char *second;
    } cases[] = {{server->LdapsUri(), "Ivanov", "Petrov"}, {server->Uri(), "Sidorov", "Kozlov"}};
    for (const auto &c : cases) {
        const QString first = QString::fromLatin1(c.first), second = QString::fromLatin1(c.second);
        TInventory inv;
        inv.Record("pc1", first.toLower());
        inv.Record("pc2", first.toLower());
        inv.Record("pc3", second.toLower());
        inv.Edit("pc1", "ad_telephoneNumber", "+7 495 000-00-01");
        inv.Edit("pc2", "ad_otherTelephone", "101\r\n102");
        inv.Edit("pc3", "ad_department", "Склад");
        inv.Edit("pc3", "ad_description", ""); // clearing an attribute that is not there is no fault
        inv.Edit("pc3", "plCompany", "Acme");
        const TDirectoryWriteReport report = Write(inv, Login(c.uri));
        EXPECT_TRUE(report.Error.isEmpty()) << report.Error.toStdString();
        EXPECT_EQ(report.Written.size(), 4u) << c.uri.toStdString();
        EXPECT_TRUE(report.Failed.empty());
        EXPECT_EQ(Read(first, "telephoneNumber"), QStringList{"+7 495 000-00-01"});
        EXPECT_EQ(Read(first, "otherTelephone"), QStringList({"101", "102"}));
        // Attributes not edited keep their seeded values, so only the planned attributes changed.
        EXPECT_EQ(Read(first, "department"), QStringList{"Old"});
        EXPECT_EQ(Read(second, "department"), QStringList{"Склад"});
        EXPECT_EQ(Read(second, "telephoneNumber"), QStringList{"1"});
        // Pending edits stay pending: the inventory server is still to be told.
        EXPECT_EQ(inv.Cache.Changes().size(), 3);
    }
}

// Five logins must not lead to a write: a server that speaks no TLS, a cleared CA file so the
// certificate cannot be verified, an empty password, an empty bind DN and a wrong password. Each
// must give an error and no written attribute, and the telephone must read back as the seeded 1.
TEST_F(DirectoryWriteTest, NothingIsWrittenWithoutTlsOrWithoutARealBind)
{
    // A second server started inside this test, seeded with one user and speaking no TLS.
    SlapdServer plain; // speaks no TLS at all
    ASSERT_TRUE(plain.Start(SlapdServer::User("Orlov", "userPrincipalName: orlov@corp.test\ntelephoneNumber: 1")))
        << plain.Error().toStdString();
    platform::DirectoryLogin toPlain = Login(plain.Uri());
    platform::DirectoryLogin untrusted = Login();
    untrusted.caFile.clear(); // the system's CAs do not know the test's
    platform::DirectoryLogin noPassword = Login();
    noPassword.password.clear();
    platform::DirectoryLogin noBindDn = Login();
    noBindDn.bindDn.clear();
    platform::DirectoryLogin wrongPassword = Login();
    wrongPassword.password = "wrong";
    const std::pair<const char *, platform::DirectoryLogin> cases[] = {
        {"plain loopback", toPlain},   {"untrusted certificate", untrusted}, {"no password", noPassword},
        {"no bind DN", noBindDn},      {"wrong password", wrongPassword},
    };
    for (const auto &[name, login] : cases) {
        TInventory inv;
        inv.Record("pc1", "orlov");
        inv.Edit("pc1", "ad_telephoneNumber", "999");
        const TDirectoryWriteReport report = Write(inv, login);
        EXPECT_FALSE(report.Error.isEmpty()) << name;
        EXPECT_TRUE(report.Written.empty()) << name;
        EXPECT_EQ(Read("Orlov", "telephoneNumber"), QStringList{"1"}) << name;
    }
    // The plain server was not written to either.
    platform::LdapDirectoryWriter writer(toPlain);
    // Opening a writer on the plain server directly does not reach Done and leaves the writer
    // closed. A Replace on the closed writer returns an error text instead of writing.
    EXPECT_NE(int(writer.Open({}).status), int(platform::DirectoryOutcome::Status::Done));
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.Replace(Dn("Orlov"), "telephoneNumber", {"999"}).isEmpty());
}

// Directory refusals are counted per attribute. Two values for the single-valued department and a
// manager that is no DN are refused, while the telephone and title are written. ad_objectSid never
// reaches the directory, so the summary reads 2 written out of 4 planned, not 5.
TEST_F(DirectoryWriteTest, AFailingAttributeIsSkippedAndReportedWhileTheOthersAreWritten)
{
    TInventory inv;
    inv.Record("pc1", "volkov");
    inv.Edit("pc1", "ad_telephoneNumber", "555");
    inv.Edit("pc1", "ad_department", "A\nB"); // single-valued: the directory refuses two values
    inv.Edit("pc1", "ad_manager", "not a distinguished name");
    inv.Edit("pc1", "ad_title", "Engineer");
    inv.Edit("pc1", "ad_objectSid", "01-02"); // left out before writing
    TDirectoryWritePlan plan;
    const TDirectoryWriteReport report = Write(inv, Login(), &plan);
    ASSERT_TRUE(report.Error.isEmpty()) << report.Error.toStdString();
    QStringList written, failed;
    for (const auto &a : report.Written)
        written << a.Attribute;
    for (const auto &a : report.Failed)
        failed << a.Attribute;
    // Sorted because only which attributes appear is checked, not the order they were written in.
    written.sort();
    failed.sort();
    EXPECT_EQ(written, QStringList({"telephoneNumber", "title"}));
    EXPECT_EQ(failed, QStringList({"department", "manager"}));
    EXPECT_EQ(Read("Volkov", "telephoneNumber"), QStringList{"555"});
    EXPECT_EQ(Read("Volkov", "title"), QStringList{"Engineer"});
    EXPECT_EQ(Read("Volkov", "department"), QStringList{"Old"});
    // The report text names each refused attribute after its object's DN, and each skipped edit
    // after its record and field.
    const QString text = report.Text(plan);
    EXPECT_TRUE(text.contains(QStringLiteral("Записано атрибутов: 2 (объектов каталога: 1) из 4."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Каталог не принял:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"%1\" department: ").arg(Dn("Volkov")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"%1\" manager: ").arg(Dn("Volkov")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("pc1, ad_objectSid: "))) << text.toStdString();
}

// Cancel is asked before each attribute, and progress is reported after each one. With stopAfter
// 1, cancel turns true after the first step, so one attribute is written and the report says
// cancelled. With stopAfter 3, it turns true only after the third and last step and Cancelled
// stays false, so no cancel check follows the last attribute.
TEST_F(DirectoryWriteTest, ProgressCountsEveryAttributeAndCancellingStopsBetweenThem)
{
    TInventory inv;
    inv.Record("pc1", "morozov");
    inv.Record("pc2", "sokolov");
    inv.Edit("pc1", "ad_title", "T1");
    inv.Edit("pc1", "ad_mail", "m@x");
    inv.Edit("pc2", "ad_title", "T2");
    const TDirectoryWritePlan plan = TDirectoryWritePlan::Collect(inv.Cache, &FTable);
    ASSERT_EQ(plan.AttributeCount(), 3);
    for (const int stopAfter : {3, 1}) {
        QList<QPair<int, int>> steps;
        const TDirectoryWriteReport report = TDirectoryWriteReport::Write(
            plan, Source(Login()), [&](int Done, int Total) { steps << qMakePair(Done, Total); },
            [&] { return steps.size() >= stopAfter; });
        EXPECT_EQ(int(report.Written.size()), stopAfter);
        EXPECT_EQ(report.Cancelled, stopAfter < 3);
        EXPECT_EQ(steps.size(), stopAfter);
        // Progress reports done and total, here (1, 3) or (3, 3).
        EXPECT_EQ(steps.last(), qMakePair(stopAfter, 3));
        if (stopAfter < 3)
            EXPECT_TRUE(report.Text(plan).contains(QStringLiteral("Запись прервана."))) << report.Text(plan).toStdString();
    }
}

// Each case first writes kept and then replaces it with the hostile value. stored lists what must
// read back, and an empty list means the value is over the cap, left out of the plan, and kept
// survives.
TEST_F(DirectoryWriteTest, HostileValuesAreWrittenAsDataOrRefusedByTheCap)
{
    const struct
    {
        const char *name;
        QString value;
        QStringList stored; // empty: refused, the old value stays
    } cases[] = {
        {"filter", "*)(objectClass=*))(|(cn=*", {"*)(objectClass=*))(|(cn=*"}},
        {"dn", "CN=Admin,DC=CORP,DC=TEST", {"CN=Admin,DC=CORP,DC=TEST"}},
        {"line breaks", "first\r\nsecond\rthird\n", {"first", "second", "third"}},
        {"ldif", "x\ndn: CN=admin,DC=CORP,DC=TEST\nchangetype: delete", {"x", "dn: CN=admin,DC=CORP,DC=TEST", "changetype: delete"}},
        {"long", QString(TDirectoryWritePlan::kMaxValueBytes, QLatin1Char('y')), {QString(TDirectoryWritePlan::kMaxValueBytes, QLatin1Char('y'))}},
        {"too long", QString(1 << 20, QLatin1Char('z')), {}},
    };
    // Line breaks of any kind split the text into values, and a trailing break adds no empty
    // value, so the LDIF-like text becomes three plain values. The 1 << 20 character value is
    // skipped in the plan rather than refused by the server, so Failed stays empty in every case.
    for (const auto &c : cases) {
        TInventory inv;
        inv.Record("pc1", "zaitsev");
        inv.Edit("pc1", "ad_otherTelephone", QStringLiteral("kept"));
        TDirectoryWriteReport first = Write(inv, Login());
        ASSERT_EQ(first.Written.size(), 1u) << first.Error.toStdString();
        inv.Edit("pc1", "ad_otherTelephone", c.value);
        TDirectoryWritePlan plan;
        const TDirectoryWriteReport report = Write(inv, Login(), &plan);
        EXPECT_TRUE(report.Failed.empty()) << c.name;
        EXPECT_EQ(Read("Zaitsev", "otherTelephone"), c.stored.isEmpty() ? QStringList{"kept"} : c.stored) << c.name;
        EXPECT_EQ(plan.Skipped.size(), c.stored.isEmpty() ? 1u : 0u) << c.name;
    }
    // Nobody else's object changed, and the administrator still exists.
    EXPECT_EQ(Read("Popov", "telephoneNumber"), QStringList{"1"});
}

// Start builds the plan and passes its listing to OnConfirm. A refusal ends it with no report and
// no write. An approval starts the write on a worker thread, and its text arrives through
// OnReport.
TEST_F(DirectoryWriteTest, TheCommandConfirmsWritesOnAWorkerThreadAndReports)
{
    TInventory inv;
    inv.Record("pc1", "popov");
    inv.Edit("pc1", "ad_title", "Chief");
    TDirectoryWriteBack command(inv.Cache, nullptr);
    command.LoginSource = Source(Login());
    QStringList listings, reports;
    bool agree = false;
    command.OnConfirm = [&](const QString &Listing) {
        listings << Listing;
        return agree;
    };
    command.OnReport = [&](const QString &Text) { reports << Text; };

    // Declined: nothing runs, nothing is written.
    command.Start();
    EXPECT_FALSE(command.Running());
    ASSERT_EQ(listings.size(), 1);
    EXPECT_TRUE(listings[0].contains(QStringLiteral("title = \"Chief\""))) << listings[0].toStdString();
    EXPECT_TRUE(listings[0].startsWith("\"" + Dn("Popov") + "\"")) << listings[0].toStdString();
    EXPECT_TRUE(reports.isEmpty());
    // A title that was never written reads back as an empty list.
    EXPECT_EQ(Read("Popov", "title"), QStringList());

    agree = true;
    int finished = 0;
    QObject::connect(&command, &TDirectoryWriteBack::Finished, [&] { ++finished; });
    // Running is already true when Start returns, so the write is done on the worker thread. The
    // second Start does not even ask again, as the listing count of 2 shows.
    command.Start();
    EXPECT_TRUE(command.Running());
    command.Start(); // a second start while writing does nothing
    EXPECT_EQ(listings.size(), 2);
    // Waits up to 30000 ms for the single Finished signal.
    ASSERT_TRUE(WaitUntil([&] { return finished == 1; }, 30000));
    EXPECT_FALSE(command.Running());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("Записано атрибутов: 1 (объектов каталога: 1) из 1."))) << reports[0].toStdString();
    EXPECT_EQ(Read("Popov", "title"), QStringList{"Chief"});

    // No edit the directory can take: the user is told so, nothing asked.
    TInventory none;
    // A user the table does not know leaves the plan with nothing to write. Start then reports the
    // skipped edit without asking, so this command needs no LoginSource.
    none.Record("pc9", "stranger");
    none.Edit("pc9", "ad_title", "X");
    TDirectoryWriteBack nothing(none.Cache, nullptr);
    nothing.OnConfirm = [&](const QString &) {
        ADD_FAILURE() << "asked";
        return false;
    };
    nothing.OnReport = [&](const QString &Text) { reports << Text; };
    nothing.Start();
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[1].contains(QStringLiteral("pc9, ad_title: "))) << reports[1].toStdString();
}

// Drives the whole path from the grid. The adSaveValues action stays disabled until a cell is
// edited, and the confirmation is answered through the real dialog.
TEST_F(DirectoryWriteTest, ThePagesCommandListsTheEditInPlainTextAndWritesIt)
{
    ManagerFixture f;
    TProject project;
    TDBNavigatorFrame frame(f.M(), project);
    frame.SetColunSet(QStringLiteral("nUserLogin,ad_title"));
    frame.Cache().MergeText(QStringLiteral("pc1"), QStringLiteral("nHost=pc1\nnUserLogin=lebedev"));
    frame.Model().SetListActiveItems({QStringLiteral("pc1")});
    QAction *action = frame.Action(QStringLiteral("adSaveValues"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Сохранить изменения а AD"));
    EXPECT_FALSE(action->isEnabled());
    // By the column set above, row 0, column 1 is ad_title. The value is markup, to show that it
    // is listed and written as plain text.
    ASSERT_TRUE(frame.Model().EditCell(0, 1, QStringLiteral("<b>Chief</b>")));
    EXPECT_TRUE(action->isEnabled());

    TDirectoryWriteBack &command = frame.DirectoryWriteBack();
    command.LoginSource = Source(Login());
    QString shown;
    command.OnConfirm = [&](const QString &Listing) {
        // The window the user answers: the listing as plain text, markup and all.
        TDirectoryWriteDialog dialog(&frame, QStringLiteral("<i>intro</i>"), Listing, true);
        const auto *listing = dialog.findChild<QPlainTextEdit *>(QStringLiteral("listing"));
        const auto *intro = dialog.findChild<QLabel *>();
        if (!listing || !intro)
            return false;
        // The intro is given markup as well, and plain text format shows it exactly as written.
        EXPECT_EQ(intro->textFormat(), Qt::PlainText);
        // Kept so the check below can see the markup appear literally in what the user reads.
        shown = listing->toPlainText();
        // For a look at the window by hand: KORVANE_DIRWRITE_SHOT=dialog.png.
        if (const QString shot = qEnvironmentVariable("KORVANE_DIRWRITE_SHOT"); !shot.isEmpty())
            dialog.grab().save(shot);
        return true;
    };
    QString report;
    command.OnReport = [&](const QString &Text) { report = Text; };
    action->trigger();
    // Waits up to 30000 ms for the write's report.
    ASSERT_TRUE(WaitUntil([&] { return !report.isEmpty(); }, 30000));
    EXPECT_TRUE(shown.contains(QStringLiteral("title = \"<b>Chief</b>\""))) << shown.toStdString();
    EXPECT_EQ(Read("Lebedev", "title"), QStringList{"<b>Chief</b>"});
    // The edit is still pending in the cache after the directory write.
    EXPECT_TRUE(frame.Cache().HasChanges());
}

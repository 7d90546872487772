// korvanectl directory against a real slapd started here.
#include "ProgramRun.h"
#include "SlapdTest.h"
#include "hosts/TDirectoryUser.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::SlapdServer;
using TRun = testsupport::TProgramRun;

// Runs the korvanectl binary at the path the build supplies as KORVANECTL_PATH and gives back its
// exit code and its captured stdout and stderr, which the tests read as code, out and err.
TRun Korvanectl(const QStringList &args) { return testsupport::RunProgram(QStringLiteral(KORVANECTL_PATH), args); }

// One slapd serves every test of the suite. Each test has its own temporary directory for password
// files.
class DirectoryCli : public testsupport::SlapdTest
{
protected:
    // Runs once, before the first test, so the server and the Kerberos setting are shared by all
    // tests of the suite.
    static void SetUpTestSuite()
    {
        // No Kerberos ticket of the machine's user may take part.
        qputenv("KRB5CCNAME", "FILE:/nonexistent/krb5cc");
        // Two entries: a person with a principal name, two names and two memberOf values, the
        // first with an escaped comma in its CN; and "PC01", given "computer" as a third argument.
        // The table test expects only the person's key, so the computer entry must not become a
        // row.
        StartServer(SlapdServer::User(QStringLiteral("Ivan Ivanov"),
                                      QStringLiteral("userPrincipalName: ivanov@corp.test\n"
                                                     "givenName: Ivan\nsn: Ivanov\n"
                                                     "memberOf: CN=Sales\\, North,OU=Groups,DC=CORP,DC=TEST\n"
                                                     "memberOf: CN=Staff,OU=Groups,DC=CORP,DC=TEST")) +
                    SlapdServer::User(QStringLiteral("PC01"), QStringLiteral("description: a computer"),
                                      QStringLiteral("computer")));
    }
    // Runs once, after the last test of the suite.
    static void TearDownTestSuite() { StopServer(); }

    // The file name is the password in hex, so "wrong" and the admin password land in different
    // files. Asking for the same password again truncates and rewrites its file. The trailing
    // newline is written on purpose, so the program must read the password without its line end.
    QString PasswordFile(const QByteArray &password)
    {
        const QString path = FDir.filePath(QString::fromLatin1(password.toHex()));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(password + "\n");
        return path;
    }
    // The full set of bind arguments. The failure cases below drop some of them to reach the usage
    // errors.
    QStringList Args(const QString &uri, const QByteArray &password)
    {
        return {"directory", "--uri", uri, "--base", SlapdServer::kSuffix, "--bind-dn", SlapdServer::kAdminDn,
                "--password-file", PasswordFile(password)};
    }

    // Removed with its contents when the fixture is destroyed, so password files never outlive a
    // test.
    QTemporaryDir FDir;
};

TEST_F(DirectoryCli, PrintsTheUserTable)
{
    // With the right admin password the run must succeed. On failure, stderr is printed as the
    // reason.
    const TRun r = Korvanectl(Args(server->Uri(), SlapdServer::kAdminPassword));
    ASSERT_EQ(r.code, 0) << r.err.constData();
    // stdout is one JSON object with one member per account. The key "ivanov" must be the only
    // one, so PC01 is left out.
    const QJsonObject root = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(root.keys(), QStringList{QStringLiteral("ivanov")});
    const QJsonObject ivanov = root.value(QStringLiteral("ivanov")).toObject();
    // Every user carries the whole key set of TDirectoryUser::Keys(), no more and no fewer, even
    // keys with no value in the entry.
    EXPECT_EQ(ivanov.size(), TDirectoryUser::Keys().size()) << "exactly the keys templates read";
    // Traced from the entry: the memberOf values "CN=Sales\, North,…" and "CN=Staff,…" become
    // their CNs, the escape removed, joined by CR LF. The entry has no mail attribute, so ad_mail
    // must be present and empty rather than missing.
    const std::pair<const char *, const char *> cases[] = {
        {"ad_sn", "Ivanov"},           {"ad_nameabr", "I."}, {"ad_ou", "Staff"},
        {"memberOf", "Sales, North\r\nStaff"}, {"ad_memberOf", "Sales, North\r\nStaff"}, {"ad_mail", ""},
    };
    // The key is streamed into the failure message, so a failing comparison names its field.
    for (const auto &[key, value] : cases)
        EXPECT_EQ(ivanov.value(QString::fromLatin1(key)).toString().toStdString(), value) << key;
}

TEST_F(DirectoryCli, FailuresEndWithOneLine)
{
    // One failing invocation: a label for messages, the arguments, the exit code expected and a
    // piece of text the stderr line must contain.
    struct Case
    {
        const char *what;
        QStringList args;
        int code;
        const char *text;
    };
    // A port taken from FreePort, so the "server down" case finds no server listening there.
    const QString down = QStringLiteral("ldap://127.0.0.1:%1").arg(SlapdServer::FreePort());
    // Exit code 1 marks failures met while talking to the server: refused bind, no connection,
    // anonymous access. Code 2 marks arguments that do not fit together. Such a case never reaches
    // the server.
    const Case cases[] = {
        {"wrong password", Args(server->Uri(), "wrong"), 1, "refused"},
        {"server down", Args(down, SlapdServer::kAdminPassword), 1, "korvanectl: ldap://127.0.0.1"},
        {"no credentials", {"directory", "--uri", server->Uri(), "--base", SlapdServer::kSuffix}, 1, "anonymous"},
        {"no base", {"directory", "--uri", server->Uri()}, 2, "--uri and --base are required"},
        {"password without DN",
         {"directory", "--uri", server->Uri(), "--base", SlapdServer::kSuffix, "--password-file", "x"}, 2,
         "go together"},
    };
    // Each case runs its own process. A failing case is reported by its label and does not stop
    // the others.
    for (const Case &c : cases) {
        const TRun r = Korvanectl(c.args);
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_TRUE(r.out.isEmpty()) << c.what;
        // Every failure must be a single stderr line with the program prefix and nothing on
        // stdout. The count of '\n' is 1 and the line starts with the prefix, so no second line
        // can follow.
        EXPECT_TRUE(r.err.startsWith("korvanectl: ")) << c.what << ": " << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.text)) << c.what << ": " << r.err.constData();
        EXPECT_EQ(r.err.count('\n'), 1) << c.what;
    }
}

} // namespace

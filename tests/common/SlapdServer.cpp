/*
 * Runs a throwaway slapd for tests out of a temporary folder: it writes a generated schema and
 * slapd.conf, loads the entries offline with slapadd, then starts slapd on free loopback ports and
 * polls until it accepts connections. EnableTls must come before Start, because WriteConfig reads
 * FTls to decide whether to add the certificate lines. Stop, which the destructor also runs,
 * resumes a paused server before ending it.
 */
#include "SlapdServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>

namespace testsupport {

namespace {

// One generated attribute: its one-letter kind picks its syntax and matching rule in Schema(), and
// single says whether it may hold only one value.
struct Attribute
{
    const char *name;
    const char *kind; // i integer, s string, o octets, d DN
    bool single;
};

// The account attributes core.schema and cosine.schema lack, with the syntax the
// directory gives them.
const Attribute kAttributes[] = {
    {"accountExpires", "i", true},   {"adminCount", "i", true},          {"adminDescription", "s", true},
    {"adminDisplayName", "s", true}, {"badPasswordTime", "i", true},     {"badPwdCount", "i", true},
    {"canonicalName", "s", false},   {"company", "s", true},             {"countryCode", "i", true},
    {"department", "s", true},       {"displayName", "s", true},         {"memberOf", "d", false},
    {"lastLogon", "i", true},        {"logonCount", "i", true},          {"logonHours", "o", true},
    {"managedObjects", "d", false},  {"middleName", "s", true},          {"objectGUID", "o", true},
    {"objectSid", "o", true},        {"otherFacsimileTelephoneNumber", "s", false},
    {"otherHomePhone", "s", false},  {"otherIpPhone", "s", false},       {"ipPhone", "s", true},
    {"otherMobile", "s", false},     {"otherTelephone", "s", false},     {"otherPager", "s", false},
    {"pwdLastSet", "i", true},       {"systemFlags", "i", true},         {"userAccountControl", "i", true},
    {"userPrincipalName", "s", true},{"userWorkstations", "s", true},    {"wWWHomePage", "s", true},
    {"url", "s", false},
};

// Attributes of the account that the two standard schemas define already.
const char *const kStandard[] = {"streetAddress", "homePostalAddress", "c", "description", "mail",
                                 "facsimileTelephoneNumber", "generationQualifier", "givenName", "initials", "l",
                                 "manager", "distinguishedName", "ou", "otherMailbox", "homePhone", "mobile",
                                 "pager", "physicalDeliveryOfficeName", "postalAddress", "postalCode",
                                 "postOfficeBox", "name", "sn", "st", "telephoneNumber", "co", "title"};

// Builds ad.schema: one attributetype per kAttributes entry, numbered 1, 2, 3 in order, then a
// 'user' class whose optional attributes are those plus kStandard, and a 'computer' class derived
// from it. The types come first because the classes refer to them by name.
QByteArray Schema()
{
    QByteArray text;
    int n = 1;
    QByteArrayList may;
    for (const Attribute &a : kAttributes) {
        const QByteArray kind(a.kind);
        // Kind s, like anything that is not i, o or d, gets the string syntax with
        // case-insensitive matching.
        const char *syntax = kind == "i"   ? "1.3.6.1.4.1.1466.115.121.1.27"
                             : kind == "o" ? "1.3.6.1.4.1.1466.115.121.1.40"
                             : kind == "d" ? "1.3.6.1.4.1.1466.115.121.1.12"
                                           : "1.3.6.1.4.1.1466.115.121.1.15";
        const char *equality = kind == "i"   ? "integerMatch"
                               : kind == "o" ? "octetStringMatch"
                               : kind == "d" ? "distinguishedNameMatch"
                                             : "caseIgnoreMatch";
        // %5 is either ' SINGLE-VALUE' or empty, so the first entry becomes attribute 1,
        // accountExpires, with integerMatch and single-valued.
        text += QStringLiteral("attributetype ( 1.3.6.1.4.1.99999.1.%1 NAME '%2' EQUALITY %3 SYNTAX %4%5 )\n")
                    .arg(n++)
                    .arg(QLatin1String(a.name), QLatin1String(equality), QLatin1String(syntax),
                         a.single ? QStringLiteral(" SINGLE-VALUE") : QString())
                    .toUtf8();
        may << a.name;
    }
    for (const char *name : kStandard)
        may << name;
    // Only cn is required; the MAY list reads ( accountExpires $ adminCount $ ... $ title ).
    text += "objectclass ( 1.3.6.1.4.1.99999.2.1 NAME 'user' SUP top STRUCTURAL MUST cn MAY ( " + may.join(" $ ") +
            " ) )\n";
    text += "objectclass ( 1.3.6.1.4.1.99999.2.2 NAME 'computer' SUP user STRUCTURAL )\n";
    return text;
}

// True only if the file opened and every byte was written.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

SlapdServer::SlapdServer() = default;

SlapdServer::~SlapdServer() { Stop(); }

// Listening on port 0 lets the system choose a port. That port is freed when probe goes out of
// scope, and 0 means listening failed.
int SlapdServer::FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        return 0;
    return probe.serverPort();
}

// dn and distinguishedName are the same string. extraLines gets a final newline if it lacks one,
// and one more newline follows, so each entry ends with a blank line and several User() results
// can be joined.
QString SlapdServer::User(const QString &cn, const QString &extraLines, const QString &objectClass)
{
    const QString dn = QStringLiteral("CN=%1,OU=Staff,%2").arg(cn, kSuffix);
    return QStringLiteral("dn: %1\nobjectClass: %2\ncn: %3\ndistinguishedName: %1\n%4\n")
        .arg(dn, objectClass, cn, extraLines.endsWith(QLatin1Char('\n')) ? extraLines : extraLines + QLatin1Char('\n'));
}

// Writes ad.schema, slapd.conf and the db folder that the mdb backend needs. The standard schemas
// are included before ad.schema because the 'user' class names their attributes, and the
// certificate lines appear only if EnableTls succeeded earlier.
bool SlapdServer::WriteConfig()
{
    const QString dir = FDir.path();
    const QByteArray conf = QStringLiteral("include /etc/ldap/schema/core.schema\n"
                                           "include /etc/ldap/schema/cosine.schema\n"
                                           "include %1/ad.schema\n"
                                           "pidfile %1/slapd.pid\n"
                                           "modulepath /usr/lib/ldap\n"
                                           "moduleload back_mdb\n"
                                           "disallow bind_anon\n"
                                           "require authc\n"
                                           "sizelimit unlimited\n"
                                           "database mdb\n"
                                           "suffix \"%2\"\n"
                                           "rootdn \"%3\"\n"
                                           "rootpw %4\n"
                                           "directory %1/db\n"
                                           "maxsize 1073741824\n")
                                .arg(dir, kSuffix, kAdminDn, QString::fromLatin1(kAdminPassword))
                                .toUtf8() +
                            (FTls ? QStringLiteral("TLSCACertificateFile %1/ca.pem\n"
                                                   "TLSCertificateFile %1/server.pem\n"
                                                   "TLSCertificateKeyFile %1/server.key\n")
                                        .arg(dir)
                                        .toUtf8()
                                  : QByteArray());
    return FDir.isValid() && QDir().mkpath(dir + QStringLiteral("/db")) &&
           WriteFile(dir + QStringLiteral("/ad.schema"), Schema()) && WriteFile(dir + QStringLiteral("/slapd.conf"), conf);
}

// Merged channels put everything openssl printed into FError; each command gets one minute.
bool SlapdServer::Openssl(const QStringList &args)
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), args);
    if (openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0)
        return true;
    FError = QStringLiteral("openssl failed: ") + QString::fromUtf8(openssl.readAll());
    return false;
}

// Makes the certificates in three openssl steps: a self-signed CA, a server key with a signing
// request, then the server certificate signed by that CA with the IP subjectAltName from
// server.ext, so clients can check it for 127.0.0.1. The chain stops at the first failure, which
// leaves FTls false and the server plain.
bool SlapdServer::EnableTls()
{
    const auto file = [this](const char *name) { return FDir.filePath(QLatin1String(name)); };
    // -nodes leaves the keys unencrypted, so slapd can load them without a passphrase.
    const QStringList key = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    if (!WriteFile(file("server.ext"), "subjectAltName=IP:127.0.0.1\n"))
        return false;
    FTls = Openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key +
                   QStringList{QStringLiteral("-keyout"), file("ca.key"), QStringLiteral("-out"), file("ca.pem"),
                               QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                               QStringLiteral("/CN=Korvane test directory CA")}) &&
           Openssl(QStringList{QStringLiteral("req")} + key +
                   QStringList{QStringLiteral("-keyout"), file("server.key"), QStringLiteral("-out"), file("server.csr"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
           Openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), file("server.csr"),
                    QStringLiteral("-CA"), file("ca.pem"), QStringLiteral("-CAkey"), file("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), file("server.pem"),
                    QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-extfile"), file("server.ext")});
    return FTls;
}

// Order matters: slapadd reads the configuration and fills the database before slapd opens it, and
// the ports are picked before slapd is told where to listen. Each failure sets FError.
bool SlapdServer::Start(const QString &ldif)
{
    if (!WriteConfig()) {
        FError = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    // The suffix and OU=Staff entries go first so that entries from User() find their parent.
    const QString base = QStringLiteral("dn: %1\nobjectClass: domain\ndc: CORP\n\n"
                                        "dn: OU=Staff,%1\nobjectClass: organizationalUnit\nou: Staff\n\n")
                             .arg(kSuffix);
    const QString ldifPath = FDir.filePath(QStringLiteral("data.ldif"));
    if (!WriteFile(ldifPath, (base + ldif).toUtf8())) {
        FError = QStringLiteral("cannot write the entries");
        return false;
    }
    const QString conf = FDir.filePath(QStringLiteral("slapd.conf"));
    QProcess add;
    add.start(QStringLiteral("/usr/sbin/slapadd"), {QStringLiteral("-q"), QStringLiteral("-f"), conf,
                                                    QStringLiteral("-l"), ldifPath});
    // slapadd gets two minutes; its standard error explains a failure.
    if (!add.waitForFinished(120000) || add.exitCode() != 0) {
        FError = QStringLiteral("slapadd failed: ") + QString::fromUtf8(add.readAllStandardError());
        return false;
    }
    FPort = FreePort();
    QString listen = Uri() + QLatin1Char('/');
    // The TLS port is drawn again until it differs from the plain one, and listen then holds both
    // URLs separated by a space.
    if (FTls) {
        do
            FTlsPort = FreePort();
        while (FTlsPort == FPort);
        listen += QLatin1Char(' ') + LdapsUri() + QLatin1Char('/');
    }
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    // With -d, slapd stays in the foreground, so FProcess follows the real server and Stop can end
    // it.
    FProcess->start(QStringLiteral("/usr/sbin/slapd"),
                    {QStringLiteral("-f"), conf, QStringLiteral("-h"), listen, QStringLiteral("-d"), QStringLiteral("0")});
    // A started process may not be listening yet, so the port is polled too; Stop removes a server
    // that only half started.
    if (!FProcess->waitForStarted(10000) || !WaitForPort(20000)) {
        FError = QStringLiteral("slapd did not start: ") + QString::fromUtf8(FProcess->readAll());
        Stop();
        return false;
    }
    return true;
}

// Each try waits up to 500 ms, with 50 ms before the next one. If slapd has exited the wait ends
// at once, since the port will never open.
bool SlapdServer::WaitForPort(int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (FProcess->state() == QProcess::NotRunning)
            return false;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), quint16(FPort));
        if (socket.waitForConnected(500))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Terminates the server, kills it if it is still running after ten seconds, and drops the process;
// a second call, or one before Start, does nothing.
void SlapdServer::Stop()
{
    if (!FProcess)
        return;
    // A paused process would leave the termination request pending until it is continued, so it is
    // resumed first.
    Resume();
    FProcess->terminate();
    if (!FProcess->waitForFinished(10000)) {
        FProcess->kill();
        FProcess->waitForFinished(5000);
    }
    FProcess.reset();
}

// SIGSTOP cannot be caught, so slapd halts with its sockets still open; processId() is 0 when
// nothing is running.
void SlapdServer::Pause()
{
    if (FProcess && FProcess->processId() > 0)
        ::kill(pid_t(FProcess->processId()), SIGSTOP);
}

void SlapdServer::Resume()
{
    if (FProcess && FProcess->processId() > 0)
        ::kill(pid_t(FProcess->processId()), SIGCONT);
}

} // namespace testsupport

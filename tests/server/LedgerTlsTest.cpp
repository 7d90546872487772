// https to a real nodeledger-lite whose certificate a test CA signed: the client
// checks the chain and the host name, and a wrong one ends the exchange.
#ifdef NODELEDGER_LITE

#include "LedgerServer.h"

#include "server/TNLServerHttp.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::TLedgerServer;
using testsupport::TLedgerUser;

// A CA of the test's own and server certificates it signs.
class TestCa
{
public:
    // Generates a self-signed P-256 CA, valid for one day, in the temporary directory. FOk records
    // whether openssl succeeded, so the test can stop through Ok() before issuing server
    // certificates from a missing CA.
    TestCa()
    {
        FOk = Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", File("ca.key"), "-out", File("ca.pem"), "-days", "1", "-subj", "/CN=Korvane test CA"});
    }
    bool Ok() const { return FOk; }
    // Every file the CA writes lives under FDir, so the files go away with the TestCa object.
    QString File(const QString &Name) const { return FDir.filePath(Name); }

    // Name.pem and Name.key for a server known by this subjectAltName.
    bool Issue(const QString &Name, const QString &AltName)
    {
        QFile ext(File(Name + ".ext"));
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        ext.write("subjectAltName=" + AltName.toUtf8() + "\n");
        ext.close();
        // Two openssl steps run here: making a key and signing request, then having the CA sign it
        // with the extension. && stops at the first failure, and -CAcreateserial lets the first
        // issue create the serial file.
        return Openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                        File(Name + ".key"), "-out", File(Name + ".csr"), "-subj", "/CN=" + Name}) &&
               Openssl({"x509", "-req", "-in", File(Name + ".csr"), "-CA", File("ca.pem"), "-CAkey", File("ca.key"),
                        "-CAcreateserial", "-out", File(Name + ".pem"), "-days", "1", "-extfile", File(Name + ".ext")});
    }

private:
    static bool Openssl(const QStringList &Args)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), Args);
        // Succeeds only if the process ends normally within 60 s with exit code 0. If openssl
        // cannot be started, waitForFinished returns false.
        return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    }

    QTemporaryDir FDir;
    bool FOk = false;
};

// The process's default TLS settings, put back when the test ends.
struct DefaultTls
{
    // Captured at construction, before any case changes the default.
    QSslConfiguration Saved = QSslConfiguration::defaultConfiguration();
    // Restoring in the destructor puts the default back even when an ASSERT returns early from the
    // test.
    ~DefaultTls() { QSslConfiguration::setDefaultConfiguration(Saved); }
    void Trust(const QString &CaFile)
    {
        // Built from Saved rather than the current default, so trusting again does not stack CAs
        // across cases.
        QSslConfiguration trusting = Saved;
        trusting.addCaCertificates(QSslCertificate::fromPath(CaFile));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
};

} // namespace

TEST(LedgerTlsTest, HttpsChecksTheCertificateChainAndTheHostName)
{
    TestCa ca;
    ASSERT_TRUE(ca.Ok());
    ASSERT_TRUE(ca.Issue(QStringLiteral("right"), QStringLiteral("IP:127.0.0.1")));
    ASSERT_TRUE(ca.Issue(QStringLiteral("wrongname"), QStringLiteral("DNS:nodeledger.example")));
    DefaultTls tls;
    struct Case
    {
        const char *name;
        QString cert;
        bool trustCa;
        bool ok;
    } cases[] = {
        {"signed for 127.0.0.1 by a trusted CA", QStringLiteral("right"), true, true},
        {"signed for another name", QStringLiteral("wrongname"), true, false},
        {"signed by a CA the client does not know", QStringLiteral("right"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server is started per case, with that case's certificate and key and a single
        // user.
        TLedgerServer server(QStringLiteral(NODELEDGER_LITE), {TLedgerUser{QStringLiteral("ivan"), QStringLiteral("pw-ivan")}},
                             {QStringLiteral("--tls-cert"), ca.File(c.cert + ".pem"), QStringLiteral("--tls-key"),
                              ca.File(c.cert + ".key")});
        ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
        // Each case sets the process default before the client is built. The untrusted case must
        // reset to Saved because the case before it left the test CA trusted.
        if (c.trustCa)
            tls.Trust(ca.File(QStringLiteral("ca.pem")));
        else
            QSslConfiguration::setDefaultConfiguration(tls.Saved);
        TNLServerHttp http;
        http.SetBase(QStringLiteral("https://127.0.0.1:%1/").arg(server.Port()));
        const THttpResult r =
            http.Post(QStringLiteral("auth"), {{QStringLiteral("login"), QStringLiteral("ivan")},
                                               {QStringLiteral("password"), QStringLiteral("pw-ivan")}});
        EXPECT_EQ(r.Ok(), c.ok) << r.Message.toStdString();
        if (c.ok) {
            EXPECT_TRUE(r.Body.startsWith("server_status_ok")) << r.Body.left(80).toStdString();
            // Success also requires that a password session cookie of 64 characters was stored.
            EXPECT_EQ(http.Cookie(QStringLiteral("password")).size(), 64);
        } else {
            // A broken chain and a wrong name are both expected as protocol errors with an empty
            // body.
            EXPECT_EQ(r.Kind, THttpResult::hkProtocol);
            EXPECT_TRUE(r.Body.isEmpty());
        }
    }
}

#endif

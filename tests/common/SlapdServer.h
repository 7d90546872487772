#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A real slapd on 127.0.0.1 and a free port, made by the test in a folder of its
// own, with a small schema carrying the directory attributes of user accounts
// (file times as integers, GUID and SID as octet strings, memberOf as a DN).
// Anonymous binds are refused. Stopped and removed when the object goes.
class SlapdServer
{
public:
    static inline const QString kSuffix = QStringLiteral("DC=CORP,DC=TEST");
    static inline const QString kAdminDn = QStringLiteral("CN=admin,DC=CORP,DC=TEST");
    static inline const QByteArray kAdminPassword = "test-secret";

    SlapdServer();
    ~SlapdServer();
    SlapdServer(const SlapdServer &) = delete;
    SlapdServer &operator=(const SlapdServer &) = delete;

    // Before Start: the server also speaks TLS (StartTLS on Uri(), and LdapsUri()) with
    // a certificate for 127.0.0.1 signed by a CA made here (CaFile()); false when
    // openssl could not make them.
    bool EnableTls();

    // Loads the entries (LDIF, without the suffix and OU=Staff, which exist already)
    // and starts the server; false with Error() when it cannot.
    bool Start(const QString &ldif);
    void Stop();
    // Freezes the server: it keeps its connections but stops answering.
    void Pause();
    void Resume();

    QString Uri() const { return QStringLiteral("ldap://127.0.0.1:%1").arg(FPort); }
    int Port() const { return FPort; }
    QString LdapsUri() const { return QStringLiteral("ldaps://127.0.0.1:%1").arg(FTlsPort); }
    QString CaFile() const { return FDir.filePath(QStringLiteral("ca.pem")); }
    QString Error() const { return FError; }

    // A port on 127.0.0.1 nobody listens on right now.
    static int FreePort();
    // LDIF of one user account under OU=Staff with the given extra lines.
    static QString User(const QString &cn, const QString &extraLines, const QString &objectClass = QStringLiteral("user"));

private:
    bool WriteConfig();
    bool Openssl(const QStringList &args);
    bool WaitForPort(int timeoutMs) const;

    QTemporaryDir FDir;
    std::unique_ptr<QProcess> FProcess;
    int FPort = 0;
    int FTlsPort = 0;
    bool FTls = false;
    QString FError;
};

} // namespace testsupport


#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryDir;

namespace testsupport {

// One account of a test server. Rights: a comma list of read, publish,
// inventory, or "admin" for everything, or "none".
struct TLedgerUser
{
    QString login;
    QString password;
    QString rights = QStringLiteral("read,publish,inventory");
    QString displayName; // empty: the login
};

// A nodeledger-lite started for one test on a free 127.0.0.1 port, with a fresh
// database in a temporary folder and the given accounts; stopped and removed
// when the object goes. Check IsRunning() (and Error()) before use.
class TLedgerServer
{
public:
    // serveArgs go to "serve" as they are, e.g. {"--session-ttl", "2"}.
    TLedgerServer(const QString &binary, const QList<TLedgerUser> &users, const QStringList &serveArgs = {});
    ~TLedgerServer();
    TLedgerServer(const TLedgerServer &) = delete;
    TLedgerServer &operator=(const TLedgerServer &) = delete;

    bool IsRunning() const;
    QString Error() const { return FError; }
    int Port() const { return FPort; }
    // "http://127.0.0.1:PORT/": the base address a project stores.
    QString BaseUrl() const;
    QString DatabasePath() const;
    // Loads inventory records from a CSV file whose first row names the fields
    // (one column must be nHost); works while the server runs.
    bool ImportInventory(const QString &csvPath);
    void Stop();
    // Kills the server at once (SIGKILL, mid-request if need be) and starts it
    // again on the same port and database.
    bool Restart();

private:
    bool AddUser(const TLedgerUser &user);
    bool Start(const QStringList &serveArgs, int port = 0);

    QString FBinary;
    QStringList FServeArgs;
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<QProcess> FProcess;
    int FPort = 0;
    QString FError;
};

} // namespace testsupport

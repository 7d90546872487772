/*
 * Runs a ledger server program as a child process for tests. It works in a temporary folder
 * holding the database. The constructor adds each user through separate `user add` runs, then
 * starts `serve`. It reads the listening port from the server's standard output, and `BaseUrl` is
 * built from that port. After any failure FError holds the reason and no process runs, so callers
 * check `IsRunning`. `Restart` brings the server back on the same port, and the destructor stops
 * it.
 */
#include "LedgerServer.h"

#include "ProgramRun.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace testsupport {

namespace {

// How long `Start` waits, in milliseconds, for the listening line.
constexpr int kStartMs = 15000;

} // namespace

TLedgerServer::TLedgerServer(const QString &binary, const QList<TLedgerUser> &users, const QStringList &serveArgs)
    : FBinary(binary), FDir(std::make_unique<QTemporaryDir>())
{
    if (!FDir->isValid()) {
        FError = QStringLiteral("no temporary folder");
        return;
    }
    // Stops at the first failing user and leaves the server unstarted.
    for (const TLedgerUser &user : users)
        if (!AddUser(user))
            return;
    Start(serveArgs);
}

TLedgerServer::~TLedgerServer()
{
    Stop();
}

QString TLedgerServer::DatabasePath() const
{
    return FDir->filePath(QStringLiteral("ledger.db"));
}

QString TLedgerServer::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(FPort);
}

bool TLedgerServer::IsRunning() const
{
    // A live process is not enough: the port must also have been read.
    return FProcess && FProcess->state() == QProcess::Running && FPort > 0;
}

bool TLedgerServer::AddUser(const TLedgerUser &user)
{
    // The password goes to the program through a file rather than the command line.
    const QString passwordFile = FDir->filePath(QStringLiteral("password"));
    QFile file(passwordFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FError = QStringLiteral("cannot write the password file");
        return false;
    }
    // Readable and writable by the owner only, and only while `user add` runs.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(user.password.toUtf8() + '\n');
    file.close();
    QStringList args = {QStringLiteral("user"), QStringLiteral("add"), user.login, QStringLiteral("--db"),
                        DatabasePath(), QStringLiteral("--password-file"), passwordFile, QStringLiteral("--rights"),
                        user.rights};
    if (!user.displayName.isEmpty())
        args << QStringLiteral("--display-name") << user.displayName;
    const TProgramRun run = RunProgram(FBinary, args);
    // Removed right after the run, whether it succeeded or not.
    QFile::remove(passwordFile);
    if (run.code != 0) {
        FError = QStringLiteral("user add %1 failed: %2").arg(user.login, QString::fromUtf8(run.err));
        return false;
    }
    return true;
}

bool TLedgerServer::Start(const QStringList &serveArgs, int port)
{
    FServeArgs = serveArgs;
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessChannelMode(QProcess::SeparateChannels);
    FProcess->start(FBinary, QStringList{QStringLiteral("serve"), QStringLiteral("--db"), DatabasePath(),
                                         QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port)} +
                                 serveArgs);
    // The server picks a free port itself and names it on its first line, so
    // no other program can take the port between choosing and binding it.
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QDeadlineTimer deadline(kStartMs);
    QByteArray out;
    // Output is accumulated because the listening line may arrive split over several reads. The
    // loop also ends early if the process exits.
    while (FPort == 0 && !deadline.hasExpired() && FProcess->state() != QProcess::NotRunning) {
        FProcess->waitForReadyRead(100);
        out += FProcess->readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(out));
        if (match.hasMatch())
            FPort = match.captured(1).toInt();
    }
    if (FPort == 0) {
        FError = QStringLiteral("the server did not start: ") + QString::fromUtf8(FProcess->readAllStandardError());
        // Stops the process so a half-started server does not linger, and resets the port to 0.
        Stop();
        return false;
    }
    // The line comes after the socket listens: from here on connections queue.
    return true;
}

bool TLedgerServer::ImportInventory(const QString &csvPath)
{
    const TProgramRun run = RunProgram(
        FBinary, {QStringLiteral("inventory"), QStringLiteral("import"), csvPath, QStringLiteral("--db"), DatabasePath()});
    if (run.code != 0)
        FError = QString::fromUtf8(run.err);
    return run.code == 0;
}

bool TLedgerServer::Restart()
{
    // Taken before the reset so the server comes back on the same port and BaseUrl stays valid. A
    // server that never started cannot restart.
    const int port = FPort;
    if (FProcess) {
        // Killed outright, unlike `Stop`, which first asks the process to end.
        FProcess->kill();
        FProcess->waitForFinished(5000);
    }
    FProcess.reset();
    FPort = 0;
    return port > 0 && Start(FServeArgs, port);
}

void TLedgerServer::Stop()
{
    if (!FProcess)
        return;
    if (FProcess->state() != QProcess::NotRunning) {
        // Asks the process to end, then kills it if it has not exited within five seconds.
        FProcess->terminate();
        if (!FProcess->waitForFinished(5000)) {
            FProcess->kill();
            FProcess->waitForFinished(2000);
        }
    }
    FProcess.reset();
    FPort = 0;
}

} // namespace testsupport

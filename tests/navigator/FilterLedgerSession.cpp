/*
 * Starts a nodeledger-lite with one user, imports a six-record CSV inventory into it and logs a
 * connection manager in, so tests can run filter queries and read back the selected record names.
 * The constructor stops at the first failing step and keeps the server's error, or "no session",
 * in FProblem. Tests must check Problem() before calling Manager() or Names(). SaveShot is
 * independent of the session and is built even without NODELEDGER_LITE.
 */
#include "FilterLedgerSession.h"

#include <QWidget>

void SaveShot(QWidget &Widget, const char *Name)
{
    const QByteArray dir = qgetenv("KORVANE_SHOT_DIR");
    // Nothing is saved unless KORVANE_SHOT_DIR is set. The picture goes to <dir>/<Name>.png.
    if (!dir.isEmpty())
        Widget.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(Name) + ".png");
}

#ifdef NODELEDGER_LITE

#include "server/TNLServerCoonnectionManager.h"
#include "server/TNLServerTransferMapThread.h"

#include <QFile>
#include <QTemporaryDir>

QList<QStringList> FilterLedgerSession::Records()
{
    // Each row is nHost, cOtd, plSity, in the order of the CSV header written below.
    return {{"pc1", "IT", "Москва"},   {"pc2", "IT", "Тверь"},  {"pc10", "HR", "Москва"},
            {"srv1", "IT", "Тверь"},   {"O'Brien", "HR", "Тверь"}, {"-x", "QA", "Москва"}};
}

FilterLedgerSession::FilterLedgerSession()
{
    FServer = std::make_unique<testsupport::TLedgerServer>(
        QStringLiteral(NODELEDGER_LITE),
        QList<testsupport::TLedgerUser>{{QStringLiteral("ivan"), QStringLiteral("pw-ivan")}});
    if (!FServer->IsRunning()) {
        FProblem = FServer->Error();
        return;
    }
    // The temporary directory and its CSV vanish when the constructor returns, so the import has
    // to read the file within this scope.
    QTemporaryDir dir;
    QFile csv(dir.filePath(QStringLiteral("inv.csv")));
    csv.open(QIODevice::WriteOnly);
    csv.write("nHost,cOtd,plSity\n");
    for (const QStringList &r : Records())
        csv.write(r.join(QLatin1Char(',')).toUtf8() + "\n");
    csv.close();
    if (!FServer->ImportInventory(csv.fileName())) {
        FProblem = FServer->Error();
        return;
    }
    FManager = std::make_unique<TNLServerCoonnectionManager>();
    FManager->SetLoginRetryMs(200);
    FManager->SetEnablied(true);
    FManager->DoLogin(QStringLiteral("ivan"), QStringLiteral("pw-ivan"), FServer->BaseUrl());
    // Only a session that reaches OnLine counts as open. Otherwise FProblem explains why.
    if (!WaitUntil([this] { return FManager->OnLine(); }))
        FProblem = QStringLiteral("no session");
}

FilterLedgerSession::~FilterLedgerSession()
{
    // The manager goes first, then the destructor waits up to 15 s for the transfer threads it
    // started to finish, before the server member is destroyed.
    FManager.reset();
    WaitUntil([] { return TNLServerTransferMapThread::Running() == 0; }, 15000);
}

QStringList FilterLedgerSession::Names(const QString &Filter)
{
    QStringList reply;
    bool arrived = false;
    QObject receiver;
    // The callback writes into reply and arrived, which are locals. The function therefore waits
    // for the reply before returning, and returns {"TIMEOUT"} if none arrives.
    FManager->SampleRequest(QStringLiteral("korvanetools.php?action=filter_get"), &receiver,
                            {{QStringLiteral("fields"), QStringLiteral("nHost,cOtd")},
                             {QStringLiteral("filter"), Filter}},
                            1068, [&](int, const QStringList &Lines) {
                                reply = Lines;
                                arrived = true;
                            });
    if (!WaitUntil([&] { return arrived; }))
        return {QStringLiteral("TIMEOUT")};
    QList<TQueryRecord> records;
    // A reply that does not parse gives {"ERROR"}, which is the answer the "breakout with quotes"
    // case expects.
    if (!ReadQueryReply(reply, records))
        return {QStringLiteral("ERROR")};
    QStringList names;
    for (const TQueryRecord &r : records)
        names << r.Name;
    // Sorting makes the result independent of server order. For example, "-x" sorts before
    // "O'Brien", which sorts before "pc1".
    names.sort();
    return names;
}

#endif

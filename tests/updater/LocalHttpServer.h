#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A plain HTTP/1.1 server on 127.0.0.1 and a free port, answering on the test's own
// event loop. Each path has a canned answer; unknown paths get 404.
class LocalHttpServer : public QObject
{
public:
    struct TAnswer
    {
        int Status = 200;
        QByteArray Body;
        // Sent as Content-Length; -1 = the body's own size. A larger value with the
        // connection closed after the body makes a truncated transfer.
        qint64 DeclaredLength = -1;
    };

    LocalHttpServer();
    ~LocalHttpServer() override;
    QString BaseAddress() const; // "http://127.0.0.1:PORT/"
    void Set(const QString &Path, const TAnswer &Answer) { FAnswers[Path] = Answer; }
    int Requests(const QString &Path) const { return FRequests.value(Path); }

private:
    void Serve(QTcpSocket *Socket);
    QTcpServer *FServer;
    QHash<QString, TAnswer> FAnswers;
    QHash<QString, int> FRequests;
};

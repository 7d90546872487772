#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

// An HTTP peer on 127.0.0.1 that answers every request with what the test scripted:
// any bytes, in pieces with pauses, then a close, a stall or an endless flood. It runs
// on the test's thread; the client's local event loop serves it.
class HostileHttpServer : public QObject
{
public:
    struct Piece
    {
        QByteArray Bytes;
        int DelayMs = 0; // before this piece
    };
    enum TEnd { teClose, teStall, teFlood };
    struct Script
    {
        QList<Piece> Pieces;
        TEnd End = teClose;
    };

    HostileHttpServer();
    ~HostileHttpServer() override;

    QString Base() const;
    quint16 Port() const;

    // Replies to the following requests in turn; the last one repeats.
    void Answer(const QList<Script> &Scripts);
    void Answer(const Script &S) { Answer(QList<Script>{S}); }
    void Answer(const QByteArray &Whole) { Answer(Script{{{Whole, 0}}, teClose}); }
    // Chooses the reply from the request (head and body) instead of the list.
    void SetResponder(std::function<Script(const QByteArray &Request)> Responder) { FResponder = std::move(Responder); }
    // Accepts and closes at once, before reading anything.
    void DropConnections(bool On) { FDrop = On; }

    // Every request received, whole (head and body).
    const QList<QByteArray> &Requests() const { return FRequests; }
    int Connections() const { return FConnections; }
    // The action a request names ("auth", "get_rt_data").
    static QByteArray ActionOf(const QByteArray &Request);

    // A whole HTTP/1.1 reply with a Content-Length and extra header lines.
    static QByteArray Reply(const QByteArray &Body, const QByteArray &ExtraHeaders = {},
                            const QByteArray &StatusLine = "HTTP/1.1 200 OK");

private:
    void Incoming();
    void Read(QTcpSocket *Socket);
    void Play(QTcpSocket *Socket, const Script &S, int Index);

    QTcpServer *FServer;
    QList<Script> FScripts;
    int FNext = 0;
    bool FDrop = false;
    QList<QByteArray> FRequests;
    std::function<Script(const QByteArray &)> FResponder;
    int FConnections = 0;
};

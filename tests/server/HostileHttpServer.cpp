/*
 * Acts as a scripted HTTP peer on a loopback port. Incoming accepts connections, Read splits the
 * buffered bytes into whole requests by header end and Content-Length, and Play sends a script's
 * pieces on timers before closing, stalling or flooding. Every whole request is stored. The reply
 * comes from the responder when one is set, or otherwise from the script list, where the last
 * script repeats. Accepted sockets are reparented to this object, so they are destroyed with it.
 */
#include "HostileHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

HostileHttpServer::HostileHttpServer() : FServer(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, which Port() then reports.
    FServer->listen(QHostAddress::LocalHost, 0);
    connect(FServer, &QTcpServer::newConnection, this, &HostileHttpServer::Incoming);
}

HostileHttpServer::~HostileHttpServer() = default;

quint16 HostileHttpServer::Port() const { return FServer->serverPort(); }

QString HostileHttpServer::Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(Port()); }

void HostileHttpServer::Answer(const QList<Script> &Scripts)
{
    FScripts = Scripts;
    FNext = 0;
}

QByteArray HostileHttpServer::Reply(const QByteArray &Body, const QByteArray &ExtraHeaders,
                                    const QByteArray &StatusLine)
{
    // For example, body "ok" with no extras gives "HTTP/1.1 200 OK\r\nContent-Length:
    // 2\r\n\r\nok". Any extra header lines must end with their own CRLF.
    return StatusLine + "\r\nContent-Length: " + QByteArray::number(Body.size()) + "\r\n" + ExtraHeaders +
           "\r\n" + Body;
}

void HostileHttpServer::Incoming()
{
    while (QTcpSocket *socket = FServer->nextPendingConnection()) {
        socket->setParent(this);
        ++FConnections;
        // The connection is counted before being dropped, so Connections includes refused
        // attempts.
        if (FDrop) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Bytes of an incomplete request are kept on the socket as a dynamic property between
        // readyRead calls.
        socket->setProperty("buffer", QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HostileHttpServer::Read(QTcpSocket *Socket)
{
    QByteArray buffer = Socket->property("buffer").toByteArray() + Socket->readAll();
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            break;
        qsizetype length = 0;
        // Header names match case-insensitively, and 15 is the length of "content-length:".
        // Splitting on LF leaves each line's CR, which trimmed removes. Without the header the
        // body length is 0.
        for (const QByteArray &line : buffer.left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // For example, a blank line found at 100 with Content-Length 20 needs 124 bytes before the
        // request counts as whole.
        const qsizetype total = headEnd + 4 + length;
        if (buffer.size() < total)
            break;
        FRequests << buffer.left(total);
        buffer.remove(0, total);
        if (FResponder) {
            Play(Socket, FResponder(FRequests.last()), 0);
        } else if (!FScripts.isEmpty()) {
            // FNext keeps growing while qMin pins the index to the last script, so the last one
            // answers every later request.
            const Script s = FScripts.at(qMin(FNext, int(FScripts.size()) - 1));
            ++FNext;
            Play(Socket, s, 0);
        }
    }
    Socket->setProperty("buffer", buffer);
}

void HostileHttpServer::Play(QTcpSocket *Socket, const Script &S, int Index)
{
    // The QPointer turns null if the socket is deleted by deleteLater on disconnect while timers
    // are still pending.
    QPointer<QTcpSocket> socket(Socket);
    if (Index < S.Pieces.size()) {
        // Each piece is scheduled only after the previous one was written, so the delays add up.
        QTimer::singleShot(S.Pieces.at(Index).DelayMs, this, [this, socket, S, Index] {
            if (!socket || socket->state() != QAbstractSocket::ConnectedState)
                return;
            socket->write(S.Pieces.at(Index).Bytes);
            Play(socket, S, Index + 1);
        });
        return;
    }
    switch (S.End) {
    case teClose:
        // The close is posted on a zero timer so it runs after the current call returns. The guard
        // skips it if the socket is already gone.
        QTimer::singleShot(0, this, [socket] {
            if (socket)
                socket->disconnectFromHost();
        });
        break;
    case teStall:
        break;
    case teFlood: {
        // The timer is parented to the socket, so it dies with it. It writes 64 KiB every
        // millisecond while less than 1 MiB is waiting, which bounds the buffered memory.
        auto *timer = new QTimer(Socket);
        connect(timer, &QTimer::timeout, Socket, [socket, timer] {
            if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            if (socket->bytesToWrite() < (1 << 20))
                socket->write(QByteArray(64 * 1024, 'x'));
        });
        timer->start(1);
        break;
    }
    }
}

QByteArray HostileHttpServer::ActionOf(const QByteArray &Request)
{
    // The value runs to the next space. For example, "GET /t.php?action=auth HTTP/1.1" yields
    // "auth". With no later space, the negative length makes mid return the rest.
    const qsizetype at = Request.indexOf("action=");
    if (at < 0)
        return {};
    const qsizetype end = Request.indexOf(' ', at);
    return Request.mid(at + 7, end - at - 7);
}

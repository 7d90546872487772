/*
 * Listens on port 0, so the system picks a free port, and reads it back through serverPort. Each
 * connection gathers its request in a dynamic property until the blank line that ends the headers.
 * It then counts the path, writes the canned answer with Connection: close, and disconnects; the
 * socket deletes itself once disconnected.
 */
#include "LocalHttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer() : FServer(new QTcpServer(this))
{
    FServer->listen(QHostAddress::LocalHost, 0);
    connect(FServer, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = FServer->nextPendingConnection()) {
            // The socket is the context object, so the connection goes away with the socket.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LocalHttpServer::~LocalHttpServer() = default;

QString LocalHttpServer::BaseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(FServer->serverPort());
}

void LocalHttpServer::Serve(QTcpSocket *Socket)
{
    // A request may arrive over several readyRead calls, so the bytes collected so far are kept on
    // the socket itself.
    QByteArray request = Socket->property("request").toByteArray() + Socket->readAll();
    Socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    // For the request line "GET /korvane/version HTTP/1.1", splitting on spaces gives
    // "/korvane/version" at index 1; a missing element gives an empty path.
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    ++FRequests[path];
    const TAnswer answer = FAnswers.value(path, TAnswer{404, "not found", -1});
    // With Body "abc" and DeclaredLength 10 the header says 10, only 3 bytes follow, and then the
    // connection closes.
    const qint64 length = answer.DeclaredLength < 0 ? answer.Body.size() : answer.DeclaredLength;
    Socket->write("HTTP/1.1 " + QByteArray::number(answer.Status) + " X\r\nContent-Length: " +
                  QByteArray::number(length) + "\r\nConnection: close\r\n\r\n" + answer.Body);
    Socket->disconnectFromHost();
}

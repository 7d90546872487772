#pragma once
#include "server/TServerLimits.h"
#include "server/TServerTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class TServerCookieJar;

// The outcome of one POST.
struct THttpResult
{
    enum TKind {
        hkOk,        // a reply came; Body holds it
        hkSocket,    // the server could not be reached or the connection broke or stalled
        hkProtocol   // the exchange failed otherwise (HTTP status, TLS, a reply beyond its bound)
    };
    TKind Kind = hkOk;
    QString Message;
    QByteArray Body;
    bool Ok() const { return Kind == hkOk; }
};

// The HTTP client of one worker thread: HTTP/1.1 with keep-alive (HTTP/2 off), its
// own cookie store for the server's host, multipart forms. Calls block the calling
// thread in a local event loop; no redirect is followed. Lives and dies on one thread.
class TNLServerHttp
{
public:
    explicit TNLServerHttp(const TServerLimits &Limits = TServerLimits());
    ~TNLServerHttp();
    TNLServerHttp(const TNLServerHttp &) = delete;
    TNLServerHttp &operator=(const TNLServerHttp &) = delete;

    const TServerLimits &Limits() const { return FLimits; }

    // Points the client at a server's base address with an empty cookie store.
    void SetBase(const QString &Base);
    QString Base() const { return FBase; }
    // Replaces the cookie store by one holding the two session cookies.
    void SetSession(const QString &CookieLogin, const QString &CookiePassword);
    // A cookie the server set for its base address; empty if none.
    QString Cookie(const QString &Name) const;

    // POSTs the fields (and the file part first, when File is given) to the action.
    THttpResult Post(const QString &Action, const QList<TSampeFormField> &Fields, const QByteArray *File = nullptr);
    // The same to a page below the base address ("korvanetools.php?action=x").
    THttpResult PostPage(const QString &Page, const QList<TSampeFormField> &Fields, const QByteArray *File = nullptr);

    // Drops kept-alive connections (after a socket error).
    void CloseConnection();

    // Bytes moved in the current request (sent while uploading, then received); 64-bit.
    std::function<void(qint64 Done, qint64 Total)> OnWork;
    std::function<void()> OnWorkEnd;

private:
    THttpResult Send(const QString &Url, const QList<TSampeFormField> &Fields, const QByteArray *File);

    TServerLimits FLimits;
    QString FBase;
    std::unique_ptr<QNetworkAccessManager> FManager;
    TServerCookieJar *FJar = nullptr; // owned by FManager
};

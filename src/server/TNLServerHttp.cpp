/*
 * Sends one multipart POST at a time and blocks the calling thread until the reply ends, returning
 * a THttpResult that keeps transport failures apart from all others. SetBase builds a fresh
 * network manager and cookie jar, and SetSession rebuilds them with the two session cookies. Post
 * and PostPage only build the URL. Send checks the address's transport, builds the form and runs a
 * local event loop guarded by stall, total and stop timers. It gathers the reply into one buffer
 * held to MaxReplyBytes.
 */
#include "server/TNLServerHttp.h"

#include "server/ServerAddress.h"
#include "server/TServerCookieJar.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

namespace {

QHttpPart TextPart(const TSampeFormField &Field)
{
    QHttpPart part;
    // The field name goes between the quotes as given, encoded in UTF-8.
    part.setRawHeader("Content-Disposition", "form-data; name=\"" + Field.Name.toUtf8() + '"');
    part.setRawHeader("Content-Type", "text/plain; charset=utf-8");
    part.setRawHeader("Content-Transfer-Encoding", "8bit");
    part.setBody(Field.Value.toUtf8());
    return part;
}

QHttpPart FilePart(const QByteArray &Bytes)
{
    QHttpPart part;
    // The file part is always named "f" with the file name "f".
    part.setRawHeader("Content-Disposition", "form-data; name=\"f\"; filename=\"f\"");
    part.setRawHeader("Content-Type", "application/octet-stream; charset=utf-8");
    part.setBody(Bytes);
    return part;
}

// Errors of the connection itself, as opposed to what the server said over it.
bool IsSocketError(QNetworkReply::NetworkError Error)
{
    switch (Error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

} // namespace

TNLServerHttp::TNLServerHttp(const TServerLimits &Limits) : FLimits(Limits) {}

TNLServerHttp::~TNLServerHttp() = default;

void TNLServerHttp::SetBase(const QString &Base)
{
    FBase = Base;
    // Replacing the manager discards its cookie jar and kept-alive connections, so the new base
    // starts with an empty cookie store.
    FManager = std::make_unique<QNetworkAccessManager>();
    // Redirects are not followed, so a 3xx reply comes back as it is and the status checks in Send
    // turn it into an HTTP error.
    FManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Replies are freed by the unique_ptr in Send, not by the manager.
    FManager->setAutoDeleteReplies(false);
    FJar = new TServerCookieJar(QUrl(Base));
    FManager->setCookieJar(FJar);
}

void TNLServerHttp::SetSession(const QString &CookieLogin, const QString &CookiePassword)
{
    // Going through SetBase empties the store first, so afterwards it holds only the two session
    // cookies.
    SetBase(FBase);
    FJar->Put(QStringLiteral("login"), CookieLogin);
    FJar->Put(QStringLiteral("password"), CookiePassword);
}

QString TNLServerHttp::Cookie(const QString &Name) const
{
    // Before any SetBase there is no jar, and every name reads as empty.
    return FJar ? FJar->Value(Name) : QString();
}

void TNLServerHttp::CloseConnection()
{
    if (FManager)
        FManager->clearConnectionCache();
}

THttpResult TNLServerHttp::Post(const QString &Action, const QList<TSampeFormField> &Fields, const QByteArray *File)
{
    return Send(ServerAddress::ActionUrl(FBase, Action), Fields, File);
}

THttpResult TNLServerHttp::PostPage(const QString &Page, const QList<TSampeFormField> &Fields, const QByteArray *File)
{
    return Send(FBase + Page, Fields, File);
}

THttpResult TNLServerHttp::Send(const QString &Url, const QList<TSampeFormField> &Fields, const QByteArray *File)
{
    THttpResult result;
    result.Kind = THttpResult::hkProtocol;
    // Checked on every call before any network work, so an unusable or disallowed address fails as
    // hkProtocol without opening a socket.
    switch (ServerAddress::Transport(FBase)) {
    case ServerAddress::ttUnusable:
        result.Message = QStringLiteral("Адрес сервера должен начинаться с https:// или http://");
        return result;
    case ServerAddress::ttPlainRemote:
        if (!FLimits.AllowPlainRemote) {
            result.Message = QStringLiteral("Подключение без шифрования (http) к удалённому серверу не разрешено");
            return result;
        }
        break;
    default:
        break;
    }
    // A client used without SetBase gets its manager here.
    if (!FManager)
        SetBase(FBase);

    QNetworkRequest request{QUrl(Url)};
    // HTTP/2 is switched off on each request, which keeps the exchange on HTTP/1.1 with
    // keep-alive.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Korvane"));
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    if (File)
        multi->append(FilePart(*File));
    for (const TSampeFormField &field : Fields)
        multi->append(TextPart(field));

    std::unique_ptr<QNetworkReply> reply(FManager->post(request, multi));
    // Parenting the form to the reply frees both together when the reply leaves scope.
    multi->setParent(reply.get());

    QEventLoop loop;
    QTimer stall, total, stopCheck;
    stall.setSingleShot(true);
    total.setSingleShot(true);
    QString cutOff; // why the client ended the transfer itself
    QByteArray body;
    // Only the first reason is kept, so a timer that fires during the abort cannot overwrite it.
    // The abort makes the reply finish, and that ends the loop.
    auto endWith = [&](const QString &why) {
        if (cutOff.isEmpty())
            cutOff = why;
        reply->abort();
    };
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] { endWith(QStringLiteral("Сервер не отвечает")); });
    QObject::connect(&total, &QTimer::timeout, &loop,
                     [&] { endWith(QStringLiteral("Время ожидания ответа сервера истекло")); });
    QObject::connect(&stopCheck, &QTimer::timeout, &loop, [&] {
        if (QThread::currentThread()->isInterruptionRequested())
            endWith(QStringLiteral("Обмен с сервером прерван"));
    });
    auto moved = [&](qint64 done, qint64 all) {
        // Movement in either direction restarts the stall timer, so only a pause longer than
        // StallTimeoutMs cuts the transfer. The total timer is never restarted.
        stall.start(FLimits.StallTimeoutMs);
        if (OnWork)
            OnWork(done, all);
    };
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, moved);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, moved);
    // A large reply that tells its size is taken into one buffer, not grown piece by
    // piece; the size is the peer's word, so it is held to the reply bound.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const qint64 told = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // A size of zero or less, or one above MaxReplyBytes, is ignored, and the buffer is
        // reserved only before any data has arrived.
        if (told > 0 && told <= FLimits.MaxReplyBytes && body.isEmpty())
            body.reserve(told);
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        const qint64 available = reply->bytesAvailable();
        // Example: with MaxReplyBytes 1000, a body of 900 and 200 more available, 1100 exceeds
        // 1000, so the buffer is dropped and the transfer is aborted.
        if (body.size() + available > FLimits.MaxReplyBytes) {
            body.clear();
            endWith(QStringLiteral("Ответ сервера слишком велик"));
            return;
        }
        // Read straight into the reply's buffer: no piece of a large map is copied twice.
        const qsizetype at = body.size();
        body.resize(at + available);
        // read may return fewer bytes than asked, or -1. The buffer is cut back to what was
        // actually read, never below its earlier size.
        body.resize(at + qMax<qint64>(reply->read(body.data() + at, available), 0));
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    stall.start(FLimits.StallTimeoutMs);
    total.start(FLimits.TotalTimeoutMs);
    // Every 100 ms the loop checks whether the thread was asked to stop, since the blocked loop
    // would otherwise never see requestInterruption.
    stopCheck.start(100);
    // A reply that is already finished will not emit finished again, so the loop is not entered.
    if (!reply->isFinished())
        loop.exec();
    // OnWorkEnd runs after every request, whether it succeeded or failed.
    if (OnWorkEnd)
        OnWorkEnd();

    if (!cutOff.isEmpty()) {
        // A stalled peer is a network fault; a flood or a stop is not worth a re-login.
        result.Kind = cutOff == QLatin1String("Сервер не отвечает") ||
                              cutOff == QLatin1String("Время ожидания ответа сервера истекло")
                          ? THttpResult::hkSocket
                          : THttpResult::hkProtocol;
        result.Message = cutOff;
        // Kept-alive connections are dropped after every cut made by the client.
        CloseConnection();
        return result;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A non-socket error that still came with a status other than 200 is reported as that status
    // and its reason phrase rather than the network error text.
    if (reply->error() != QNetworkReply::NoError && !IsSocketError(reply->error()) && status > 0 && status != 200) {
        result.Message = QStringLiteral("HTTP %1 %2")
                             .arg(status)
                             .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        return result;
    }
    if (reply->error() != QNetworkReply::NoError) {
        // For the remaining errors, socket failures also drop the kept-alive connections. Others,
        // such as TLS failures, come back as hkProtocol with the reply's error string.
        result.Kind = IsSocketError(reply->error()) ? THttpResult::hkSocket : THttpResult::hkProtocol;
        result.Message = reply->errorString();
        if (result.Kind == THttpResult::hkSocket)
            CloseConnection();
        return result;
    }
    if (status != 200) {
        result.Message = QStringLiteral("HTTP %1 %2")
                             .arg(status)
                             .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        return result;
    }
    // Bytes still unread after the last readyRead are held to the same bound before they are
    // appended.
    if (body.size() + reply->bytesAvailable() > FLimits.MaxReplyBytes) {
        result.Message = QStringLiteral("Ответ сервера слишком велик");
        return result;
    }
    body += reply->readAll();
    result.Kind = THttpResult::hkOk;
    result.Body = std::move(body);
    return result;
}

/*
 * Performs one blocking HTTP GET by running a private event loop until the reply finishes,
 * appending the body to the caller's buffer as it arrives. The metaDataChanged handler records the
 * announced length and aborts at once when it exceeds the cap. The readyRead handler drains the
 * reply in chunks, checks the cap again and consults the progress callback, and one last drain
 * runs after the loop ends. A shared stopped flag lets any of these end the transfer. The outcome
 * is judged from that flag, Qt's error code and whether the byte count matches the announced
 * length.
 */
#include "updater/FetchUrlToStream.h"

#include "platform/TickCount.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace {

// The most one read takes from the reply per pass of the drain loop.
constexpr qint64 kChunk = 16184;
// Passed to setTransferTimeout, so Qt aborts the reply after 30 000 ms in which no data moves,
// which ends with an error and an incomplete result.
constexpr int kStallMs = 30000;

QNetworkRequest MakeRequest(const QString &Url, const QString &Agent)
{
    QNetworkRequest request{QUrl(Url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, Agent);
    // Neither answer from nor store into Qt's network cache; the no-cache headers below ask the
    // same of anything between here and the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setTransferTimeout(kStallMs);
    return request;
}

} // namespace

TFetchResult FetchUrlToStream(const QString &Url, QByteArray &Stream, const QString &Agent, qint64 MaxBytes,
                              const TFetchProgress &Progress)
{
    TFetchResult result;
    QNetworkAccessManager manager;
    QEventLoop loop;
    // Owned here, so the reply is deleted when the function returns; it is declared after manager
    // and loop, so it is destroyed before them.
    const std::unique_ptr<QNetworkReply> reply(manager.get(MakeRequest(Url, Agent)));
    const quint32 startTick = platform::TickCount();
    bool stopped = false;

    const auto readChunks = [&] {
        // Stream's existing contents count against MaxBytes, since the check below compares its
        // whole size. Example with MaxBytes 100: Stream at 90 and a 16-byte chunk give 106, so the
        // chunk is dropped and the transfer stops with Stream still at 90.
        while (!stopped && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(kChunk);
            if (chunk.isEmpty())
                break;
            if (Stream.size() + chunk.size() > MaxBytes) {
                stopped = true;
                break;
            }
            Stream.append(chunk);
            // A false from Progress stops the transfer after this chunk has been kept.
            if (Progress && !Progress(result.ContentLength, Stream.size(), startTick))
                stopped = true;
        }
        if (stopped)
            reply->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        bool ok = false;
        // A missing, malformed or zero Content-Length leaves ContentLength at 0, meaning unknown.
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        result.ContentLength = ok && length > 0 ? length : 0;
        if (result.ContentLength > MaxBytes) {
            stopped = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, readChunks);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // exec is entered only while the reply is still running, since quit is wired to its finished
    // signal.
    if (!reply->isFinished())
        loop.exec();
    // Takes any bytes still buffered when finished arrived, or all of them when the loop never
    // ran.
    readChunks();

    result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An HTTP error status still delivers a whole body; a broken connection does not.
    const int error = reply->error();
    // The ranges 201–299 and 401–499 are the QNetworkReply codes for HTTP 4xx and 5xx answers,
    // whose bodies arrive whole; every other error means the transfer itself failed.
    const bool transferOk = error == QNetworkReply::NoError || (error >= 201 && error < 300) || (error >= 401 && error < 500);
    // Example: Content-Length 1000 with 1000 bytes read is complete, and with 800 it is not; with
    // no Content-Length any amount counts if nothing stopped it.
    result.Complete = !stopped && transferOk &&
                      (result.ContentLength == 0 || Stream.size() == result.ContentLength);
    return result;
}

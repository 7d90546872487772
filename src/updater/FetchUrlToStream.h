#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// Called after each chunk with (content length, bytes so far, start tick); false stops
// the transfer.
using TFetchProgress = std::function<bool(qint64 ContentLength, qint64 Bytes, quint32 StartTick)>;

struct TFetchResult
{
    int Status = 0;           // the HTTP status; 0 when there was no answer
    qint64 ContentLength = 0; // 0 when the server named none
    bool Complete = false;    // the body arrived whole (as long as the server said)
};

// A GET that neither reads nor fills a cache, with the user agent given, the body read
// in chunks of at most 16 184 bytes into Stream. The body is kept whatever the status.
// A body longer than MaxBytes (or announced so) ends the transfer incomplete; a server
// that sends nothing for 30 s does too. Must run in a thread with no event loop of its
// own running (it runs one while it waits).
TFetchResult FetchUrlToStream(const QString &Url, QByteArray &Stream, const QString &Agent, qint64 MaxBytes,
                              const TFetchProgress &Progress = {});

#pragma once
#include "updater/FetchUrlToStream.h"

#include <QByteArray>
#include <QThread>

#include <functional>

// Fetches one address into memory in a thread of its own and hands the result to the
// main thread. Made idle, so its owner can note it before it reports; frees itself
// once it has ended.
class TFileDlThread : public QThread
{
    Q_OBJECT
public:
    // Runs on the main thread with the thread that fetched and what it fetched.
    using TDone = std::function<void(TFileDlThread *Thread, const TFetchResult &Result)>;
    // Runs in the worker after each chunk; false ends the transfer early.
    using TProgress = std::function<bool(TFileDlThread *Thread, qint64 ContentLength, qint64 Bytes)>;

    static TFileDlThread *Create(const QString &Url, qint64 MaxBytes, TDone Done, TProgress Progress);
    void Begin();

    QString Url() const { return FUrl; }
    // Valid on the main thread once the result has been handed over.
    const QByteArray &Stream() const { return FStream; }

protected:
    TFileDlThread(const QString &Url, qint64 MaxBytes, TDone Done, TProgress Progress);
    void run() override;
    // What one run fetches; the version check fetches its signature as well.
    virtual TFetchResult Fetch();
    TFetchResult FetchInto(const QString &Url, QByteArray &Stream, qint64 MaxBytes, bool WithProgress);

private:
    QString FUrl;
    qint64 FMaxBytes;
    QByteArray FStream;
    TDone FDone;
    TProgress FProgress;
};

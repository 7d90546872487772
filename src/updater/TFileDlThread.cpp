/*
 * Runs one fetch on a worker thread and posts the result back to the thread that owns the object,
 * where the Done callback runs. Subclasses override Fetch to fetch more, each part through
 * FetchInto.
 */
#include "updater/TFileDlThread.h"

#include <QMetaObject>

TFileDlThread::TFileDlThread(const QString &Url, qint64 MaxBytes, TDone Done, TProgress Progress)
    : FUrl(Url), FMaxBytes(MaxBytes), FDone(std::move(Done)), FProgress(std::move(Progress))
{
    // deleteLater runs in the object's owning thread once run has returned, so the thread frees
    // itself without its creator deleting it.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TFileDlThread *TFileDlThread::Create(const QString &Url, qint64 MaxBytes, TDone Done, TProgress Progress)
{
    return new TFileDlThread(Url, MaxBytes, std::move(Done), std::move(Progress));
}

void TFileDlThread::Begin()
{
    start();
}

void TFileDlThread::run()
{
    const TFetchResult result = Fetch();
    // The hand-over is queued before `finished`, so the object still lives when it runs.
    QMetaObject::invokeMethod(
        this, [this, result] { FDone(this, result); }, Qt::QueuedConnection);
}

TFetchResult TFileDlThread::Fetch()
{
    return FetchInto(FUrl, FStream, FMaxBytes, bool(FProgress));
}

TFetchResult TFileDlThread::FetchInto(const QString &Url, QByteArray &Stream, qint64 MaxBytes, bool WithProgress)
{
    TFetchProgress progress;
    if (WithProgress)
        progress = [this](qint64 length, qint64 bytes, quint32) { return FProgress(this, length, bytes); };
    // Every fetch identifies itself with the agent "korvane".
    return FetchUrlToStream(Url, Stream, QStringLiteral("korvane"), MaxBytes, progress);
}

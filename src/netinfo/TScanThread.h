#pragma once
#include "TScanProber.h"

#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>

// Runs one scan off the main thread; each result and the end are handed to the
// owner's thread (queued). Frees itself when done; once the owner is gone nothing
// is handed over and the scan stops.
class TScanThread : public QThread
{
public:
    using Report = std::function<void(const TScanResult &)>;
    using Done = std::function<void(const QString &error)>;

    static TScanThread *Start(QObject *Owner, const TScanProber::Options &Options, Report OnResult, Done OnDone);
    void Cancel() { FCancel = true; }

protected:
    void run() override;

private:
    TScanThread(QObject *Owner, const TScanProber::Options &Options, Report OnResult, Done OnDone);

    QPointer<QObject> FOwner;
    TScanProber::Options FOptions;
    Report FOnResult;
    Done FOnDone;
    std::atomic<bool> FCancel{false};
};

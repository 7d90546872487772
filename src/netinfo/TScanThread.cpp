/*
 * Runs one TScanProber scan on its own thread and posts each result, and then the end with its
 * error text, to the main thread through the application object.
 */
#include "TScanThread.h"

#include <QCoreApplication>

TScanThread *TScanThread::Start(QObject *Owner, const TScanProber::Options &Options, Report OnResult, Done OnDone)
{
    auto *thread = new TScanThread(Owner, Options, std::move(OnResult), std::move(OnDone));
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

TScanThread::TScanThread(QObject *Owner, const TScanProber::Options &Options, Report OnResult, Done OnDone)
    : FOwner(Owner), FOptions(Options), FOnResult(std::move(OnResult)), FOnDone(std::move(OnDone))
{
}

void TScanThread::run()
{
    // Hand-overs go through the application object, which outlives the owner; the
    // weak guard is checked on the main thread, where the owner is destroyed.
    QString error;
    TScanProber().Run(
        FOptions,
        [this](const TScanResult &r) {
            QPointer<QObject> guard = FOwner;
            if (!guard) {
                // A missing owner sets the cancel flag the prober polls, so the scan stops at its
                // next loop.
                FCancel = true;
                return;
            }
            // The callback is copied into the posted call, so the call does not need this object,
            // which may already be deleted when it runs.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [guard, report = FOnResult, r] { if (guard) report(r); },
                Qt::QueuedConnection);
        },
        FCancel, error);
    QPointer<QObject> guard = FOwner;
    // The end is posted even after a cancel; error stays empty unless no socket opened.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [guard, done = FOnDone, error] { if (guard) done(error); }, Qt::QueuedConnection);
}

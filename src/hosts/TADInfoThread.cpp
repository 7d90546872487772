/*
 * Runs directory passes on a low-priority thread. Each pass asks the directory for every attribute
 * DirectoryAttributes lists, builds a new user map and installs it into the shared table. After
 * each pass the thread waits for the pass interval, a RunSoon request or Terminate. Those two set
 * their flags under FWaitLock and wake the sleeper, and LastOutcome reads the outcome under the
 * same lock.
 */
#include "TADInfoThread.h"

#include "DirectoryAttributes.h"
#include "TDirectoryUserTable.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

TADInfoThread::TADInfoThread(TDirectoryUserTable &Table, TSourceFactory Sources, int PassWaitMs)
    : FTable(Table), FSources(std::move(Sources)), FPassWaitMs(PassWaitMs)
{
}

TADInfoThread::~TADInfoThread()
{
    // Stops the loop and joins the thread before its members are destroyed.
    Terminate();
    wait();
}

TADInfoThread *TADInfoThread::Start(TDirectoryUserTable &Table, TSourceFactory Sources)
{
    auto *thread = new TADInfoThread(Table, std::move(Sources));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
    return thread;
}

void TADInfoThread::Terminate()
{
    // Setting the flag under the lock Wait holds keeps the wake from falling between Wait's check
    // and its sleep.
    QMutexLocker lock(&FWaitLock);
    FTerminated.store(true);
    FWake.wakeAll();
}

void TADInfoThread::RunSoon()
{
    QMutexLocker lock(&FWaitLock);
    FRunSoon = true;
    FWake.wakeAll();
}

platform::DirectoryOutcome TADInfoThread::LastOutcome() const
{
    QMutexLocker lock(&FWaitLock);
    return FLastOutcome;
}

platform::DirectoryQuery TADInfoThread::Query(const QString &Base)
{
    platform::DirectoryQuery query;
    query.base = Base;
    for (const TDirectoryAttribute &attribute : DirectoryAttributes())
        query.attributes << attribute.Name;
    return query;
}

platform::DirectoryOutcome TADInfoThread::Pass(platform::Directory &Directory, const platform::DirectoryQuery &Query,
                                               TDirectoryUserTable &Table,
                                               const platform::Directory::CancelCheck &Cancelled,
                                               const DirectoryValueText::TTimeFormat &Format)
{
    // Only this pass writes the table, so the current one is read without the lock
    // while the new one is built beside it.
    auto users = std::make_shared<TDirectoryUserTable::TUsers>(*Table.Users());
    // The map starts as a copy of the current one, so users the search does not return keep their
    // entries; entries FromEntry rejects are skipped, and a repeated login replaces its entry.
    const platform::DirectoryOutcome outcome = Directory.Search(
        Query,
        [&](platform::DirectoryEntry &&entry) {
            auto user = std::make_shared<TDirectoryUser>();
            if (TDirectoryUser::FromEntry(entry, Format, *user))
                (*users)[user->Login] = std::move(user);
        },
        Cancelled);
    // A cancelled pass installs nothing; any other outcome, a failed one too, installs what was
    // gathered.
    if (outcome.status != platform::DirectoryOutcome::Status::Cancelled)
        Table.Install(std::move(users));
    return outcome;
}

void TADInfoThread::run()
{
    while (!Terminated()) {
        platform::DirectoryOutcome outcome;
        // This stays the outcome when no source directory or base is given.
        outcome.error = QStringLiteral("no directory configured");
        try {
            TSource source = FSources ? FSources() : TSource{};
            if (source.Directory && !source.Base.isEmpty())
                outcome = Pass(*source.Directory, Query(source.Base), FTable, [this] { return Terminated(); });
        } catch (...) {
            // An exception from the factory or the pass becomes a failed outcome, and the loop
            // goes on.
            outcome.status = platform::DirectoryOutcome::Status::Failed;
            outcome.error = QStringLiteral("the pass failed");
        }
        {
            QMutexLocker lock(&FWaitLock);
            FLastOutcome = outcome;
        }
        FPasses.fetch_add(1);
        Wait(FPassWaitMs);
    }
    FTable.Clear();
}

bool TADInfoThread::Wait(int Ms)
{
    const QDeadlineTimer deadline(Ms);
    QMutexLocker lock(&FWaitLock);
    // The loop guards against spurious wakeups; a RunSoon request ends the wait early and is
    // consumed, so it brings on one pass.
    while (!FTerminated.load() && !FRunSoon && !deadline.hasExpired())
        FWake.wait(&FWaitLock, deadline);
    FRunSoon = false;
    return !FTerminated.load();
}

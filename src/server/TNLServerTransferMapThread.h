#pragma once
#include "server/TServerLimits.h"
#include "server/TServerTypes.h"

#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class TNLServerActions;
class TNLServerCoonnectionManager;
class TNLServerHttp;
struct TActionResult;

// The base of the session's workers. A worker owns its HTTP client and its job data
// and reaches the manager only by synchronous hand-overs to the main thread; once
// detached it finds no owner, its next hand-over fails and it ends. It deletes itself
// when its work is over.
class TNLServerTransferMapThread : public QThread
{
    Q_OBJECT
public:
    TNLServerTransferMapThread(TNLServerCoonnectionManager *Owner, const QStringList &Guids = {});
    ~TNLServerTransferMapThread() override;

    // Main thread: cut the worker off from its manager and tell it to stop.
    void Deatach();
    bool Attached() const { return FOwner.load() != nullptr; }
    TNLServerCoonnectionManager *Owner() const { return FOwner.load(); }

    // How many workers have not ended yet (tests wait for them).
    static int Running();

    // Runs Fn on the main thread with the manager while this thread waits; false when
    // the worker is detached or the manager refuses. Not for the main thread.
    bool HandOver(const std::function<bool(TNLServerCoonnectionManager &)> &Fn);

protected:
    void run() final;
    // The worker's job; true when it succeeded.
    virtual bool Execute() = 0;
    // Whether this worker reports the end of its work (1078) — all do.
    bool Terminated() const;

    // Gets the session from the manager; false when none could be had.
    bool Authorize();
    // The request loop: sends until done or the manager says give up.
    bool Request(const std::function<TActionResult()> &Send);
    // Hands an error report to the manager and waits as it answers.
    void Report(TServerErrorMessage &Msg);
    // Sets the progress text and counters and posts a copy to the manager.
    void Progress(const QString &Action, int Total = -1, int Index = -1);
    // Sleeps, waking early when told to stop.
    void Pause(int Ms);

    TNLServerHttp &Http() { return *FIdHTTP; }
    TNLServerActions &Actions() { return *FActions; }
    virtual bool ReportsProgress() const { return true; }

    std::unique_ptr<TNLServerHttp> FIdHTTP;
    std::unique_ptr<TNLServerActions> FActions;
    std::atomic<TNLServerCoonnectionManager *> FOwner;
    // Held while a call is queued to the owner and while Deatach clears it, so the
    // manager cannot be destroyed between a worker reading it and posting to it.
    QMutex FOwnerLock;
    QStringList FGuids;
    TTransferProcessInfoData TransferProcessInfoData;
    TAuthDataRec FAuthDataRec;
    TServerLimits FLimits;

private:
    void PostProgress();
    qint64 FLastPost = 0;
};

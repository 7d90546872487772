/*
 * Base of every worker thread. run builds the thread's HTTP client and actions, calls the
 * subclass's Execute, and reports the outcome to the manager through a final hand-over. Workers
 * reach the manager only through HandOver, which queues a call on the manager's thread and blocks
 * until that call has run or been dropped. Once the manager detaches a worker, hand-overs and
 * progress posts go nowhere and Terminated turns true. Authorize and Request make up to three
 * attempts, asking the manager through Report what to do after each failure.
 */
#include "server/TNLServerTransferMapThread.h"

#include "server/TNLServerActions.h"
#include "server/TNLServerCoonnectionManager.h"
#include "server/TNLServerHttp.h"
#include "server/TWaitHandle.h"

#include <QDateTime>
#include <QSemaphore>

namespace {
// Counts live worker objects. It rises in the constructor and falls in the destructor, so it
// includes finished threads that are not yet deleted.
std::atomic<int> gRunning{0};
// A worker asks again at most this often before it gives up on a request.
constexpr int kMaxAttempts = 3;
} // namespace

TNLServerTransferMapThread::TNLServerTransferMapThread(TNLServerCoonnectionManager *Owner, const QStringList &Guids)
    : FOwner(Owner), FGuids(Guids), FLimits(Owner ? Owner->Limits() : TServerLimits())
{
    ++gRunning;
    // The worker deletes itself once run has returned, so anyone holding it must hold it through a
    // QPointer.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TNLServerTransferMapThread::~TNLServerTransferMapThread() { --gRunning; }

int TNLServerTransferMapThread::Running() { return gRunning.load(); }

void TNLServerTransferMapThread::Deatach()
{
    {
        QMutexLocker lock(&FOwnerLock);
        // Cleared under the same lock that HandOver and PostProgress hold while queueing, so once
        // this returns no new call to the manager is queued.
        FOwner.store(nullptr);
    }
    requestInterruption();
}

bool TNLServerTransferMapThread::Terminated() const
{
    return isInterruptionRequested() || !Attached();
}

bool TNLServerTransferMapThread::HandOver(const std::function<bool(TNLServerCoonnectionManager &)> &Fn)
{
    // Releases the waiting worker when the queued call is destroyed: after it ran, or
    // unrun when the manager went away first (Qt drops the events of a deleted object).
    struct Release {
        explicit Release(QSemaphore *Done) : Done(Done) {}
        Release(const Release &) = delete;
        Release &operator=(const Release &) = delete;
        ~Release() { Done->release(); }
        QSemaphore *Done;
    };
    QSemaphore done;
    bool accepted = false;
    {
        QMutexLocker lock(&FOwnerLock);
        TNLServerCoonnectionManager *owner = FOwner.load();
        if (!owner)
            return false;
        // The queued functor owns the shared Release, so the semaphore is released whenever that
        // functor is destroyed, whether it ran or was discarded.
        auto release = std::make_shared<Release>(&done);
        QMetaObject::invokeMethod(
            owner,
            [this, owner, &Fn, &accepted, release] {
                // Checked again here: the main thread may have detached us meanwhile.
                if (FOwner.load() == owner)
                    accepted = Fn(*owner);
            },
            Qt::QueuedConnection);
    }
    // accepted stays false if the call was dropped or the owner changed before it ran.
    done.acquire();
    return accepted;
}

void TNLServerTransferMapThread::run()
{
    FIdHTTP = std::make_unique<TNLServerHttp>(FLimits);
    FActions = std::make_unique<TNLServerActions>(*FIdHTTP);
    if (ReportsProgress()) {
        FIdHTTP->OnWork = [this](qint64 Done, qint64 Total) {
            TransferProcessInfoData.FByteTotal = Total;
            TransferProcessInfoData.FCurrentByteSent = Done;
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // Byte counts are posted at most once per 100 ms.
            if (now - FLastPost >= 100)
                PostProgress();
        };
        FIdHTTP->OnWorkEnd = [this] {
            // The byte total is zeroed at the end of each request, and that state is always
            // posted.
            TransferProcessInfoData.FByteTotal = 0;
            PostProgress();
        };
    }
    bool success = false;
    try {
        success = Execute();
    } catch (const std::exception &) {
        success = false; // a worker never takes the process down
    }
    // A run that reports success but was stopped or detached still counts as failed.
    success = success && !Terminated();
    // The client and actions are then freed on the worker's own thread, where they were created.
    HandOver([this, success](TNLServerCoonnectionManager &m) { return m.ThreadFinished(this, success); });
    FActions.reset();
    FIdHTTP.reset();
}

bool TNLServerTransferMapThread::Authorize()
{
    Progress(QStringLiteral("Авторизация"));
    for (int attempt = 0; attempt < kMaxAttempts && !Terminated(); ++attempt) {
        FAuthDataRec = TAuthDataRec();
        HandOver([this](TNLServerCoonnectionManager &m) { return m.FillAuthData(FAuthDataRec); });
        // Example: after an empty record, Report is asked. On retry the loop asks for the session
        // again, and after three empty records it gives up.
        if (FAuthDataRec.Filled()) {
            FIdHTTP->SetBase(FAuthDataRec.ServerURL);
            FIdHTTP->SetSession(FAuthDataRec.Cookie_Login, FAuthDataRec.Cookie_password);
            return true;
        }
        TServerErrorMessage msg;
        msg.ErrorCode = seAuthError;
        msg.ErrorMessage = TNLServerCoonnectionManager::NoSessionText();
        Report(msg);
        if (msg.ErrorAction != aRetry)
            return false;
    }
    return false;
}

bool TNLServerTransferMapThread::Request(const std::function<TActionResult()> &Send)
{
    for (int attempt = 0; attempt < kMaxAttempts && !Terminated(); ++attempt) {
        const TActionResult r = Send();
        if (r.Ok)
            return true;
        TServerErrorMessage msg;
        msg.ErrorCode = r.Code;
        msg.ErrorMessage = r.Message;
        Report(msg);
        // aIgnore treats the failed request as done, so the caller carries on as if it succeeded.
        if (msg.ErrorAction == aIgnore)
            return true;
        if (msg.ErrorAction != aRetry)
            return false;
        // The cookies may have changed with the login: take the session again.
        FAuthDataRec = TAuthDataRec();
        HandOver([this](TNLServerCoonnectionManager &m) { return m.FillAuthData(FAuthDataRec); });
        if (FAuthDataRec.Filled())
            FIdHTTP->SetSession(FAuthDataRec.Cookie_Login, FAuthDataRec.Cookie_password);
    }
    return false;
}

void TNLServerTransferMapThread::Report(TServerErrorMessage &Msg)
{
    // The action starts as retry and turns to abort if the manager refuses the hand-over.
    Msg.ErrorAction = aRetry;
    Msg.WaitForObject.reset();
    if (!HandOver([&Msg](TNLServerCoonnectionManager &m) { return m.ErrorReport(Msg); })) {
        Msg.ErrorAction = aAbort;
        return;
    }
    // Bounded: a server that stays down must not hold a save or a transfer forever.
    if (Msg.ErrorAction != aRetry || !Msg.WaitForObject)
        return;
    // Example: with TotalTimeoutMs at 60000, the wait checks every 200 ms and gives up after about
    // 60 s, or sooner if the worker is stopped.
    for (int waited = 0; !Msg.WaitForObject->Wait(200); waited += 200)
        if (Terminated() || waited >= FLimits.TotalTimeoutMs) {
                Msg.ErrorAction = aAbort;
                return;
            }
}

void TNLServerTransferMapThread::Progress(const QString &Action, int Total, int Index)
{
    TransferProcessInfoData.FCurrentAction = Action;
    // A negative Total or Index leaves the held value as it is, so a step can change one counter
    // alone.
    if (Total >= 0)
        TransferProcessInfoData.FTotalSendElement = Total;
    if (Index >= 0)
        TransferProcessInfoData.FCurrentElementIdx = Index;
    if (ReportsProgress())
        PostProgress();
}

void TNLServerTransferMapThread::PostProgress()
{
    FLastPost = QDateTime::currentMSecsSinceEpoch();
    // A copy is queued, so the worker may keep changing its own record.
    const TTransferProcessInfoData copy = TransferProcessInfoData;
    QMutexLocker lock(&FOwnerLock);
    if (TNLServerCoonnectionManager *owner = FOwner.load())
        QMetaObject::invokeMethod(owner, [owner, copy] { owner->ProgressArrived(copy); }, Qt::QueuedConnection);
}

void TNLServerTransferMapThread::Pause(int Ms)
{
    // Sleeping in 50 ms slices lets a stop be noticed within about 50 ms. Example: Ms 120 sleeps
    // three slices, 150 ms in all.
    for (int slept = 0; slept < Ms && !Terminated(); slept += 50)
        QThread::msleep(50);
}

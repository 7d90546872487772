/*
 * Runs the periodic poll on a worker thread. After authorising, each interval it asks the manager
 * which maps are being edited, sends that list to the server, and hands on each of the three lists
 * whose text changed. A failed authorisation waits one interval and tries again. An EKorvaneError
 * thrown inside the poll loop starts over with a fresh authorisation.
 */
#include "server/TNLServerMainThread.h"

#include "core/EKorvaneError.h"
#include "server/TNLServerActions.h"
#include "server/TNLServerCoonnectionManager.h"

TNLServerMainThread::TNLServerMainThread(TNLServerCoonnectionManager *Owner, int IntervalMs)
    : TNLServerTransferMapThread(Owner), FIntervalMs(IntervalMs)
{
}

QStringList TNLServerMainThread::ListKeys()
{
    return {QStringLiteral("maplist"), QStringLiteral("moderlist"), QStringLiteral("worklist")};
}

bool TNLServerMainThread::Execute()
{
    while (!Terminated()) {
        if (!Authorize()) {
            Pause(FIntervalMs);
            continue;
        }
        try {
            while (!Terminated()) {
                PollOnce();
                Pause(FIntervalMs);
            }
        } catch (const EKorvaneError &) {
            // start again with a fresh authorisation
        }
    }
    // Reached only once the thread was asked to stop or was detached.
    return true;
}

void TNLServerMainThread::PollOnce()
{
    QStringList locked;
    // The result is not checked: if the manager refuses, the empty list is sent.
    HandOver([&locked](TNLServerCoonnectionManager &m) { return m.GetLockedMaps(locked); });
    if (!Request([&] { return Actions().GetRtData(locked, FWorkBuffer); }))
        return;
    for (const QString &key : ListKeys()) {
        const QString value = FWorkBuffer.Items(key);
        if (value == FRTCashe.Items(key))
            continue;
        // Kept before the hand-over: a refused list is offered again only once it changes.
        FRTCashe.Add(key, value);
        FSendBuf.SetURLEncodedINI(value.toUtf8());
        HandOver([this](TNLServerCoonnectionManager &m) { return m.MapListArrived(FSendBuf); });
    }
}

/*
 * Runs the info worker: it asks the owner for a due host, asks an online host which users are
 * logged on, and reports the outcome. A job handed out ends in kResult or, after an exception,
 * kFailure, which lets the scheduler free the host's pool key. When no job is given it sleeps
 * eight pauses before asking again.
 */
#include "TInfoThread.h"

#include "LoggedOnUsers.h"
#include "TSPingerShared.h"
#include "platform/UserEnumerator.h"

void TInfoThread::Execute()
{
    while (!Terminated()) {
        if (SendInfo(TSPingerOwner::kRequest) != 1) {
            Sleep(8 * Pause());
            continue;
        }
        try {
            FData.PropertyList.Clear();
            // Without a resolved name the address stands in as the host name.
            if (FData.HostName.isEmpty())
                FData.HostName = FData.Address;
            // An offline host is reported with an empty property list.
            if (FData.OnLine) {
                const UserEnumerator enumerator(FShared->UserEnumCommand());
                const UserEnumerator::Result users = enumerator.Enumerate(FData.IP);
                if (users.ok)
                    LoggedOnUsers::Fill(users.names, FData.PropertyList);
                else
                    LoggedOnUsers::MarkStale(FData.PropertyList);
            }
            SendInfo(TSPingerOwner::kResult);
            Sleep(4 * Pause());
        } catch (...) {
            // The pause before the failure report keeps a failing host from being retried at once.
            Sleep(4 * Pause());
            SendInfo(TSPingerOwner::kFailure);
            Sleep(4 * Pause());
        }
    }
}

int TInfoThread::SendInfo(int Code)
{
    return Send([this, Code](TSPingerOwner *owner) { return owner->InfoMessage(&FData, Code); });
}

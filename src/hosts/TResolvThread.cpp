/*
 * Runs the resolve worker's loop: it asks the owner for a job through the blocking hand-over,
 * resolves the record with a resolver built from the current shared settings, reports result or
 * failure, then pauses.
 */
#include "TResolvThread.h"

#include "TAdressResolver.h"
#include "TSPingerShared.h"

void TResolvThread::Execute()
{
    while (!Terminated()) {
        if (SendResolve(TSPingerOwner::kRequest) != 1) {
            Sleep(Pause());
            continue;
        }
        try {
            FData.IP.clear();
            FData.Hostname.clear();
            // Built anew for each job from a copy of the settings, so a SetResolverConfig call
            // takes effect from the next job on.
            const TAdressResolver resolver(FShared->ResolverConfig());
            const bool ok = resolver.Resolve(FData);
            SendResolve(ok ? TSPingerOwner::kResult : TSPingerOwner::kFailure);
            Sleep(Pause());
        } catch (...) {
            SendResolve(TSPingerOwner::kFailure);
            Sleep(Pause());
        }
    }
}

int TResolvThread::SendResolve(int Code)
{
    return Send([this, Code](TSPingerOwner *owner) { return owner->ResolveMessage(&FData, Code); });
}

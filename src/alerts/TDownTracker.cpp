/*
 * Keeps a miss count and a state for each address in a hash, creating the entry on its first Feed.
 * It reports only the ping that changes the state: the DownAfter-th miss in a row, or the first
 * answer after a down.
 */
#include "alerts/TDownTracker.h"

#include <algorithm>

TDownTracker::TDownTracker(int DownAfter)
{
    SetDownAfter(DownAfter);
}

void TDownTracker::SetDownAfter(int DownAfter)
{
    FDownAfter = std::max(1, DownAfter);
}

std::optional<TNodeTransition> TDownTracker::Feed(const QString &Ip, bool Online, qint64 NowMs)
{
    TNode &node = FNodes[Ip];
    if (Online) {
        const TState was = node.State;
        node.State = nsUp;
        node.Misses = 0;
        // Answers from an unknown or up node only reset its count.
        if (was != nsDown)
            return std::nullopt;
        return TNodeTransition{Ip, true, NowMs, NowMs, 0};
    }
    // The first miss of a run stamps its time. With DownAfter 3, the down transition carries that
    // first time and a count of 3.
    if (node.Misses++ == 0)
        node.FirstMissMs = NowMs;
    if (node.State == nsDown || node.Misses < FDownAfter)
        return std::nullopt;
    node.State = nsDown;
    return TNodeTransition{Ip, false, node.FirstMissMs, NowMs, node.Misses};
}

TDownTracker::TState TDownTracker::State(const QString &Ip) const
{
    const auto it = FNodes.constFind(Ip);
    return it == FNodes.constEnd() ? nsUnknown : it->State;
}

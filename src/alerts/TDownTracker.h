#pragma once
#include "alerts/TNodeTransition.h"

#include <QHash>
#include <QString>

#include <optional>

// Decides when a node counts as down: after DownAfter missed pings in a row (the map's
// grey icon stays the one-miss rule of the host record), and up again at the first
// answer. A node first seen answering is simply up; one first seen missing goes down
// after its run like any other.
class TDownTracker
{
public:
    enum TState { nsUnknown, nsUp, nsDown };
    static constexpr int kDefaultDownAfter = 3;

    explicit TDownTracker(int DownAfter = kDefaultDownAfter);
    void SetDownAfter(int DownAfter); // at least 1
    int DownAfter() const { return FDownAfter; }

    // One ping result; a transition when the node's state changed with it.
    std::optional<TNodeTransition> Feed(const QString &Ip, bool Online, qint64 NowMs);
    TState State(const QString &Ip) const;

private:
    struct TNode
    {
        TState State = nsUnknown;
        int Misses = 0;
        qint64 FirstMissMs = 0;
    };
    QHash<QString, TNode> FNodes;
    int FDownAfter = kDefaultDownAfter;
};

#pragma once
#include "alerts/TNodeTransition.h"

#include <QObject>
#include <QTimer>
#include <QVector>

// Gathers changes that come in a burst (a switch going down takes its nodes with it,
// each noticed at its own next ping) so that they make one notification: a batch is
// handed on when no change came for QuietMs, or at the latest MaxHoldMs after its
// first change.
class TAlertBatcher : public QObject
{
    Q_OBJECT
public:
    explicit TAlertBatcher(int QuietMs = 4000, int MaxHoldMs = 15000, QObject *parent = nullptr);

    void Add(const TNodeTransition &Transition);
    // Hands the batch on now (if there is one).
    void Flush();
    int Pending() const { return int(FBatch.size()); }

signals:
    void Ready(const QVector<TNodeTransition> &Batch);

private:
    QVector<TNodeTransition> FBatch;
    QTimer FQuiet;
    QTimer FHold;
};

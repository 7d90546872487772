#include "alerts/TAlertBatcher.h"

TAlertBatcher::TAlertBatcher(int QuietMs, int MaxHoldMs, QObject *parent) : QObject(parent)
{
    for (QTimer *timer : {&FQuiet, &FHold}) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &TAlertBatcher::Flush);
    }
    FQuiet.setInterval(QuietMs);
    FHold.setInterval(MaxHoldMs);
}

void TAlertBatcher::Add(const TNodeTransition &Transition)
{
    if (FBatch.isEmpty())
        FHold.start();
    FBatch.append(Transition);
    FQuiet.start();
}

void TAlertBatcher::Flush()
{
    FQuiet.stop();
    FHold.stop();
    if (FBatch.isEmpty())
        return;
    emit Ready(std::exchange(FBatch, {}));
}

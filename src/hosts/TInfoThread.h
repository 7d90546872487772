#pragma once
#include "HostJobRecords.h"
#include "TSPingerThread.h"

// Asks an online host who is logged on at it; pauses four to eight times as long
// as the other workers.
class TInfoThread : public TSPingerThread
{
public:
    using TSPingerThread::TSPingerThread;

protected:
    void Execute() override;

private:
    int SendInfo(int Code);

    THostInfoData FData;
};

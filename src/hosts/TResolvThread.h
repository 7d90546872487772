#pragma once
#include "HostJobRecords.h"
#include "TSPingerThread.h"

// Resolves one address per job: names for a dotted address, addresses for a name.
class TResolvThread : public TSPingerThread
{
public:
    using TSPingerThread::TSPingerThread;

protected:
    void Execute() override;

private:
    int SendResolve(int Code);

    TAdressResolvData FData;
};

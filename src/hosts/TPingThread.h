#pragma once
#include "HostJobRecords.h"
#include "TSPingerThread.h"

// Sends one ICMP echo per job: asks the owner for an address, echoes it with a
// 3000 ms limit and reports whether the address itself answered.
class TPingThread : public TSPingerThread
{
public:
    using TSPingerThread::TSPingerThread;

    static constexpr quint32 kEchoTimeoutMs = 3000;
    static constexpr int kPayloadSize = 64;

protected:
    void Execute() override;

private:
    int SendPing(int Code);

    TPingData FData;
};

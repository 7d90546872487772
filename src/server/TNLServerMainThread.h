#pragma once
#include "server/TNLServerTransferMapThread.h"

#include "core/TValueList.h"

// The poll: every few seconds tells the server which maps this client is editing and
// hands the manager each map list whose text changed since the last poll.
class TNLServerMainThread : public TNLServerTransferMapThread
{
    Q_OBJECT
public:
    explicit TNLServerMainThread(TNLServerCoonnectionManager *Owner, int IntervalMs = 3000);

    static QStringList ListKeys();

protected:
    bool Execute() override;

private:
    void PollOnce();
    int FIntervalMs;
    TValueList FWorkBuffer;
    TValueList FRTCashe;
    TValueList FStructCashe;
    TValueList FSendBuf;
};

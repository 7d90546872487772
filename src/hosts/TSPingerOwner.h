#pragma once
#include <QObject>

struct TPingData;
struct TAdressResolvData;
struct THostInfoData;

// The receiver of the engine's workers: the main window in the program (through
// TPingScheduler), a test receiver in tests. Workers call it with a synchronous
// hand-over; each handler runs on the receiver's (main) thread while the worker
// waits, and may read and write the worker's job record only during that call.
class TSPingerOwner : public QObject
{
public:
    // The window messages of the original, kept as names of the three channels.
    enum TMessage { kResolveMessage = 0x4FA, kPingMessage = 0x4FB, kInfoMessage = 0x4FC };
    // LPARAM codes.
    enum TCode {
        kRequest = 1,   // give me a job: answer 1 with the job written, 0 when none is due
        kResult = 2,    // the record holds a finished job
        kFailure = 3,   // the job gave no result
        kEchoStart = 4, // ping only: the echo starts now
        kIdle = 5       // ping only: the worker is idle
    };

    using QObject::QObject;

    virtual int ResolveMessage(TAdressResolvData *Data, int Code) = 0;
    virtual int PingMessage(TPingData *Data, int Code) = 0;
    virtual int InfoMessage(THostInfoData *Data, int Code) = 0;
};

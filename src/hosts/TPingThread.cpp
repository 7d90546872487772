#include "TPingThread.h"

#include "HostAddress.h"
#include "platform/IcmpPinger.h"

void TPingThread::Execute()
{
    IcmpPinger pinger;
    const QByteArray payload(kPayloadSize, 'K');
    SendPing(TSPingerOwner::kIdle);
    while (!Terminated()) {
        if (SendPing(TSPingerOwner::kRequest) != 1) {
            Sleep(Pause());
            continue;
        }
        try {
            quint32 address = 0;
            // Without any ICMP socket nothing can be learnt: the job fails rather
            // than marking the host offline.
            if (!pinger.IsOpen() || !hostaddress::TryStrToIP4(FData.IP, address) || address == 0xFFFFFFFFu) {
                Sleep(Pause());
                SendPing(TSPingerOwner::kFailure);
                continue;
            }
            const QString target = hostaddress::Ip4ToStr(address);
            SendPing(TSPingerOwner::kEchoStart);
            const IcmpPinger::Reply reply = pinger.Echo(target, kEchoTimeoutMs, payload);
            SendPing(TSPingerOwner::kIdle);
            if (!reply.ok) {
                FData.Online = false;
                FData.TimeOut = kNoReplyTimeOut;
            } else {
                // An unreachable message from a router is a reply too, but not from
                // the node: only the node's own answer makes it online.
                FData.Online = reply.replyFrom == target;
                FData.TimeOut = reply.rttMs;
            }
            SendPing(TSPingerOwner::kResult);
            Sleep(Pause());
        } catch (...) {
            Sleep(Pause());
            SendPing(TSPingerOwner::kFailure);
        }
    }
}

int TPingThread::SendPing(int Code)
{
    return Send([this, Code](TSPingerOwner *owner) { return owner->PingMessage(&FData, Code); });
}

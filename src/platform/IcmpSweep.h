#pragma once
#include <QString>

#include <vector>

// Many echo requests in flight on one ICMP socket, as fping sends them: the
// scanner's probe. Requests are told apart by their sequence number. Addresses are
// host-order numbers (a.b.c.d = a·2^24 + b·2^16 + c·2^8 + d). One thread.
class IcmpSweep
{
public:
    struct Heard
    {
        quint16 seq = 0;
        quint32 source = 0;      // who sent the packet
        quint32 about = 0;       // the address our echo went to (errors quote it; 0 if unknown)
        bool echoReply = false;  // an echo reply (else an ICMP error about our echo)
    };

    IcmpSweep();
    ~IcmpSweep();
    IcmpSweep(const IcmpSweep &) = delete;
    IcmpSweep &operator=(const IcmpSweep &) = delete;

    bool IsOpen() const { return FSocket >= 0; }
    QString ErrorString() const { return FError; }

    // One echo with a 64-byte payload; false when the system refused to send it.
    bool Send(quint32 target, quint16 seq);
    // What arrived within waitMs (returns at the first packets, or empty at the end
    // of the wait).
    std::vector<Heard> Receive(int waitMs);

private:
    int FSocket = -1;
    bool FRaw = false;
    quint16 FId = 0;
    QString FError;
};

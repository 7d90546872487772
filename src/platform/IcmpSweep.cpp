/*
 * Sends many echo requests from one socket and collects whatever answers arrive, for scanning a
 * range of addresses. The constructor takes a socket from IcmpSockets, and the destructor gives it
 * back with a matching kind, so a pooled raw socket returns to the pool. Send builds one echo
 * carrying this object's identifier and the caller's sequence number. Receive waits once, reads
 * everything already queued, and reports each reply or ICMP error with host-order addresses.
 */
#include "IcmpSweep.h"

#include "IcmpPacket.h"
#include "IcmpSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::IcmpSocket;
using platform::IcmpSockets;
namespace icmp = platform::icmp;

IcmpSweep::IcmpSweep()
{
    const IcmpSocket s = IcmpSockets::Take();
    FSocket = s.fd;
    FRaw = s.kind == IcmpSocket::Kind::Raw;
    // The identifier marks this process's echoes on a raw socket, where every process's replies
    // arrive. It comes from the process id, XORed with a fixed value and cut to 16 bits.
    FId = quint16((quint32(getpid()) ^ 0x5A5Au) & 0xFFFF);
    if (FSocket < 0)
        FError = IcmpSockets::NoSocketMessage();
    else {
        // Room for the replies of a full window arriving at once.
        const int size = 1 << 20;
        // The return is ignored; if the kernel refuses or caps the size, the socket keeps a
        // smaller buffer.
        setsockopt(FSocket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
}

IcmpSweep::~IcmpSweep()
{
    IcmpSockets::Give(IcmpSocket{FSocket, FSocket < 0 ? IcmpSocket::Kind::None
                                          : FRaw      ? IcmpSocket::Kind::Raw
                                                      : IcmpSocket::Kind::Ping});
}

bool IcmpSweep::Send(quint32 target, quint16 seq)
{
    if (FSocket < 0)
        return false;
    static const QByteArray payload(64, 'K');
    const QByteArray packet = icmp::EchoRequest(FId, seq, payload);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // target is in host order; htonl puts a.b.c.d back into network order for the socket address.
    to.sin_addr.s_addr = htonl(target);
    return sendto(FSocket, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<sockaddr *>(&to),
                  sizeof to) >= 0;
}

std::vector<IcmpSweep::Heard> IcmpSweep::Receive(int waitMs)
{
    std::vector<Heard> heard;
    if (FSocket < 0)
        return heard;
    pollfd pfd{FSocket, POLLIN, 0};
    // A negative wait becomes zero, since poll would block forever on -1. A time-out or a poll
    // error yields an empty list.
    if (poll(&pfd, 1, qMax(0, waitMs)) <= 0)
        return heard;
    unsigned char buf[2048];
    // Everything that is waiting, without blocking again.
    for (int n = 0; n < 4096; ++n) {
        // Each round first takes one message from the error queue, and only when it is empty falls
        // back to one non-blocking read. At most 4096 packets are taken per call.
        icmp::Received got = icmp::ReadErrorQueue(FSocket);
        if (got.kind == icmp::Received::Kind::Nothing) {
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t size =
                recvfrom(FSocket, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from), &fromLen);
            // No more queued data, or a read error, ends the drain.
            if (size <= 0)
                break;
            // A raw read carries the IP header, while a ping socket delivers only the ICMP
            // message, so the sender address is passed in from recvfrom.
            got = FRaw ? icmp::ParseRaw(buf, size) : icmp::ParsePing(buf, size, from.sin_addr.s_addr);
            // A ping socket's kernel checks the identifier; a raw socket sees everyone's.
            if (got.kind == icmp::Received::Kind::Nothing || (FRaw && got.id != FId))
                continue;
        } else if (FRaw) {
            // A raw socket drops error-queue entries; its filter already passes unreachable,
            // time-exceeded and parameter-problem packets as ordinary reads.
            continue;
        }
        Heard h;
        h.seq = got.seq;
        h.source = ntohl(got.source);
        h.about = ntohl(got.quotedDest);
        h.echoReply = got.kind == icmp::Received::Kind::EchoReply;
        heard.push_back(h);
    }
    return heard;
}

/*
 * Sends one echo at a time on a socket taken from IcmpSockets in the constructor and handed back
 * in the destructor. Echo builds a request with this pinger's id and the next sequence number,
 * then sends it. Wait polls until a reply or error with that sequence passes Matches, or the
 * deadline passes. On a ping socket the kernel handles the identifier. On a raw socket, FId sets
 * this pinger's traffic apart from every other ICMP packet on the machine.
 */
#include "IcmpPinger.h"

#include "IcmpPacket.h"
#include "IcmpSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

using platform::IcmpSocket;
using platform::IcmpSockets;
namespace icmp = platform::icmp;

namespace {

// Raw sockets see every ICMP packet of the machine; each pinger tells its own
// replies apart by a distinct identifier.
quint16 NextIdentifier()
{
    // The counter starts at the process id times a fixed odd constant, so different processes
    // begin far apart. Each call adds one, and the low 16 bits become the id.
    static std::atomic<quint32> counter{quint32(getpid()) * 2654435761u};
    return quint16(counter.fetch_add(1) & 0xFFFF);
}

} // namespace

IcmpPinger::IcmpPinger()
{
    const IcmpSocket s = IcmpSockets::Take();
    FSocket = s.fd;
    FMode = s.kind == IcmpSocket::Kind::Ping  ? Mode::PingSocket
            : s.kind == IcmpSocket::Kind::Raw ? Mode::RawSocket
                                              : Mode::None;
    if (FMode == Mode::RawSocket)
        FId = NextIdentifier();
    if (FMode == Mode::None)
        FError = IcmpSockets::NoSocketMessage();
}

IcmpPinger::~IcmpPinger()
{
    // The socket goes back together with its kind, including None when no socket was obtained.
    IcmpSockets::Give(IcmpSocket{FSocket, FMode == Mode::PingSocket  ? IcmpSocket::Kind::Ping
                                          : FMode == Mode::RawSocket ? IcmpSocket::Kind::Raw
                                                                     : IcmpSocket::Kind::None});
}

IcmpPinger::Reply IcmpPinger::Echo(const QString &ip, quint32 timeoutMs, const QByteArray &payload)
{
    Reply reply;
    if (FMode == Mode::None) {
        reply.error = FError;
        return reply;
    }
    in_addr target{};
    // inet_pton accepts only dotted IPv4 text, so a host name or an IPv6 address gives "bad
    // address".
    if (inet_pton(AF_INET, ip.toLatin1().constData(), &target) != 1) {
        reply.error = QStringLiteral("bad address");
        return reply;
    }
    // Each call uses a fresh sequence number, so a late reply to an earlier call fails the seq
    // check in Wait.
    const quint16 seq = ++FSeq;
    const QByteArray packet = icmp::EchoRequest(FId, seq, payload);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    // The start time is taken before sendto, so the round trip includes the send.
    const qint64 start = icmp::NowNs();
    if (sendto(FSocket, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<sockaddr *>(&to),
               sizeof to) < 0) {
        // The system refuses at once (no route, network down): no reply, as a time-out.
        reply.error = QString::fromLocal8Bit(strerror(errno));
        return reply;
    }
    return Wait(target.s_addr, seq, timeoutMs, start);
}

bool IcmpPinger::Matches(quint32 target, quint16 id, quint32 quotedDest, bool error) const
{
    // A ping socket's kernel fills in and checks the identifier itself.
    if (FMode == Mode::RawSocket && id != FId)
        return false;
    // On a raw socket, an error must quote this target, which rules out errors about other
    // destinations with the same id and seq. On a ping socket, errors are accepted without
    // comparing the quoted destination.
    return !error || FMode == Mode::PingSocket || quotedDest == target;
}

IcmpPinger::Reply IcmpPinger::Wait(quint32 target, quint16 seq, quint32 timeoutMs, qint64 startNs)
{
    const qint64 deadline = startNs + qint64(timeoutMs) * 1000000;
    unsigned char buf[2048];
    for (;;) {
        // The time left is counted in whole milliseconds; less than 1 ms left ends the wait.
        const qint64 left = (deadline - icmp::NowNs()) / 1000000;
        if (left <= 0)
            break;
        pollfd pfd{FSocket, POLLIN, 0};
        const int ready = poll(&pfd, 1, int(left));
        // A poll interrupted by a signal is retried with the time left recomputed.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        icmp::Received got;
        // The error queue is read first. When it yields nothing and normal data is ready, the
        // socket is read normally.
        if (pfd.revents & POLLERR)
            got = icmp::ReadErrorQueue(FSocket);
        if (got.kind == icmp::Received::Kind::Nothing && (pfd.revents & POLLIN)) {
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t size = recvfrom(FSocket, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from),
                                          &fromLen);
            // An empty or failed read just goes back to the loop, where the deadline is checked
            // again.
            if (size <= 0)
                continue;
            got = FMode == Mode::RawSocket ? icmp::ParseRaw(buf, size) : icmp::ParsePing(buf, size, from.sin_addr.s_addr);
        }
        // Packets for other echoes are dropped, and the wait goes on until the deadline.
        if (got.kind == icmp::Received::Kind::Nothing || got.seq != seq ||
            !Matches(target, got.id, got.quotedDest, got.kind == icmp::Received::Kind::Error))
            continue;
        // An echo reply from anyone, or an error about our echo sent by a router:
        // the caller compares the source with the address asked.
        Reply reply;
        reply.ok = true;
        reply.replyFrom = icmp::Dotted(got.source);
        // The time is rounded to the nearest millisecond: 1.6 ms gives (1600000 + 500000) /
        // 1000000 = 2.
        reply.rttMs = quint32((icmp::NowNs() - startNs + 500000) / 1000000);
        return reply;
    }
    Reply reply;
    // A poll failure other than an interruption also ends up here and is reported as a time-out.
    reply.error = QStringLiteral("timed out");
    return reply;
}

#include "IcmpPinger.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace {

constexpr quint8 kEchoReply = 0;
constexpr quint8 kEchoRequest = 8;

qint64 NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

quint16 Checksum(const unsigned char *data, size_t size)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    if (size & 1)
        sum += quint32(data[size - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return htons(quint16(~sum));
}

QString Dotted(quint32 networkOrder)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr addr{};
    addr.s_addr = networkOrder;
    inet_ntop(AF_INET, &addr, text, sizeof text);
    return QString::fromLatin1(text);
}

// Raw sockets see every ICMP packet of the machine; each pinger tells its own
// replies apart by a distinct identifier.
quint16 NextIdentifier()
{
    static std::atomic<quint32> counter{quint32(getpid()) * 2654435761u};
    return quint16(counter.fetch_add(1) & 0xFFFF);
}

} // namespace

IcmpPinger::IcmpPinger()
{
    if (!OpenPingSocket() && !OpenRawSocket())
        FError = QStringLiteral("ICMP недоступен: ping-сокеты запрещены (net.ipv4.ping_group_range) "
                                "и нет права CAP_NET_RAW на raw-сокет");
}

IcmpPinger::~IcmpPinger()
{
    if (FSocket >= 0)
        close(FSocket);
}

bool IcmpPinger::OpenPingSocket()
{
    FSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (FSocket < 0)
        return false;
    // Unreachable and time-exceeded messages arrive on the error queue.
    const int on = 1;
    setsockopt(FSocket, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    FMode = Mode::PingSocket;
    return true;
}

bool IcmpPinger::OpenRawSocket()
{
    FSocket = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (FSocket < 0)
        return false;
    FMode = Mode::RawSocket;
    FId = NextIdentifier();
    return true;
}

IcmpPinger::Reply IcmpPinger::Echo(const QString &ip, quint32 timeoutMs, const QByteArray &payload)
{
    Reply reply;
    if (FMode == Mode::None) {
        reply.error = FError;
        return reply;
    }
    in_addr target{};
    if (inet_pton(AF_INET, ip.toLatin1().constData(), &target) != 1) {
        reply.error = QStringLiteral("bad address");
        return reply;
    }
    const quint16 seq = ++FSeq;
    QByteArray packet(8, '\0');
    packet += payload;
    auto *icmp = reinterpret_cast<unsigned char *>(packet.data());
    icmp[0] = kEchoRequest;
    const quint16 id = htons(FId);
    const quint16 seqN = htons(seq);
    memcpy(icmp + 4, &id, 2);
    memcpy(icmp + 6, &seqN, 2);
    const quint16 sum = Checksum(icmp, size_t(packet.size()));
    memcpy(icmp + 2, &sum, 2);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    const qint64 start = NowNs();
    if (sendto(FSocket, packet.constData(), size_t(packet.size()), 0,
               reinterpret_cast<sockaddr *>(&to), sizeof to) < 0) {
        // The system refuses at once (no route, network down): no reply, as a time-out.
        reply.error = QString::fromLocal8Bit(strerror(errno));
        return reply;
    }
    return Wait(target.s_addr, seq, timeoutMs, start);
}

IcmpPinger::Reply IcmpPinger::Wait(quint32 target, quint16 seq, quint32 timeoutMs, qint64 startNs)
{
    Reply reply;
    const qint64 deadline = startNs + qint64(timeoutMs) * 1000000;
    unsigned char buf[2048];
    for (;;) {
        const qint64 left = (deadline - NowNs()) / 1000000;
        if (left <= 0)
            break;
        pollfd pfd{FSocket, POLLIN, 0};
        const int ready = poll(&pfd, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        bool matched = false;
        if (pfd.revents & POLLERR)
            matched = ReadErrorQueue(seq, reply);
        if (!matched && (pfd.revents & POLLIN)) {
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t got = recvfrom(FSocket, buf, sizeof buf, MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr *>(&from), &fromLen);
            if (got <= 0)
                continue;
            if (FMode == Mode::RawSocket) {
                matched = ParseRaw(buf, got, target, seq, reply);
            } else if (got >= 8 && buf[0] == kEchoReply) {
                quint16 gotSeq = 0;
                memcpy(&gotSeq, buf + 6, 2);
                if (ntohs(gotSeq) == seq) {
                    reply.ok = true;
                    reply.replyFrom = Dotted(from.sin_addr.s_addr);
                    matched = true;
                }
            }
        }
        if (matched) {
            reply.rttMs = quint32((NowNs() - startNs + 500000) / 1000000);
            return reply;
        }
    }
    reply = Reply{};
    reply.error = QStringLiteral("timed out");
    return reply;
}

bool IcmpPinger::ParseRaw(const unsigned char *data, qint64 size, quint32 target, quint16 seq,
                          Reply &reply) const
{
    if (size < 20)
        return false;
    const qint64 ihl = (data[0] & 0x0F) * 4;
    if (ihl < 20 || size < ihl + 8)
        return false;
    quint32 source = 0;
    memcpy(&source, data + 12, 4);
    const unsigned char *icmp = data + ihl;
    const quint8 type = icmp[0];
    auto idSeqMatch = [&](const unsigned char *echo) {
        quint16 id = 0, s = 0;
        memcpy(&id, echo + 4, 2);
        memcpy(&s, echo + 6, 2);
        return ntohs(id) == FId && ntohs(s) == seq;
    };
    if (type == kEchoReply) {
        if (!idSeqMatch(icmp))
            return false;
        reply.ok = true;
        reply.replyFrom = Dotted(source);
        return true;
    }
    if (type != ICMP_DEST_UNREACH && type != ICMP_TIME_EXCEEDED && type != ICMP_PARAMETERPROB)
        return false;
    // An error message quotes the IP header and first 8 bytes of our echo request.
    const unsigned char *inner = icmp + 8;
    const qint64 innerLeft = size - ihl - 8;
    if (innerLeft < 20)
        return false;
    const qint64 innerIhl = (inner[0] & 0x0F) * 4;
    if (innerIhl < 20 || innerLeft < innerIhl + 8)
        return false;
    quint32 innerDest = 0;
    memcpy(&innerDest, inner + 16, 4);
    if (innerDest != target || inner[innerIhl] != kEchoRequest || !idSeqMatch(inner + innerIhl))
        return false;
    reply.ok = true;
    reply.replyFrom = Dotted(source);
    return true;
}

bool IcmpPinger::ReadErrorQueue(quint16 seq, Reply &reply)
{
    unsigned char data[512];
    unsigned char control[512];
    sockaddr_in to{};
    iovec iov{data, sizeof data};
    msghdr msg{};
    msg.msg_name = &to;
    msg.msg_namelen = sizeof to;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(FSocket, &msg, MSG_ERRQUEUE | MSG_DONTWAIT);
    if (got < 8)
        return false;
    quint16 gotSeq = 0;
    memcpy(&gotSeq, data + 6, 2);
    if (ntohs(gotSeq) != seq)
        return false;
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR)
            continue;
        auto *ee = reinterpret_cast<sock_extended_err *>(CMSG_DATA(c));
        if (ee->ee_origin != SO_EE_ORIGIN_ICMP)
            continue;
        auto *offender = reinterpret_cast<sockaddr_in *>(SO_EE_OFFENDER(ee));
        reply.ok = true;
        reply.replyFrom = Dotted(offender->sin_addr.s_addr);
        return true;
    }
    return false;
}

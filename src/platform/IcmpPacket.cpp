/*
 * Builds ICMP echo requests and decodes what comes back in three forms: whole IP packets from a
 * raw socket, bare ICMP messages from a ping socket, and entries of a ping socket's error queue.
 * Each parser fills a Received and leaves Kind::Nothing for anything too short or not about an
 * echo request. Matching by id and seq is left to the caller. Addresses stay in network byte
 * order, and Dotted turns them into text.
 */
#include "IcmpPacket.h"

#include <arpa/inet.h>
#include <cstring>
#include <ctime>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>

namespace platform::icmp {

namespace {

quint16 Checksum(const unsigned char *data, size_t size)
{
    quint32 sum = 0;
    // The Internet checksum adds big-endian 16-bit words, pads an odd last byte with zero, folds
    // the carries back into the low 16 bits and complements the sum.
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    if (size & 1)
        sum += quint32(data[size - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    // Example: the words 0x0800 and 0x0001 add to 0x0801, which complements to 0xF7FE. htons lets
    // the memcpy in EchoRequest store it in network order.
    return htons(quint16(~sum));
}

quint16 Read16(const unsigned char *at)
{
    quint16 v = 0;
    memcpy(&v, at, 2);
    return ntohs(v);
}

} // namespace

QByteArray EchoRequest(quint16 id, quint16 seq, const QByteArray &payload)
{
    // The 8 header bytes start at zero, which gives code 0 and leaves the checksum field zero
    // while the sum is taken.
    QByteArray packet(8, '\0');
    packet += payload;
    auto *icmp = reinterpret_cast<unsigned char *>(packet.data());
    icmp[0] = kEchoRequest;
    const quint16 idN = htons(id);
    const quint16 seqN = htons(seq);
    memcpy(icmp + 4, &idN, 2);
    memcpy(icmp + 6, &seqN, 2);
    const quint16 sum = Checksum(icmp, size_t(packet.size()));
    memcpy(icmp + 2, &sum, 2);
    return packet;
}

Received ParseRaw(const unsigned char *data, qint64 size)
{
    Received r;
    if (size < 20)
        return r;
    // The low nibble counts 32-bit words: 5 means 20 bytes, and anything under 5 is rejected.
    const qint64 ihl = (data[0] & 0x0F) * 4;
    if (ihl < 20 || size < ihl + 8)
        return r;
    // Bytes 12 to 15 of the IP header are the source address.
    memcpy(&r.source, data + 12, 4);
    const unsigned char *icmp = data + ihl;
    const quint8 type = icmp[0];
    if (type == kEchoReply) {
        r.kind = Received::Kind::EchoReply;
        r.id = Read16(icmp + 4);
        r.seq = Read16(icmp + 6);
        return r;
    }
    if (type != ICMP_DEST_UNREACH && type != ICMP_TIME_EXCEEDED && type != ICMP_PARAMETERPROB)
        return r;
    // An error message quotes the IP header and first 8 bytes of our echo request.
    const unsigned char *inner = icmp + 8;
    // The bytes that remain after the outer IP header and the 8-byte ICMP error header.
    const qint64 innerLeft = size - ihl - 8;
    if (innerLeft < 20)
        return r;
    const qint64 innerIhl = (inner[0] & 0x0F) * 4;
    // The first byte after the quoted IP header is the quoted ICMP type; only quoted echo requests
    // count.
    if (innerIhl < 20 || innerLeft < innerIhl + 8 || inner[innerIhl] != kEchoRequest)
        return r;
    // Bytes 16 to 19 of the quoted IP header are the destination of the original echo request.
    memcpy(&r.quotedDest, inner + 16, 4);
    r.kind = Received::Kind::Error;
    r.id = Read16(inner + innerIhl + 4);
    r.seq = Read16(inner + innerIhl + 6);
    return r;
}

Received ParsePing(const unsigned char *data, qint64 size, quint32 source)
{
    Received r;
    // A ping socket delivers no IP header, so the source comes from the caller's recvfrom address.
    if (size < 8 || data[0] != kEchoReply)
        return r;
    r.kind = Received::Kind::EchoReply;
    r.id = Read16(data + 4);
    r.seq = Read16(data + 6);
    r.source = source;
    return r;
}

Received ReadErrorQueue(int fd)
{
    Received r;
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
    // MSG_DONTWAIT returns at once on an empty queue, and the check against 8 also catches the -1
    // result.
    const ssize_t got = recvmsg(fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT);
    if (got < 8)
        return r;
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR)
            continue;
        auto *ee = reinterpret_cast<sock_extended_err *>(CMSG_DATA(c));
        if (ee->ee_origin != SO_EE_ORIGIN_ICMP)
            continue;
        const auto *offender = reinterpret_cast<const sockaddr_in *>(SO_EE_OFFENDER(ee));
        r.kind = Received::Kind::Error;
        // The data is the echo request this socket sent, so bytes 6 and 7 hold its sequence
        // number; the id is left at 0.
        r.seq = Read16(data + 6);
        r.source = offender->sin_addr.s_addr;
        // msg_name holds the address the original request was sent to.
        r.quotedDest = to.sin_addr.s_addr;
        return r;
    }
    return r;
}

QString Dotted(quint32 networkOrder)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr addr{};
    addr.s_addr = networkOrder;
    inet_ntop(AF_INET, &addr, text, sizeof text);
    return QString::fromLatin1(text);
}

qint64 NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The monotonic clock keeps timings correct when the wall clock is changed.
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace platform::icmp

#pragma once
#include <QByteArray>
#include <QString>

// Echo requests and what comes back on an ICMP socket, for the single pinger and
// the range sweep alike. Addresses are in network byte order.
namespace platform::icmp {

constexpr quint8 kEchoReply = 0;
constexpr quint8 kEchoRequest = 8;

// An echo request: header (checksum filled) and payload.
QByteArray EchoRequest(quint16 id, quint16 seq, const QByteArray &payload);

struct Received
{
    enum class Kind { Nothing, EchoReply, Error };
    Kind kind = Kind::Nothing;
    quint16 id = 0;
    quint16 seq = 0;
    quint32 source = 0;     // who sent it
    quint32 quotedDest = 0; // Error: the destination of the echo it is about
};

// One packet read from a raw socket (IP header first).
Received ParseRaw(const unsigned char *data, qint64 size);
// One packet read from a ping socket (no IP header; the kernel fills the id).
Received ParsePing(const unsigned char *data, qint64 size, quint32 source);
// One message of a ping socket's error queue (an ICMP error about one of ours);
// Nothing when the queue is empty.
Received ReadErrorQueue(int fd);

QString Dotted(quint32 networkOrder);
qint64 NowNs();

} // namespace platform::icmp

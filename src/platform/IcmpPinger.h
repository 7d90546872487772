#pragma once
#include <QByteArray>
#include <QString>

// One ICMP echo at a time, the stand-in for IcmpSendEcho. Uses a Linux ping socket
// (SOCK_DGRAM/IPPROTO_ICMP) where net.ipv4.ping_group_range allows it, else a raw
// socket the process opened while it still had CAP_NET_RAW (platform::IcmpSockets).
// A pinger belongs to one thread.
class IcmpPinger
{
public:
    enum class Mode { None, PingSocket, RawSocket };

    struct Reply
    {
        // True when something answered the echo: the echo reply itself, or an ICMP
        // error (unreachable, time exceeded) about it sent by a router on the way.
        bool ok = false;
        // Dotted source address of what answered; the caller compares it with the
        // address asked to decide whether the node itself is online.
        QString replyFrom;
        quint32 rttMs = 0;
        // Why ok is false (time-out, bad address, no socket).
        QString error;
    };

    IcmpPinger();
    ~IcmpPinger();
    IcmpPinger(const IcmpPinger &) = delete;
    IcmpPinger &operator=(const IcmpPinger &) = delete;

    Mode SocketMode() const { return FMode; }
    bool IsOpen() const { return FMode != Mode::None; }
    // Empty when open; otherwise says that neither kind of socket is available.
    QString ErrorString() const { return FError; }

    Reply Echo(const QString &ip, quint32 timeoutMs, const QByteArray &payload);

private:
    Reply Wait(quint32 target, quint16 seq, quint32 timeoutMs, qint64 startNs);
    bool Matches(quint32 target, quint16 id, quint32 quotedDest, bool error) const;

    int FSocket = -1;
    Mode FMode = Mode::None;
    quint16 FId = 0;
    quint16 FSeq = 0;
    QString FError;
};

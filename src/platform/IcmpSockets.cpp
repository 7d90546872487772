/*
 * Hands out ICMP sockets to pingers and, where ping sockets are refused, keeps a pool of raw
 * sockets opened while the process still held the right to open them. PrepareAndDropPrivileges
 * runs once before anything else: it probes for ping sockets, otherwise fills the pool, and in
 * both cases then clears the capability sets. After that, Take and Give move pooled sockets
 * between users under gMutex. A pooled socket's ICMP filter is opened on Take and shut on Give, so
 * an idle socket queues nothing.
 */
#include "IcmpSockets.h"

#include <linux/capability.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Guards both vectors; every pooled descriptor is in gPooled for the whole run, and in gIdle only
// while no pinger holds it.
std::mutex gMutex;
std::vector<int> gIdle;   // pooled raw sockets not in use
std::vector<int> gPooled; // every pooled raw socket

// ICMP types a pinger reads: echo reply and the errors that quote an echo.
constexpr quint32 kReadTypes = (1u << 0) | (1u << 3) | (1u << 11) | (1u << 12);

// A set bit n in the mask drops ICMP type n on this raw socket. So ~kReadTypes lets only the four
// read types through, and ~0u lets nothing through. A failing setsockopt is ignored.
void SetFilter(int fd, quint32 blocked)
{
    icmp_filter filter{blocked};
    setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
}

// Fails when net.ipv4.ping_group_range leaves out this process's group; the caller then falls back
// to raw sockets.
int OpenPing()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        // Unreachable and time-exceeded messages arrive on the error queue.
        const int on = 1;
        setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    }
    return fd;
}

int OpenRaw()
{
    const int fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0)
        SetFilter(fd, ~kReadTypes);
    return fd;
}

// Opens one ping socket only to learn whether the system allows them, then closes it.
bool PingSocketsAllowed()
{
    const int fd = OpenPing();
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// Clears the ambient set, then writes all-zero effective, permitted and inheritable sets for both
// 32-bit capability words. Return codes are not checked.
void DropCapabilities()
{
    prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    syscall(SYS_capset, &header, data);
}

} // namespace

QString IcmpSockets::PrepareAndDropPrivileges()
{
    QString how;
    if (PingSocketsAllowed()) {
        how = QStringLiteral("ICMP: ping sockets (no capability needed)");
    } else {
        // Stops at the first failed open, so the pool holds between zero and kPoolSize sockets.
        std::lock_guard lock(gMutex);
        for (int i = 0; i < kPoolSize; ++i) {
            const int fd = OpenRaw();
            if (fd < 0)
                break;
            // Idle sockets take no packets.
            SetFilter(fd, ~0u);
            gPooled.push_back(fd);
            gIdle.push_back(fd);
        }
        how = gPooled.empty() ? NoSocketMessage()
                              : QStringLiteral("ICMP: %1 raw sockets opened at start").arg(gPooled.size());
    }
    // Runs on both paths, so the rights are gone even when ping sockets made the pool unnecessary.
    DropCapabilities();
    return how;
}

// Ping sockets are preferred and tried afresh on each call. Only when that fails does an idle
// pooled socket get used, and only when the pool is empty is a new raw socket opened.
IcmpSocket IcmpSockets::Take()
{
    IcmpSocket s;
    s.fd = OpenPing();
    if (s.fd >= 0) {
        s.kind = IcmpSocket::Kind::Ping;
        return s;
    }
    {
        std::lock_guard lock(gMutex);
        if (!gIdle.empty()) {
            s.fd = gIdle.back();
            gIdle.pop_back();
        }
    }
    // A pooled socket was shut to all types while idle; this reopens it to the types a pinger
    // reads.
    if (s.fd >= 0)
        SetFilter(s.fd, ~kReadTypes);
    else
        s.fd = OpenRaw();
    if (s.fd >= 0)
        s.kind = IcmpSocket::Kind::Raw;
    return s;
}

void IcmpSockets::Give(IcmpSocket socket)
{
    if (socket.fd < 0)
        return;
    std::lock_guard lock(gMutex);
    // Only sockets that belong to the pool go back to it. A raw socket that Take opened itself is
    // closed like a ping socket.
    if (socket.kind == IcmpSocket::Kind::Raw && std::find(gPooled.begin(), gPooled.end(), socket.fd) != gPooled.end()) {
        SetFilter(socket.fd, ~0u);
        // With the filter shut, packets already queued are drained without blocking, so the next
        // taker never reads another pinger's stale replies.
        char buf[1500];
        while (recv(socket.fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
        }
        gIdle.push_back(socket.fd);
        return;
    }
    close(socket.fd);
}

QString IcmpSockets::NoSocketMessage()
{
    return QStringLiteral("ICMP недоступен: ping-сокеты запрещены (net.ipv4.ping_group_range) "
                          "и нет права CAP_NET_RAW на raw-сокет");
}

// True when either the effective or the permitted set has any bit in either capability word; false
// also when capget fails.
bool IcmpSockets::HasAnyCapability()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    return data[0].effective || data[1].effective || data[0].permitted || data[1].permitted;
}

} // namespace platform

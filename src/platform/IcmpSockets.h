#pragma once
#include <QString>

// The process's ICMP sockets. Where net.ipv4.ping_group_range lets this user open
// ping sockets (SOCK_DGRAM/IPPROTO_ICMP), every pinger opens its own and no right is
// needed. Otherwise raw sockets need CAP_NET_RAW: the program opens a pool of them
// first thing in main, before any library that reads plugin paths from the
// environment runs, and then gives up every capability, so it never holds the right
// while it runs. Thread-safe.
namespace platform {

struct IcmpSocket
{
    enum class Kind { None, Ping, Raw };
    int fd = -1;
    Kind kind = Kind::None;
};

class IcmpSockets
{
public:
    // Raw sockets kept for the ping engine's workers, the scanner and a few more.
    static constexpr int kPoolSize = 32;

    // Called first in main. Opens the raw pool when ping sockets are not allowed and
    // the right is there, then drops every capability (effective, permitted,
    // inheritable, ambient). Returns a line saying which way ICMP works here.
    static QString PrepareAndDropPrivileges();

    // A socket for one pinger: a ping socket where allowed, else a raw one from the
    // pool, else a raw one opened now (a process that still has the right, such as
    // a test run as root). Kind::None when there is none.
    static IcmpSocket Take();
    // Hands a socket back: a pooled raw socket returns to the pool, others close.
    static void Give(IcmpSocket socket);

    // Why there is no ICMP socket (the text the user sees).
    static QString NoSocketMessage();

    // Capabilities the process holds right now (effective set), for checks.
    static bool HasAnyCapability();
};

} // namespace platform

/*
 * Asks a single DNS question of one named server using c-ares, with no search list, hosts file or
 * system configuration involved. Ask sets up a channel per question and RunChannel polls its
 * sockets until OnReply fills the QueryState or the time runs out. The raw reply is then parsed
 * into sorted A addresses or PTR names (DnsQuery), or into SRV records sorted by priority and
 * weight (DnsServiceQuery). "No such name" and "no data" count as answers, not errors.
 */
#include "DnsClient.h"

#include <ares.h>
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <poll.h>

#include <QElapsedTimer>

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

void EnsureLibrary()
{
    static std::once_flag once;
    // call_once makes the library's global initialisation run a single time, even when several
    // threads ask at once.
    std::call_once(once, [] { ares_library_init(ARES_LIB_INIT_ALL); });
}

struct QueryState
{
    bool done = false;
    // Starts as a timeout, so a query that never called back reports one.
    int status = ARES_ETIMEOUT;
    QByteArray reply;
};

void OnReply(void *arg, int status, int /*timeouts*/, unsigned char *abuf, int alen)
{
    auto *state = static_cast<QueryState *>(arg);
    state->done = true;
    state->status = status;
    // The reply is copied because it is parsed only after the callback has returned.
    if (abuf && alen > 0)
        state->reply = QByteArray(reinterpret_cast<const char *>(abuf), alen);
}

QStringList SortedUnique(QStringList list)
{
    // Sorts without regard to case and then drops neighbours that are equal without regard to
    // case. For example, "A", "a" and "b" come out as one of "A"/"a" followed by "b".
    list.sort(Qt::CaseInsensitive);
    list.erase(std::unique(list.begin(), list.end(),
                           [](const QString &a, const QString &b) {
                               return a.compare(b, Qt::CaseInsensitive) == 0;
                           }),
               list.end());
    return list;
}

// Collects every PTR target: c-ares puts each of them into the aliases and the last
// one into the official name.
void ParsePtr(const QueryState &state, DnsAnswer &answer)
{
    hostent *host = nullptr;
    const auto *buf = reinterpret_cast<const unsigned char *>(state.reply.constData());
    in_addr dummy{};
    // The address passed in only fills the call's parameters; what is read is the names in host.
    if (ares_parse_ptr_reply(buf, int(state.reply.size()), &dummy, sizeof dummy, AF_INET, &host) != ARES_SUCCESS || !host)
        return;
    QStringList names;
    if (host->h_name && *host->h_name)
        names << QString::fromUtf8(host->h_name);
    for (char **alias = host->h_aliases; alias && *alias; ++alias)
        names << QString::fromUtf8(*alias);
    ares_free_hostent(host);
    answer.names = SortedUnique(names);
}

void ParseA(const QueryState &state, DnsAnswer &answer)
{
    hostent *host = nullptr;
    const auto *buf = reinterpret_cast<const unsigned char *>(state.reply.constData());
    if (ares_parse_a_reply(buf, int(state.reply.size()), &host, nullptr, nullptr) != ARES_SUCCESS || !host)
        return;
    QStringList addresses;
    for (char **addr = host->h_addr_list; addr && *addr; ++addr) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, *addr, text, sizeof text);
        addresses << QString::fromLatin1(text);
    }
    ares_free_hostent(host);
    // Sorted as text, like the original's sorted string list.
    answer.addresses = SortedUnique(addresses);
}

void RunChannel(ares_channel channel, QueryState &state, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!state.done) {
        // The deadline covers the whole loop, not each poll.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        ares_socket_t socks[ARES_GETSOCK_MAXNUM];
        const int bits = ares_getsock(channel, socks, ARES_GETSOCK_MAXNUM);
        pollfd fds[ARES_GETSOCK_MAXNUM];
        int count = 0;
        for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
            short events = 0;
            if (ARES_GETSOCK_READABLE(bits, i))
                events |= POLLIN;
            if (ARES_GETSOCK_WRITABLE(bits, i))
                events |= POLLOUT;
            if (events)
                fds[count++] = pollfd{socks[i], events, 0};
        }
        timeval maxTv{long(left / 1000), long((left % 1000) * 1000)};
        timeval tvBuf{};
        // ares_timeout gives the earlier of the remaining time and c-ares's own next retry time.
        // Microseconds are rounded up, and the wait is at least 1 ms so the loop does not spin.
        const timeval *tv = ares_timeout(channel, &maxTv, &tvBuf);
        const int wait = int(tv->tv_sec * 1000 + (tv->tv_usec + 999) / 1000);
        const int ready = poll(fds, nfds_t(count), std::max(wait, 1));
        if (ready <= 0) {
            // With no socket ready, c-ares is still called so that it can handle its timeouts and
            // retries.
            ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
            continue;
        }
        for (int i = 0; i < count; ++i) {
            // An error or hang-up on a socket is passed on as readable so that c-ares notices it.
            const ares_socket_t r = (fds[i].revents & (POLLIN | POLLERR | POLLHUP)) ? fds[i].fd : ARES_SOCKET_BAD;
            const ares_socket_t w = (fds[i].revents & POLLOUT) ? fds[i].fd : ARES_SOCKET_BAD;
            if (r != ARES_SOCKET_BAD || w != ARES_SOCKET_BAD)
                ares_process_fd(channel, r, w);
        }
    }
}

} // namespace

QString ReverseName(const QString &dottedIp)
{
    in_addr addr{};
    if (inet_pton(AF_INET, dottedIp.toLatin1().constData(), &addr) != 1)
        return {};
    const auto *b = reinterpret_cast<const unsigned char *>(&addr.s_addr);
    return QStringLiteral("%1.%2.%3.%4.in-addr.arpa").arg(b[3]).arg(b[2]).arg(b[1]).arg(b[0]);
}

namespace {

// Asks one question of the given server only; false with the error when no usable
// answer came (an answer without records still counts as one).
bool Ask(const QString &server, const QString &question, int type, int timeoutMs, QueryState &state, QString &error)
{
    if (question.isEmpty() || server.trimmed().isEmpty()) {
        error = QStringLiteral("nothing to ask");
        return false;
    }
    EnsureLibrary();
    ares_options options{};
    // One try, limited to the same timeout that RunChannel enforces.
    options.timeout = timeoutMs;
    options.tries = 1;
    // No search list, no hosts file, no system configuration: only the server given.
    options.flags = ARES_FLAG_NOSEARCH | ARES_FLAG_NOALIASES;
    // "b" restricts lookups to DNS, without the hosts file.
    options.lookups = const_cast<char *>("b");
    options.ndomains = 0;
    options.domains = nullptr;
    ares_channel channel = nullptr;
    const int optmask = ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_FLAGS | ARES_OPT_LOOKUPS | ARES_OPT_DOMAINS;
    if (ares_init_options(&channel, &options, optmask) != ARES_SUCCESS) {
        error = QStringLiteral("resolver initialisation failed");
        return false;
    }
    if (ares_set_servers_ports_csv(channel, server.trimmed().toLatin1().constData()) != ARES_SUCCESS) {
        ares_destroy(channel);
        error = QStringLiteral("bad DNS server address: %1").arg(server);
        return false;
    }
    ares_query(channel, question.toUtf8().constData(), ns_c_in, type, &OnReply, &state);
    RunChannel(channel, state, timeoutMs);
    const bool finished = state.done;
    ares_destroy(channel); // cancels a query still pending; OnReply may run here
    // ENODATA (the name exists but has no record of the type) and ENOTFOUND (no such name) count
    // as answers; every other status is an error.
    if (!finished || (state.status != ARES_SUCCESS && state.status != ARES_ENODATA && state.status != ARES_ENOTFOUND)) {
        error = finished ? QString::fromUtf8(ares_strerror(state.status)) : QStringLiteral("timed out");
        return false;
    }
    return true;
}

} // namespace

DnsAnswer DnsQuery(const QString &server, const QString &name, bool reverse, int timeoutMs)
{
    DnsAnswer answer;
    const QString question = reverse ? ReverseName(name) : name;
    QueryState state;
    if (!Ask(server, question, reverse ? ns_t_ptr : ns_t_a, timeoutMs, state, answer.error)) {
        answer.status = DnsAnswer::Status::Error;
        return answer;
    }
    // Records are parsed only on success; ENODATA and ENOTFOUND fall through to NoRecords.
    if (state.status == ARES_SUCCESS) {
        if (reverse)
            ParsePtr(state, answer);
        else
            ParseA(state, answer);
    }
    if (!answer.names.isEmpty() || !answer.addresses.isEmpty()) {
        answer.status = DnsAnswer::Status::Records;
        answer.hasDomainName = true;
    } else {
        answer.status = DnsAnswer::Status::NoRecords;
        // hasDomainName is false only for ENOTFOUND; a name that exists but lacks the record keeps
        // it true.
        answer.hasDomainName = state.status != ARES_ENOTFOUND;
    }
    return answer;
}

DnsServiceAnswer DnsServiceQuery(const QString &server, const QString &name, int timeoutMs)
{
    DnsServiceAnswer answer;
    QueryState state;
    if (!Ask(server, name, ns_t_srv, timeoutMs, state, answer.error))
        return answer;
    // ok is true once an answer arrived, even if it holds no SRV records or cannot be parsed;
    // services is then empty.
    answer.ok = true;
    ares_srv_reply *replies = nullptr;
    const auto *buf = reinterpret_cast<const unsigned char *>(state.reply.constData());
    if (state.status != ARES_SUCCESS ||
        ares_parse_srv_reply(buf, int(state.reply.size()), &replies) != ARES_SUCCESS)
        return answer;
    for (const ares_srv_reply *r = replies; r; r = r->next)
        answer.services.push_back({r->priority, r->weight, r->port, QString::fromUtf8(r->host)});
    ares_free_data(replies);
    // Sorts by lower priority first, then higher weight. Being stable, it keeps the server's order
    // among records that tie.
    std::stable_sort(answer.services.begin(), answer.services.end(),
                     [](const DnsService &a, const DnsService &b) {
                         return a.priority != b.priority ? a.priority < b.priority : a.weight > b.weight;
                     });
    return answer;
}

} // namespace platform

/*
 * Probes every address of an inclusive range with ICMP echo requests and, when asked, looks up
 * each address's name on a thread pool at the same time. Run keeps one Slot per address. The echo
 * side (send window, replies, time-outs) and the name side (results queued by the pool) each mark
 * their half done. finish reports an address once both halves are done. The loop never waits more
 * than 50 ms, so pool results are also collected while no echo is due.
 */
#include "TScanProber.h"

#include "hosts/HostAddress.h"
#include "hosts/HostJobRecords.h"
#include "platform/IcmpPinger.h"
#include "platform/IcmpSweep.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <QMutex>
#include <QRunnable>
#include <QThreadPool>

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Names found by the lookups, handed from the pool's threads to the prober.
struct NameBox
{
    QMutex mutex;
    std::deque<std::pair<quint64, QString>> done; // offset in the range, name
};

// Returns an empty string when the lookup fails, when the name is just the address given back, or
// when it fails the host-name check. Only the first line of a multi-line answer is kept, cut at
// any carriage return and trimmed.
QString NameOf(const TAdressResolver &resolver, const QString &ip)
{
    TAdressResolvData data;
    data.Adress = ip;
    if (!resolver.Resolve(data))
        return QString();
    const QString name = data.Hostname.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\r'), 0, 0).trimmed();
    return name == ip || !TScanProber::IsHostName(name) ? QString() : name;
}

struct Slot
{
    bool echoDone = false;
    bool nameDone = false;
    bool alive = false;
    quint32 rtt = 0;
    QString name;
};

} // namespace

bool TScanProber::IsHostName(const QString &name) { return hostaddress::IsHostName(name); }

bool TScanProber::ParseAddress(const QString &text, quint32 &address)
{
    // The all-ones value reads the same in either byte order, so it can be rejected before the
    // swap.
    quint32 memoryOrder = 0;
    if (!hostaddress::TryStrToIP4(text, memoryOrder) || memoryOrder == 0xFFFFFFFFu)
        return false;
    // The host layer keeps the first part in the lowest byte; ranges count from the
    // first part down.
    address = qbswap(memoryOrder);
    return true;
}

QString TScanProber::Dotted(quint32 a)
{
    // Highest byte first, so 0x0A000001 gives 10.0.0.1.
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

bool TScanProber::Run(const Options &options, const std::function<void(const TScanResult &)> &report,
                      const std::atomic<bool> &cancel, QString &error)
{
    // An empty range returns success before any socket is opened, so nothing is reported.
    const quint64 count = Count(options.First, options.Last);
    if (count == 0)
        return true;
    IcmpSweep sweep;
    if (!sweep.IsOpen()) {
        error = sweep.ErrorString();
        return false;
    }
    std::vector<Slot> states(count);
    quint64 reported = 0;
    const auto finish = [&](quint64 i) {
        Slot &s = states[i];
        if (!s.echoDone || !s.nameDone)
            return;
        TScanResult r;
        r.Address = quint32(options.First + i);
        r.IP = Dotted(r.Address);
        r.DNS = s.name;
        r.fail = !s.alive;
        r.RttMs = s.rtt;
        s.name.clear();
        ++reported;
        report(r);
    };

    // Lookups run beside the echoes; the pool is shared with its tasks so a lookup
    // still running after a cancel finds it alive.
    auto names = std::make_shared<NameBox>();
    auto pool = std::make_shared<QThreadPool>();
    pool->setMaxThreadCount(qMax(1, options.ResolveThreads));
    if (options.Names) {
        auto resolver = std::make_shared<TAdressResolver>(options.Resolver);
        // One task per address is queued at once. Each posts its offset with the name, or with an
        // empty name if cancel was already set when it started.
        for (quint64 i = 0; i < count; ++i) {
            const QString ip = Dotted(quint32(options.First + i));
            pool->start([names, resolver, ip, i, &cancel] {
                const QString name = cancel ? QString() : NameOf(*resolver, ip);
                QMutexLocker lock(&names->mutex);
                names->done.emplace_back(i, name);
            });
        }
    } else {
        // Without lookups every name half counts as done, so an address is reported as soon as its
        // echo ends.
        for (Slot &s : states)
            s.nameDone = true;
    }

    struct InFlight
    {
        quint64 index;
        qint64 sentMs;
    };
    std::unordered_map<quint16, InFlight> flight; // by sequence number
    std::deque<quint16> order;                    // sequence numbers by send time
    QElapsedTimer clock;
    clock.start();
    quint64 next = 0;
    quint16 seq = 0;
    while (reported < count && !cancel) {
        // Keep the window full.
        while (next < count && int(flight.size()) < qBound(1, options.Window, 1000)) {
            // Sequence numbers wrap at 65536 and numbers still in flight are skipped; with at most
            // 1000 in flight, a free one is always found.
            while (flight.count(++seq)) {
            }
            const quint32 target = quint32(options.First + next);
            if (sweep.Send(target, seq)) {
                flight.emplace(seq, InFlight{next, clock.elapsed()});
                order.push_back(seq);
            } else {
                states[next].echoDone = true; // refused at once: no answer
                finish(next);
            }
            ++next;
        }
        // Wait for replies, at most until the oldest request times out.
        int wait = 50;
        // Entries at the front that were already answered are dropped first, so the wait is taken
        // from the oldest request still waiting.
        while (!order.empty() && !flight.count(order.front()))
            order.pop_front();
        if (!order.empty())
            wait = int(qBound<qint64>(0, flight[order.front()].sentMs + options.TimeoutMs - clock.elapsed(), qint64(50)));
        for (const IcmpSweep::Heard &h : sweep.Receive(wait)) {
            const auto it = flight.find(h.seq);
            if (it == flight.end())
                continue;
            const quint64 i = it->second.index;
            const quint32 target = quint32(options.First + i);
            // Only the address's own echo reply counts; a router's message about it
            // ends the wait as no answer.
            if (h.echoReply && h.source != target)
                continue;
            // A message that names no address (about is 0) is taken as being about this request.
            if (!h.echoReply && h.about != 0 && h.about != target)
                continue;
            states[i].echoDone = true;
            states[i].alive = h.echoReply;
            states[i].rtt = quint32(clock.elapsed() - it->second.sentMs);
            flight.erase(it);
            finish(i);
        }
        // Time-outs.
        while (!order.empty()) {
            const auto it = flight.find(order.front());
            if (it == flight.end()) {
                order.pop_front();
                continue;
            }
            // All requests share one timeout and order is by send time, so the first request not
            // yet overdue ends the check.
            if (clock.elapsed() - it->second.sentMs < options.TimeoutMs)
                break;
            const quint64 i = it->second.index;
            flight.erase(it);
            order.pop_front();
            states[i].echoDone = true;
            finish(i);
        }
        // Names that came in.
        std::deque<std::pair<quint64, QString>> got;
        {
            QMutexLocker lock(&names->mutex);
            // Swapping the whole queue out holds the lock only for the swap, not for the reports.
            got.swap(names->done);
        }
        for (auto &[i, name] : got) {
            states[i].nameDone = true;
            states[i].name = name;
            finish(i);
        }
    }
    // Queued lookups that have not started are dropped; ones already running still post into
    // names, which they share.
    if (cancel)
        pool->clear();
    return true;
}

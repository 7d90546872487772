/*
 * Implements the monitor verb. One host link is made per address and held in a list that a ping
 * scheduler works over. By default, a line is printed for each node whose state line changes. With
 * --down-after, an alert center is fed the ping results and prints its down/up transitions
 * instead. An event loop runs until SIGINT, SIGTERM or --seconds ends it, with a one-second timer
 * ticking the scheduler. Shutdown destroys the scheduler, waits up to four seconds for pinger
 * threads, and exits at once if any are still running.
 */
#include "CliSupport.h"
#include "CliVerb.h"

#include "alerts/TAlertCenter.h"
#include "alerts/TAlertText.h"
#include "hosts/HostJobRecords.h"
#include "hosts/THostContainerList.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObjectLink.h"
#include "hosts/TPingScheduler.h"
#include "hosts/TSPinger.h"
#include "hosts/TSPingerThread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

// korvanectl monitor: the engine of the map window over addresses given on the
// command line, printing a line whenever a node's name, address or state changes.
namespace {

// A self-pipe: the signal handler writes a byte to the write end, and a socket notifier on the
// read end quits the event loop outside signal context.
int gSignalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    // Only write is called here, since it may be used inside a signal handler; its result is
    // ignored.
    [[maybe_unused]] const auto n = write(gSignalPipe[1], &byte, 1);
}

struct Options
{
    QStringList addresses;
    QString dnsServer;
    bool resolve = true;
    bool info = true;
    int seconds = 0; // 0: until interrupted
    int downAfter = 0; // >0: print only the down/up changes of the alerts
    QString error;
};

// A non-numeric --seconds value becomes 0, which means running until interrupted.
Options Parse(const QStringList &args)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--dns") && i + 1 < args.size())
            o.dnsServer = args.at(++i);
        else if (a == QLatin1String("--no-resolve"))
            o.resolve = false;
        else if (a == QLatin1String("--no-info"))
            o.info = false;
        else if (a == QLatin1String("--seconds") && i + 1 < args.size())
            o.seconds = args.at(++i).toInt();
        else if (a == QLatin1String("--down-after") && i + 1 < args.size()) {
            bool ok = false;
            o.downAfter = args.at(++i).toInt(&ok);
            // toInt gives ok false for non-numbers, so "abc" and "0" are both rejected, as is
            // 1001.
            if (!ok || o.downAfter < 1 || o.downAfter > 1000)
                o.error = QStringLiteral("--down-after takes a number of missed pings from 1 to 1000");
        }
        else if (a.startsWith(QLatin1String("--")))
            o.error = QStringLiteral("unknown option %1").arg(a);
        else
            o.addresses << a;
    }
    if (o.addresses.isEmpty() && o.error.isEmpty())
        o.error = QStringLiteral("no address given");
    return o;
}

// What a line shows of one node; a line is printed when it changes.
QString StateLine(const THostObjectLink &link)
{
    const quint32 rtt = link.TimeOut();
    // "-" before any ping has been sent; timeout when the link holds kNoReplyTimeOut; otherwise
    // the round-trip time, e.g. "12ms".
    const QString rttText = link.SentPack() == 0 ? QStringLiteral("-")
                            : rtt == kNoReplyTimeOut ? QStringLiteral("timeout")
                                                     : QString::number(rtt) + QLatin1String("ms");
    return QStringLiteral("%1\t%2\t%3\t%4\t%5")
        .arg(link.Adress(), link.HostHame(), link.IP().isEmpty() ? QStringLiteral("-") : link.IP(),
             link.OnLine() ? QStringLiteral("online") : QStringLiteral("offline"), rttText);
}

int RunMonitor(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const Options options = Parse(args);
    if (!options.error.isEmpty()) {
        cli::Complain(err, QStringLiteral("monitor"), options.error);
        return cli::kExitUsage;
    }
    const QString icmp = TSPinger::IcmpProblem();
    if (!icmp.isEmpty())
        err << "korvanectl monitor: " << icmp << "\n";

    THostContainerList::Instance();
    // The vector owns the links, and list holds only raw pointers to them. The links must
    // therefore outlive the scheduler that reads the list.
    std::vector<std::unique_ptr<THostObjectLink>> links;
    THostLinkList list;
    for (const QString &address : options.addresses) {
        links.push_back(std::make_unique<THostObjectLink>());
        links.back()->SetAdress(address);
        list.Add(links.back().get());
    }
    // The last line printed per node starts empty, so the first call prints every node once.
    std::vector<QString> printed(links.size());
    auto printChanges = [&] {
        for (size_t i = 0; i < links.size(); ++i) {
            const QString line = StateLine(*links[i]);
            if (line != printed[i]) {
                printed[i] = line;
                out << line << Qt::endl;
            }
        }
    };

    auto scheduler = std::make_unique<TPingScheduler>();
    // Threads are capped by the node count; e.g. three addresses use at most three threads even if
    // the default is higher.
    const int threads = qMin(TPingScheduler::kDefaultThreadCount, int(links.size()));
    // Resolver and info threads are set to zero when --no-resolve or --no-info is given.
    scheduler->SetThreadCounts(threads, options.resolve ? threads : 0, options.info ? threads : 0);
    scheduler->SetActiveMap(&list, options.dnsServer);
    // With --down-after the changes of the alerts are printed instead of the states.
    TAlertCenter alerts;
    if (options.downAfter > 0) {
        TAlertSettings settings;
        settings.DownAfter = options.downAfter;
        alerts.SetSettings(settings);
        QObject::connect(&alerts, &TAlertCenter::Transition, &alerts,
                         [&](const TNodeTransition &change) { out << TAlertText::Line(change) << Qt::endl; });
        scheduler->SetOnPingResult([&](const TPingData &ping) {
            // Alerts are keyed by the ping's IP and stamped with wall-clock milliseconds.
            alerts.OnPingResult(ping.IP, ping.Online, QDateTime::currentMSecsSinceEpoch());
        });
    } else {
        scheduler->SetOnResultApplied(printChanges);
        printChanges();
    }

    QEventLoop loop;
    // The pipe is created before the handlers are installed, so a signal never writes to fd -1.
    if (pipe(gSignalPipe) != 0)
        return 1;
    QSocketNotifier interrupt(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&interrupt, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    struct sigaction action{};
    action.sa_handler = &OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    QTimer timer1;
    timer1.setInterval(1000);
    QObject::connect(&timer1, &QTimer::timeout, scheduler.get(), [&] { scheduler->Timer1Tick(); });
    timer1.start();
    // The first tick runs immediately, not one second after start.
    scheduler->Timer1Tick();
    if (options.seconds > 0)
        QTimer::singleShot(options.seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();

    // Workers are told to stop; one in the middle of an echo needs up to its
    // time-out to notice. Those still busy after that are left behind, as the
    // program does at exit.
    timer1.stop();
    // Destroying the scheduler tells its workers to stop.
    scheduler.reset();
    QElapsedTimer clock;
    clock.start();
    // Waits up to 4000 ms. Processing events and deferred deletes lets finished threads be cleaned
    // up so LiveCount can drop.
    while (TSPingerThread::LiveCount() > 0 && clock.elapsed() < 4000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(10);
    }
    out.flush();
    err.flush();
    // _Exit skips all destructors, so threads still running never see the links or the scheduler
    // torn down. stdio is flushed first because _Exit does not flush it.
    if (TSPingerThread::LiveCount() > 0) {
        fflush(nullptr);
        std::_Exit(0);
    }
    // Links are destroyed only after the scheduler is gone and no pinger thread remains.
    links.clear();
    return 0;
}

const cli::Registrar registrar(cli::Verb{
    QStringLiteral("monitor"),
    QStringLiteral("monitor [--dns SERVER[:PORT]] [--no-resolve] [--no-info] [--seconds N] [--down-after N] ADDRESS... "
                   "- ping, resolve and probe nodes, one line per change, until Ctrl-C; with --down-after "
                   "only \"IP<TAB>down|up<TAB>since\" when a node misses N pings in a row or answers again"),
    &RunMonitor});

} // namespace

// The main window's side of the ping engine: the engine lives as long as the window,
// runs only while a map tab is active and watches only that map's hosts.
#include "app/TKorvaneMainForm.h"

#include "editor/TGObjEditor.h"
#include "hosts/TPingScheduler.h"
#include "hosts/TSPinger.h"
#include "platform/TickCount.h"
#include "widgets/ThreadMonitor.h"

#include <QAction>
#include <QPointer>
#include <QTimer>

bool TKorvaneMainForm::PingEngineEnabled()
{
    return qgetenv("KORVANE_PING_ENGINE").trimmed().toLower() != "off";
}

void TKorvaneMainForm::CreateEngine()
{
    // A child of the window: freed with it, and the maps' watchers below see it go.
    FPingScheduler = new TPingScheduler(this);
    FPingScheduler->setObjectName(QStringLiteral("PingScheduler"));
    // The icons repaint themselves from their hosts; the counters of the status bar
    // follow through the coalesced refresh.
    FPingScheduler->SetOnResultApplied([this] { UpdateStatusBar(); });

    QAction *monitor = PublicAction(QStringLiteral("thMonitorShow"));
    monitor->setToolTip(QStringLiteral("Мониторинг работы фоновых потоков пингования узлов сети"));
    monitor->setStatusTip(monitor->toolTip());
    monitor->setEnabled(true);
    connect(monitor, &QAction::triggered, this, &TKorvaneMainForm::ThMonitorShow);
}

void TKorvaneMainForm::Timer1Tick()
{
    SyncEngineMap();
    if (PingEngineEnabled())
        FPingScheduler->Timer1Tick();
    else
        FPingScheduler->Pinger().SetSuspended(true);
    UpdateStatusBar();
}

void TKorvaneMainForm::SyncEngineMap()
{
    if (!FPingScheduler)
        return;
    // A visible editor keeps the host links of its objects in its list; a hidden one
    // has emptied it, so only the map on screen is ever watched.
    TGObjEditor *map = ActiveMap();
    FPingScheduler->SetActiveMap(map ? map->HostList() : nullptr, map ? map->AltDNSErver() : QString());
}

void TKorvaneMainForm::WatchMapForEngine(TGObjEditor *map)
{
    // The engine must never hold the host list of a map that is gone. The scheduler
    // is the context, so nothing runs once it has been freed with the window.
    const THostLinkList *list = map->HostList();
    connect(map, &QObject::destroyed, FPingScheduler, [this, list] {
        if (FPingScheduler->ActiveHostList() == list)
            FPingScheduler->SetActiveMap(nullptr);
    });
}

TThreadMonitor *TKorvaneMainForm::ThreadMonitorWindow() const
{
    return static_cast<TThreadMonitor *>(FThreadMonitorWindow.data());
}

void TKorvaneMainForm::ThMonitorShow()
{
    if (FThreadMonitorWindow) {
        FThreadMonitorWindow->raise();
        return;
    }
    const QPointer<TPingScheduler> scheduler(FPingScheduler);
    auto *window = new TThreadMonitor(
        [scheduler] {
            TThreadMonitor::TSnapshot snapshot;
            snapshot.Now = platform::TickCount();
            if (!scheduler)
                return snapshot;
            for (const TPingScheduler::TThreadMonitorEntry &entry : scheduler->ThreadMonitor())
                snapshot.Workers.append({entry.Key, entry.Started});
            snapshot.PingPool = scheduler->PingPool();
            return snapshot;
        },
        this);
    window->setObjectName(QStringLiteral("ThreadMonitor"));
    FThreadMonitorWindow = window;
    QAction *monitor = PublicAction(QStringLiteral("thMonitorShow"));
    monitor->setEnabled(false);
    connect(window, &TThreadMonitor::Closed, this, [monitor] { monitor->setEnabled(true); });
    window->show();
}

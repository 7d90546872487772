/*
 * Adds vector export, a theme menu, alert settings, node context-menu items and ping history to
 * the main window, and the constructor sets all of them up. AddAlertsMenu gives the alert center
 * its settings, notifier, mute filter and name lookup even when no settings menu exists.
 * WireEngine then sends every ping result to that center and also to the history store when one
 * opened. Menu actions change TAlertSettings in three steps: copy the settings, save the copy,
 * hand it back to the center, so the stored and live settings stay the same. Muted and NameOf look
 * nodes up in the active map's host list each time they are called.
 */
#include "app/TMainFormExtras.h"

#include "alerts/TAlertCenter.h"
#include "alerts/TDesktopNotifier.h"
#include "alerts/THistoryReader.h"
#include "alerts/THistorySparkline.h"
#include "alerts/THistoryStore.h"
#include "alerts/THistoryWindow.h"
#include "app/TKorvaneMainForm.h"
#include "core/TSConf.h"
#include "alerts/MapVectorExport.h"
#include "editor/TIPObjHint.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TColor.h"
#include "gobjects/SystemColorPalette.h"
#include "hosts/HostJobRecords.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObjectLink.h"
#include "hosts/TPingScheduler.h"
#include "widgets/TAppTheme.h"
#include "widgets/TShellHooks.h"

#include <QActionGroup>
#include <QApplication>
#include <QDateTime>
#include <QInputDialog>
#include <QMenu>
#include <QProcess>
#include <QTimer>

namespace {

// Returns the host link behind the active map's focused object, or null when there is no map, no
// focus, or the focused object's data is not a THostObjectLink.
THostObjectLink *FocusedLink(TGObjEditor *map)
{
    if (!map || !map->FocusedObject())
        return nullptr;
    return dynamic_cast<THostObjectLink *>(map->FocusedObject()->DataObject());
}

// When the theme applies, the map drawing palette takes the theme's palette. Otherwise the system
// palette is reset, so maps never keep colours from an earlier theme.
void ApplyTheme(TAppTheme::TMode mode)
{
    if (TAppTheme::Apply(mode))
        SetSystemColorPalette(TAppTheme::MapPalette());
    else
        ResetSystemColorPalette();
}

} // namespace

// FAlerts has this object as its Qt parent, so it is deleted with it. FNotifier and FHistory are
// owned through unique_ptr.
TMainFormExtras::TMainFormExtras(TKorvaneMainForm &Form)
    : QObject(&Form), FForm(Form), FAlerts(new TAlertCenter(this))
{
    // The saved theme is applied before the menus are built, so the look and the checked item in
    // the theme menu agree from the start.
    ApplyTheme(TAppTheme::SettingMode());
    AddVectorExport(Form.findChild<QMenu *>(QStringLiteral("ToolsMenu")));
    // The theme and alert menus both go under the settings menu. If that menu is missing, only the
    // menu entries are skipped, not the alert wiring inside AddAlertsMenu.
    QMenu *settings = Form.findChild<QMenu *>(QStringLiteral("SettingsMenu"));
    AddThemeMenu(settings);
    AddAlertsMenu(settings);
    AddNodeItems();
    // WireEngine runs last because it connects to FAlerts and sends ping results into it, and it
    // expects the center to be set up by AddAlertsMenu already.
    WireEngine();
}

TMainFormExtras::~TMainFormExtras() = default;

// ---------------------------------------------------------------------------------
// Vector export

void TMainFormExtras::AddVectorExport(QMenu *Tools)
{
    if (!Tools)
        return;
    QAction *action = Tools->addAction(QStringLiteral("Экспорт в SVG или PDF…"));
    action->setObjectName(QStringLiteral("mapExportVector"));
    connect(action, &QAction::triggered, this, &TMainFormExtras::ExportVector);
}

void TMainFormExtras::ExportVector()
{
    // With no active map the user picks from the map list, and only the first chosen map is
    // exported. An empty choice, including cancelling, ends the export.
    TGObjEditor *map = FForm.ActiveMap();
    if (!map) {
        bool cancelled = false;
        const QList<TGObjEditor *> chosen = FForm.ChooseMaps(cancelled);
        if (chosen.isEmpty())
            return;
        map = chosen.front();
    }
    // type goes into ChooseFiles and is read back after it; the value 2 picks PDF and anything
    // else SVG.
    int type = 1;
    const QStringList names = FForm.Hooks().ChooseFiles(&FForm, TShellHooks::fdSave,
                                                        QStringLiteral("SVG (*.svg)|*.svg|PDF (*.pdf)|*.pdf"),
                                                        QStringLiteral(".svg"), type);
    if (names.isEmpty())
        return;
    QString file = names.first();
    // A name with no vector extension gets one from the chosen filter. For example, "plan" with
    // type 2 becomes "plan.pdf", and with type 1 it becomes "plan.svg".
    if (!MapVectorExport::IsVectorFile(file))
        file += type == 2 ? QStringLiteral(".pdf") : QStringLiteral(".svg");
    // Write returns an empty string on success and a message otherwise; the message is shown after
    // the file name in a critical box.
    const QString problem = MapVectorExport::Write(file, *map->GObjects(), map->Properties(), map->UserPictures());
    if (!problem.isEmpty())
        FForm.Hooks().Ask(&FForm, QMessageBox::Critical, QStringLiteral("Korvane"), file + QStringLiteral(": ") + problem,
                          QMessageBox::Ok);
}

// ---------------------------------------------------------------------------------
// Theme

void TMainFormExtras::AddThemeMenu(QMenu *Settings)
{
    if (!Settings)
        return;
    QMenu *menu = Settings->addMenu(QStringLiteral("Оформление"));
    menu->setObjectName(QStringLiteral("ThemeMenu"));
    // The action group makes the three entries exclusive, so checking one unchecks the others.
    auto *group = new QActionGroup(menu);
    const std::pair<TAppTheme::TMode, const char *> modes[] = {
        {TAppTheme::tmAuto, "Как на рабочем столе"}, {TAppTheme::tmLight, "Светлое"}, {TAppTheme::tmDark, "Тёмное"}};
    for (const auto &[mode, caption] : modes) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        // Each object name is "Theme_" plus the mode's ModeText, so the action's name does not
        // depend on its caption.
        action->setObjectName(QStringLiteral("Theme_") + TAppTheme::ModeText(mode));
        action->setCheckable(true);
        action->setChecked(TAppTheme::SettingMode() == mode);
        group->addAction(action);
        // mode is copied into each lambda, so every action keeps its own mode. The choice is
        // saved, then applied, then the active map is repainted so its objects take the new
        // palette at once.
        connect(action, &QAction::triggered, this, [this, mode = mode] {
            TAppTheme::SetSettingMode(mode);
            ApplyTheme(mode);
            if (TGObjEditor *map = FForm.ActiveMap())
                map->RepaintObjects();
        });
    }
}

// ---------------------------------------------------------------------------------
// Alerts

void TMainFormExtras::AddAlertsMenu(QMenu *Settings)
{
    // Everything before the null check runs even without a settings menu, so alerts, notifications
    // and name lookup work either way. Settings are loaded from storage once here and after that
    // change only through SetSettings.
    FAlerts->SetSettings(TAlertSettings::Load());
    FNotifier = std::make_unique<TDesktopNotifier>();
    FAlerts->SetSink(FNotifier.get());
    FAlerts->SetMuteFilter([this](const QString &ip) { return Muted(ip); });
    FAlerts->SetNameOf([this](const QString &ip) { return NameOf(ip); });
    connect(FAlerts, &TAlertCenter::Alerted, this, &TMainFormExtras::OnAlerted);
    connect(FAlerts, &TAlertCenter::Notified, this, &TMainFormExtras::OnNotified);
    if (!Settings)
        return;
    QMenu *menu = Settings->addMenu(QStringLiteral("Оповещения"));
    menu->setObjectName(QStringLiteral("AlertsMenu"));
    // toggle builds a checkable action tied to one bool member of TAlertSettings through a
    // pointer-to-member, so the three switches share one code path.
    const auto toggle = [this, menu](const char *name, const char *caption, bool TAlertSettings::*field) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        // The check mark is refreshed from the live settings every time the menu opens, not once
        // at creation, so it shows the current value.
        connect(menu, &QMenu::aboutToShow, action, [this, action, field] { action->setChecked(FAlerts->Settings().*field); });
        // Settings are copied, changed and saved, then given back to the center, which keeps the
        // stored settings in step with the live ones.
        connect(action, &QAction::triggered, this, [this, field](bool on) {
            TAlertSettings s = FAlerts->Settings();
            s.*field = on;
            s.Save();
            FAlerts->SetSettings(s);
        });
    };
    toggle("AlertNotify", "Уведомления на рабочем столе", &TAlertSettings::Notify);
    toggle("AlertSound", "Звуковой сигнал", &TAlertSettings::Sound);
    toggle("AlertFlashTab", "Мигать вкладкой схемы", &TAlertSettings::FlashTab);
    QAction *downAfter = menu->addAction(QStringLiteral("Порог недоступности…"));
    downAfter->setObjectName(QStringLiteral("AlertDownAfter"));
    connect(downAfter, &QAction::triggered, this, [this] {
        bool ok = false;
        // The threshold can be 1 to 1000 missed pings in a row and starts from the current value.
        // A cancelled dialog leaves the settings unchanged.
        const int n = QInputDialog::getInt(&FForm, QStringLiteral("Оповещения"),
                                           QStringLiteral("Узел недоступен после пропущенных подряд пингов:"),
                                           FAlerts->Settings().DownAfter, 1, 1000, 1, &ok);
        if (!ok)
            return;
        TAlertSettings s = FAlerts->Settings();
        s.DownAfter = n;
        s.Save();
        FAlerts->SetSettings(s);
    });
    menu->addSeparator();
    QAction *muteMap = menu->addAction(QStringLiteral("Не оповещать об этой схеме"));
    muteMap->setObjectName(QStringLiteral("AlertMuteMap"));
    muteMap->setCheckable(true);
    // This entry works on the active map only: it is disabled when no map is active, and its check
    // shows whether that map's GUID is muted.
    connect(menu, &QMenu::aboutToShow, muteMap, [this, muteMap] {
        TGObjEditor *map = FForm.ActiveMap();
        muteMap->setEnabled(map != nullptr);
        muteMap->setChecked(map && FAlerts->Settings().MapMuted(map->GUID()));
    });
    connect(muteMap, &QAction::triggered, this, [this](bool on) {
        if (TGObjEditor *map = FForm.ActiveMap()) {
            TAlertSettings s = FAlerts->Settings();
            s.SetMapMuted(map->GUID(), on);
            s.Save();
            FAlerts->SetSettings(s);
        }
    });
}

bool TMainFormExtras::Muted(const QString &Ip) const
{
    TGObjEditor *map = FForm.ActiveMap();
    const TAlertSettings &s = FAlerts->Settings();
    if (map && s.MapMuted(map->GUID()))
        return true;
    // With no muted nodes, no active map or no host list the result is false, even if the IP
    // itself would count as muted.
    if (s.MutedNodes.isEmpty() || !map || !map->HostList())
        return false;
    const THostLinkList &links = *map->HostList();
    for (int i = 0; i < links.Count(); ++i)
        if (links.Items(i)->IP() == Ip && (s.NodeMuted(links.Items(i)->Adress()) || s.NodeMuted(Ip)))
            return true;
    return s.NodeMuted(Ip);
}

QString TMainFormExtras::NameOf(const QString &Ip) const
{
    TGObjEditor *map = FForm.ActiveMap();
    if (!map || !map->HostList())
        return Ip;
    const THostLinkList &links = *map->HostList();
    for (int i = 0; i < links.Count(); ++i) {
        const THostObjectLink *link = links.Items(i);
        if (link->IP() == Ip && !link->HostHame().isEmpty() && link->HostHame() != Ip)
            return QStringLiteral("%1 (%2)").arg(link->HostHame(), Ip);
    }
    return Ip;
}

void TMainFormExtras::OnAlerted(const TNodeTransition &)
{
    // The tab that flashes belongs to the active map, which is not necessarily the map the
    // transition came from.
    if (FAlerts->Settings().FlashTab)
        FlashMapTab(FForm.ActiveMap());
}

void TMainFormExtras::OnNotified()
{
    const TAlertSettings &s = FAlerts->Settings();
    if (!s.Sound)
        return;
    // SoundCommand is split like a shell command line. An empty command falls back to the system
    // beep. Otherwise the first word is the program and the rest are its arguments, started
    // detached so the window does not wait for it.
    QStringList words = QProcess::splitCommand(s.SoundCommand);
    if (words.isEmpty()) {
        QApplication::beep();
        return;
    }
    const QString program = words.takeFirst();
    QProcess::startDetached(program, words);
}

void TMainFormExtras::FlashMapTab(TGObjEditor *Map)
{
    // The window is flagged to the desktop even when the tab cannot flash.
    QApplication::alert(&FForm);
    TMapTabStrip *tabs = FForm.MapTab();
    const int index = Map ? tabs->FindPage(Map) : -1;
    // The korvaneFlashing property on the tab strip stops a second flash from starting while one
    // is running, so overlapping alerts cannot mix up the colours.
    if (index < 0 || tabs->property("korvaneFlashing").toBool())
        return;
    tabs->setProperty("korvaneFlashing", true);
    const QColor normal = tabs->tabTextColor(index);
    auto *timer = new QTimer(tabs);
    // The step counter is shared by every copy of the lambda through this pointer and is deleted
    // when the flash ends.
    auto *step = new int(0);
    // The page index is looked up again on every tick because tabs can move or close during the
    // flash; a closed tab ends it.
    connect(timer, &QTimer::timeout, tabs, [tabs, timer, step, Map, normal] {
        const int at = tabs->FindPage(Map);
        // With 400 ms ticks, odd steps paint red and even steps restore the normal colour. Steps
        // 1, 3, 5 and 7 are red, steps 2, 4 and 6 are normal, and step 8 ends the flash in the
        // normal colour, about 3.2 s in all.
        const bool done = ++*step >= 8 || at < 0;
        if (at >= 0)
            tabs->setTabTextColor(at, done || *step % 2 == 0 ? normal : QColor(Qt::red));
        if (done) {
            timer->stop();
            timer->deleteLater();
            delete step;
            tabs->setProperty("korvaneFlashing", false);
        }
    });
    timer->start(400);
}

// ---------------------------------------------------------------------------------
// A node's own items in the map's context menu

void TMainFormExtras::AddNodeItems()
{
    // Node entries are added each time the map's context menu is about to show, and only when the
    // focused object is a host link.
    QMenu *popup = FForm.MapPopup();
    if (!popup)
        return;
    connect(popup, &QMenu::aboutToShow, this, [this, popup] {
        THostObjectLink *link = FocusedLink(FForm.ActiveMap());
        if (!link)
            return;
        popup->addSeparator();
        // The link's IP, address and display name are copied into the action lambdas, so the
        // actions work on the node that was focused when the menu opened.
        const QString ip = link->IP(), adress = link->Adress(), name = NameOf(link->IP());
        QAction *history = popup->addAction(QStringLiteral("История"));
        history->setObjectName(QStringLiteral("NodeHistory"));
        // History is offered only when a history store opened and the node has an IP. The window
        // deletes itself when closed.
        history->setEnabled(FHistory && !ip.isEmpty());
        connect(history, &QAction::triggered, this, [this, ip, name] {
            auto *window = new THistoryWindow(FHistory->File(), ip, name, &FForm);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->show();
        });
        QAction *mute = popup->addAction(QStringLiteral("Не оповещать об этом узле"));
        mute->setObjectName(QStringLiteral("NodeMute"));
        mute->setCheckable(true);
        // Node muting is keyed by the link's address, and Muted checks that address on links that
        // have the alerting IP.
        mute->setChecked(FAlerts->Settings().NodeMuted(adress));
        connect(mute, &QAction::triggered, this, [this, adress](bool on) {
            TAlertSettings s = FAlerts->Settings();
            s.SetNodeMuted(adress, on);
            s.Save();
            FAlerts->SetSettings(s);
        });
    });
}

// ---------------------------------------------------------------------------------
// Ping results: alerts and history

void TMainFormExtras::WireEngine()
{
    // History is on unless the HistoryEnabled setting turns it off. The retention in days comes
    // from HistoryDays or the store's default.
    if (TSConf::Instance().GetValue(QStringLiteral("HistoryEnabled"), true)) {
        FHistory = std::make_unique<THistoryStore>(
            THistoryStore::DefaultFile(),
            TSConf::Instance().GetValue(QStringLiteral("HistoryDays"), THistoryStore::kDefaultRetentionDays));
        // A store that failed to open is logged and dropped. Later code then sees a null FHistory
        // and skips history everywhere.
        if (!FHistory->Ok()) {
            qWarning("Korvane: no node history: %s", qPrintable(FHistory->Error()));
            FHistory.reset();
        }
    }
    if (FHistory)
        TIPObjHint::SetExtraPicture([file = FHistory->File()](const THostLinkView &host, int width) {
            const auto *link = dynamic_cast<const THostObjectLink *>(&host);
            if (!link || link->IP().isEmpty())
                return QImage();
            return THistorySparkline::Render(THistoryReader(file), link->IP(), width,
                                             QDateTime::currentMSecsSinceEpoch());
        });
    // Transitions found by the alert center are written to history as well.
    connect(FAlerts, &TAlertCenter::Transition, this, [this](const TNodeTransition &change) {
        if (FHistory)
            FHistory->RecordTransition(change);
    });
    // Each ping result goes to the alert center and to history with the same timestamp, so both
    // record the same time for it.
    FForm.PingScheduler().SetOnPingResult([this](const TPingData &ping) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        FAlerts->OnPingResult(ping.IP, ping.Online, now);
        if (FHistory)
            FHistory->RecordPing(ping.IP, ping.Online, ping.TimeOut, now);
    });
}

/*
 * Captures top-level X11 windows of watched processes into pages. AddProcess stores a
 * WatchedProcess with its class list and starts the watcher. WindowMapped matches each newly
 * mapped window's pid and WM_CLASS against the stored processes. Embed asks OnCaptureWindow for a
 * page, wraps the foreign window in a container widget and records a TCaptured entry. Entries are
 * removed by Forget, reached through GiveBack when the page's owner closes or detaches it, or
 * through WindowDestroyed when the window goes away. Forget blacklists the window with its process
 * when that process is still known. An ended process is dropped, and its entries lose their
 * pointer to it.
 */
#include "capture/TWindowCap.h"

#include "platform/WatchedProcess.h"
#include "platform/X11WindowWatcher.h"

#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

struct TWindowCap::TProcessData
{
    std::unique_ptr<WatchedProcess> FProcess;
    QStringList FCapWindowClass;
    TWinCapOptions FCapOptions = 0;
    // Windows given back or closed by the user are never taken again.
    QList<quint32> FBlackList;
};

struct TWindowCap::TCaptured
{
    quint32 Window = 0;
    // Parent and Container are QPointers, so they read null once those widgets are deleted
    // elsewhere.
    QPointer<QWidget> Parent;
    QPointer<QWidget> Container;
    // Set to null when the process ends, so Forget does not touch dropped process data.
    TProcessData *Process = nullptr;
};

TWindowCap::TWindowCap(QObject *Parent) : QObject(Parent)
{
    // Watching from the start: a program started a moment before it is announced
    // may map its window before that.
    if (Available())
        Watcher();
}

TWindowCap::~TWindowCap() = default;

bool TWindowCap::Available() const { return X11WindowWatcher::Available(); }

X11WindowWatcher &TWindowCap::Watcher()
{
    // Created and connected once; every later call returns the same watcher.
    if (!FWatcher) {
        FWatcher = std::make_unique<X11WindowWatcher>();
        connect(FWatcher.get(), &X11WindowWatcher::WindowMapped, this, &TWindowCap::WindowMapped);
        connect(FWatcher.get(), &X11WindowWatcher::WindowDestroyed, this, &TWindowCap::WindowDestroyed);
    }
    return *FWatcher;
}

QStringList TWindowCap::SplitClasses(const QString &WNDClasses)
{
    QStringList names;
    // For example, " xterm, ,Gimp " gives ["xterm", "Gimp"]: blank parts are dropped and the rest
    // trimmed.
    for (const QString &part : WNDClasses.split(u','))
        if (!part.trimmed().isEmpty())
            names << part.trimmed();
    return names;
}

bool TWindowCap::ClassMatches(const QStringList &Classes, const QString &Instance, const QString &Class)
{
    if (Classes.isEmpty())
        return true;
    for (const QString &name : Classes)
        if ((!Class.isEmpty() && name.compare(Class, Qt::CaseInsensitive) == 0) ||
            (!Instance.isEmpty() && name.compare(Instance, Qt::CaseInsensitive) == 0))
            return true;
    return false;
}

void TWindowCap::AddProcess(qint64 AProcess, const QString &WNDClasses, TWinCapOptions AOptions)
{
    // Ids of 0 or less, or no X11 session, leave nothing watched.
    if (AProcess <= 0 || !Available())
        return;
    auto data = std::make_unique<TProcessData>();
    data->FProcess = std::make_unique<WatchedProcess>(AProcess);
    data->FCapWindowClass = SplitClasses(WNDClasses);
    data->FCapOptions = AOptions;
    // A process already gone is not recorded; its data is freed on return.
    if (!data->FProcess->Alive())
        return;
    // An ended process is forgotten: its id may soon name an unrelated program.
    TProcessData *raw = data.get();
    // raw stays valid while its entry is in FProcesses; the handler clears the pointers to it
    // before erasing the entry.
    connect(data->FProcess.get(), &WatchedProcess::Ended, this, [this, raw] {
        for (TCaptured &c : FCaptured)
            if (c.Process == raw)
                c.Process = nullptr;
        for (auto it = FProcesses.begin(); it != FProcesses.end(); ++it)
            if (it->get() == raw) {
                // The sender goes with the event loop, not inside its own signal.
                raw->FProcess.release()->deleteLater();
                FProcesses.erase(it);
                return;
            }
    });
    FProcesses.push_back(std::move(data));
    Watcher();
}

void TWindowCap::WindowMapped(quint32 Window)
{
    // Nothing is captured while disabled, without a page provider, or with no process watched.
    if (!FEnabled || !OnCaptureWindow || FProcesses.empty())
        return;
    const X11WindowWatcher::TWindowInfo info = Watcher().Info(Window);
    if (info.Pid <= 0)
        return;
    // The first process that owns the pid decides: a class mismatch or a blacklisted window ends
    // the search without trying other processes.
    for (auto &process : FProcesses) {
        if (!process->FProcess->Owns(info.Pid))
            continue;
        if (!ClassMatches(process->FCapWindowClass, info.Instance, info.Class) ||
            process->FBlackList.contains(Window))
            return;
        Embed(*process, Window, info.Title, info.Pid);
        return;
    }
}

void TWindowCap::Embed(TProcessData &Process, quint32 Window, const QString &Title, qint64 Pid)
{
    // The title is cut to 999 characters.
    QWidget *parent = OnCaptureWindow(TCapturedWindow{Window, Pid, Title.left(999)});
    if (!parent)
        return;
    X11WindowWatcher &watcher = Watcher();
    // KeepAlive is turned on here and off again in GiveBack.
    watcher.KeepAlive(Window, true);
    watcher.Watch(Window);
    // The foreign window is wrapped as a QWindow and placed into a container widget that is a
    // child of the page.
    QWindow *foreign = QWindow::fromWinId(WId(Window));
    QWidget *container = QWidget::createWindowContainer(foreign, parent);
    container->setObjectName(QStringLiteral("CapturedWindow"));
    // The container is added through the page's layout, so a page without one gets a margin-less
    // vertical layout first.
    if (!parent->layout()) {
        auto *layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    parent->layout()->addWidget(container);
    container->show();
    FCaptured.push_back(TCaptured{Window, parent, container, &Process});
}

int TWindowCap::IndexOf(const QWidget *AParent) const
{
    // Returns the first entry for the page, or −1.
    for (size_t i = 0; i < FCaptured.size(); ++i)
        if (FCaptured[i].Parent == AParent)
            return int(i);
    return -1;
}

quint32 TWindowCap::CapturedHWND(const QWidget *AParent) const
{
    const int index = IndexOf(AParent);
    // 0 means the page holds no captured window; TWindowCapTabs uses this to tell captured pages
    // apart.
    return index < 0 ? 0 : FCaptured[size_t(index)].Window;
}

QList<QWidget *> TWindowCap::Parents() const
{
    QList<QWidget *> parents;
    for (const TCaptured &c : FCaptured)
        if (c.Parent)
            parents << c.Parent;
    return parents;
}

void TWindowCap::Forget(int Index)
{
    // A copy is taken because the entry is erased before its fields are used.
    TCaptured captured = FCaptured[size_t(Index)];
    FCaptured.erase(FCaptured.begin() + Index);
    if (FWatcher)
        FWatcher->Unwatch(captured.Window);
    if (captured.Process)
        captured.Process->FBlackList << captured.Window;
    // The toolkit lets go of the captured window as the container goes; the caller
    // then puts it where it belongs.
    delete captured.Container.data();
}

void TWindowCap::CloseWindowParent(QWidget *AParent)
{
    // Asks for a close only when the page really held a window (id not 0).
    if (const quint32 window = GiveBack(AParent, false))
        Watcher().AskToClose(window);
}

void TWindowCap::Deatach(QWidget *AParent)
{
    GiveBack(AParent, true);
}

quint32 TWindowCap::GiveBack(QWidget *AParent, bool Show)
{
    const int index = IndexOf(AParent);
    if (index < 0)
        return 0;
    const quint32 window = FCaptured[size_t(index)].Window;
    // The screen position is read before Forget deletes the container, so the window is released
    // where it stood.
    const QPoint at = Watcher().ScreenPosition(window);
    Forget(index);
    Watcher().Release(window, at, Show);
    Watcher().KeepAlive(window, false);
    return window;
}

void TWindowCap::WindowDestroyed(quint32 Window)
{
    // Walks backwards because Forget erases entries, so every entry for the window is handled.
    for (int i = int(FCaptured.size()) - 1; i >= 0; --i) {
        if (FCaptured[size_t(i)].Window != Window)
            continue;
        // The page is kept in a QPointer before the entry goes; if the page is already deleted, no
        // callback is made.
        QPointer<QWidget> parent = FCaptured[size_t(i)].Parent;
        Forget(i);
        if (parent && OnCapturedWindowClose)
            OnCapturedWindowClose(parent);
    }
}

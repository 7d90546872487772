/*
 * Joins TWindowCap to the main window's tabs through the Hooks callbacks. Capture registers a
 * started process, or tells the user once that capture is unavailable. When a window is found,
 * MakePage creates an empty page under FPageParent and AddTab shows it. Detaching, closing all and
 * a window going away remove the page through RemoveTab and free it with deleteLater; closing a
 * tab asks the window to close and frees the page. PickWindowClass minimizes the program's windows
 * while a TWindowClassPicker runs and restores them when it finishes.
 */
#include "capture/TWindowCapTabs.h"

#include "capture/TWindowCap.h"
#include "capture/TWindowClassPicker.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

TWindowCapTabs::TWindowCapTabs(QWidget &PageParent, Hooks AHooks, QObject *Parent)
    : QObject(Parent), FPageParent(PageParent), FHooks(std::move(AHooks)), FCap(std::make_unique<TWindowCap>())
{
    FCap->OnCaptureWindow = [this](const TWindowCap::TCapturedWindow &window) {
        return MakePage(window.Pid, window.Title);
    };
    FCap->OnCapturedWindowClose = [this](QWidget *page) {
        if (FHooks.RemoveTab)
            FHooks.RemoveTab(page);
        page->deleteLater();
    };
}

TWindowCapTabs::~TWindowCapTabs() = default;

QString TWindowCapTabs::UnavailableMessage()
{
    return QStringLiteral("Окна программ нельзя встроить в закладки: Korvane работает не в X11 (например, в сеансе "
                          "Wayland без XWayland). Команды с параметром \"Запускать в закладке гланого окна\" "
                          "открываются в обычных окнах. Если XWayland есть, захват работает при запуске Korvane с "
                          "переменной окружения QT_QPA_PLATFORM=xcb.");
}

void TWindowCapTabs::Capture(qint64 Pid, const QString &WindowClasses, bool Maximize)
{
    if (!FCap->Available()) {
        // std::exchange returns the old flag and sets it, so the message appears on the first
        // failing call only, and the flag is set even without an Inform hook.
        if (!std::exchange(FToldUnavailable, true) && FHooks.Inform)
            FHooks.Inform(QStringLiteral("Захват окон"), UnavailableMessage());
        return;
    }
    FCap->AddProcess(Pid, WindowClasses, Maximize ? TWindowCap::wcMaximize : 0);
}

QWidget *TWindowCapTabs::MakePage(qint64 Pid, const QString &Title)
{
    auto *page = new QWidget(&FPageParent);
    page->setObjectName(QStringLiteral("CapturedPage"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The executable path is read from the /proc/<pid>/exe link; it is empty when the link cannot
    // be read.
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(Pid)).symLinkTarget();
    if (FHooks.AddTab)
        FHooks.AddTab(page, Title, Title + QStringLiteral("\r\n") + program, program);
    // The page already has a margin-less layout, which TWindowCap fills with the window's
    // container.
    return page;
}

bool TWindowCapTabs::IsCapturedPage(const QWidget *Page) const { return FCap->CapturedHWND(Page) != 0; }

void TWindowCapTabs::TabClosed(QWidget *Page)
{
    if (!IsCapturedPage(Page))
        return;
    // Unlike Detach and CloseAll, this does not call RemoveTab.
    FCap->CloseWindowParent(Page);
    Page->deleteLater();
}

void TWindowCapTabs::Detach(QWidget *Page)
{
    if (!IsCapturedPage(Page))
        return;
    FCap->Deatach(Page);
    if (FHooks.RemoveTab)
        FHooks.RemoveTab(Page);
    Page->deleteLater();
}

void TWindowCapTabs::CloseAll()
{
    // Parents returns a copy, so the entries CloseWindowParent removes do not disturb this loop.
    for (QWidget *page : FCap->Parents()) {
        FCap->CloseWindowParent(page);
        if (FHooks.RemoveTab)
            FHooks.RemoveTab(page);
        page->deleteLater();
    }
}

void TWindowCapTabs::PickWindowClass(QWidget *, std::function<void(const QString &)> Done)
{
    // The desktop must be seen while the user points: every window of the program
    // steps aside until the pick ends.
    QList<QPointer<QWidget>> hidden;
    // Only windows visible and not minimized are hidden. QPointer skips any that are deleted
    // during the pick, and only those windows are restored.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->isMinimized()) {
            hidden << window;
            window->showMinimized();
        }
    auto *picker = new TWindowClassPicker(this);
    connect(picker, &TWindowClassPicker::Finished, this, [picker, hidden, Done](const QString &name) {
        for (const QPointer<QWidget> &window : hidden)
            if (window)
                window->showNormal();
        picker->deleteLater();
        // Done receives the name the picker reports, after the windows are restored.
        Done(name);
    });
    picker->Start();
}

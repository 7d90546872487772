/*
 * Polls the pointer and key state through an X11 window watcher every kPollMs after Start. It ends
 * with one Finished signal: the hovered window's class once Ctrl is held over a window, or an
 * empty name on Esc, on timeout, or when there is no watcher. FDone lets Finish emit only once, so
 * later ticks or a queued cancel add nothing.
 */
#include "capture/TWindowClassPicker.h"

#include "platform/X11WindowWatcher.h"

#include <QTimer>

TWindowClassPicker::TWindowClassPicker(QObject *Parent) : QObject(Parent), FTimer(new QTimer(this))
{
    FTimer->setInterval(kPollMs);
    connect(FTimer, &QTimer::timeout, this, &TWindowClassPicker::Poll);
}

TWindowClassPicker::~TWindowClassPicker() = default;

QString TWindowClassPicker::ClassName(const QString &Instance, const QString &Class)
{
    return (Class.isEmpty() ? Instance : Class).left(255);
}

void TWindowClassPicker::Start(int TimeoutMs)
{
    FLeftMs = TimeoutMs;
    if (X11WindowWatcher::Available())
        FWatcher = std::make_unique<X11WindowWatcher>();
    if (!FWatcher || !FWatcher->IsOpen()) {
        // Deferred to the event loop with a zero delay, so Finished arrives after Start has
        // returned rather than inside it.
        QTimer::singleShot(0, this, [this] { Finish(QString()); });
        return;
    }
    FTimer->start();
}

void TWindowClassPicker::Poll()
{
    // The budget counts down once per tick. With 30000 ms and 100 ms ticks, the 300th poll sees 0
    // and cancels.
    FLeftMs -= kPollMs;
    const X11WindowWatcher::TPointerState state = FWatcher->PointerState();
    if (state.Escape || FLeftMs <= 0) {
        Finish(QString());
        return;
    }
    if (!state.Control || !state.Window)
        return;
    const X11WindowWatcher::TWindowInfo info = FWatcher->Info(state.Window);
    Finish(ClassName(info.Instance, info.Class));
}

void TWindowClassPicker::Finish(const QString &Name)
{
    if (std::exchange(FDone, true))
        return;
    FTimer->stop();
    emit Finished(Name);
}

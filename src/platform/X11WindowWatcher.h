#pragma once
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QString>

#include <memory>

// The desktop's top-level windows as an X client sees them, without taking any role
// of the desktop: new windows are noticed through structure notifications on the
// root window, the process of a window is asked from the X server itself (the
// X-Resource extension; _NET_WM_PID is written by the client and proves nothing),
// and captured windows are kept in the save-set of the program's own X connection so
// that they outlive the program. Available only when the program runs on X11.
class X11WindowWatcher : public QObject
{
    Q_OBJECT
public:
    struct TWindowInfo
    {
        quint32 Window = 0;
        // The process the X server knows as the window's client; 0 when unknown.
        qint64 Pid = 0;
        QString Instance;
        QString Class;
        QString Title;
    };

    struct TPointerState
    {
        // The client window under the pointer (the one that carries WM_CLASS), or 0.
        quint32 Window = 0;
        bool Control = false;
        bool Escape = false;
    };

    // Whether the program's windows live on an X server (not offscreen, not a
    // Wayland session without XWayland).
    static bool Available();

    explicit X11WindowWatcher(QObject *Parent = nullptr);
    ~X11WindowWatcher() override;

    bool IsOpen() const;

    TWindowInfo Info(quint32 Window);
    // DestroyNotify of the window reaches WindowDestroyed.
    void Watch(quint32 Window);
    void Unwatch(quint32 Window);
    // In the save-set of the program's own X connection: if the program ends, the X
    // server gives the window back to the desktop.
    void KeepAlive(quint32 Window, bool Keep);
    // WM_DELETE_WINDOW when the window understands it, else the client is cut off.
    void AskToClose(quint32 Window);
    // Where the window is on the screen.
    QPoint ScreenPosition(quint32 Window);
    // Back to the root window at At; Visible maps it, otherwise it is unmapped. Sent
    // through the program's own X connection, after whatever the toolkit did to the
    // window when its container went.
    void Release(quint32 Window, QPoint At, bool Visible);
    TPointerState PointerState();
    // The parent of the window; 0 when the window does not exist.
    quint32 ParentOf(quint32 Window);
    quint32 Root() const;

signals:
    // A top-level window of some client was mapped for the first time.
    void WindowMapped(quint32 Window);
    void WindowDestroyed(quint32 Window);

private:
    void ReadEvents();
    void Handle(void *Event);
    void Consider(quint32 Window);
    void DrainLater();

    struct TConnection;
    std::unique_ptr<TConnection> F;
    QSet<quint32> FSeen;
    QSet<quint32> FWatched;
    bool FDrainQueued = false;
};

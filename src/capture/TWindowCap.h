#pragma once
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QWindow;
class WatchedProcess;
class X11WindowWatcher;

// Adopts the top-level windows of started programs into pages of the main window.
// The owner tells it which processes to watch and with which window classes; for each
// new matching window it asks the owner for a page, embeds the window there and keeps
// it there until the window goes away, is given back or its page is closed.
class TWindowCap : public QObject
{
    Q_OBJECT
public:
    enum TWinCapOption { wcMaximize = 1, wcNoBorderRemove = 2, wcNoThickFrameRemove = 4, wcNoSizeBoxRemove = 8 };
    using TWinCapOptions = int;

    struct TCapturedWindow
    {
        quint32 Window = 0;
        qint64 Pid = 0;
        QString Title;
    };

    explicit TWindowCap(QObject *Parent = nullptr);
    ~TWindowCap() override;

    // Whether windows can be captured here at all (an X11 session).
    bool Available() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }

    // The owner makes a page for the window and returns it (its layout holds the
    // window), or null to leave the window where it is.
    std::function<QWidget *(const TCapturedWindow &Window)> OnCaptureWindow;
    // The window of that page went away by itself; the owner removes the page.
    std::function<void(QWidget *Parent)> OnCapturedWindowClose;

    // Watches the process; WNDClasses is the command's class list, names separated
    // by "," (empty: every top-level window of the process).
    void AddProcess(qint64 AProcess, const QString &WNDClasses, TWinCapOptions AOptions);
    int ProcessCount() const { return int(FProcesses.size()); }
    quint32 CapturedHWND(const QWidget *AParent) const;
    QList<QWidget *> Parents() const;
    // The page's window is asked to close and leaves the page (which the caller removes).
    void CloseWindowParent(QWidget *AParent);
    // The window goes back to the desktop as an ordinary window.
    void Deatach(QWidget *AParent);

    // The class list of a command as names.
    static QStringList SplitClasses(const QString &WNDClasses);
    // Whether a window's WM_CLASS (instance and class) is one of the names, without
    // regard to case; an empty list takes every class.
    static bool ClassMatches(const QStringList &Classes, const QString &Instance, const QString &Class);

private:
    // Takes the page's window out of the page, back on the desktop where it stood
    // (shown or not); its id, or 0 when the page holds none.
    quint32 GiveBack(QWidget *AParent, bool Show);
    struct TProcessData;
    struct TCaptured;
    void WindowMapped(quint32 Window);
    void WindowDestroyed(quint32 Window);
    void Embed(TProcessData &Process, quint32 Window, const QString &Title, qint64 Pid);
    int IndexOf(const QWidget *AParent) const;
    void Forget(int Index);
    X11WindowWatcher &Watcher();

    bool FEnabled = true;
    std::unique_ptr<X11WindowWatcher> FWatcher;
    std::vector<std::unique_ptr<TProcessData>> FProcesses;
    std::vector<TCaptured> FCaptured;
};

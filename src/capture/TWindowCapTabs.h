#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TWindowCap;
class TWindowClassPicker;

// The main window's side of captured programs: a page and a tab for each adopted
// window, closing, giving back, and the one launcher hook. The window lends its tab
// strip through the hooks.
class TWindowCapTabs : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        // Shows the page in a new active tab with that caption, hint and the icon of
        // the program file.
        std::function<void(QWidget *Page, const QString &Caption, const QString &Hint, const QString &Program)> AddTab;
        // Removes the page's tab (the page itself is deleted by the owner).
        std::function<void(QWidget *Page)> RemoveTab;
        // Tells the user something once, with a title.
        std::function<void(const QString &Title, const QString &Text)> Inform;
    };

    TWindowCapTabs(QWidget &PageParent, Hooks AHooks, QObject *Parent = nullptr);
    ~TWindowCapTabs() override;

    // The launcher hook: a command meant for a tab started process Pid.
    void Capture(qint64 Pid, const QString &WindowClasses, bool Maximize);
    // The user closed the page's tab: the program is asked to close.
    void TabClosed(QWidget *Page);
    // "Открепить": the window goes back to the desktop and the tab closes.
    void Detach(QWidget *Page);
    // At the end of the program every captured program is asked to close.
    void CloseAll();
    bool IsCapturedPage(const QWidget *Page) const;

    TWindowCap &WindowCap() const { return *FCap; }
    // Starts the class picker; Done gets the class, empty when cancelled.
    void PickWindowClass(QWidget *Dialog, std::function<void(const QString &)> Done);

    static QString UnavailableMessage();

private:
    QWidget *MakePage(qint64 Pid, const QString &Title);

    QWidget &FPageParent;
    Hooks FHooks;
    std::unique_ptr<TWindowCap> FCap;
    bool FToldUnavailable = false;
};

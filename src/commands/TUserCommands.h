#pragma once
#include "commands/TCommandFieldMenu.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QDockWidget;
class QIcon;
class QMainWindow;
class QMenu;
class QTabWidget;
class TCommandApprovals;
class TCommandRunner;
class TConsoleTabs;
class TFileExec;
class THostObjectLink;
class TMenuHost;
class TUserMenuBuilder;
class TUserToolBars;

// The window's side of the user's commands: their menus and toolbars, running them
// against the node of the focused map object, the console tabs, and the dialogs that
// edit commands and menus. The window hands over what it owns through the hooks.
class TUserCommands : public QObject
{
    Q_OBJECT
    // Whether the menus, toolbars or commands changed since the project was read or saved.
    Q_PROPERTY(bool Changed READ Changed)
public:
    struct Hooks
    {
        // The window's public actions, in the order user menus index them.
        std::function<QList<QAction *>()> PublicActions;
        std::function<QIcon(int Index)> ToolImage;
        // Whether a map is shown, and the host of its focused object (or null).
        std::function<bool()> MapActive;
        std::function<const THostObjectLink *()> FocusedLink;
        // Whether the shown map came from the inventory server (its links are someone
        // else's commands).
        std::function<bool()> MapFromServer;
        TCommandFieldMenu::TMaps Maps;
        // A command meant for a tab of the main window started process Pid.
        std::function<void(qint64 Pid, const TFileExec &Exec)> CaptureWindows;
    };

    TUserCommands(QMainWindow &Window, TMenuHost &Host, QTabWidget &ConsoleTabs, QDockWidget &ConsolePanel,
                  Hooks AHooks);
    ~TUserCommands() override;

    // TMenuHost.FillMenu: the named menu's items into the menu; false when there is
    // no menu of that name.
    bool FillMenu(QMenu &Menu, const QString &MenuName) const;
    QList<QAction *> ToolbarItems() const;
    bool Changed() const;
    void RebuildToolBars();

    // ExtCommandExec for a command of the list or the short form of an object's link.
    void Run(const TFileExec *Exec);
    void RunLink(const QString &ShortForm);

    void ShowCommandList();
    void EditMenus();
    void EditToolBars();
    void CloseAllConsoleTabs();

    TConsoleTabs &ConsoleTabs() const { return *FConsoleTabs; }
    const TUserMenuBuilder &Builder() const { return *FBuilder; }
    const TCommandFieldMenu::TMaps &Maps() const { return FHooks.Maps; }
    TCommandRunner &Runner() const { return *FRunner; }

private:
    QAction *ActionByName(const QString &Name) const;
    void EditMenuTree(bool ToolBars);

    QMainWindow &FWindow;
    TMenuHost &FHost;
    Hooks FHooks;
    std::unique_ptr<TConsoleTabs> FConsoleTabs;
    std::unique_ptr<TCommandApprovals> FApprovals;
    std::unique_ptr<TCommandRunner> FRunner;
    std::unique_ptr<TUserMenuBuilder> FBuilder;
    std::unique_ptr<TUserToolBars> FToolBars;
};

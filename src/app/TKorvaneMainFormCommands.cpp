#include "app/TKorvaneMainForm.h"

#include "app/TPublicCommands.h"
#include "app/TToolImages.h"
#include "commands/TUserCommands.h"
#include "commands/TViewModeMenus.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TAbstractGObject.h"
#include "hosts/THostObjectLink.h"
#include "capture/TWindowCapTabs.h"
#include "project/TFileExec.h"
#include "project/TMenuHost.h"
#include "project/TProject.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

// The window's side of user commands: the menu holder's hooks, the commands of the
// main menu that open its dialogs, and the links of map objects.

void TKorvaneMainForm::CreateUserCommands()
{
    TUserCommands::Hooks hooks;
    hooks.PublicActions = [this] { return FCommands->Actions(); };
    hooks.ToolImage = [](int index) { return TToolImages::Icon(TToolImages::Image(index)); };
    hooks.MapActive = [this] { return ActiveMap() != nullptr; };
    hooks.FocusedLink = [this]() -> const THostObjectLink * {
        const TGObjEditor *map = ActiveMap();
        const TAbstractGObject *focused = map ? map->FocusedObject() : nullptr;
        return focused ? dynamic_cast<const THostObjectLink *>(focused->DataObject()) : nullptr;
    };
    // A published map may have come back from the server changed by someone else, so
    // the commands of its links are not taken as the user's own.
    hooks.MapFromServer = [this] {
        const TGObjEditor *map = ActiveMap();
        return map && map->IsPublished();
    };
    hooks.Maps = [this] {
        QList<QPair<QString, QString>> maps;
        for (const TGObjEditor *map : FMaps)
            maps.append({map->Title(), map->GUID()});
        return maps;
    };
    hooks.CaptureWindows = [this](qint64 pid, const TFileExec &exec) {
        FWindowCapTabs->Capture(pid, exec.CapWNDClass(), exec.EffectiveShowCmd() == TFileExec::ssMaximized);
    };
    FUserCommands = new TUserCommands(*this, FProject->MenuHost(), *FConsoleTabs, *FConsolePanel, hooks);
    FProject->MenuHost().SetOnChange([this] { OnStateChanged(); });

    // Menus and toolbars name built-in actions by their place in the public list and
    // show them with the picture of that number.
    for (const TPublicCommands::Row &row : TPublicCommands::Table())
        if (QAction *action = PublicAction(QString::fromLatin1(row.Name)))
            action->setProperty("ImageIndex", int(row.Image));
    const auto wire = [this](const char *name, auto slot) {
        if (QAction *action = PublicAction(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, FUserCommands, slot);
    };
    wire("mFileExecDlg", [this] { FUserCommands->ShowCommandList(); });
    wire("mMenuEditor", [this] { FUserCommands->EditMenus(); });
    wire("mToolEdit", [this] { FUserCommands->EditToolBars(); });
    wire("mCloseConsoleTab", [this] { FUserCommands->CloseAllConsoleTabs(); });
    if (auto *closeAll = FConsoleTabs->findChild<QToolButton *>(QStringLiteral("ConsoleCloseAll")))
        connect(closeAll, &QToolButton::clicked, FUserCommands, [this] { FUserCommands->CloseAllConsoleTabs(); });

    FViewModeMenus->SetFillMenu([this](QMenu &menu, const QString &name) { FUserCommands->FillMenu(menu, name); });
    FViewModeMenus->SetToolbarItems([this] { return FUserCommands->ToolbarItems(); });
    RebuildUserToolBars();
}

void TKorvaneMainForm::RebuildUserToolBars()
{
    if (FUserCommands)
        FUserCommands->RebuildToolBars();
}

void TKorvaneMainForm::WatchMapForCommands(TGObjEditor *map)
{
    map->SetOnFileExec([this](TGObjEditor *, const QString &link) {
        if (FUserCommands)
            FUserCommands->RunLink(link);
    });
}

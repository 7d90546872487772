/*
 * Ties the window to the user's commands. The constructor gives the runner hooks that ask and warn
 * in plain-text boxes, check and record approvals and open console tabs. It then makes a menu
 * builder whose items call back into Run, and the toolbars built with that builder. Run and
 * RunLink hand a command to the runner with whether a map is shown and, only then, the focused
 * object's host link; RunLink also passes whether the map came from the server. The dialogs edit
 * the host's lists in place, and the toolbars are rebuilt afterwards.
 */
#include "commands/TUserCommands.h"

#include "commands/TCommandApprovals.h"
#include "commands/TCommandListDialog.h"
#include "commands/TCommandRunner.h"
#include "commands/TConsoleTabs.h"
#include "commands/TMenuEditor.h"
#include "commands/TUserMenuBuilder.h"
#include "commands/TUserToolBars.h"
#include "core/TSConf.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"
#include "project/TMenuHost.h"
#include "project/TMenuList.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>

namespace {

TCommandRunner::TAnswer Ask(QWidget *Parent, const QString &Title, const QString &Text)
{
    // Any result other than Yes or No, including closing the box, counts as Cancel.
    QMessageBox box(QMessageBox::Question, Title, Text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Parent);
    // Plain text, so command text containing angle brackets is shown as written rather than read
    // as rich text.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TCommandRunner::aYes;
    case QMessageBox::No:
        return TCommandRunner::aNo;
    default:
        return TCommandRunner::aCancel;
    }
}

void Warn(QWidget *Parent, const QString &Title, const QString &Text)
{
    QMessageBox box(QMessageBox::Warning, Title, Text, QMessageBox::Ok, Parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

TUserCommands::TUserCommands(QMainWindow &Window, TMenuHost &Host, QTabWidget &ConsoleTabs, QDockWidget &ConsolePanel,
                             Hooks AHooks)
    : QObject(&Window), FWindow(Window), FHost(Host), FHooks(std::move(AHooks)),
      FConsoleTabs(std::make_unique<TConsoleTabs>(ConsoleTabs, ConsolePanel)),
      FApprovals(std::make_unique<TCommandApprovals>(TSConf::Instance()))
{
    TCommandRunner::Hooks run;
    run.ActionByName = [this](const QString &name) { return ActionByName(name); };
    // Reads FBuilder when it is called, not when it is made; the builder is created below, before
    // the constructor returns.
    run.OpenConsole = [this](const QString &caption, const TFileExec &exec) {
        return FConsoleTabs->Open(caption, FBuilder->Icon(exec));
    };
    run.Ask = [this](const QString &title, const QString &text) { return Ask(&FWindow, title, text); };
    run.Warn = [this](const QString &title, const QString &text) { Warn(&FWindow, title, text); };
    run.IsApproved = [this](const TFileExec &exec) { return FApprovals->Approved(exec); };
    run.Approve = [this](const TFileExec &exec) { FApprovals->Approve(exec); };
    run.CaptureWindows = FHooks.CaptureWindows;
    FRunner = std::make_unique<TCommandRunner>(run);

    TUserMenuBuilder::Hooks build;
    // Bounds-checked: a stored index past the window's current actions, say 7 of 5, gives null,
    // and the builder leaves the item out.
    build.ActionAt = [this](int index) -> QAction * {
        const QList<QAction *> actions = FHooks.PublicActions ? FHooks.PublicActions() : QList<QAction *>();
        return index >= 0 && index < actions.size() ? actions[index] : nullptr;
    };
    build.ToolImage = FHooks.ToolImage;
    build.Run = [this](const TFileExec *exec) { Run(exec); };
    FBuilder = std::make_unique<TUserMenuBuilder>(build);
    // FToolBars keeps a reference to the builder; it is declared after FBuilder, so it is
    // destroyed first.
    FToolBars = std::make_unique<TUserToolBars>(FWindow, *FBuilder);
}

TUserCommands::~TUserCommands() = default;

QAction *TUserCommands::ActionByName(const QString &Name) const
{
    // The first match wins, compared without regard to case; null when nothing matches or the
    // window gave no actions hook.
    const QList<QAction *> actions = FHooks.PublicActions ? FHooks.PublicActions() : QList<QAction *>();
    for (QAction *action : actions)
        if (action->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

bool TUserCommands::FillMenu(QMenu &Menu, const QString &MenuName) const
{
    return FBuilder->FillMenu(Menu, FHost.MenuList(), MenuName);
}

bool TUserCommands::Changed() const { return FHost.Changed(); }

QList<QAction *> TUserCommands::ToolbarItems() const { return FToolBars->Items(); }

void TUserCommands::RebuildToolBars() { FToolBars->Rebuild(FHost.ToolBars()); }

void TUserCommands::Run(const TFileExec *Exec)
{
    if (!Exec)
        return;
    // The focused link is asked for only while a map is shown; otherwise the runner gets null.
    const bool mapActive = FHooks.MapActive && FHooks.MapActive();
    FRunner->Exec(*Exec, mapActive, mapActive && FHooks.FocusedLink ? FHooks.FocusedLink() : nullptr);
}

void TUserCommands::RunLink(const QString &ShortForm)
{
    // A throwaway command made from the link's short form; a blank command line runs nothing.
    const TFileExec exec(nullptr, ShortForm);
    if (exec.Command().trimmed().isEmpty())
        return;
    const bool mapActive = FHooks.MapActive && FHooks.MapActive();
    const bool foreign = FHooks.MapFromServer && FHooks.MapFromServer();
    FRunner->Exec(exec, mapActive, mapActive && FHooks.FocusedLink ? FHooks.FocusedLink() : nullptr, foreign);
}

void TUserCommands::ShowCommandList()
{
    TCommandListDialog dialog(FHost.ExecList(), FHooks.PublicActions ? FHooks.PublicActions() : QList<QAction *>(),
                              FHooks.Maps, &FWindow);
    dialog.exec();
    // Rebuilt whatever the dialog returned, so toolbar items follow the edited commands.
    RebuildToolBars();
}

void TUserCommands::EditMenuTree(bool ToolBars)
{
    TMenuEditor editor(ToolBars ? FHost.ToolBars() : FHost.MenuList(), FHost.ExecList(),
                       FHooks.PublicActions ? FHooks.PublicActions() : QList<QAction *>(), *FBuilder, &FWindow);
    // The command list opened from the editor rebuilds the toolbars itself through
    // ShowCommandList.
    connect(&editor, &TMenuEditor::CommandListRequested, this, [this] { ShowCommandList(); });
    editor.exec();
    // Only toolbars are rebuilt here; menus are filled through FillMenu from the host's list.
    if (ToolBars)
        RebuildToolBars();
}

void TUserCommands::EditMenus() { EditMenuTree(false); }
void TUserCommands::EditToolBars() { EditMenuTree(true); }
void TUserCommands::CloseAllConsoleTabs() { FConsoleTabs->CloseAll(); }

/*
 * Turns a TFileExec into a launch. Exec runs built-in actions, drops the host link when no map is
 * shown, and refuses placeholders when there is no host. Run asks the command's own confirmation,
 * plans the launch from the settings, and asks again for foreign or imported commands that are not
 * yet approved. It then gives the plan to a console pane or starts it with CommandLauncher.
 * Everything the window owns comes through Hooks, and an empty hook means no answer, no pane or no
 * warning.
 */
#include "commands/TCommandRunner.h"

#include "commands/TConsoleMemo.h"
#include "commands/TLaunchPlanner.h"
#include "core/TSConf.h"
#include "hosts/THostObjectLink.h"
#include "platform/CommandLauncher.h"
#include "platform/UserEnumerator.h"
#include "project/TFileExec.h"

#include <QAction>

namespace {

const QString kLaunchError = QStringLiteral("Ошибка запуска приложения");

// With no host the lookup is empty. Otherwise each key is formatted by the link as "$(" key ")".
CommandWords::TLookup LookupOf(const THostObjectLink *Link)
{
    if (!Link)
        return {};
    return [Link](const QString &Key) { return Link->Format(QStringLiteral("$(") + Key + u')'); };
}

QString Formatted(const THostObjectLink *Link, const QString &Text) { return Link ? Link->Format(Text) : Text; }

// Built on every Run, so changes to the equivalents or to TerminalCommand apply to the next
// launch.
TLaunchPlanner PlannerFromSettings()
{
    TSConf &conf = TSConf::Instance();
    return TLaunchPlanner(TWinEquivalents::FromSettings(conf),
                          UserEnumerator::SplitCommand(conf.GetValue(QStringLiteral("TerminalCommand"), QString())));
}

QString PlainCaption(const QAction *Action)
{
    QString caption = Action->text();
    caption.remove(u'&');
    return caption;
}

} // namespace

TCommandRunner::TCommandRunner(Hooks AHooks) : FHooks(std::move(AHooks)) {}

QString TCommandRunner::NeedsHostMessage()
{
    return QStringLiteral("Для выполнения этой команды необходимо выделить на схеме объект привязанный к узлу TCP/IP");
}

void TCommandRunner::RunAction(const TFileExec &Command)
{
    // An action is looked up only for ":" commands and only when the hook exists. A disabled
    // action gets the "cannot run now" warning; an unknown one gets "unknown command" with the raw
    // command text.
    QAction *action = Command.IsAction() && FHooks.ActionByName ? FHooks.ActionByName(Command.ActionName()) : nullptr;
    if (action && action->isEnabled()) {
        action->trigger();
        return;
    }
    if (!FHooks.Warn)
        return;
    if (action)
        FHooks.Warn(QStringLiteral("Ошибка запуска"),
                    QStringLiteral("Невозможно выполнить команду: \"%1\" в данный момент.").arg(PlainCaption(action)));
    else
        FHooks.Warn(QStringLiteral("Ошибка запуска"), QStringLiteral("Неизвестная команда: %1").arg(Command.Command()));
}

qint64 TCommandRunner::Exec(const TFileExec &Command, bool MapActive, const THostObjectLink *Link, bool Foreign)
{
    if (Command.IsAction()) {
        RunAction(Command);
        return 0;
    }
    // Without a visible map, the focused object's host is ignored.
    if (!MapActive)
        Link = nullptr;
    // The check is on the text: "$(" anywhere in the command, parameters or confirmation text
    // needs a host.
    if (!Link && (Command.Command() + Command.Param() + Command.UserQuery()).contains(QStringLiteral("$("))) {
        if (FHooks.Warn)
            FHooks.Warn(kLaunchError, NeedsHostMessage());
        return 0;
    }
    // A program meant for a tab shows a window; its output goes nowhere else.
    return Run(Command, Link, Command.ConsoleRedir() && !Command.TabRedirect(), Foreign);
}

qint64 TCommandRunner::Run(const TFileExec &Command, const THostObjectLink *Link, bool ToConsole, bool Foreign)
{
    if (Command.ShowUserQuery()) {
        // With no Ask hook the answer is aNo, so a command that asks for confirmation does not
        // run. Cancel stops it as well.
        const TAnswer answer = FHooks.Ask ? FHooks.Ask(QStringLiteral("Подтверждение запуска команды"),
                                                       Formatted(Link, Command.UserQuery()))
                                          : aNo;
        if (answer != aYes)
            return 0;
    }
    const TLaunchPlanner::Result planned = PlannerFromSettings().Plan(Command, LookupOf(Link));
    if (!planned.ok) {
        if (FHooks.Warn)
            FHooks.Warn(kLaunchError, planned.error);
        return 0;
    }
    // Asked after planning, so the question can show through Describe what will actually run. A
    // Yes is passed to Approve, so a later run can skip the question when IsApproved reports the
    // command.
    if ((Foreign || Command.Imported()) && !(FHooks.IsApproved && FHooks.IsApproved(Command))) {
        const QString text = QStringLiteral("Команда получена не от вас. Запустить её?\n\n") +
                             TLaunchPlanner::Describe(planned);
        if (!FHooks.Ask || FHooks.Ask(QStringLiteral("Подтверждение запуска команды"), text) != aYes)
            return 0;
        if (FHooks.Approve)
            FHooks.Approve(Command);
    }
    // With ToConsole but no OpenConsole hook, the command is started on the desktop instead. A
    // null pane means nothing runs.
    if (ToConsole && FHooks.OpenConsole) {
        const QString caption = Command.Title() + QStringLiteral(" (") + Formatted(Link, Command.Command()) + u' ' +
                                Formatted(Link, Command.Param()) + u')';
        if (TConsoleMemo *pane = FHooks.OpenConsole(caption, Command))
            pane->RunCommand(planned.consoleProgram, planned.consoleArguments, Command.ConsoleCp866());
        return 0;
    }
    QString error;
    const qint64 pid = CommandLauncher::Start(planned.plan, &error);
    // A zero pid with an empty error gives no warning. Windows are captured only for a started
    // process of a tab command.
    if (pid == 0 && !error.isEmpty() && FHooks.Warn)
        FHooks.Warn(kLaunchError, error);
    if (pid > 0 && Command.TabRedirect() && FHooks.CaptureWindows)
        FHooks.CaptureWindows(pid, Command);
    return pid;
}

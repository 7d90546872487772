#pragma once
#include <QString>

#include <functional>

class QAction;
class TConsoleMemo;
class TFileExec;
class THostObjectLink;

// Runs a user command against the node of the focused map object: a built-in action by
// name, a confirmation when the command asks for one, a command from someone else
// only after the user has seen what it runs, output into a console tab, or a start on
// the desktop, as a program or in a terminal. The window supplies what it owns
// through the hooks; each left empty is a safe "no".
class TCommandRunner
{
public:
    enum TAnswer { aYes, aNo, aCancel };

    struct Hooks
    {
        // The public action of that name (without regard to case), or null.
        std::function<QAction *(const QString &Name)> ActionByName;
        // A new console tab with that caption; its pane runs the command.
        std::function<TConsoleMemo *(const QString &Caption, const TFileExec &Exec)> OpenConsole;
        // A question with Yes / No / Cancel.
        std::function<TAnswer(const QString &Title, const QString &Text)> Ask;
        std::function<void(const QString &Title, const QString &Text)> Warn;
        // Settings: the equivalents table, the terminal, the remembered approvals.
        std::function<bool(const TFileExec &Exec)> IsApproved;
        std::function<void(const TFileExec &Exec)> Approve;
        // A command meant for a tab of the main window started process Pid.
        std::function<void(qint64 Pid, const TFileExec &Exec)> CaptureWindows;
    };

    explicit TCommandRunner(Hooks AHooks);

    // ExtCommandExec: MapActive tells whether a map is shown; Link is the host of its
    // focused object (or null); Foreign marks a command whose text came from someone
    // else (an object link on a server map). Returns the started process id, or 0.
    qint64 Exec(const TFileExec &Command, bool MapActive, const THostObjectLink *Link, bool Foreign = false);
    // Built-in action (":name"); reports a missing or disabled one.
    void RunAction(const TFileExec &Command);
    // TFileExec.Run with the command's host (or none); ToConsole opens a console tab
    // for it once it may run.
    qint64 Run(const TFileExec &Command, const THostObjectLink *Link, bool ToConsole, bool Foreign);

    static QString NeedsHostMessage();

private:
    Hooks FHooks;
};

#pragma once
#include "commands/CommandWords.h"
#include "commands/TWinEquivalents.h"
#include "platform/CommandLauncher.h"

#include <QString>
#include <QStringList>

class TFileExec;

// Turns a user command and the host it runs against into what starts: a desktop
// "open", a program with its argument vector, or a /bin/sh script in a terminal whose
// host values are its positional parameters. Templates are split into words before any
// value is put in, Windows programs are replaced through the equivalents table, and a
// program this system lacks is reported by name instead of started.
class TLaunchPlanner
{
public:
    struct Result
    {
        bool ok = false;
        QString error;
        CommandLauncher::Plan plan;
        // For a console tab: the program and its arguments run with output captured
        // (a terminal script runs in /bin/sh there, without a terminal or a pause).
        QString consoleProgram;
        QStringList consoleArguments;
    };

    TLaunchPlanner(TWinEquivalents Equivalents, QStringList Terminal);

    // Lookup gives $(key) values of the host; without one (no host) placeholders stay
    // as they are written.
    Result Plan(const TFileExec &Exec, const CommandWords::TLookup &Lookup) const;

    // What the user is shown before a command from someone else runs.
    static QString Describe(const Result &Planned);
    // "way" (open, process, terminal), "program", "arguments" and, for a terminal,
    // "script" and "parameters".
    static QString WayName(CommandLauncher::Way Way);

    static QString MissingProgramMessage(const QString &Program);

private:
    struct Segment;
    bool OpensThroughDesktop(const QString &Command, bool InCMD) const;
    Result PlanOpen(const TFileExec &Exec, const CommandWords::TLookup &Lookup) const;
    Result PlanTerminal(QStringList Words, const CommandWords::TLookup &Lookup) const;
    Result PlanProcess(const QStringList &Words, const CommandWords::TLookup &Lookup) const;
    QStringList CommandWordsOf(const QString &Command) const;

    TWinEquivalents FEquivalents;
    QStringList FTerminal;
};

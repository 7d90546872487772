#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Starts a user command the way it was planned: handed to the desktop ("open" of a
// document, folder or address), started directly with an argument vector, or run by
// /bin/sh -c in a terminal window that waits for a key before it closes. No way ever
// pastes a value into a shell script: a terminal's script reaches values only as its
// positional parameters ("$1"…).
class CommandLauncher
{
public:
    enum class Way { Open, Process, Terminal };

    struct Plan
    {
        Way way = Way::Process;
        // Open: the document or address; Process: the program; Terminal: the terminal
        // emulator.
        QString program;
        // Process: the program's arguments; Terminal: the terminal's whole argument
        // list (which ends with /bin/sh -c script sh parameters…).
        QStringList arguments;
        // Terminal only: the script /bin/sh runs, and the values it sees as "$1"….
        QString script;
        QStringList parameters;
    };

    // The terminal emulator of the setting `TerminalCommand` as words, the default when
    // the setting is empty: x-terminal-emulator, else xterm, each given "-e".
    static QStringList DefaultTerminal();
    // The terminal's arguments that run the script with its parameters and then wait
    // for a key, the terminal program being Terminal's first word.
    static QStringList TerminalArguments(const QStringList &Terminal, const QString &Script,
                                         const QStringList &Parameters);
    // What /bin/sh -c gets when the script runs without a terminal (in a console tab).
    static QStringList ShellArguments(const QString &Script, const QStringList &Parameters);
    // The script that waits for a key after the user's own.
    static QString WithPause(const QString &Script);

    // The program's full path when it can be started: an existing executable path, or
    // a name found on PATH; empty otherwise.
    static QString FindProgram(const QString &Program);

    // Starts the plan and returns the started process id, or 0 (with the reason in
    // Error) when nothing could be started. Nothing waits for the program.
    static qint64 Start(const Plan &APlan, QString *Error = nullptr);
};

#pragma once
#include "commands/TConsoleProcessState.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

class TConsoleMemo;

// Runs one console command and copies what it writes into its pane until it ends:
// reads the pipe to its end, keeps the end of the output the pane can show, decodes it
// with a decoder that keeps a character split across reads, and hands the text over on
// the main thread a few times a second. Detached from its pane (a new command, the pane's end, its own end) it
// reports nothing more and ends the command's whole process group. Frees itself.
class TProcessThread : public QThread
{
    Q_OBJECT
public:
    // Starts at once. Cp866: the command writes the DOS code page instead of UTF-8.
    TProcessThread(const QString &Program, const QStringList &Arguments, bool Cp866, TConsoleMemo *Owner);

    // Main thread only: the pane and the worker forget each other; the worker stops.
    void Detach();

    static QString ExitMessage(int ExitCode);

protected:
    void run() override;

private:
    // On the main thread, while the pane is still attached.
    void Report(const QString &Text, TConsoleProcessState State);

    QString FProgram;
    QStringList FArguments;
    bool FCp866;
    QPointer<TConsoleMemo> FOwner; // touched on the main thread only
    std::atomic<bool> FTerminate{false};
};

#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

// A command whose output a console tab shows: started in a process group of its own,
// standard input from /dev/null, standard output and error on one pipe. The group is
// signalled only while its leader is not yet reaped, so its id cannot have been reused.
// Not thread-safe: one thread drives it.
class ConsoleProcess
{
public:
    ConsoleProcess() = default;
    ~ConsoleProcess();
    ConsoleProcess(const ConsoleProcess &) = delete;
    ConsoleProcess &operator=(const ConsoleProcess &) = delete;

    // False with the reason in Error when the program cannot be started (nothing is
    // then left running or open).
    bool Start(const QString &Program, const QStringList &Arguments, QString *Error = nullptr);
    qint64 Pid() const { return FPid; }

    // Waits up to TimeoutMs for output and reads at most Max bytes: the count read, 0
    // when nothing came in time, -1 once every writer has closed the pipe.
    qint64 Read(char *Buffer, qint64 Max, int TimeoutMs);
    // Whether the leader has ended (it is not reaped by asking).
    bool LeaderEnded() const;
    // Ends the whole group: TERM, then KILL when the leader still runs after GraceMs.
    // Then reaps the leader. Returns its exit code (128 + signal when a signal ended it).
    int EndGroup(int GraceMs = 2000);

private:
    void ClosePipe();

    qint64 FPid = 0;
    int FPipe = -1;
    bool FReaped = true;
};

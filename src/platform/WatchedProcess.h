#pragma once
#include <QObject>

#include <memory>

class QSocketNotifier;

// A started process the program waits to see windows of. It knows the process by its
// id and its start time, so a later process that gets the same id is not taken for
// it, and it reports the end of the process without polling (a pidfd).
class WatchedProcess : public QObject
{
    Q_OBJECT
public:
    explicit WatchedProcess(qint64 Pid, QObject *Parent = nullptr);
    ~WatchedProcess() override;

    qint64 Pid() const { return FPid; }
    // Whether this very process still runs.
    bool Alive() const;
    // Whether Other is this process or one of its descendants.
    bool Owns(qint64 Other) const;

    // The process's start time in clock ticks since boot (/proc/PID/stat), 0 when it
    // does not exist; its parent's id, 0 when unknown.
    static quint64 StartTime(qint64 Pid);
    static qint64 ParentOf(qint64 Pid);

signals:
    void Ended();

private:
    qint64 FPid;
    quint64 FStart;
    int FPidFd = -1;
    std::unique_ptr<QSocketNotifier> FNotifier;
};

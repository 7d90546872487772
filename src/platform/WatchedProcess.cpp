#include "platform/WatchedProcess.h"

#include <QFile>
#include <QSocketNotifier>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The fields after the command name of /proc/PID/stat ("pid (comm) state ppid …");
// the name may hold blanks and parentheses, so it ends at the last ")".
QList<QByteArray> StatFields(qint64 Pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (Pid <= 0 || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.read(4096);
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return {};
    return text.mid(close + 2).split(' ');
}

} // namespace

WatchedProcess::WatchedProcess(qint64 Pid, QObject *Parent) : QObject(Parent), FPid(Pid), FStart(StartTime(Pid))
{
#ifdef SYS_pidfd_open
    FPidFd = int(syscall(SYS_pidfd_open, pid_t(Pid), 0));
#endif
    if (FPidFd >= 0) {
        FNotifier = std::make_unique<QSocketNotifier>(FPidFd, QSocketNotifier::Read);
        connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] {
            FNotifier->setEnabled(false);
            emit Ended();
        });
    }
}

WatchedProcess::~WatchedProcess()
{
    FNotifier.reset();
    if (FPidFd >= 0)
        ::close(FPidFd);
}

quint64 WatchedProcess::StartTime(qint64 Pid)
{
    // Field 22 of the whole line is the 20th after the name.
    return StatFields(Pid).value(19).toULongLong();
}

qint64 WatchedProcess::ParentOf(qint64 Pid) { return StatFields(Pid).value(1).toLongLong(); }

bool WatchedProcess::Alive() const { return FStart != 0 && StartTime(FPid) == FStart; }

bool WatchedProcess::Owns(qint64 Other) const
{
    if (!Alive())
        return false;
    // Up the parent chain; a descendant starts no earlier than its ancestor.
    for (int depth = 0; Other > 1 && depth < 64; ++depth) {
        if (Other == FPid)
            return true;
        Other = ParentOf(Other);
    }
    return false;
}

/*
 * Runs a console tab's command through posix_spawn, in its own process group, with standard input
 * from /dev/null and standard output and error merged into one pipe. FPid, FPipe and FReaped are
 * the shared state: Start sets all three, Read closes the pipe at end of file, and EndGroup sets
 * FReaped once the leader has been reaped. A caller starts the process, calls Read until it
 * returns -1 or LeaderEnded says the leader has ended, and then calls EndGroup to get the exit
 * code. The destructor ends and reaps any group that has not been reaped, so no zombie is left
 * behind.
 */
#include "platform/ConsoleProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// The interval at which EndGroup checks the leader during the grace period; 2000 ms allows at most
// 200 checks.
constexpr int kPollStepMs = 10;
constexpr int kPipeBytes = 1024 * 1024;

} // namespace

ConsoleProcess::~ConsoleProcess()
{
    // A grace of 0 sends TERM and then KILL at once, and waitpid still collects the leader.
    if (!FReaped)
        EndGroup(0);
    ClosePipe();
}

void ConsoleProcess::ClosePipe()
{
    // Calling it again is harmless; the -1 marks the pipe as closed for Read.
    if (FPipe >= 0)
        ::close(FPipe);
    FPipe = -1;
}

bool ConsoleProcess::Start(const QString &Program, const QStringList &Arguments, QString *Error)
{
    int fds[2];
    // The read end does not block: output already there is taken without a poll.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        if (Error)
            *Error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    // A command that floods its tab is read in fewer, larger reads (a smaller pipe, if
    // the system allows no more, serves as well).
    ::fcntl(fds[0], F_SETPIPE_SZ, kPipeBytes);
    std::vector<QByteArray> args;
    args.push_back(QFile::encodeName(Program));
    for (const QString &a : Arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    // argv points into the QByteArrays' buffers, so args must stay alive and unchanged until
    // posix_spawnp returns.
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // POSIX_SPAWN_SETPGROUP with group 0 makes the child the leader of a new group whose id is its
    // pid. This is what lets kill(-pid) reach the command and everything it starts.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    // An empty mask and default handlers keep this process's blocked or ignored signals out of the
    // command. SIGKILL and SIGSTOP are removed from the set because their handling cannot be
    // changed.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0]. It returns an error number rather than setting
    // errno, which is why strerror(rc) is used below.
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    // The parent closed its write end before this check, so once the child and its descendants
    // close theirs, Read sees end of file.
    if (rc != 0) {
        ::close(fds[0]);
        if (Error)
            *Error = QString::fromLocal8Bit(std::strerror(rc));
        return false;
    }
    FPid = pid;
    FPipe = fds[0];
    FReaped = false;
    return true;
}

qint64 ConsoleProcess::Read(char *Buffer, qint64 Max, int TimeoutMs)
{
    // -1 again after the pipe has been closed, so a caller that keeps reading still sees the end.
    if (FPipe < 0)
        return -1;
    // Output that is already there is taken without waiting; only an empty pipe is
    // waited on.
    ssize_t n = ::read(FPipe, Buffer, size_t(Max));
    // Only EAGAIN, meaning the pipe is empty, leads to a wait. A poll that times out or is
    // interrupted returns 0 without reading.
    if (n < 0 && errno == EAGAIN) {
        pollfd p{FPipe, POLLIN, 0};
        if (::poll(&p, 1, TimeoutMs) <= 0)
            return 0;
        n = ::read(FPipe, Buffer, size_t(Max));
    }
    if (n > 0)
        return n;
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return 0;
    // Both end of file (n == 0) and a real read error close the pipe and report the end.
    ClosePipe();
    return -1;
}

bool ConsoleProcess::LeaderEnded() const
{
    if (FReaped)
        return true;
    siginfo_t info{};
    // WNOWAIT leaves the leader unreaped, so EndGroup can still collect its status and the group
    // id stays reserved. An error from waitid, such as no such child, counts as ended.
    if (::waitid(P_PID, id_t(FPid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return true;
    // With WNOHANG, si_pid stays 0 in the zeroed info while the leader still runs.
    return info.si_pid != 0;
}

int ConsoleProcess::EndGroup(int GraceMs)
{
    if (FReaped)
        return 0;
    // The leader is not reaped yet, so the group id is still this group's.
    ::kill(-pid_t(FPid), SIGTERM);
    // Polls every 10 ms until GraceMs is used up or the leader ends. KILL is then sent to the
    // group in any case, which reaches members that outlived the leader.
    for (int waited = 0; waited < GraceMs && !LeaderEnded(); waited += kPollStepMs)
        ::usleep(kPollStepMs * 1000);
    ::kill(-pid_t(FPid), SIGKILL);
    // waitpid blocks until the leader is gone, retrying when a signal interrupts it. FReaped is
    // set only after that.
    int status = 0;
    while (::waitpid(pid_t(FPid), &status, 0) < 0 && errno == EINTR) {
    }
    FReaped = true;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // Follows the shell's convention, so a leader killed by SIGKILL (9) reports 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 0;
}

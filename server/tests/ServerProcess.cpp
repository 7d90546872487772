#include "ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

extern char **environ;

namespace ledgertest {

namespace {

std::vector<char *> Argv(std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

// The program under test; LEDGER_BINARY in the environment names another build of
// it, so that a benchmark can set two builds side by side.
std::string LedgerBinary()
{
    const char *other = std::getenv("LEDGER_BINARY");
    return other && *other ? other : LEDGER_BINARY;
}

std::string ReadAll(int fd)
{
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    return out;
}

} // namespace

TTempDir::TTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ledgertest-XXXXXX").string();
    FPath = mkdtemp(pattern.data()) ? pattern : std::string();
}

TTempDir::~TTempDir()
{
    std::error_code ignored;
    if (!FPath.empty())
        std::filesystem::remove_all(FPath, ignored);
}

TRun RunLedger(const std::vector<std::string> &argsIn, const std::string &stdinText)
{
    TTempDir dir;
    std::string inFile = dir.File("stdin"), outFile = dir.File("stdout"), errFile = dir.File("stderr");
    std::ofstream(inFile) << stdinText;
    std::vector<std::string> args = {LedgerBinary()};
    args.insert(args.end(), argsIn.begin(), argsIn.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    std::vector<char *> argv = Argv(args);
    TRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream out(outFile), err(errFile);
    run.out.assign(std::istreambuf_iterator<char>(out), {});
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    return run;
}

bool AddUser(const std::string &db, const std::string &login, const std::string &password, const std::string &rights)
{
    return RunLedger({"user", "add", login, "--db", db, "--rights", rights}, password + "\n").code == 0;
}

TServerProcess::TServerProcess(const std::string &db, const std::vector<std::string> &extraArgs)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        FError = "no pipe";
        return;
    }
    std::vector<std::string> args = {LedgerBinary(), "serve", "--db", db, "--listen", "127.0.0.1:0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    std::vector<char *> argv = Argv(args);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        FError = "cannot start the server";
        return;
    }
    FPid = pid;
    // The server names its port on the first line of its output.
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    static const std::regex line("listening on 127\\.0\\.0\\.1:(\\d+)");
    std::smatch match;
    while (std::chrono::steady_clock::now() < deadline && !std::regex_search(out, match, line)) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buf[256];
            ssize_t n = read(pipeFds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, size_t(n));
        }
    }
    close(pipeFds[0]);
    if (std::regex_search(out, match, line))
        FPort = std::stoi(match[1]);
    else
        FError = "the server did not start: " + out;
}

TServerProcess::~TServerProcess()
{
    Kill(SIGTERM);
}

void TServerProcess::Kill(int signal)
{
    if (FPid <= 0)
        return;
    kill(FPid, signal);
    int status = 0;
    waitpid(FPid, &status, 0);
    FPid = -1;
    FPort = 0;
}

} // namespace ledgertest

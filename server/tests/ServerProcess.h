#pragma once
#include <string>
#include <vector>

namespace ledgertest {

// A scratch folder removed with everything in it.
class TTempDir
{
public:
    TTempDir();
    ~TTempDir();
    const std::string &Path() const { return FPath; }
    std::string File(const std::string &name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

struct TRun
{
    int code = -1;
    std::string out;
    std::string err;
};

// Runs nodeledger-lite to the end with these arguments.
TRun RunLedger(const std::vector<std::string> &args, const std::string &stdinText = {});

// Adds an account through the command line; false when that fails.
bool AddUser(const std::string &db, const std::string &login, const std::string &password,
             const std::string &rights = "read,publish,inventory");

// A nodeledger-lite serving a database on a free 127.0.0.1 port.
class TServerProcess
{
public:
    TServerProcess(const std::string &db, const std::vector<std::string> &extraArgs = {});
    ~TServerProcess();
    bool Running() const { return FPort > 0; }
    int Port() const { return FPort; }
    int Pid() const { return FPid; }
    const std::string &Error() const { return FError; }
    void Kill(int signal); // and waits for the end

private:
    int FPid = -1;
    int FPort = 0;
    std::string FError;
};

} // namespace ledgertest

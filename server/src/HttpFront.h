#pragma once
#include "ServerOptions.h"

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace ledger {

class TLedgerServer;

struct TListenOptions
{
    std::string host = "127.0.0.1";
    int port = 0; // 0: any free port
    std::string tlsCert;
    std::string tlsKey;
    bool allowPlainHttp = false; // plain HTTP on an address other than loopback
    int threads = 64;
};

// HTTP around the server script: every POST to ".../korvanetools.php".
class THttpFront
{
public:
    THttpFront(TLedgerServer &server, const TServerOptions &options);
    ~THttpFront();

    // Binds, reports the port through onListening, then serves until Stop().
    bool Run(const TListenOptions &listen, const std::function<void(int)> &onListening, std::string &error);
    void Stop();

    static bool IsLoopback(const std::string &host);

private:
    void Install();

    TLedgerServer &FServer;
    const TServerOptions &FOptions;
    std::unique_ptr<httplib::Server> FHttp;
};

} // namespace ledger

/*
 * Implements the serve command: it reads the command line into listen settings and server options,
 * opens the storage named by --db, and runs the HTTP front over a TLedgerServer until SIGINT or
 * SIGTERM. Bad or missing options end it with exit code 2 before anything opens; failures while
 * opening or running give 1. The stop signals are blocked in this thread first, so threads created
 * afterwards inherit the mask and only the detached waiter receives them, calling front.Stop.
 */
#include "Args.h"
#include "Commands.h"
#include "HttpFront.h"
#include "LedgerServer.h"
#include "LedgerStorage.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

namespace ledger {

namespace {

// Splits at the last colon so IPv6 hosts work: "[::1]:8080" gives host "::1" and port 8080. An
// empty host, trailing characters after the port, or a port outside 0 to 65535 fails.
bool ParseListen(const std::string &text, TListenOptions &listen)
{
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    listen.host = text.substr(0, colon);
    if (listen.host.size() > 2 && listen.host.front() == '[' && listen.host.back() == ']')
        listen.host = listen.host.substr(1, listen.host.size() - 2);
    try {
        size_t used = 0;
        listen.port = std::stoi(text.substr(colon + 1), &used);
        return used == text.size() - colon - 1 && listen.port >= 0 && listen.port <= 65535;
    } catch (...) {
        return false;
    }
}

// An absent option keeps the default in out and succeeds; a value with trailing characters, such
// as "30s", or a negative one fails.
bool ReadCount(const TArgs &args, const char *name, int64_t &out)
{
    std::optional<std::string> text = args.Value(name);
    if (!text)
        return true;
    try {
        size_t used = 0;
        out = std::stoll(*text, &used);
        return used == text->size() && out >= 0;
    } catch (...) {
        return false;
    }
}

} // namespace

int RunServe(int argc, char **argv)
{
    TArgs args;
    std::string error;
    if (!args.Parse(argc, argv, 2,
                    {"db", "listen", "tls-cert", "tls-key", "session-ttl", "lock-ttl", "max-body", "zip-threshold",
                     "threads", "login-lock"},
                    {"allow-plain-http"}, error) ||
        !args.Value("db") || !args.Value("listen")) {
        std::cerr << "nodeledger-lite: " << (error.empty() ? "serve needs --db and --listen" : error) << "\n";
        return 2;
    }
    TListenOptions listen;
    TServerOptions options;
    // Values are read into int64_t first so negatives and oversized numbers are rejected before
    // they are cast to size_t and int.
    int64_t maxBody = int64_t(options.maxBody), zip = int64_t(options.zipThreshold), threads = listen.threads;
    if (!ParseListen(*args.Value("listen"), listen) || !ReadCount(args, "session-ttl", options.sessionTtl) ||
        !ReadCount(args, "lock-ttl", options.lockTtl) || !ReadCount(args, "max-body", maxBody) ||
        !ReadCount(args, "zip-threshold", zip) || !ReadCount(args, "threads", threads) || threads < 1 ||
        !ReadCount(args, "login-lock", options.loginLock) ||
        options.sessionTtl < 1 || options.lockTtl < 1) {
        std::cerr << "nodeledger-lite: bad value of an option\n";
        return 2;
    }
    options.maxBody = size_t(maxBody);
    options.zipThreshold = size_t(zip);
    listen.threads = int(threads);
    listen.tlsCert = args.Value("tls-cert").value_or("");
    listen.tlsKey = args.Value("tls-key").value_or("");
    listen.allowPlainHttp = args.Flag("allow-plain-http");
    options.secureCookies = !listen.tlsCert.empty();

    // SIGINT and SIGTERM end the server through one waiting thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a closed socket then returns an error instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        std::unique_ptr<TLedgerStorage> storage = OpenStorage(*args.Value("db"));
        TLedgerServer server(*storage, options);
        THttpFront front(server, options);
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            front.Stop();
        });
        stopper.detach();
        bool ok = front.Run(
            listen,
            [&](int port) {
                std::printf("nodeledger-lite listening on %s:%d\n", listen.host.c_str(), port);
                std::fflush(stdout);
            },
            error);
        // Run returning false with no message still ends with exit code 0.
        if (!ok && !error.empty()) {
            std::cerr << "nodeledger-lite: " << error << "\n";
            return 1;
        }
        return 0;
    } catch (const std::exception &e) {
        std::cerr << "nodeledger-lite: " << e.what() << "\n";
        return 1;
    }
}

} // namespace ledger

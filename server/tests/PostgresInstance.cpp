#include "PostgresInstance.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace ledgertest {

namespace {

int FreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

int Shell(const std::string &command)
{
    return std::system(command.c_str());
}

} // namespace

TPostgresInstance *TPostgresInstance::Shared()
{
    static std::unique_ptr<TPostgresInstance> instance = [] {
        auto pg = std::unique_ptr<TPostgresInstance>(new TPostgresInstance);
        if (!pg->Start())
            pg.reset();
        return pg;
    }();
    return instance.get();
}

bool TPostgresInstance::Start()
{
    // PostgreSQL refuses to run as root; the tests then run it as "nobody"... not
    // attempted: a root run skips these cases.
    if (geteuid() == 0 || FDir.Path().empty())
        return false;
    const std::string bin = PG_BINDIR;
    const std::string data = FDir.File("data");
    FPort = FreePort();
    std::ofstream(FDir.File("pw")) << "ledger\n";
    if (Shell(bin + "/initdb -D " + data + " -U ledger -A scram-sha-256 --pwfile=" + FDir.File("pw") +
              " >" + FDir.File("initdb.log") + " 2>&1") != 0)
        return false;
    std::string options = "-c listen_addresses=127.0.0.1 -c port=" + std::to_string(FPort) +
                          " -c unix_socket_directories=" + FDir.Path() + " -c fsync=off";
    if (Shell(bin + "/pg_ctl -D " + data + " -o \"" + options + "\" -l " + FDir.File("pg.log") + " -w start >/dev/null") != 0)
        return false;
    FStarted = true;
    return true;
}

TPostgresInstance::~TPostgresInstance()
{
    if (FStarted)
        Shell(std::string(PG_BINDIR) + "/pg_ctl -D " + FDir.File("data") + " -m immediate stop >/dev/null 2>&1");
}

std::string TPostgresInstance::FreshDatabase()
{
    std::string base = "postgresql://ledger:ledger@127.0.0.1:" + std::to_string(FPort) + "/";
    PGconn *conn = PQconnectdb((base + "postgres").c_str());
    std::string name = "ledger" + std::to_string(++FNext);
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult *res = PQexec(conn, ("CREATE DATABASE " + name).c_str());
        ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        PQclear(res);
    }
    PQfinish(conn);
    return ok ? base + name : std::string();
}

} // namespace ledgertest

// nodeledger-lite under load: 50 clients polling get_rt_data and filtering
// 10,000 inventory records (requests per second, p99 latency per client), and
// a 5 MB map download beside the same bytes read from disk and sent over a
// loopback socket. The download is read three times: by the program's own client
// (Qt Network, as its map transfers use it), by the test client (cpp-httplib,
// which reads 4 KB at a time) and by a lean client that reads as the floor's
// reader does, which shows the server's own part. The machine is shared: compare
// the download lines of one run, not numbers across runs.
#include "LedgerClient.h"
#include "ServerProcess.h"
#include "server/TNLServerHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

using namespace ledgertest;

namespace {

constexpr int kRecords = 10000;
constexpr int kMaps = 30;
constexpr size_t kBigMap = 5u << 20;

// One server with a filled database for the whole run.
struct TBenchServer
{
    TTempDir dir;
    std::string db = dir.File("bench.db");
    std::string bigFile = dir.File("big.bin");
    std::string bigGuid = "{B16B16B1-0000-0000-0000-000000000000}";
    std::unique_ptr<TServerProcess> server;
    std::string token; // one session for every client: logins are slow on purpose

    TBenchServer()
    {
        AddUser(db, "bench", "pw-bench");
        std::ofstream csv(dir.File("inv.csv"));
        csv << "nHost,cOtd,nIP,plCab,plCompany\n";
        for (int i = 0; i < kRecords; ++i)
            csv << "pc" << i << ",dept" << i % 50 << ",10.0." << i / 256 << "." << i % 256 << "," << i % 400
                << ",Company " << i % 7 << "\n";
        csv.close();
        RunLedger({"inventory", "import", dir.File("inv.csv"), "--db", db});
        server = std::make_unique<TServerProcess>(db);
        TLedgerClient client(server->Port());
        client.Login("bench", "pw-bench");
        token = client.Cookie("password");
        auto props = [](const std::string &guid) {
            return IniText({{"GUID", guid}, {"Title", "map " + guid}, {"CanRead", "~All~\r\n"}, {"ForceToAll", "0"}});
        };
        for (int i = 0; i < kMaps; ++i) {
            char guid[64];
            std::snprintf(guid, sizeof guid, "{%08X-0000-0000-0000-000000000000}", i);
            client.Post("set_map", {{"mapid", guid}, {"map_prop_ini", props(guid)}}, std::string(4096, 'm'));
        }
        std::string big(kBigMap, '\0');
        for (size_t i = 0; i < big.size(); ++i)
            big[i] = char((i * 2654435761u) >> 13);
        client.Post("set_map", {{"mapid", bigGuid}, {"map_prop_ini", props(bigGuid)}}, big);
        std::ofstream(bigFile, std::ios::binary) << big;
    }
};

TBenchServer &Server()
{
    static TBenchServer server;
    return server;
}

void RunClients(benchmark::State &state, const std::string &action, const TFields &fields)
{
    TLedgerClient client(Server().server->Port());
    client.SetToken(Server().token);
    std::vector<double> latencies;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        THttpReply reply = client.Post(action, fields);
        latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!reply.Ok()) {
            std::string why = "request failed: HTTP " + std::to_string(reply.status) + " " + reply.body.substr(0, 60);
            state.SkipWithError(why.c_str());
            break;
        }
    }
    if (latencies.empty())
        return;
    std::sort(latencies.begin(), latencies.end());
    state.counters["p99_ms"] =
        benchmark::Counter(latencies[size_t(double(latencies.size() - 1) * 0.99)], benchmark::Counter::kAvgThreads);
    state.SetItemsProcessed(int64_t(latencies.size()));
}

void BM_GetRtData(benchmark::State &state)
{
    RunClients(state, "get_rt_data", {{"locked", ""}});
}

void BM_FilterGet(benchmark::State &state)
{
    // About one record in a hundred matches, as a navigator query would.
    RunClients(state, "filter_get",
               {{"fields", "nHost,cOtd,nIP,plCab,LastUpdate"}, {"filter", "((cOtd)=(dept7)and((plCab)<(200)))"}});
}

// User and system CPU time of a process so far, in milliseconds.
double ProcessCpuMs(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int n = 3; fields >> field && n <= 15; ++n)
        if (n == 14 || n == 15)
            ticks += std::stod(field);
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

void BM_MapDownload5MB(benchmark::State &state)
{
    TLedgerClient client(Server().server->Port());
    client.SetToken(Server().token);
    const double serverCpu = ProcessCpuMs(Server().server->Pid());
    for (auto _ : state) {
        THttpReply reply = client.Post("get_map", {{"mapid", Server().bigGuid}});
        if (reply.body.size() != kBigMap)
            state.SkipWithError("short map");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigMap));
    // The server's own CPU per download: unlike the wall time, a loaded machine hardly moves it.
    state.counters["server_cpu_ms"] =
        (ProcessCpuMs(Server().server->Pid()) - serverCpu) / double(std::max<int64_t>(state.iterations(), 1));
}

// The map as the program itself downloads it: the client of its transfer threads,
// with the session cookie of a login.
void BM_MapDownload5MBProgramClient(benchmark::State &state)
{
    static int argc = 1;
    static char name[] = "bench_ledger";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv); // the client waits in a local event loop
    TNLServerHttp http;
    http.SetBase(QStringLiteral("http://127.0.0.1:%1/").arg(Server().server->Port()));
    http.SetSession(QStringLiteral("bench"), QString::fromStdString(Server().token));
    const QList<TSampeFormField> fields{{QStringLiteral("mapid"), QString::fromStdString(Server().bigGuid)}};
    const double serverCpu = ProcessCpuMs(Server().server->Pid());
    for (auto _ : state) {
        const THttpResult reply = http.Post(QStringLiteral("get_map"), fields);
        if (!reply.Ok() || size_t(reply.Body.size()) != kBigMap) {
            state.SkipWithError(reply.Ok() ? "short map" : qPrintable(reply.Message));
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigMap));
    state.counters["server_cpu_ms"] =
        (ProcessCpuMs(Server().server->Pid()) - serverCpu) / double(std::max<int64_t>(state.iterations(), 1));
}

// A loopback TCP connection to 127.0.0.1:Port, or -1.
int ConnectLoopback(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One get_map over a kept-alive connection, read as the floor below reads: the
// headers, then the body in 64 KB reads. The body's size, or -1. Closing tells
// that the server ends the connection after this reply (it keeps one alive for a
// bounded number of requests).
ssize_t RawGetMap(int fd, const std::string &request, std::vector<char> &body, bool &closing)
{
    if (write(fd, request.data(), request.size()) != ssize_t(request.size()))
        return -1;
    std::string head;
    size_t end = std::string::npos;
    char chunk[1 << 16];
    while (end == std::string::npos && head.size() < (1 << 16)) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0)
            return -1;
        head.append(chunk, size_t(n));
        end = head.find("\r\n\r\n");
    }
    const size_t at = head.find("Content-Length: ");
    if (end == std::string::npos || at == std::string::npos)
        return -1;
    const size_t length = std::stoul(head.substr(at + 16));
    closing = head.find("Connection: close\r\n") < end;
    const size_t early = std::min(length, head.size() - end - 4);
    body.resize(length);
    std::copy_n(head.data() + end + 4, early, body.data());
    for (size_t got = early; got < length;) {
        ssize_t n = read(fd, body.data() + got, std::min<size_t>(length - got, 1 << 16));
        if (n <= 0)
            return -1;
        got += size_t(n);
    }
    return ssize_t(length);
}

// The server's part of a download without the test client's: the same request sent
// by hand and the reply read in large pieces, as the floor below reads its bytes.
void BM_MapDownload5MBLeanClient(benchmark::State &state)
{
    int fd = ConnectLoopback(Server().server->Port());
    const std::string form = "mapid=%7B" + Server().bigGuid.substr(1, Server().bigGuid.size() - 2) + "%7D";
    const std::string request = "POST /korvanetools.php?action=get_map HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: password=" +
                                Server().token +
                                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(form.size()) + "\r\n\r\n" + form;
    std::vector<char> body;
    bool closing = false;
    for (auto _ : state) {
        if (fd < 0 || RawGetMap(fd, request, body, closing) != ssize_t(kBigMap)) {
            state.SkipWithError("short map");
            break;
        }
        if (closing) {
            close(fd);
            fd = ConnectLoopback(Server().server->Port());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigMap));
    if (fd >= 0)
        close(fd);
}

// The floor for a download: the same bytes read from disk and written to a
// loopback TCP socket, with a reader on the other end that acknowledges them.
void BM_DiskToLoopback5MB(benchmark::State &state)
{
    const std::string &file = Server().bigFile;
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
    int sender = socket(AF_INET, SOCK_STREAM, 0);
    connect(sender, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    int receiver = accept(listener, nullptr, nullptr);
    std::thread reader([receiver] {
        std::vector<char> buf(1 << 16);
        size_t got = 0;
        for (ssize_t n; (n = read(receiver, buf.data(), buf.size())) > 0;) {
            got += size_t(n);
            if (got >= kBigMap) {
                got -= kBigMap;
                char ack = 1;
                if (write(receiver, &ack, 1) != 1)
                    break;
            }
        }
    });
    std::string bytes;
    for (auto _ : state) {
        // One read of the whole file, as a server would read it.
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        bytes.resize(size_t(in.tellg()));
        in.seekg(0);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        for (size_t sent = 0; sent < bytes.size();) {
            ssize_t n = write(sender, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        char ack;
        if (read(sender, &ack, 1) != 1)
            state.SkipWithError("no ack");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBigMap));
    shutdown(sender, SHUT_RDWR);
    close(sender);
    reader.join();
    close(receiver);
    close(listener);
}

} // namespace

BENCHMARK(BM_GetRtData)->Threads(50)->UseRealTime()->MinTime(3);
BENCHMARK(BM_FilterGet)->Threads(50)->UseRealTime()->MinTime(3);
BENCHMARK(BM_MapDownload5MBProgramClient)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapDownload5MB)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapDownload5MBLeanClient)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskToLoopback5MB)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

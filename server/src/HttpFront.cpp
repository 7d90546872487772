#include "HttpFront.h"

#include "LedgerServer.h"
#include "Request.h"

#include <httplib.h>

#include <sys/socket.h>

#include <cstdio>
#include <string_view>

namespace ledger {

namespace {

constexpr std::string_view kScript = "korvanetools.php";
constexpr size_t kMaxPath = 512;

bool IsScriptPath(const std::string &path)
{
    if (path.size() < kScript.size() || path.compare(path.size() - kScript.size(), kScript.size(), kScript) != 0)
        return false;
    return path.size() == kScript.size() || path[path.size() - kScript.size() - 1] == '/';
}

std::string SessionToken(const httplib::Request &req)
{
    for (size_t n = 0, count = req.get_header_value_count("Cookie"); n < count; ++n) {
        std::string header = req.get_header_value("Cookie", n);
        size_t pos = 0;
        while (pos < header.size()) {
            size_t end = header.find(';', pos);
            if (end == std::string::npos)
                end = header.size();
            std::string_view item(header.data() + pos, end - pos);
            while (!item.empty() && item.front() == ' ')
                item.remove_prefix(1);
            if (item.substr(0, 9) == "password=")
                return std::string(item.substr(9));
            pos = end + 1;
        }
    }
    return {};
}

TRequest ToRequest(const httplib::Request &req, bool secure)
{
    TRequest request;
    request.secure = secure;
    request.token = SessionToken(req);
    request.peer = req.remote_addr;
    // The action comes from the address only, never from the body.
    for (const auto &[key, value] : req.params) {
        if (key == "action") {
            if (request.action.empty() && req.target.find("action=") != std::string::npos)
                request.action = value;
        } else {
            request.fields.emplace(key, value);
        }
    }
    for (const auto &[name, part] : req.files) {
        if (name == "f" && !part.filename.empty())
            request.file = part.content;
        else
            request.fields[name] = part.content;
    }
    return request;
}

void Answer(TReply &&reply, httplib::Response &res)
{
    res.status = reply.status;
    for (const std::string &cookie : reply.setCookies)
        res.headers.emplace("Set-Cookie", cookie);
    res.headers.emplace("Cache-Control", "no-store");
    res.set_content(std::move(reply.body), reply.contentType.c_str());
}

} // namespace

THttpFront::THttpFront(TLedgerServer &server, const TServerOptions &options) : FServer(server), FOptions(options) {}

THttpFront::~THttpFront() = default;

bool THttpFront::IsLoopback(const std::string &host)
{
    return host.rfind("127.", 0) == 0 || host == "::1" || host == "localhost";
}

void THttpFront::Install()
{
    const bool secure = dynamic_cast<httplib::SSLServer *>(FHttp.get()) != nullptr;
    FHttp->set_payload_max_length(FOptions.maxBody);
    FHttp->set_read_timeout(30);
    FHttp->set_write_timeout(60);
    FHttp->set_keep_alive_timeout(10);
    FHttp->set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes; without this a reply waits
    // for the peer's delayed acknowledgement.
    FHttp->set_tcp_nodelay(true);
    // A body over the cap is refused before it is read. The refusal is an
    // application error, so a client gives the transfer up instead of
    // logging in again and resending it for ever.
    FHttp->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request &req,
                                                                     httplib::Response &res) {
        if (res.status != 413 || !IsScriptPath(req.path))
            return httplib::Server::HandlerResponse::Unhandled;
        Answer(TReply::Error("Данные больше допустимого размера"), res);
        return httplib::Server::HandlerResponse::Handled;
    }));
    // The body is read only after routing, so the handler sits on a route; the
    // check before it keeps the route's pattern to short paths.
    FHttp->set_pre_routing_handler([](const httplib::Request &req, httplib::Response &res) {
        if (req.method == "POST" && req.path.size() <= kMaxPath && IsScriptPath(req.path))
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 404;
        res.set_content("not found", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    FHttp->Post(".*", [this, secure](const httplib::Request &req, httplib::Response &res) {
        Answer(FServer.Handle(ToRequest(req, secure)), res);
    });
    FHttp->set_exception_handler([](const httplib::Request &req, httplib::Response &res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception &e) {
            what = e.what();
        } catch (...) {
        }
        // The action and the failure only: never a field, a cookie or a body.
        std::fprintf(stderr, "nodeledger-lite: action %s failed: %s\n", req.get_param_value("action").c_str(),
                     what.c_str());
        Answer(TReply::Error("Внутренняя ошибка сервера"), res);
        res.status = 500;
    });
}

bool THttpFront::Run(const TListenOptions &listen, const std::function<void(int)> &onListening, std::string &error)
{
    bool tls = !listen.tlsCert.empty() || !listen.tlsKey.empty();
    if (tls && (listen.tlsCert.empty() || listen.tlsKey.empty())) {
        error = "--tls-cert and --tls-key go together";
        return false;
    }
    if (!tls && !IsLoopback(listen.host) && !listen.allowPlainHttp) {
        error = "plain HTTP is only served on a loopback address; give --tls-cert and --tls-key, "
                "or --allow-plain-http behind a TLS proxy";
        return false;
    }
    if (tls) {
        auto server = std::make_unique<httplib::SSLServer>(listen.tlsCert.c_str(), listen.tlsKey.c_str());
        if (!server->is_valid()) {
            error = "cannot load the TLS certificate or key";
            return false;
        }
        FHttp = std::move(server);
    } else {
        FHttp = std::make_unique<httplib::Server>();
    }
    int threads = listen.threads;
    FHttp->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    Install();
    // The library listens with a backlog of 5, too short for many clients
    // connecting at once; the socket is kept to listen again with a longer one.
    int listenFd = -1;
    FHttp->set_socket_options([&listenFd](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenFd = sock;
    });
    int port = listen.port;
    if (port == 0)
        port = FHttp->bind_to_any_port(listen.host);
    else if (!FHttp->bind_to_port(listen.host, port))
        port = -1;
    if (port <= 0) {
        error = "cannot listen on " + listen.host + ":" + std::to_string(listen.port);
        return false;
    }
    if (listenFd >= 0)
        ::listen(listenFd, SOMAXCONN);
    onListening(port);
    return FHttp->listen_after_bind();
}

void THttpFront::Stop()
{
    if (FHttp)
        FHttp->stop();
}

} // namespace ledger

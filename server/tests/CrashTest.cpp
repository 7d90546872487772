/*
 * Checks that a server killed with SIGKILL during map uploads restarts with one whole map version,
 * once for SQLite and once for PostgreSQL storage. After a first committed upload, a thread posts
 * ten more versions while a raw socket leaves an 8 MiB upload half sent; the server is then killed
 * and restarted. The map read back must equal exactly one of the uploaded bodies, and its
 * properties must still be readable.
 */
#include "LedgerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>

namespace ledgertest {
namespace {

class Crash : public LedgerFixture
{
};

// Sends the headers and the first half of a large set_map, and stops there.
int StartHalfUpload(int port, const std::string &token, const std::string &guid)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Returns -1 when no connection is made; the caller then skips close.
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
        return -1;
    const std::string boundary = "----halfupload";
    // 8u << 20 is 8 MiB, so the half that is sent ends inside the file bytes and never reaches the
    // mapid part.
    std::string body = "--" + boundary +
                       "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f\"\r\n"
                       "Content-Type: application/octet-stream\r\n\r\n" +
                       std::string(8u << 20, 'N') + "\r\n--" + boundary +
                       "\r\nContent-Disposition: form-data; name=\"mapid\"\r\n\r\n" + guid + "\r\n--" + boundary + "--\r\n";
    // Content-Length names the whole body, so the request stays incomplete once sending stops.
    std::string head = "POST /korvanetools.php?action=set_map HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       "Cookie: login=alice; password=" + token +
                       "\r\nContent-Type: multipart/form-data; boundary=" + boundary +
                       "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    std::string half = head + body.substr(0, body.size() / 2);
    for (size_t sent = 0; sent < half.size();) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
        ssize_t n = send(fd, half.data() + sent, half.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    return fd;
}

TEST_P(Crash, KilledServerKeepsTheLastCommittedMapWhole)
{
    FServer = Start();
    const std::string guid = MapGuid(7);
    const std::string props = MapProps(guid, "t", "~All~\r\n", "~All~\r\n");
    TLedgerClient alice = Session("alice");
    ASSERT_TRUE(alice.Post("lock_map", {{"mapid", guid}}).Ok());
    // This 1 MiB of 'A' is committed before any kill, so a whole version always exists.
    ASSERT_TRUE(alice.Post("set_map", {{"mapid", guid}, {"map_prop_ini", props}}, std::string(1u << 20, 'A')).Ok());

    // Whole uploads run one after another while the server is killed at some point.
    std::vector<std::string> versions;
    // 'B' to 'K' give ten bodies of 2 MiB, each one repeated letter, so a mixed or cut body
    // matches none of them.
    for (char c = 'B'; c <= 'K'; ++c)
        versions.emplace_back(2u << 20, c);
    std::atomic<bool> stop{false};
    std::thread uploader([&] {
        for (const std::string &version : versions) {
            if (stop)
                break;
            // A post cut off by the kill just fails; its result is not checked.
            alice.Post("set_map", {{"mapid", guid}, {"map_prop_ini", props}}, version);
        }
    });
    int half = StartHalfUpload(FServer->Port(), alice.Cookie("password"), guid);
    // The kill lands after 400 ms, at whatever point the uploads have reached.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    FServer->Kill(SIGKILL);
    stop = true;
    uploader.join();
    if (half >= 0)
        close(half);

    FServer = Start();
    TLedgerClient again = Session("alice");
    THttpReply map = again.Post("get_map", {{"mapid", guid}});
    std::set<std::string> whole = {std::string(1u << 20, 'A')};
    whole.insert(versions.begin(), versions.end());
    EXPECT_EQ(whole.count(map.body), 1u) << "a map of " << map.body.size() << " bytes starting "
                                         << map.body.substr(0, 1);
    EXPECT_TRUE(again.Post("get_map_prop", {{"mapid", guid}}).Ok());
}

INSTANTIATE_TEST_SUITE_P(Storage, Crash, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace ledgertest

#include "LedgerFixture.h"

#include <httplib.h>

#include <cstdlib>
#include <thread>

namespace ledgertest {
namespace {

class Sessions : public LedgerFixture
{
};

TEST_P(Sessions, LoginSetsTokenCookiesAndRefusesWrongPasswords)
{
    FServer = Start();
    TLedgerClient client(FServer->Port());
    struct Case
    {
        const char *login, *password;
    };
    for (const Case &c : {Case{"alice", "wrong"}, Case{"ghost", "pw-ghost"}, Case{"", ""}, Case{"alice", ""}}) {
        THttpReply reply = client.Login(c.login, c.password);
        EXPECT_EQ(reply.status, 200) << c.login;
        EXPECT_FALSE(reply.Ok()) << c.login;
        EXPECT_TRUE(reply.setCookies.empty()) << c.login;
    }

    THttpReply reply = client.Login("alice", "pw-alice");
    ASSERT_TRUE(reply.Ok()) << reply.body;
    EXPECT_EQ(Ini(reply.PayloadText())["dname"], "alice");
    std::string token = client.Cookie("password");
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find("pw-alice"), std::string::npos);
    EXPECT_EQ(client.Cookie("login"), "alice");
    for (const std::string &cookie : reply.setCookies) {
        EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
        EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
    }
    EXPECT_TRUE(client.Post("field_list", {{"null", "Null"}}).Ok());

    // A second login opens a different session.
    TLedgerClient other(FServer->Port());
    other.Login("alice", "pw-alice");
    EXPECT_NE(other.Cookie("password"), token);
}

TEST_P(Sessions, RepeatedFailedLoginsLockTheAccountForAWhile)
{
    FServer = Start({"--login-lock", "2"});
    TLedgerClient client(FServer->Port());
    THttpReply wrong;
    for (int n = 0; n < 5; ++n)
        wrong = client.Login("Alice", "guess " + std::to_string(n));
    // The right password now gets the very reply of a wrong one; others still log in.
    THttpReply locked = client.Login("alice", "pw-alice");
    EXPECT_EQ(locked.status, 200);
    EXPECT_EQ(locked.body, wrong.body);
    EXPECT_TRUE(locked.setCookies.empty());
    EXPECT_TRUE(TLedgerClient(FServer->Port()).Login("bob", "pw-bob").Ok());
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_TRUE(client.Login("alice", "pw-alice").Ok());
}

TEST_P(Sessions, ALockoutHoldsOnEveryServerOfTheDatabase)
{
    FServer = Start({"--login-lock", "60"});
    std::unique_ptr<TServerProcess> other = Start({"--login-lock", "60"});
    TLedgerClient first(FServer->Port());
    TLedgerClient second(other->Port());
    THttpReply wrong;
    for (int n = 0; n < 5; ++n)
        wrong = (n % 2 ? first : second).Login("alice", "guess " + std::to_string(n));
    const THttpReply locked = first.Login("alice", "pw-alice");
    EXPECT_FALSE(locked.Ok());
    EXPECT_EQ(locked.body, wrong.body);
    EXPECT_TRUE(TLedgerClient(other->Port()).Login("bob", "pw-bob").Ok());
}

TEST_P(Sessions, RequestsWithoutALiveSessionGet401)
{
    FServer = Start();
    TLedgerClient anonymous(FServer->Port());
    for (const char *token : {"", "0000000000000000000000000000000000000000000000000000000000000000", "x';--"}) {
        anonymous.SetToken(token);
        for (const char *action : {"field_list", "get_rt_data", "get_map", "filter_get", "set_map"}) {
            THttpReply reply = anonymous.Post(action, {{"null", "Null"}});
            EXPECT_EQ(reply.status, 401) << action << " token " << token;
            EXPECT_FALSE(reply.Ok()) << action;
        }
    }
    TLedgerClient alice = Session("alice");
    THttpReply unknown = alice.Post("drop_everything", {{"null", "Null"}});
    EXPECT_EQ(unknown.status, 200);
    EXPECT_FALSE(unknown.Ok());
}

TEST_P(Sessions, SessionsExpireWhenIdle)
{
    FServer = Start({"--session-ttl", "2"});
    TLedgerClient alice = Session("alice");
    EXPECT_TRUE(alice.Post("field_list", {{"null", "Null"}}).Ok());
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    EXPECT_EQ(alice.Post("field_list", {{"null", "Null"}}).status, 401);
    // Logging in again is the way back.
    alice.Login("alice", "pw-alice");
    EXPECT_TRUE(alice.Post("field_list", {{"null", "Null"}}).Ok());
}

TEST_P(Sessions, PlainHttpStaysOnLoopback)
{
    TRun run = RunLedger({"serve", "--db", FDb, "--listen", "0.0.0.0:0"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("loopback"), std::string::npos) << run.err;
}

TEST_P(Sessions, TlsServesSecureCookies)
{
    const std::string cert = FDir.File("cert.pem"), key = FDir.File("key.pem");
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " + key +
                           " -out " + cert + " >/dev/null 2>&1")
                              .c_str()),
              0);
    FServer = Start({"--tls-cert", cert, "--tls-key", key});
    httplib::SSLClient https("127.0.0.1", FServer->Port());
    https.enable_server_certificate_verification(false);
    httplib::MultipartFormDataItems items = {{"login", "alice", "", ""}, {"password", "pw-alice", "", ""}};
    auto res = https.Post("/korvanetools.php?action=auth", items);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body.substr(0, 16), "server_status_ok");
    ASSERT_EQ(res->get_header_value_count("Set-Cookie"), 2u);
    for (size_t n = 0; n < 2; ++n)
        EXPECT_NE(res->get_header_value("Set-Cookie", n).find("; Secure"), std::string::npos);
    // Plain HTTP to the TLS port gets no answer.
    EXPECT_EQ(TLedgerClient(FServer->Port()).Login("alice", "pw-alice").status, 0);
}

INSTANTIATE_TEST_SUITE_P(Storage, Sessions, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace ledgertest

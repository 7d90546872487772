#include "LedgerFixture.h"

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

INSTANTIATE_TEST_SUITE_P(Storage, Sessions, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace ledgertest

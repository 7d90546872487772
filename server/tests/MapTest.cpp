/*
 * Exercises maps and pictures over the protocol for each storage. It covers binary upload and
 * download through lock_map, set_map, set_pic and the get actions, each account's rights on each
 * action, the single-holder lock and its expiry, and ZIP packing of large replies. Publish is the
 * shared upload path: the session locks the map first, then sends set_map. Map contents travel as
 * the file part, and their properties as an INI text from MapProps.
 */
#include "LedgerFixture.h"
#include "UrlIni.h"

#include <thread>

namespace ledgertest {
namespace {

// A picture identifier in the same braced form as MapGuid's.
const std::string kPic = "{ABCDEF01-0000-0000-0000-000000000001}";

class Maps : public LedgerFixture
{
protected:
    // Locks and publishes a map as the client does on its first upload.
    void Publish(TLedgerClient &client, const std::string &guid, const std::string &bytes, const std::string &props)
    {
        // The lock comes first because set_map is refused for a session that does not hold it.
        THttpReply lock = client.Post("lock_map", {{"mapid", guid}});
        ASSERT_TRUE(lock.Ok()) << lock.body;
        THttpReply set = client.Post("set_map", {{"mapid", guid}, {"map_prop_ini", props}}, bytes);
        // set_map's body must be exactly the OK word after trimming, with no payload.
        ASSERT_EQ(ledger::Trim(set.body), "server_status_ok");
    }
};

TEST_P(Maps, MapAndPictureMakeTheRoundTrip)
{
    FServer = Start();
    TLedgerClient alice = Session("alice");
    const std::string guid = MapGuid(1);
    // The explicit lengths keep the embedded zero bytes, so the round trip checks binary data.
    std::string mapBytes("KMAP\0\x01\xFF binary", 16), picBytes("\x89PNG\r\n\x1A\n\0\0", 10);

    // Before the map exists the lock is granted with the "no data" line.
    THttpReply lock = alice.Post("lock_map", {{"mapid", guid}});
    ASSERT_TRUE(lock.Ok()) << lock.body;
    EXPECT_EQ(lock.Payload(), std::vector<std::string>{"server_status_nodata"});

    // Before set_pic the picture is listed as wanted; after it the list is empty.
    THttpReply wanted = alice.Post("get_validpics", {{"pics", kPic + "\r\n"}});
    ASSERT_TRUE(wanted.Ok());
    EXPECT_EQ(wanted.Payload(), std::vector<std::string>{kPic});
    EXPECT_EQ(ledger::Trim(alice.Post("set_pic", {{"picid", kPic}}, picBytes).body), "server_status_ok");
    EXPECT_TRUE(alice.Post("get_validpics", {{"pics", kPic + "\r\n"}}).Payload().empty());

    // reader may read through ~All~ in CanRead, only bob is in CanWrite, and Res names the
    // picture.
    std::string props = MapProps(guid, "Схема 1", "~All~\r\n", "bob\r\n", kPic + "\r\n");
    THttpReply set = alice.Post("set_map", {{"mapid", guid}, {"map_prop_ini", props}}, mapBytes);
    EXPECT_EQ(ledger::Trim(set.body), "server_status_ok");

    THttpReply map = alice.Post("get_map", {{"mapid", guid}});
    EXPECT_EQ(map.body, mapBytes);
    EXPECT_EQ(alice.Post("get_pic", {{"picid", kPic}}).body, picBytes);

    auto stored = Ini(alice.Post("get_map_prop", {{"mapid", guid}}).PayloadText());
    EXPECT_EQ(stored["GUID"], guid);
    EXPECT_EQ(stored["Title"], "Схема 1");
    EXPECT_EQ(stored["Owner"], "alice"); // the server's word, not the client's
    EXPECT_NE(stored["EditTimeStamp"], "client-stamp");
    EXPECT_NE(stored["ChangeTime"], "client-time");
    EXPECT_EQ(stored["Res"], kPic + "\r\n");
    EXPECT_EQ(stored["CanWrite"], "bob\r\n");

    // A second upload changes the edit stamp.
    alice.Post("set_map", {{"mapid", guid}, {"map_prop_ini", props}}, mapBytes + "v2");
    auto again = Ini(alice.Post("get_map_prop", {{"mapid", guid}}).PayloadText());
    EXPECT_NE(again["EditTimeStamp"], stored["EditTimeStamp"]);

    // Other users see the map through the poll.
    TLedgerClient reader = Session("reader");
    // get_rt_data nests INI texts: maplist maps each visible GUID to its properties, and moderlist
    // and worklist are keyed by GUID too.
    auto rt = Ini(reader.Post("get_rt_data", {{"locked", ""}}).PayloadText());
    auto maplist = Ini(rt["maplist"]);
    ASSERT_EQ(maplist.count(guid), 1u);
    EXPECT_EQ(Ini(maplist[guid])["Title"], "Схема 1");
    EXPECT_EQ(Ini(rt["moderlist"]).count(guid), 0u);
    EXPECT_EQ(Ini(rt["worklist"]).count(guid), 1u); // alice holds the lock
    EXPECT_EQ(reader.Post("get_map", {{"mapid", guid}}).body, mapBytes + "v2");
}

TEST_P(Maps, RightsAreEnforcedOnEveryAction)
{
    FServer = Start();
    TLedgerClient alice = Session("alice");
    const std::string shared = MapGuid(2), secret = MapGuid(3);
    Publish(alice, shared, "shared", MapProps(shared, "shared", "reader\r\n", "bob\r\n"));
    // The secret map has empty CanRead and CanWrite, so bob, reader and nobody are refused on it.
    Publish(alice, secret, "secret", MapProps(secret, "secret", "", ""));
    // Released so that bob can take the lock on the shared map later.
    alice.Post("unlock_map", {{"mapid", shared}});

    TLedgerClient bob = Session("bob"), reader = Session("reader"), nobody = Session("nobody");
    struct Case
    {
        TLedgerClient *client;
        const char *action;
        TFields fields;
        bool withFile;
    };
    // Refusals for missing rights, a write without the lock, identifiers that are not GUIDs, and a
    // GUID with no map.
    const Case refused[] = {
        {&bob, "get_map", {{"mapid", secret}}, false},
        {&bob, "get_map_prop", {{"mapid", secret}}, false},
        {&bob, "lock_map", {{"mapid", secret}}, false},
        {&reader, "lock_map", {{"mapid", shared}}, false},
        {&reader, "set_map", {{"mapid", shared}, {"map_prop_ini", ""}}, true},
        {&reader, "set_pic", {{"picid", kPic}}, true},
        {&nobody, "get_map", {{"mapid", shared}}, false},
        {&nobody, "get_pic", {{"picid", kPic}}, false},
        {&bob, "set_map", {{"mapid", shared}, {"map_prop_ini", ""}}, true}, // writable, but not locked
        {&alice, "get_map", {{"mapid", "../../etc/passwd"}}, false},
        {&alice, "get_pic", {{"picid", "{ABCDEF01-0000-0000-0000-00000000000G}"}}, false},
        {&alice, "set_pic", {{"picid", "/tmp/x"}}, true},
        {&alice, "get_map", {{"mapid", MapGuid(99)}}, false},
    };
    for (const Case &c : refused) {
        // The file part "x" is sent only for the upload cases.
        THttpReply reply = c.client->Post(c.action, c.fields, c.withFile ? std::optional<std::string>("x") : std::nullopt);
        EXPECT_EQ(reply.status, 200) << c.action;
        EXPECT_FALSE(reply.Ok()) << c.action << " " << c.fields.front().second;
        // A failed binary reply begins with the error marker.
        EXPECT_EQ(reply.body.substr(0, 19), "server_status_error") << c.action;
    }
    // reader is in the shared map's CanRead, so this read succeeds, and the secret map stays out
    // of its maplist.
    EXPECT_EQ(reader.Post("get_map", {{"mapid", shared}}).body, "shared");
    auto readerList = Ini(Ini(reader.Post("get_rt_data", {{"locked", ""}}).PayloadText())["maplist"]);
    EXPECT_EQ(readerList.count(secret), 0u);

    // bob may write the shared map but not change who may read it.
    Publish(bob, shared, "by bob", MapProps(shared, "renamed", "~All~\r\n", "bob\r\n", "", true));
    auto props = Ini(bob.Post("get_map_prop", {{"mapid", shared}}).PayloadText());
    EXPECT_EQ(props["Title"], "renamed");
    EXPECT_EQ(props["CanRead"], "reader\r\n");
    EXPECT_EQ(props["ForceToAll"], "0");
    EXPECT_EQ(props["Owner"], "alice");
    // The boss has full rights over every map.
    TLedgerClient boss = Session("boss");
    EXPECT_EQ(boss.Post("get_map", {{"mapid", secret}}).body, "secret");
}

TEST_P(Maps, OneSessionAtATimeHoldsTheLock)
{
    FServer = Start();
    TLedgerClient alice = Session("alice"), bob = Session("bob");
    const std::string guid = MapGuid(4);
    Publish(alice, guid, "v1", MapProps(guid, "t", "~All~\r\n", "~All~\r\n"));

    // Both ask at once; exactly one gets the lock.
    alice.Post("unlock_map", {{"mapid", guid}});
    THttpReply a, b;
    std::thread ta([&] { a = alice.Post("lock_map", {{"mapid", guid}}); });
    std::thread tb([&] { b = bob.Post("lock_map", {{"mapid", guid}}); });
    ta.join();
    tb.join();
    // The two Ok results must differ, so exactly one request was granted.
    ASSERT_NE(a.Ok(), b.Ok()) << a.body << "\n" << b.body;
    TLedgerClient &winner = a.Ok() ? alice : bob, &loser = a.Ok() ? bob : alice;
    std::vector<std::string> granted = (a.Ok() ? a : b).Payload();
    ASSERT_GE(granted.size(), 2u);
    EXPECT_EQ(granted.front(), "server_status_ok");
    // The grant's payload is the OK line followed by the map's properties as INI text, whose GUID
    // must match.
    EXPECT_EQ(Ini(ledger::JoinLines({granted.begin() + 1, granted.end()}))["GUID"], guid);

    // The loser can neither upload nor release the winner's lock.
    EXPECT_FALSE(loser.Post("set_map", {{"mapid", guid}, {"map_prop_ini", ""}}, "x").Ok());
    EXPECT_FALSE(loser.Post("unlock_map", {{"mapid", guid}}).Ok());
    EXPECT_FALSE(loser.Post("lock_map", {{"mapid", guid}}).Ok());
    EXPECT_TRUE(winner.Post("unlock_map", {{"mapid", guid}}).Ok());
    // Once the winner releases it, the lock is free for the loser.
    EXPECT_TRUE(loser.Post("lock_map", {{"mapid", guid}}).Ok());
}

TEST_P(Maps, LocksExpireUnlessTheHolderPolls)
{
    // Locks last 2 seconds here. Four polls 900 ms apart span about 3.6 seconds, so only the map
    // named in locked survives.
    FServer = Start({"--lock-ttl", "2"});
    TLedgerClient alice = Session("alice"), bob = Session("bob");
    const std::string kept = MapGuid(5), dropped = MapGuid(6);
    Publish(alice, kept, "k", MapProps(kept, "k", "~All~\r\n", "~All~\r\n"));
    Publish(alice, dropped, "d", MapProps(dropped, "d", "~All~\r\n", "~All~\r\n"));
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        ASSERT_TRUE(alice.Post("get_rt_data", {{"locked", kept + "\r\n"}}).Ok());
    }
    EXPECT_FALSE(bob.Post("lock_map", {{"mapid", kept}}).Ok());
    EXPECT_TRUE(bob.Post("lock_map", {{"mapid", dropped}}).Ok());
}

TEST_P(Maps, LargeGenericRepliesComeAsOneEntryZip)
{
    // A 64-byte threshold makes the field list big enough to pack, so its body starts with the ZIP
    // signature "PK".
    FServer = Start({"--zip-threshold", "64"});
    TLedgerClient alice = Session("alice");
    THttpReply fields = alice.Post("field_list", {{"null", "Null"}});
    EXPECT_EQ(fields.body.substr(0, 2), "PK");
    // Replies the client reads without the ZIP rule stay plain.
    THttpReply rt = alice.Post("get_rt_data", {{"locked", ""}});
    EXPECT_TRUE(rt.Ok()) << rt.body.substr(0, 40);
}

// Each Maps test runs once per storage.
INSTANTIATE_TEST_SUITE_P(Storage, Maps, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace ledgertest

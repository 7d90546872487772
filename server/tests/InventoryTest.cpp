/*
 * Drives the inventory over the server protocol for each storage. Every test starts from the same
 * three imported rows and a running server. Tests read records with filter_get, write with
 * dbupdate, additemcopy and delitems, and check rights, hostile filters, CSV export and
 * ever-growing LastUpdate stamps. Records decodes the nested reply, where each payload line names
 * a record whose value is itself an INI text of fields. Names lists every record's name and is
 * used after writes to see what is left.
 */
#include "LedgerFixture.h"
#include "UrlIni.h"

#include <cstdlib>
#include <set>

#include <unistd.h>

namespace ledgertest {
namespace {

// CRLF lines under a header row; pc2's department is quoted because it contains a comma, and srv10
// leaves cOtd and plCab empty.
const char *const kCsv = "nHost,cOtd,nIP,plCab\r\n"
                         "pc1,IT,10.0.0.1,101\r\n"
                         "pc2,\"Бухгалтерия, 2 этаж\",10.0.0.2,7\r\n"
                         "srv10,,10.0.1.10,\r\n";

class Inventory : public LedgerFixture
{
protected:
    // When the base setup skips the test (no PostgreSQL), FDb is empty, so the import and server
    // start must not run.
    void SetUp() override
    {
        LedgerFixture::SetUp();
        if (IsSkipped())
            return;
        Import(kCsv);
        FServer = Start();
    }

    // filter_get as the navigator sends it: record name -> fields.
    std::map<std::string, std::map<std::string, std::string>> Records(TLedgerClient &client, const std::string &filter,
                                                                        const std::string &fields, THttpReply *raw = nullptr)
    {
        // raw, when given, receives the whole reply so callers can check status and body even when
        // the map comes back empty.
        THttpReply reply = client.Post("filter_get", {{"fields", fields}, {"filter", filter}});
        if (raw)
            *raw = reply;
        std::map<std::string, std::map<std::string, std::string>> records;
        // A refused reply yields an empty map rather than failing here; callers judge it through
        // raw or the map's size.
        if (reply.Ok())
            for (const auto &[name, text] : Ini(reply.PayloadText()))
                records[name] = Ini(text);
        return records;
    }

    std::set<std::string> Names(TLedgerClient &client)
    {
        std::set<std::string> names;
        // (true) selects every record; asking only for nHost keeps the reply small.
        for (const auto &record : Records(client, "(true)", "nHost"))
            names.insert(record.first);
        return names;
    }
};

TEST_P(Inventory, FilterGetSendsEveryAskedFieldEvenWhenEmpty)
{
    TLedgerClient alice = Session("alice");
    // field_list must name the fields asked for below, plSity included, though no imported row
    // sets it.
    auto fields = Ini(alice.Post("field_list", {{"null", "Null"}}).PayloadText());
    for (const char *name : {"nHost", "LastUpdate", "cOtd", "plSity", "nIP"})
        EXPECT_EQ(fields.count(name), 1u) << name;

    THttpReply raw;
    // srv10 has an empty cOtd and no plSity, so this checks that asked-for fields come back with
    // nothing in them: four keys, two empty.
    auto records = Records(alice, "((nHost)like(srv%))", "nHost,cOtd,plSity,LastUpdate", &raw);
    ASSERT_EQ(records.size(), 1u) << raw.body;
    auto &srv = records["srv10"];
    EXPECT_EQ(srv.size(), 4u);
    EXPECT_EQ(srv["cOtd"], "");
    EXPECT_EQ(srv["plSity"], "");
    EXPECT_FALSE(srv["LastUpdate"].empty());
    // The nested text names empty fields explicitly, "cOtd=" included.
    std::string nested;
    // Payload lines read name=encoded-text; the six characters skipped are "srv10=".
    for (const std::string &line : raw.Payload())
        if (line.rfind("srv10=", 0) == 0)
            ledger::UrlDecodeValue(line.substr(6), nested);
    EXPECT_NE(nested.find("cOtd=\r\n"), std::string::npos) << nested;
    // A lowercase prefix finds pc2's Cyrillic department, and the full CSV value with its comma
    // comes back.
    EXPECT_EQ(Records(alice, "((cOtd)like(бухгалтерия%))", "cOtd")["pc2"]["cOtd"], "Бухгалтерия, 2 этаж");
}

TEST_P(Inventory, EditsCopiesAndDeletesFollowRights)
{
    TLedgerClient alice = Session("alice"), reader = Session("reader");
    auto before = Records(alice, "(true)", "nHost,cOtd,LastUpdate");
    // One good entry and three bad ones: pc1 changes cOtd and tries to set LastUpdate, ghost names
    // no record, pc2 names an unknown field, and srv10 tries to rename nHost. The payload lists
    // the names whose update failed.
    std::string newValues = IniText({{"pc1", IniText({{"cOtd", "Сеть"}, {"LastUpdate", "9999"}})},
                                     {"ghost", IniText({{"cOtd", "x"}})},
                                     {"pc2", IniText({{"notAField", "x"}})},
                                     {"srv10", IniText({{"nHost", "renamed"}})}});
    THttpReply update = alice.Post("dbupdate", {{"newvalues", newValues}});
    ASSERT_TRUE(update.Ok()) << update.body;
    std::vector<std::string> failed = update.Payload();
    EXPECT_EQ(std::set<std::string>(failed.begin(), failed.end()), (std::set<std::string>{"ghost", "pc2", "srv10"}));
    auto after = Records(alice, "(true)", "nHost,cOtd,LastUpdate");
    EXPECT_EQ(after["pc1"]["cOtd"], "Сеть");
    // The server stamps the write itself, so the stamp grows and the client's "9999" is dropped;
    // EXPECT_GT compares the stamps as strings.
    EXPECT_GT(after["pc1"]["LastUpdate"], before["pc1"]["LastUpdate"]);
    EXPECT_NE(after["pc1"]["LastUpdate"], "9999");
    // pc2's failed entry leaves its record exactly as it was.
    EXPECT_EQ(after["pc2"], before["pc2"]);
    // The navigator's refresh asks only for what changed since its newest stamp.
    auto changed = Records(alice, "(LastUpdate>\"" + before["pc1"]["LastUpdate"] + "\")", "nHost");
    EXPECT_EQ(changed.count("pc1"), 1u);

    // The reply line reads newitem=sourceitem; copying onto an existing name or from a missing
    // source is refused below.
    THttpReply copy = alice.Post("additemcopy", {{"sourceitem", "pc1"}, {"newitem", "pc1-copy"}});
    ASSERT_TRUE(copy.Ok()) << copy.body;
    EXPECT_EQ(copy.Payload(), std::vector<std::string>{"pc1-copy=pc1"});
    EXPECT_EQ(Records(alice, "((nHost)=(pc1-copy))", "nHost,cOtd")["pc1-copy"]["cOtd"], "Сеть");
    EXPECT_FALSE(alice.Post("additemcopy", {{"sourceitem", "pc2"}, {"newitem", "pc1-copy"}}).Ok());
    EXPECT_FALSE(alice.Post("additemcopy", {{"sourceitem", "nothing"}, {"newitem", "new"}}).Ok());

    // reader holds only the read right, so each write action must be refused.
    for (const auto &[action, fields] : std::vector<std::pair<std::string, TFields>>{
             {"dbupdate", {{"newvalues", newValues}}},
             {"delitems", {{"itemstodel", "pc1"}}},
             {"additemcopy", {{"sourceitem", "pc1"}, {"newitem", "x"}}}})
        EXPECT_FALSE(reader.Post(action, fields).Ok()) << action;

    // itemstodel is a comma list whose items may be quoted; the payload names only records
    // actually deleted, so ghost is absent.
    THttpReply deleted = alice.Post("delitems", {{"itemstodel", "pc1,\"pc1-copy\",ghost"}});
    ASSERT_TRUE(deleted.Ok());
    std::vector<std::string> gone = deleted.Payload();
    EXPECT_EQ(std::set<std::string>(gone.begin(), gone.end()), (std::set<std::string>{"pc1", "pc1-copy"}));
    EXPECT_EQ(Names(reader), (std::set<std::string>{"pc2", "srv10"}));
}

TEST_P(Inventory, HostileFiltersAreRefusedAndLeaveTheDataIntact)
{
    TLedgerClient alice = Session("alice");
    const std::set<std::string> all = {"pc1", "pc2", "srv10"};
    // Injection attempts, an unknown bare word, a function outside the list, a nested-star regexp
    // and 5000-deep parentheses.
    const std::string hostile[] = {
        "x\")or(\"1",
        "((nHost)=(x\")or(\"1))",
        "'; DROP TABLE records; --",
        "((nHost)=(pc1)); DELETE FROM records",
        "(password = 1)", // a bare word outside parentheses must be a field
        "(load_file(nHost))",
        "((nHost)regexp(\"(((((((((((((((((((((a*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*\"))",
        std::string(5000, '(') + "true" + std::string(5000, ')'),
    };
    for (const std::string &filter : hostile) {
        THttpReply reply;
        Records(alice, filter, "nHost", &reply);
        // A refusal is a normal 200 reply whose first line is not the OK word, and after each one
        // Names must still find all three rows.
        EXPECT_EQ(reply.status, 200) << filter.substr(0, 60);
        EXPECT_FALSE(reply.Ok()) << filter.substr(0, 60) << ": " << reply.body.substr(0, 200);
        EXPECT_EQ(Names(alice), all) << filter.substr(0, 60);
    }
    // A regexp that would make a backtracking engine run for ages answers at once.
    std::string longName(200, 'a');
    // Adds a record of 200 letters and "!", which the anchored pattern below cannot match; the
    // reply must be OK with no records.
    alice.Post("additemcopy", {{"sourceitem", "pc1"}, {"newitem", longName + "!"}});
    THttpReply bomb;
    auto matched = Records(alice, "((nHost)regexp(\"^(a+)+$\"))", "nHost", &bomb);
    EXPECT_TRUE(bomb.Ok()) << bomb.body;
    EXPECT_TRUE(matched.empty());
}

TEST_P(Inventory, ExportGivesBackWhatImportLoaded)
{
    // Export's header is the full default field list in this order, so pc2 shows five empty
    // columns between nIP and plCab.
    TRun run = RunLedger({"inventory", "export", "--db", FDb});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find("\r\n")),
              "nHost,nDomain,nIP,nUserLogin,plSity,plCompany,plFilial,plAdress,plCab,cOtd,cTitle,cTelephoneLocal,"
              "cTelephone,cTelephoneCell,cEmail,LastUpdate");
    EXPECT_NE(run.out.find("pc2,,10.0.0.2,,,,,,7,\"Бухгалтерия, 2 этаж\""), std::string::npos) << run.out;
    // Importing a file that does not exist exits with code 1.
    EXPECT_EQ(RunLedger({"inventory", "import", FDir.File("missing.csv"), "--db", FDb}).code, 1);
}

TEST_P(Inventory, StampsKeepGrowingAcrossServersWhoseClocksDisagree)
{
    const char *const fakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    // The test is skipped unless the library exists at this path.
    if (access(fakeTime, R_OK) != 0)
        GTEST_SKIP() << "libfaketime is not installed";
    // A second server on the same database, its clock an hour behind.
    setenv("LD_PRELOAD", fakeTime, 1);
    setenv("FAKETIME", "-1h", 1);
    // Only the wall clock is shifted; the monotonic clock stays true.
    setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
    std::unique_ptr<TServerProcess> late = Start();
    unsetenv("LD_PRELOAD");
    unsetenv("FAKETIME");
    unsetenv("FAKETIME_DONT_FAKE_MONOTONIC");
    TLedgerClient alice = Session("alice");
    TLedgerClient lateAlice(late->Port());
    ASSERT_TRUE(lateAlice.Login("alice", "pw-alice").Ok());

    std::string last = Records(alice, "(true)", "nHost,LastUpdate")["pc1"]["LastUpdate"];
    // Writes alternate between servers, odd n going to the late one. Each stamp is read through
    // alice and must beat the previous one, even when the writer's clock is an hour behind.
    for (int n = 0; n < 6; ++n) {
        TLedgerClient &client = n % 2 ? lateAlice : alice;
        std::string values = IniText({{"pc1", IniText({{"cOtd", "round " + std::to_string(n)}})}});
        ASSERT_TRUE(client.Post("dbupdate", {{"newvalues", values}}).Ok()) << n;
        std::string stamp = Records(alice, "(true)", "nHost,LastUpdate")["pc1"]["LastUpdate"];
        EXPECT_GT(stamp, last) << "write " << n;
        last = stamp;
    }
    ASSERT_TRUE(lateAlice.Post("additemcopy", {{"sourceitem", "pc1"}, {"newitem", "pc9"}}).Ok());
    // A copy made by the late server also gets a stamp above the last one.
    EXPECT_GT(Records(alice, "(true)", "nHost,LastUpdate")["pc9"]["LastUpdate"], last);
}

// Each Inventory test runs once per storage name handed to LedgerFixture.
INSTANTIATE_TEST_SUITE_P(Storage, Inventory, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace ledgertest

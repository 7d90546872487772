/*
 * Prepares each protocol test's storage and accounts, and gives tests ways to start servers, log
 * in and import CSV. SetUp picks a fresh PostgreSQL database or an SQLite file in the test's
 * temporary folder, then adds the five accounts. Start, Session and Import all work on that FDb,
 * and Session needs FServer to have been set by Start first. MapGuid and MapProps build the
 * identifiers and property texts that the map tests send.
 */
#include "LedgerFixture.h"

#include "PostgresInstance.h"

#include <cstdio>
#include <fstream>

namespace ledgertest {

void LedgerFixture::SetUp()
{
    if (GetParam() == "postgresql") {
        TPostgresInstance *pg = TPostgresInstance::Shared();
        // Without the shared PostgreSQL instance the test is skipped and FDb stays empty, which
        // subclasses check through IsSkipped.
        if (!pg)
            GTEST_SKIP() << "PostgreSQL could not be started here";
        FDb = pg->FreshDatabase();
        ASSERT_FALSE(FDb.empty()) << "no database";
    } else {
        FDb = FDir.File("ledger.db");
    }
    // Each password is "pw-" plus the login, which Session relies on.
    for (const auto &[login, rights] : std::vector<std::pair<std::string, std::string>>{
             {"alice", "read,publish,inventory"},
             {"bob", "read,publish,inventory"},
             {"reader", "read"},
             {"nobody", "none"},
             {"boss", "admin"}})
        ASSERT_TRUE(AddUser(FDb, login, "pw-" + login, rights)) << login;
}

std::unique_ptr<TServerProcess> LedgerFixture::Start(const std::vector<std::string> &extraArgs)
{
    auto server = std::make_unique<TServerProcess>(FDb, extraArgs);
    // EXPECT rather than ASSERT: the server is returned even when it failed, with its error
    // reported.
    EXPECT_TRUE(server->Running()) << server->Error();
    return server;
}

TLedgerClient LedgerFixture::Session(const std::string &login)
{
    // FServer must already hold a server started by Start.
    TLedgerClient client(FServer->Port());
    THttpReply reply = client.Login(login, "pw-" + login);
    EXPECT_TRUE(reply.Ok()) << login << ": " << reply.body;
    return client;
}

void LedgerFixture::Import(const std::string &csv)
{
    std::string file = FDir.File("import.csv");
    // Written in binary mode so the line ends reach the importer as given.
    std::ofstream(file, std::ios::binary) << csv;
    TRun run = RunLedger({"inventory", "import", file, "--db", FDb});
    ASSERT_EQ(run.code, 0) << run.err;
}

std::string MapGuid(int n)
{
    char buf[64];
    // n fills the first group as eight upper-case hex digits: MapGuid(1) gives
    // "{00000001-1111-2222-3333-444444444444}", and 255 gives "000000FF" there.
    std::snprintf(buf, sizeof buf, "{%08X-1111-2222-3333-444444444444}", n);
    return buf;
}

std::string MapProps(const std::string &guid, const std::string &title, const std::string &canRead,
                     const std::string &canWrite, const std::string &res, bool forceToAll)
{
    // Owner, EditTimeStamp and ChangeTime carry client values that the map tests expect the server
    // to replace.
    return IniText({{"GUID", guid},
                    {"Title", title},
                    {"Description", "описание"},
                    {"Owner", "someone-else"},
                    {"EditTimeStamp", "client-stamp"},
                    {"Res", res},
                    {"CanRead", canRead},
                    {"CanWrite", canWrite},
                    {"FullRights", ""},
                    {"ChangeTime", "client-time"},
                    {"ForceToAll", forceToAll ? "1" : "0"}});
}

} // namespace ledgertest

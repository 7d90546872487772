#pragma once
#include "LedgerClient.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <memory>

namespace ledgertest {

// Every protocol test runs once per storage: "sqlite", and "postgresql" on a
// PostgreSQL the suite starts itself in a temporary folder.
class LedgerFixture : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override;
    // A server over this test's database; extra arguments go to "serve".
    std::unique_ptr<TServerProcess> Start(const std::vector<std::string> &extraArgs = {});
    // A client of the running server, logged in as this account.
    TLedgerClient Session(const std::string &login);
    // Loads CSV text into the inventory through the command line.
    void Import(const std::string &csv);

    // Accounts: alice, bob (default rights), reader (read only), nobody (no
    // rights), boss (full rights); each password is "pw-" + login.
    std::string FDb;
    TTempDir FDir;
    std::unique_ptr<TServerProcess> FServer;
};

std::string MapGuid(int n);
std::string MapProps(const std::string &guid, const std::string &title, const std::string &canRead,
                     const std::string &canWrite, const std::string &res = {}, bool forceToAll = false);

} // namespace ledgertest

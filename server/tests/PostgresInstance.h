#pragma once
#include "ServerProcess.h"

#include <memory>
#include <string>

namespace ledgertest {

// A PostgreSQL cluster of the test run: initdb and pg_ctl in a temporary
// folder, listening on 127.0.0.1 and a free port, its socket in that folder.
class TPostgresInstance
{
public:
    // The one instance of this process, started on first use; nullptr when
    // PostgreSQL cannot run here.
    static TPostgresInstance *Shared();
    ~TPostgresInstance();
    // A new empty database; its connection URI.
    std::string FreshDatabase();

private:
    bool Start();
    TTempDir FDir;
    int FPort = 0;
    int FNext = 0;
    bool FStarted = false;
};

} // namespace ledgertest

#pragma once

namespace ledger {

// The verbs of nodeledger-lite; each returns the exit code (0 done, 1 failed, 2 usage).
int RunServe(int argc, char **argv);
int RunUser(int argc, char **argv);
int RunInventory(int argc, char **argv);

} // namespace ledger

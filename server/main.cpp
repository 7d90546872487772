/*
 * Starts the secrets library first and exits with 1 if it cannot. Otherwise it dispatches on the
 * first argument to the serve, user or inventory runner, passing each the full argc/argv and
 * returning its exit code.
 */
#include "Commands.h"
#include "Secrets.h"

#include <cstring>
#include <iostream>

int main(int argc, char **argv)
{
    if (!ledger::TSecrets::Init()) {
        std::cerr << "nodeledger-lite: libsodium cannot start\n";
        return 1;
    }
    // With no argument the verb is empty, matches nothing and falls through to the usage text with
    // exit code 2.
    const char *verb = argc > 1 ? argv[1] : "";
    if (std::strcmp(verb, "serve") == 0)
        return ledger::RunServe(argc, argv);
    if (std::strcmp(verb, "user") == 0)
        return ledger::RunUser(argc, argv);
    if (std::strcmp(verb, "inventory") == 0)
        return ledger::RunInventory(argc, argv);
    std::cerr << "usage: nodeledger-lite serve --db FILE|postgresql://... --listen HOST:PORT [--tls-cert C --tls-key K]\n"
                 "       nodeledger-lite user add|passwd|list ...\n"
                 "       nodeledger-lite inventory import|export ...\n";
    return 2;
}

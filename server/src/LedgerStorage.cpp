/*
 * Opens the storage for a target as a TSqliteStorage owned by the caller.
 */
#include "LedgerStorage.h"

#include "SqliteStorage.h"

namespace ledger {

std::unique_ptr<TLedgerStorage> OpenStorage(const std::string &target)
{
    return std::make_unique<TSqliteStorage>(target);
}

} // namespace ledger

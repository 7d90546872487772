#include "LedgerStorage.h"

#include "PgStorage.h"
#include "SqliteStorage.h"

namespace ledger {

std::unique_ptr<TLedgerStorage> OpenStorage(const std::string &target)
{
    if (target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0)
        return std::make_unique<TPgStorage>(target);
    return std::make_unique<TSqliteStorage>(target);
}

} // namespace ledger

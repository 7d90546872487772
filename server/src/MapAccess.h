#pragma once
#include "LedgerTypes.h"

namespace ledger {

// Who may do what with one map: the account's own rights narrowed by the
// map's lists, the owner and full-rights accounts above both.
class TMapAccess
{
public:
    static bool HasFullRights(const TUser &user, const TMapRow &map);
    static bool CanRead(const TUser &user, const TMapRow &map);
    static bool CanWrite(const TUser &user, const TMapRow &map);
};

} // namespace ledger

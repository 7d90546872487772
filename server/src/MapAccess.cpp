/*
 * Decides what one account may do with one map. Full rights come from the admin right, ownership
 * or the map's full-rights list; reading and writing also need the account's rRead or rPublish
 * bit.
 */
#include "MapAccess.h"

#include "MapProps.h"

namespace ledger {

bool TMapAccess::HasFullRights(const TUser &user, const TMapRow &map)
{
    return (user.rights & rAdmin) || EqualsNoCase(map.owner, user.login) || ListAdmits(map.fullRights, user.login);
}

bool TMapAccess::CanRead(const TUser &user, const TMapRow &map)
{
    if (!(user.rights & rRead))
        return false;
    // A login on the write list may also read.
    return HasFullRights(user, map) || ListAdmits(map.canRead, user.login) || ListAdmits(map.canWrite, user.login);
}

bool TMapAccess::CanWrite(const TUser &user, const TMapRow &map)
{
    if (!(user.rights & rPublish))
        return false;
    return HasFullRights(user, map) || ListAdmits(map.canWrite, user.login);
}

} // namespace ledger

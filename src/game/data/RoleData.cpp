/*
 * Finds a role by scanning for its zone id; roleId takes no part in the search.
 */
#include "game/data/RoleData.h"

#include "game/data/DataLookup.h"

const RoleInfo* RoleData::getRoleInfoById(int32_t zoneId) const {
    return records::firstMatch(roles, [zoneId](const RoleInfo& r) { return r.zoneId == zoneId; });
}

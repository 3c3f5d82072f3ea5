/*
 * Finds a VIP return item by short1, the field compared with the id.
 */
#include "game/data/VipReturnData.h"

#include "game/data/DataLookup.h"

const VipReturnItemInfo* VipReturnData::getRmsVRItemInfo(int16_t id) const {
    return records::firstMatch(items, [id](const VipReturnItemInfo& item) { return item.short1 == id; });
}

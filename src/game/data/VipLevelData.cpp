/*
 * Finds a VIP level's record by its level number, not by its position.
 */
#include "game/data/VipLevelData.h"

#include "game/data/DataLookup.h"

const VipLevelInfo* VipLevelData::getVipLevelInfo(int16_t level) const {
    return levelsByLevel_.find(levels, level, [](const VipLevelInfo& v) { return v.level; });
}

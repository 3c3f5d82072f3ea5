#include "game/data/VipLevelData.h"

#include "game/data/DataLookup.h"

const VipLevelInfo* VipLevelData::getVipLevelInfo(int16_t level) const {
    return records::firstMatch(levels, [level](const VipLevelInfo& v) { return v.level == level; });
}

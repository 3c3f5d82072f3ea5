/*
 * Finds a boss by bossId, handing the current list to the index.
 */
#include "game/data/RmsBossData.h"

#include "game/data/DataLookup.h"

const RmsBossInfo* RmsBossData::getRmsBossInfoById(int16_t bossId) const {
    return bossesByBossId_.find(bosses, bossId, [](const RmsBossInfo& b) { return b.bossId; });
}

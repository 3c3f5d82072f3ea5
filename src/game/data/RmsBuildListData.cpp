/*
 * Finds a building by buildId, handing the current list to the index.
 */
#include "game/data/RmsBuildListData.h"

#include "game/data/DataLookup.h"

const RmsBuildListInfo* RmsBuildListData::getRmsBuildListInfoById(int16_t buildId) const {
    return buildingsByBuildId_.find(buildings, buildId, [](const RmsBuildListInfo& b) { return b.buildId; });
}

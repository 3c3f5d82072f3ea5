/*
 * Keeps the city buildings by value beside an index on buildId. The id, the type and the map place
 * are separate numbers, so a lookup takes buildId, not slot.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsBuildListInfo {
    int16_t buildId = 0;
    std::string name;
    int16_t typeId = 0;
    int16_t slot = 0;  // place 1 to 13 on the city map
};

// City buildings.
class RmsBuildListData : public DataSingleton<RmsBuildListData> {
public:
    // Held apart from the vector, so adding to buildings does not update it.
    int16_t count = 0;
    std::vector<RmsBuildListInfo> buildings;

    const RmsBuildListInfo* getRmsBuildListInfoById(int16_t buildId) const;

private:
    records::FirstIndex<int> buildingsByBuildId_;
};

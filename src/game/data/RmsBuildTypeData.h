#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsBuildLinkInfo {
    uint8_t screenModelId = 0;
};

struct RmsBuildTypeInfo {
    int16_t typeId = 0;
    std::string name;
    std::string picture;    // building picture base name
    std::string lockedTip;  // shown while the building is not built
    int16_t linkCount = 0;
    std::vector<RmsBuildLinkInfo> links;
    uint8_t plateFlag = 0;  // 1: the building carries a name plate
};

// City building types.
class RmsBuildTypeData : public DataSingleton<RmsBuildTypeData> {
public:
    int16_t count = 0;
    std::vector<RmsBuildTypeInfo> types;

    const RmsBuildTypeInfo* getRmsBuildTypeInfoById(int16_t typeId) const;

private:
    records::FirstIndex<int> typesByTypeId_;
};

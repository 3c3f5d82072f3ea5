#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

struct BuildInfo {
    int16_t buildListId = 0;  // key of the building table
    int16_t level = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
};

// The city's buildings (reply 1006).
class BuildData : public DataSingleton<BuildData> {
public:
    std::vector<BuildInfo> builds;
};

#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

struct CollectItemInfo {
    int32_t int1 = 0;
    int32_t int2 = 0;
    int16_t short1 = 0;
};

// Levy collection items; the levy-collection window fills it from reply 1506.
class CollectItemData : public DataSingleton<CollectItemData> {
public:
    std::vector<CollectItemInfo> items;
};

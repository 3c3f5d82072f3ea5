#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

struct RmsAdvancedInfo {
    uint8_t kind = 0;
    uint8_t quality = 0;
    int32_t weight = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    int32_t int4 = 0;
    int32_t int5 = 0;
    int8_t fixFlag = 0;
};

// Break-through qualities and their weights.
class RmsAdvancedData : public DataSingleton<RmsAdvancedData> {
public:
    std::vector<RmsAdvancedInfo> rows;

    const RmsAdvancedInfo* getRmsAdvancedInfoBy(uint8_t kind, uint8_t quality) const;
    // The quality a break-through of that kind from minQuality yields for the
    // caller's roll: a walk over the weights of the rows of that kind.
    uint8_t getRmsAdvancedQuality(uint8_t kind, uint8_t minQuality, int roll) const;
};

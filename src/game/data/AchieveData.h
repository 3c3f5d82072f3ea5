/*
 * Plain storage for achievement records; numbers start at zero and the list starts empty.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

struct AchieveInfo {
    int16_t short1 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int8_t byte1 = 0;
    int32_t int3 = 0;
};

// Achievements (reply 1775).
class AchieveData : public DataSingleton<AchieveData> {
public:
    std::vector<AchieveInfo> achieves;
};

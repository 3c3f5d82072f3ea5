/*
 * Holds the result of one plunder reply as plain records: two numbers for the whole reply and the
 * possible targets, where each target owns its list of item ids.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct PlunderUserInfo {
    int32_t userId = 0;
    std::string name;
    int32_t int1 = 0;
    int8_t byte1 = 0;
    std::vector<int32_t> itemIds;
};

// Manual plunder (reply 1706).
class SkillPlunderData : public DataSingleton<SkillPlunderData> {
public:
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::vector<PlunderUserInfo> targets;
};

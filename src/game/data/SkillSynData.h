#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/RmsMarketItemData.h"

struct SkillFragInfo {
    std::string name;
    int32_t int1 = 0;
    int32_t have = 0;  // how many of this fragment the player holds
};

struct SkillSynInfo {
    int32_t int1 = 0;
    int32_t int2 = 0;
    int16_t short1 = 0;
    int32_t readyAt = 0;  // above 0: completion moment, seconds of the device clock
    std::vector<SkillFragInfo> fragments;
    int32_t int3 = 0;
};

// Manual synthesis (reply 1704): complete syntheses first.
class SkillSynData : public DataSingleton<SkillSynData> {
public:
    std::string text1;
    std::vector<SkillSynInfo> syntheses;
    std::vector<RmsMarketItemInfo> goods;  // id and count filled

    // The synthesis at position i, or null past the last.
    const SkillSynInfo* getInfoPointerByIndex(unsigned i) const;
};

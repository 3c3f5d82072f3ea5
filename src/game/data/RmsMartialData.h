#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsMartialInfo {
    int16_t level = 0;
    int16_t short2 = 0;
    int32_t int1 = 0;
    int16_t mainLevelLimit = 0;
    int16_t heroLevelLimit = 0;
    int32_t int2 = 0;
    int16_t fightHeroCount = 0;  // heroes allowed in a formation
    int32_t int3 = 0;
    std::string text1;
    int16_t short6 = 0;
    std::string unlockText;  // modules unlocked at this level; empty: none

    // The highest level an equipment piece can be strengthened to at this level.
    int16_t equipLevelCap() const { return mainLevelLimit; }
    // The price of the next card slot at this level.
    int32_t slotPrice() const { return int1; }
};

// Player levels.
class RmsMartialData : public DataSingleton<RmsMartialData> {
public:
    std::vector<RmsMartialInfo> levels;

    const RmsMartialInfo* getRmsMartialInfoByLevel(const int16_t& level) const;

private:
    records::FirstIndex<int> levelsByLevel_;
};

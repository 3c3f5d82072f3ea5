/*
 * Keeps bosses by value beside an index on bossId, each boss owning its list of restrictions.
 * Copying a boss copies the restrictions, while a looked-up pointer depends on the list staying
 * unchanged.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct BossRestrictionInfo {
    int32_t int1 = 0;
    std::string text1;
};

struct RmsBossInfo {
    int16_t bossId = 0;
    std::string text1;
    std::string text2;
    int16_t short1 = 0;
    std::vector<BossRestrictionInfo> restrictions;
};

// World bosses.
class RmsBossData : public DataSingleton<RmsBossData> {
public:
    std::vector<RmsBossInfo> bosses;

    const RmsBossInfo* getRmsBossInfoById(int16_t bossId) const;

private:
    records::FirstIndex<int> bossesByBossId_;
};

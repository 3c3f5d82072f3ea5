/*
 * Holds the recharge centre's state: the player's VIP standing and top-up amounts, the month
 * cards, the level records and the packages. Level records are fetched by level number through a
 * private index over the levels list, and the other lists are read directly.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"
#include "game/data/RmsVipDescData.h"

struct VipLevelInfo {
    int16_t level = 0;
    int16_t short1 = 0;
};

struct DispRechargeInfo {
    int32_t int1 = 0;
    int8_t byte1 = 0;
};

// The recharge centre (reply 1102).
class VipLevelData : public DataSingleton<VipLevelData> {
public:
    int16_t vipLevel = 0;
    int16_t short1 = 0;
    std::string levelText;
    int32_t recharged = 0;
    int32_t rechargeNeeded = 0;
    int16_t short2 = 0;
    uint8_t byte1 = 0;
    uint8_t rechargedFlag = 0;                 // non-zero: the player has topped up
    std::vector<RmsMonthCardInfo> monthCards;  // cardId and state filled
    std::vector<VipLevelInfo> levels;
    std::vector<DispRechargeInfo> packages;

    const VipLevelInfo* getVipLevelInfo(int16_t level) const;

private:
    // Belongs to levels; getVipLevelInfo hands it that list on each lookup.
    records::FirstIndex<int> levelsByLevel_;
};

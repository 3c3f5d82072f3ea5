#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/RmsMarketItemData.h"

// The championship's lucky draw (reply 3606).
class ChampionLuckyData : public DataSingleton<ChampionLuckyData> {
public:
    int8_t byte1 = 0;
    int8_t byte2 = 0;
    int32_t int1 = 0;
    std::string text1;
    int32_t int2 = 0;
    std::vector<RmsMarketItemInfo> goods;  // id and count filled
};

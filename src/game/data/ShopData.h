#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/RmsMarketItemData.h"

// A mall good: a catalogue record with the members only this reply fills.
struct ShopGoodsInfo : RmsMarketItemInfo {
    int32_t buyLeft = 0;  // purchases left; 0: none; above 9998: no limit
    int32_t int5 = 0;
};

// The mall (reply 5008).
class ShopData : public DataSingleton<ShopData> {
public:
    std::vector<ShopGoodsInfo> goods;  // id, buyLeft and int5 filled
};

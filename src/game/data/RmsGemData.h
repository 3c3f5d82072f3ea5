#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsMarketItemInfo;
struct ColorInfo;

struct RmsGemInfo {
    int32_t shopId = 0;  // market item id of the gem
    std::string name;
    int16_t short1 = 0;
    std::string text2;
    int16_t short2 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    std::string text3;

    // The gem's market item and the colour of its quality, looked up in the
    // catalogues as they are now (never a pointer kept from an older table);
    // null when missing.
    const RmsMarketItemInfo* marketItem() const;
    const ColorInfo* color() const;
};

// Gem catalogue.
class RmsGemData : public DataSingleton<RmsGemData> {
public:
    std::vector<RmsGemInfo> gems;

    const RmsGemInfo* getGemInfoByShopid(int32_t shopId) const;

private:
    records::FirstIndex<int> gemsByShopId_;
};

#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"

struct RmsHeroesMapInfo;
struct RmsMapEffectInfo;

// An effect of a collection map.
struct EffectOfMapInfo {
    int16_t effectId = 0;
    int8_t byte1 = 0;
    // Keys of the map this effect belongs to.
    int32_t mapId = 0;
    int16_t mapType = 0;

    // The catalogue effect as the map catalogue is now, or null.
    const RmsMapEffectInfo* effect() const;
};

// One map of the hero collection.
struct HeroesMapInfo {
    int32_t mapId = 0;
    int16_t itemCount = 0;  // item ids read; iterate the list
    int16_t mapType = 0;    // the holder's map type, the second catalogue key
    std::vector<EffectOfMapInfo> effects;
    int32_t int1 = 0;
    std::vector<int32_t> itemIds;
    int32_t int2 = 0;

    // The catalogue map (mapId, mapType) as the catalogue is now, or null.
    const RmsHeroesMapInfo* mapInfo() const;
    bool isItemExisted(int itemId) const;
};

// The hero collection map (reply 1410).
class HeroesMapData : public DataSingleton<HeroesMapData> {
public:
    int16_t mapType = 0;
    std::vector<HeroesMapInfo> maps;
};

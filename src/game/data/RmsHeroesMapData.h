#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsMapEffectInfo {
    int16_t effectId = 0;
    int16_t short2 = 0;
    std::string text1;
    std::string text2;
    int16_t short3 = 0;

    // Members owned for the goal, and what it gives.
    int16_t membersNeeded() const { return short2; }
    const std::string& bonus() const { return text2; }
};

struct RmsHeroesMapInfo {
    int32_t mapId = 0;
    std::string text1;
    std::string text2;
    std::vector<int32_t> values;
    std::vector<RmsMapEffectInfo> effects;
    std::string text3;
    int32_t int1 = 0;  // no table fills these two
    int32_t int2 = 0;

    const RmsMapEffectInfo* getRmsMapEffectInfoInfoById(int16_t effectId) const;

    // The names of the fields the collections show.
    const std::string& name() const { return text1; }
    const std::string& icon() const { return text2; }
    const std::string& description() const { return text3; }
    const std::vector<int32_t>& members() const { return values; }
};

struct RmsHeroesTypeMapInfo {
    int16_t typeId = 0;
    std::vector<RmsHeroesMapInfo> maps;
};

// Hero map.
class RmsHeroesMapData : public DataSingleton<RmsHeroesMapData> {
public:
    std::vector<RmsHeroesTypeMapInfo> types;

    // The map mapId of the first type entry with typeId; later entries with
    // the same typeId are not searched.
    const RmsHeroesMapInfo* getRmsHeroesMapInfoById(int mapId, int16_t typeId) const;

private:
    records::FirstIndex<int> typesByTypeId_;
};

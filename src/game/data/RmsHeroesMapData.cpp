/*
 * Looks up a hero map in two stages: the type entry through the index, then the map by id among
 * that type's maps. An effect is found by a scan within one map.
 */
#include "game/data/RmsHeroesMapData.h"

#include "game/data/DataLookup.h"

const RmsMapEffectInfo* RmsHeroesMapInfo::getRmsMapEffectInfoInfoById(int16_t effectId) const {
    return records::firstMatch(effects, [effectId](const RmsMapEffectInfo& e) { return e.effectId == effectId; });
}

const RmsHeroesMapInfo* RmsHeroesMapData::getRmsHeroesMapInfoById(int mapId, int16_t typeId) const {
    const RmsHeroesTypeMapInfo* type =
        typesByTypeId_.find(types, typeId, [](const RmsHeroesTypeMapInfo& t) { return t.typeId; });
    // A missing type ends the search here, since type->maps below would dereference null.
    if (!type) return nullptr;
    return records::firstMatch(type->maps, [mapId](const RmsHeroesMapInfo& m) { return m.mapId == mapId; });
}

/*
 * Joins collection maps and their effects to the map catalogue, whose key is the map id together
 * with the map type.
 */
#include "game/data/HeroesMapData.h"

#include <algorithm>

#include "game/data/RmsHeroesMapData.h"

namespace {

const RmsHeroesMapInfo* catalogueMap(int32_t mapId, int16_t mapType) {
    return RmsHeroesMapData::instance()->getRmsHeroesMapInfoById(mapId, mapType);
}

}  // namespace

// Needs the map first, because the effect is looked up within it; a missing map gives null.
const RmsMapEffectInfo* EffectOfMapInfo::effect() const {
    const RmsHeroesMapInfo* map = catalogueMap(mapId, mapType);
    return map ? map->getRmsMapEffectInfoInfoById(effectId) : nullptr;
}

const RmsHeroesMapInfo* HeroesMapInfo::mapInfo() const {
    return catalogueMap(mapId, mapType);
}

// Scans the whole list in the worst case; an empty list gives false.
bool HeroesMapInfo::isItemExisted(int itemId) const {
    return std::find(itemIds.begin(), itemIds.end(), itemId) != itemIds.end();
}

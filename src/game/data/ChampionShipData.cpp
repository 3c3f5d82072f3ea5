/*
 * Finds a championship entry by its battle index; the battles list isn't searched.
 */
#include "game/data/ChampionShipData.h"

#include "game/data/DataLookup.h"

const ChampionShipInfo* ChampionShipData::getChampionShipInfoByBattleIdx(uint8_t idx) const {
    return records::firstMatch(entries, [idx](const ChampionShipInfo& e) { return e.battleIdx == idx; });
}

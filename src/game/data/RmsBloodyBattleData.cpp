/*
 * Finds floors through an index in the data object, and armies and additions by a search inside
 * one floor. A caller therefore gets the floor first and then asks it for a bloodyId or bonusId.
 */
#include "game/data/RmsBloodyBattleData.h"

#include "game/data/DataLookup.h"

const RmsBloodyArmyInfo* RmsBloodyBattleInfo::getRmsBloodyArmyInfoByBloodyId(int16_t bloodyId) const {
    return records::firstMatch(armies, [bloodyId](const RmsBloodyArmyInfo& a) { return a.bloodyId == bloodyId; });
}

const RmsBloodyAdditionInfo* RmsBloodyBattleInfo::getRmsBloodyAdditionInfoByBonusId(int16_t bonusId) const {
    return records::firstMatch(additions, [bonusId](const RmsBloodyAdditionInfo& a) { return a.bonusId == bonusId; });
}

const RmsBloodyBattleInfo* RmsBloodyBattleData::getRmsBloodyBattleInfoByFloorID(int16_t floorId) const {
    return floorsByFloorId_.find(floors, floorId, [](const RmsBloodyBattleInfo& f) { return f.floorId; });
}

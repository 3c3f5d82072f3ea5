/*
 * Holds battle floors, each owning its armies and additions by value. Only the floors have an
 * index; the inner lists are searched directly, so they can be changed without touching any index.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/DataLookup.h"

struct RmsBloodyArmyInfo {
    int16_t bloodyId = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int32_t int1 = 0;
};

struct RmsBloodyAdditionInfo {
    int16_t bonusId = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int32_t int1 = 0;
};

struct RmsBloodyBattleInfo {
    int16_t floorId = 0;
    std::vector<RmsBloodyArmyInfo> armies;
    std::vector<RmsBloodyAdditionInfo> additions;

    // The bloodyId is resolved within this floor alone, so the same id on another floor is a
    // separate record. The pointer must not outlive the floor or a change of its armies.
    const RmsBloodyArmyInfo* getRmsBloodyArmyInfoByBloodyId(int16_t bloodyId) const;
    const RmsBloodyAdditionInfo* getRmsBloodyAdditionInfoByBonusId(int16_t bonusId) const;
};

// Bloody-battle floors.
class RmsBloodyBattleData : public DataSingleton<RmsBloodyBattleData> {
public:
    std::vector<RmsBloodyBattleInfo> floors;

    const RmsBloodyBattleInfo* getRmsBloodyBattleInfoByFloorID(int16_t floorId) const;

private:
    records::FirstIndex<int> floorsByFloorId_;
};

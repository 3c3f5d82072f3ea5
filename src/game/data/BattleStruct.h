#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/GenarlInfo.h"

// One side of a battle record. The singleton is kept for its callers; the
// sides of a battle live in BattleData.
class BattleStruct : public DataSingleton<BattleStruct> {
public:
    int32_t userId = 0;  // the side's player
    std::string name;
    int16_t short1 = 0;
    int16_t short2 = 0;
    std::string text1;
    std::vector<GenarlInfo> generals;  // in wire order, only those on the 3x3 grid

    // The first general with that generalId and, when ownerId is non-zero,
    // that owner; else null.
    const GenarlInfo* getBattleGenarlInfoById(int32_t generalId, int32_t ownerId) const;
};

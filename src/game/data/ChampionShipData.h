#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct ChampionShipInfo {
    uint8_t battleIdx = 0;
    int32_t generalId = 0;
    int16_t short1 = 0;
    std::string name;
};

// A championship (reply 3600).
class ChampionShipData : public DataSingleton<ChampionShipData> {
public:
    int32_t int1 = 0;
    int32_t int2 = 0;
    int16_t short1 = 0;
    int32_t int3 = 0;
    int32_t int4 = 0;
    int8_t timerOn = 0;
    // Seconds left as sent; while timerOn is non-zero, the device moment at
    // which the countdown ends.
    int32_t endsAt = 0;
    int8_t byte2 = 0;
    int16_t short2 = 0;
    std::vector<ChampionShipInfo> entries;
    std::vector<ChampionShipInfo> battles;  // battleIdx is not sent for battles

    const ChampionShipInfo* getChampionShipInfoByBattleIdx(uint8_t idx) const;
};

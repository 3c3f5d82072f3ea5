#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

// A module with something new; its menu-bar button gets a hint mark.
struct TipModuleInfo {
    int16_t moduleId = 0;
};

// The player summary (reply 1005), polled by the city and read by most screens.
class MainCityData : public DataSingleton<MainCityData> {
public:
    std::string nickname;
    int32_t headId = 0;  // definition id of the player's lord hero
    int16_t level = 0;
    int32_t premium = 0;  // ZEV coins
    int16_t stamina = 0;
    int16_t staminaMax = 0;
    int32_t resource = 0;
    int32_t coins = 0;
    int16_t vipLevel = 0;
    int16_t short1 = 0;
    std::string text1;
    uint8_t byte1 = 0;
    int32_t chatFlags = 0;  // bit 0: the ticker asks for chat channel 22
    int32_t fightStrength = 0;
    int16_t unlockModuleId = 0;
    int32_t exp = 0;
    int32_t expNext = 0;
    int32_t challengePoints = 0;
    int32_t challengePointsMax = 0;
    std::vector<TipModuleInfo> tipModuleIds;
    int32_t spiritValue = 0;
    int16_t pendingGuideId = 0;
    int16_t fingerModuleId = 0;
};

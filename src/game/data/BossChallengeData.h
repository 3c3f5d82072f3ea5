#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

// One player's damage to the world boss.
struct BossHurtInfo {
    int32_t int1 = 0;
    std::string name;
    std::string text1;
    int32_t damage = 0;
};

// A world-boss challenge (reply 3511).
class BossChallengeData : public DataSingleton<BossChallengeData> {
public:
    int16_t short1 = 0;
    int32_t int1 = 0;
    int16_t short2 = 0;  // an int32 on the wire
    int16_t short3 = 0;  // the boss id
    int32_t int2 = 0;
    int32_t int3 = 0;
    int32_t int4 = 0;
    std::vector<BossHurtInfo> hurts;
};

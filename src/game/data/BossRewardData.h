/*
 * Holds world-boss rewards as two lists beside some reply-wide numbers and texts. The damage list
 * reuses BossHurtInfo from the challenge holder, so changing that record affects both replies.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/BossChallengeData.h"

struct BossRewardInfo {
    std::string name;
    int32_t int1 = 0;  // not on the wire
    int32_t count = 0;
};

// World-boss rewards (reply 3513).
class BossRewardData : public DataSingleton<BossRewardData> {
public:
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::string text1;
    std::string text2;
    std::string text3;
    std::string text4;
    std::string text5;
    std::string text6;
    std::vector<BossHurtInfo> hurts;
    std::vector<BossRewardInfo> rewards;
};

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/CardInfo.h"

// A hero on a pot of the pre-battle screen.
struct ForceEmbattleInfo {
    int8_t pot = 0;
    int32_t generalId = 0;
    int16_t short1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int16_t short5 = 0;
    int16_t short6 = 0;
    int16_t headMark = 0;
    int16_t short8 = 0;
    std::string headImage;
    std::string text2;
    int32_t int4 = 0;
    std::vector<SkillInfo> skills;
    int32_t int5 = 0;
    int32_t int6 = 0;
    int32_t int7 = 0;
    int32_t int8 = 0;
};

// A friend who can be called in to help.
struct InviteFriendInfo {
    int32_t int1 = 0;
    int32_t int2 = 0;  // identifies the friend when one is summoned
    std::string text1;
    int32_t int3 = 0;
    int16_t short1 = 0;
    std::string text2;
    int16_t short2 = 0;
    std::string text3;
    int32_t int4 = 0;
    int32_t int5 = 0;
    int32_t int6 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int16_t short5 = 0;
    int16_t short6 = 0;
    int16_t short7 = 0;
    int16_t short8 = 0;
    std::string text4;
    std::string text5;
    std::vector<SkillInfo> skills;
    int32_t int7 = 0;
    int32_t int8 = 0;
    int32_t int9 = 0;
    int32_t int10 = 0;
};

// Another player's published strategy for the stage.
struct ForceStrategyInfo {
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::string text1;
    int32_t int3 = 0;
    int16_t short1 = 0;
    std::string text2;
    int32_t int4 = 0;
    int16_t short2 = 0;
    std::string text3;
};

// The pre-battle screen of a stage (replies 3007, 3404, 3517, 1769).
class ForceEmbattleData : public DataSingleton<ForceEmbattleData> {
public:
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int16_t short5 = 0;
    std::vector<ForceEmbattleInfo> ours;
    std::vector<ForceEmbattleInfo> enemies;
    std::vector<InviteFriendInfo> invites;
    std::vector<ForceStrategyInfo> strategies;

    const ForceEmbattleInfo* getForceEmbattleInfoByPotId(bool ours, uint8_t pot) const;
};

/*
 * Holds what is needed to play a team battle and show how it ended: the line-ups of both sides,
 * short records about the battles, the full battle records and the gains.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/BattleData.h"
#include "game/data/SharedRecords.h"

struct AttackUserInfo {
    int8_t kind = 0;
    std::string name;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
};

struct TeamBattleInfo {
    int8_t byte1 = 0;
    int8_t byte2 = 0;
    int8_t byte3 = 0;
    int8_t byte4 = 0;
};

// A team battle (replies 3523 and 3524): battles played one after another.
class TeamBattleData : public DataSingleton<TeamBattleData> {
public:
    int8_t result = 0;
    std::string message;
    int8_t outcome = 0;  // 1: victory
    int32_t gainedExp = 0;
    std::vector<GotItemInfo> gainedItems;
    // Both sides use the same record type, so only the list a record stands in tells its side.
    std::deque<AttackUserInfo> attackers;
    std::deque<AttackUserInfo> defenders;
    std::deque<TeamBattleInfo> battleInfos;
    std::deque<BattleData> battles;  // in playing order
};

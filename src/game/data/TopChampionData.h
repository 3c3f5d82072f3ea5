/*
 * Keeps the championship as two separate lists under one common text. A battle record stores a
 * name of its own and no pointer to a player record, so either list can be changed without
 * breaking the other.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct TopPlayerInfo {
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::string name;
    std::string text1;
    int16_t short1 = 0;
    int32_t int3 = 0;
    int32_t int4 = 0;
};

struct TopBattleInfo {
    int16_t short1 = 0;
    int32_t int1 = 0;
    std::string name;
    int8_t byte1 = 0;
    std::string text1;
};

// The top championship (reply 3605).
class TopChampionData : public DataSingleton<TopChampionData> {
public:
    std::string text1;
    std::vector<TopPlayerInfo> players;
    std::vector<TopBattleInfo> battles;
};

/*
 * Keeps the arena ranking as a list of plain records beside a few values held once for the whole
 * ranking.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct ArenaRankInfo {
    int32_t int1 = 0;
    int32_t int2 = 0;
    int16_t short1 = 0;
    std::string name;
    std::string text1;
    int16_t short2 = 0;
    int8_t byte1 = 0;
    int16_t short3 = 0;
    std::string text2;
    int8_t byte2 = 0;
    int32_t int3 = 0;
};

// The arena ranking (reply 6003).
class ArenaRankData : public DataSingleton<ArenaRankData> {
public:
    // text1 and short1 to short3 also name members of a rank record; these are separate values.
    std::string text1;
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int16_t count = 0;  // ranks read; iterate the list
    std::vector<ArenaRankInfo> ranks;
};

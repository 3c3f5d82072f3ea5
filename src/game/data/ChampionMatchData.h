#pragma once
#include <cstdint>
#include <string>

#include "framework/DataSingleton.h"

// An unreal-championship match; the championship window fills and frees it.
class ChampionMatchData : public DataSingleton<ChampionMatchData> {
public:
    std::string guid;  // the match id sent with request 3650
    int32_t int1 = 0;
    std::string text1;
    int32_t int2 = 0;
    int16_t short1 = 0;
    std::string text2;
    std::string text3;
    int16_t short2 = 0;
    int32_t int3 = 0;
};

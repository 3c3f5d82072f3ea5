/*
 * Holds the world-boss list together with three numbers that belong to the whole reply; a boss
 * record starts zeroed and with empty texts.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct BossInfo {
    std::string text1;
    std::string text2;
    std::string text3;
    std::string text4;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int16_t short1 = 0;
    // Signed, so a byte 0xFF stored here reads back as -1 and not 255.
    int8_t byte1 = 0;
    int32_t int3 = 0;
};

// World bosses (reply 3510).
class BossData : public DataSingleton<BossData> {
public:
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    std::vector<BossInfo> bosses;
};

/*
 * Holds the world-boss points: numbers and texts for the reply as a whole, and a list with one
 * named record per entry, all zero or empty until filled.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct BossPointInfo {
    int32_t int1 = 0;
    std::string name;
    std::string text1;
    int32_t int2 = 0;
};

// World-boss points (reply 3514).
class BossPointData : public DataSingleton<BossPointData> {
public:
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    std::string text1;
    int32_t int4 = 0;
    std::string text2;
    std::string text3;
    int32_t int5 = 0;
    int16_t short1 = 0;
    std::vector<BossPointInfo> points;
};

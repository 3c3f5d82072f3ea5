/*
 * Holds the bloody-battle ranking: two numbers for the reply as a whole and a list with one record
 * per ranked entry, zero or empty until filled.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct BloodyRankInfo {
    int32_t int1 = 0;
    int16_t short1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    int32_t int4 = 0;
    std::string name;
};

// The bloody-battle ranking (reply 1768).
class BloodyRankData : public DataSingleton<BloodyRankData> {
public:
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::vector<BloodyRankInfo> ranks;
};

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct RankInfo {
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    int32_t int4 = 0;
    int16_t short1 = 0;
    std::string name;
    std::string text1;
    int16_t short2 = 0;
    int8_t byte1 = 0;
    int16_t short3 = 0;
};

// A ranking list (reply 6005).
class RankData : public DataSingleton<RankData> {
public:
    std::string text1;
    int32_t int1 = 0;
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int16_t count = 0;  // rows read; iterate the list
    std::string text2;  // read after the rows
    std::vector<RankInfo> rows;
};

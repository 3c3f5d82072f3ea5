/*
 * Keeps the arena's own values and a list of user records in one shared object.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct ArenaUserInfo {
    int8_t byte1 = 0;
    int16_t short1 = 0;
    int32_t userId = 0;
    std::string name;
    std::string text1;
    int16_t short2 = 0;
    int8_t byte2 = 0;
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::string text2;
    int32_t int3 = 0;
    std::string text3;
    std::string text4;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int32_t int4 = 0;
};

// The arena (reply 3051).
class ArenaData : public DataSingleton<ArenaData> {
public:
    // int1 to int4, byte1, byte2 and short1 also exist in the user record; these here are separate
    // values, held once for the whole arena and not per user.
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    int32_t int4 = 0;
    int8_t byte1 = 0;
    int32_t int5 = 0;
    int8_t byte2 = 0;
    int32_t int6 = 0;
    int32_t int7 = 0;
    int32_t int8 = 0;
    int32_t int9 = 0;
    int16_t short1 = 0;
    std::vector<ArenaUserInfo> users;
};

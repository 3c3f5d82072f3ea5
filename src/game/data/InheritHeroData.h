/*
 * Keeps the heroes that can inherit as value records, apart from the modes and prices of the same
 * reply, which sit in singletons of their own.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct InheritHeroInfo {
    int32_t generalId = 0;
    int16_t short1 = 0;
    int16_t short2 = 0;
    int16_t short3 = 0;
    int16_t short4 = 0;
    int16_t short5 = 0;
    int16_t short6 = 0;
    int16_t short7 = 0;
    int16_t short8 = 0;
    int16_t short9 = 0;
    int16_t short10 = 0;
    std::string name;
    std::string headImage;
    int32_t int1 = 0;
};

// Heroes that can inherit (reply 1200).
class InheritHeroData : public DataSingleton<InheritHeroData> {
public:
    // Clearing heroes does not reset this number.
    int16_t count = 0;  // heroes read; iterate the list
    std::vector<InheritHeroInfo> heroes;
};

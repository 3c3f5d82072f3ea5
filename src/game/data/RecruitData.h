/*
 * Holds recruit modes, each owning its items by value. An itemType is resolved within one mode, so
 * pick the mode first; the same type may stand for different items in another mode.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct RecruitItemInfo {
    uint8_t itemType = 0;
    std::string text1;
    int32_t int1 = 0;
    int32_t int2 = 0;
    std::string text2;
};

struct RecruitInfo {
    int16_t modeId = 0;
    std::string text1;
    int16_t short2 = 0;
    std::string text2;
    std::string text3;
    int8_t byte1 = 0;
    std::vector<RecruitItemInfo> items;

    const RecruitItemInfo* getRecruitItemInfoByItemType(uint8_t itemType) const;
};

// Recruit modes.
class RecruitData : public DataSingleton<RecruitData> {
public:
    std::vector<RecruitInfo> modes;
};

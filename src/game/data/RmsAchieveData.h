/*
 * Groups achievements under type entries in a deque, each entry owning its details. Appending to
 * the deque leaves references to existing entries valid, whereas appending to a details vector may
 * move its records.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct RmsAchieveDetailInfo {
    int32_t achieveId = 0;
    std::string text1;
    std::string text2;
    std::string text3;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
};

struct RmsAchieveTypeInfo {
    int16_t achieveType = 0;
    std::vector<RmsAchieveDetailInfo> details;
};

// Achievements by type.
class RmsAchieveData : public DataSingleton<RmsAchieveData> {
public:
    std::deque<RmsAchieveTypeInfo> types;

    // Searches every type entry with that achieveType.
    const RmsAchieveDetailInfo* getRmsAchieveByTypeAndId(int16_t achieveType, int achieveId) const;
};

/*
 * Stores skill levels as one flat list, so the same skillId can appear in several records that
 * differ in level.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "framework/DataSingleton.h"

struct RmsSkillInfo {
    int32_t skillId = 0;
    int16_t level = 0;
    std::string text1;
    std::string text2;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int32_t int3 = 0;
    int32_t int4 = 0;
};

// Skill levels.
class RmsSkillData : public DataSingleton<RmsSkillData> {
public:
    // skillId alone does not settle which record is meant; pair it with level.
    std::deque<RmsSkillInfo> skills;

    // Takes the full 32-bit skill id.
    const RmsSkillInfo* getRmsSkillInfoByIdAndLv(int32_t skillId, int16_t level) const;
};

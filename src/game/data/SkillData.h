#pragma once
#include <vector>

#include "framework/DataSingleton.h"
#include "game/data/CardInfo.h"

// The player's martial-art manuals (reply 1700): name, int1, methodId,
// level and byte4 filled.
class SkillData : public DataSingleton<SkillData> {
public:
    std::vector<SkillInfo> skills;
};

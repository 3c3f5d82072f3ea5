/*
 * Keeps the manuals that can be upgraded, with a few values for the whole reply, and lets callers
 * fetch a record by storage id instead of position.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataSingleton.h"

struct SkillUpgradeInfo {
    std::string storageId;
    int32_t int1 = 0;
    int32_t int2 = 0;
    int16_t short1 = 0;
    int32_t int3 = 0;
};

// Manual upgrade (reply 1702).
class SkillUpgradeData : public DataSingleton<SkillUpgradeData> {
public:
    std::string text1;
    int32_t int1 = 0;
    int16_t short1 = 0;
    int16_t short2 = 0;
    std::vector<SkillUpgradeInfo> upgrades;

    // Ids are compared as text, so "07" and "7" are different.
    const SkillUpgradeInfo* getSkillInfoByStorageId(const std::string& storageId) const;
};

/*
 * Finds an upgrade record by its storage id, comparing the whole text through records::firstMatch.
 */
#include "game/data/SkillUpgradeData.h"

#include "game/data/DataLookup.h"

const SkillUpgradeInfo* SkillUpgradeData::getSkillInfoByStorageId(const std::string& storageId) const {
    return records::firstMatch(upgrades,
                               [&storageId](const SkillUpgradeInfo& u) { return u.storageId == storageId; });
}
